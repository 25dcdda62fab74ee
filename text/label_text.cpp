/*
 * Checks the short texts that label a result and words the refusal. CheckLabel trims spaces at
 * both ends, then decodes the rest with Utf8SequenceAt and returns at the first undecodable
 * sequence or refused code point. Only a text that decodes whole is measured against its kind's
 * limit. LabelProblemText names the refused character by its U+ number. AppendUtf16AsUtf8 keeps
 * unpaired surrogates as the three-byte forms that SurrogateAt recognises.
 */
#include "text/label_text.h"

#include <cstdio>

#include "text/message_text.h"

namespace normvals {
namespace {

bool IsBlank(char c) {
    // Only the space is blank; a tab or line break at either end stays and is refused as a
    // control.
    return c == ' ';
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsNoncharacter(char32_t c) {
    // The mask catches the last two code points of each plane, e.g. U+1FFFF and U+10FFFE.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// A surrogate's three-byte form at Text[At] (ED A0..BF 80..BF), its code
// point in Cp.
bool SurrogateAt(std::string_view Text, std::size_t At, char32_t& Cp) {
    if (Text.size() - At < 3)
        return false;
    const auto b0 = static_cast<unsigned char>(Text[At]);
    const auto b1 = static_cast<unsigned char>(Text[At + 1]);
    const auto b2 = static_cast<unsigned char>(Text[At + 2]);
    if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80)
        return false;
    // The low bits 1101 of ED lead the code point: ED A0 80 gives U+D800, and ED BF BF gives
    // U+DFFF.
    Cp = 0xD000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    return true;
}

} // namespace

TLabelCheck CheckLabel(std::string_view Text, TLabelKind Kind) {
    TLabelCheck c;
    while (!Text.empty() && IsBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsBlank(Text.back()))
        Text.remove_suffix(1);
    c.Text = Text;
    for (std::size_t i = 0; i < Text.size();) {
        char32_t cp = 0;
        const std::size_t n = Utf8SequenceAt(Text, i, cp);
        if (n == 0) {
            // Utf8SequenceAt refuses encoded surrogates, so a failed decode is tested for that
            // form to report LoneSurrogate instead of InvalidUtf8.
            c.Problem = SurrogateAt(Text, i, cp) ? TLabelProblem::LoneSurrogate
                                                 : TLabelProblem::InvalidUtf8;
            c.CodePoint = cp;
            return c;
        }
        if (IsControl(cp) || IsBidiControl(cp) || IsNoncharacter(cp)) {
            c.Problem = IsControl(cp)       ? TLabelProblem::Control
                        : IsBidiControl(cp) ? TLabelProblem::Bidi
                                            : TLabelProblem::Noncharacter;
            c.CodePoint = cp;
            return c;
        }
        ++c.Chars;
        i += n;
    }
    // Counted in code points, not bytes: 64 two-byte characters still pass the case number's limit
    // of 64.
    if (c.Chars > LabelRuleOf(Kind).MaxChars)
        c.Problem = TLabelProblem::TooLong;
    return c;
}

std::string LabelProblemText(const TLabelCheck& Check, TLabelKind Kind) {
    const TLabelRule& rule = LabelRuleOf(Kind);
    char u[16];
    std::snprintf(u, sizeof u, "U+%04X", static_cast<unsigned>(Check.CodePoint));
    std::string s(rule.Name);
    switch (Check.Problem) {
    case TLabelProblem::None:
        return {};
    case TLabelProblem::InvalidUtf8:
        return s + " is not valid UTF-8";
    case TLabelProblem::Control:
        return s + " holds a control character (" + u + ")";
    case TLabelProblem::Bidi:
        return s + " holds a bidirectional control character (" + u + ")";
    case TLabelProblem::Noncharacter:
        return s + " holds a noncharacter (" + u + ")";
    case TLabelProblem::LoneSurrogate:
        return s + " holds a lone surrogate (" + u + ")";
    case TLabelProblem::TooLong:
        return s + " is longer than " + std::to_string(rule.MaxChars) + " characters (" +
               std::to_string(Check.Chars) + ")";
    }
    return {};
}

void AppendUtf16AsUtf8(std::string& Out, const char16_t* Units, std::size_t Count) {
    for (std::size_t i = 0; i < Count; ++i) {
        char32_t c = Units[i];
        // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = U+1F600; an unpaired one goes to AppendUtf8 alone.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Count && Units[i + 1] >= 0xDC00 &&
            Units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (Units[i + 1] - 0xDC00u);
            ++i;
        }
        AppendUtf8(Out, c);
    }
}

} // namespace normvals
