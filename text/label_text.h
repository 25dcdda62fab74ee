// The one rule for the short texts that label a result: the case (autopsy)
// number and the examiner that head a document, and the ids of batch cases.
// Such a text cannot deceive: it holds no control character, no bidirectional
// control, no noncharacter, no lone surrogate, only valid UTF-8, and fits a
// page's footer. Blank (or only blanks) means absent.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace normvals {

enum class TLabelKind { CaseNumber, Examiner, CaseId };

struct TLabelRule {
    TLabelKind Kind;
    std::string_view Name; // as a message names it: "the case number"
    std::size_t MaxChars;  // at most this many characters (code points)
};

inline constexpr TLabelRule LabelRules[] = {
    {TLabelKind::CaseNumber, "the case number", 64},
    {TLabelKind::Examiner, "the examiner", 100},
    {TLabelKind::CaseId, "the id", 64},
};

constexpr const TLabelRule& LabelRuleOf(TLabelKind Kind) {
    return LabelRules[static_cast<std::size_t>(Kind)];
}

enum class TLabelProblem {
    None,
    InvalidUtf8,
    Control,       // C0, DEL, C1 (tab and line breaks included)
    Bidi,          // U+202A-U+202E, U+2066-U+2069
    Noncharacter,  // U+FDD0-U+FDEF, U+xFFFE, U+xFFFF
    LoneSurrogate, // U+D800-U+DFFF, as WTF-8 (a page's or a window's UTF-16)
    TooLong,
};

struct TLabelCheck {
    TLabelProblem Problem = TLabelProblem::None;
    char32_t CodePoint = 0; // the refused character
    std::size_t Chars = 0;  // the text's length in characters, for TooLong
    std::string_view Text;  // the text without blanks around; empty: absent
};

// Checks Text (UTF-8; a lone surrogate may stand in it as its three-byte
// form) by the rule of Kind.
TLabelCheck CheckLabel(std::string_view Text, TLabelKind Kind);

// Why a text was refused, one line without a full stop, never quoting the
// text: "the case number holds a bidirectional control character (U+202E)";
// empty for None.
std::string LabelProblemText(const TLabelCheck& Check, TLabelKind Kind);

// Appends the UTF-8 form of UTF-16 units, a lone surrogate as its three-byte
// form (so that CheckLabel names it rather than a replacement character).
void AppendUtf16AsUtf8(std::string& Out, const char16_t* Units, std::size_t Count);

} // namespace normvals
