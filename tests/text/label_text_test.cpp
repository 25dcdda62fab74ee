/*
 * Tests CheckLabel, which either keeps a label's trimmed text or reports one problem for it.
 * LabelProblemText then turns that problem into a message naming the label's kind and the
 * offending code point. The second test passes UTF-16 through AppendUtf16AsUtf8 and then through
 * the same check, so that a window's text is judged by the same rules as UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/label_text.h"

namespace normvals {
namespace {

// Every kind of hostile text, refused with a message that names the character
// without quoting the text; blank means absent; the caps count characters.
TEST(LabelText, RefusesTextsThatCouldDeceive) {
    // An empty message means the text must be accepted. The kept text is compared only when it is
    // non-empty, so the absent and over-length cases skip that comparison.
    struct Case {
        const char* name;
        std::string text;
        TLabelKind kind;
        const char* message; // empty: accepted
        const char* kept;    // the text kept, when accepted
    };
    // U+202E, the right-to-left override, placed inside an otherwise plain case number.
    const std::string rlo = "A-2026-\u202e711";
    // The caps differ by kind: 64 characters for a case number and 100 for an examiner. The
    // 64-character case uses two two-byte letters, 62 + 2 = 64 characters in 66 bytes, to show
    // that the cap counts characters rather than bytes.
    const Case cases[] = {
        {"plain", "A-2026-117", TLabelKind::CaseNumber, "", "A-2026-117"},
        {"blanks around are dropped", "  A-1  ", TLabelKind::CaseNumber, "", "A-1"},
        {"blank means absent", "   ", TLabelKind::Examiner, "", ""},
        {"empty means absent", "", TLabelKind::CaseNumber, "", ""},
        {"letters beyond ASCII", "Dr. Müller-Łukasz 山田", TLabelKind::Examiner, "",
         "Dr. Müller-Łukasz 山田"},
        {"NUL", std::string("A\0B", 3), TLabelKind::CaseNumber,
         "the case number holds a control character (U+0000)", ""},
        {"tab", "A\tB", TLabelKind::Examiner, "the examiner holds a control character (U+0009)",
         ""},
        {"line feed", "A\nB", TLabelKind::CaseId, "the id holds a control character (U+000A)", ""},
        {"DEL", "A\x7f", TLabelKind::CaseNumber,
         "the case number holds a control character (U+007F)", ""},
        {"C1 CSI", "A\u009b2J", TLabelKind::CaseNumber,
         "the case number holds a control character (U+009B)", ""},
        {"right-to-left override", rlo, TLabelKind::CaseNumber,
         "the case number holds a bidirectional control character (U+202E)", ""},
        {"left-to-right embedding", "A\u202aB", TLabelKind::Examiner,
         "the examiner holds a bidirectional control character (U+202A)", ""},
        {"first strong isolate", "A\u2068B", TLabelKind::CaseId,
         "the id holds a bidirectional control character (U+2068)", ""},
        {"pop directional isolate", "A\u2069", TLabelKind::CaseNumber,
         "the case number holds a bidirectional control character (U+2069)", ""},
        {"left-to-right mark is a letter's neighbour, not a control", "A\u200eB",
         TLabelKind::CaseNumber, "", "A\u200eB"},
        {"noncharacter U+FDD0", "A\ufdd0", TLabelKind::CaseNumber,
         "the case number holds a noncharacter (U+FDD0)", ""},
        {"noncharacter U+FFFE", "A\xef\xbf\xbe", TLabelKind::CaseNumber,
         "the case number holds a noncharacter (U+FFFE)", ""},
        {"noncharacter U+10FFFF", "A\xf4\x8f\xbf\xbf", TLabelKind::Examiner,
         "the examiner holds a noncharacter (U+10FFFF)", ""},
        {"invalid byte", "A\xff", TLabelKind::CaseNumber, "the case number is not valid UTF-8", ""},
        {"cut sequence", "A\xc3", TLabelKind::CaseId, "the id is not valid UTF-8", ""},
        {"overlong slash", "A\xc0\xaf", TLabelKind::CaseNumber,
         "the case number is not valid UTF-8", ""},
        {"lone high surrogate", "A\xed\xa0\x80", TLabelKind::CaseNumber,
         "the case number holds a lone surrogate (U+D800)", ""},
        {"lone low surrogate", "\xed\xbf\xbf", TLabelKind::Examiner,
         "the examiner holds a lone surrogate (U+DFFF)", ""},
        {"64 characters", std::string(62, 'x') + "ää", TLabelKind::CaseNumber, "", ""},
        {"65 characters", std::string(65, 'x'), TLabelKind::CaseNumber,
         "the case number is longer than 64 characters (65)", ""},
        {"100 characters", std::string(100, 'x'), TLabelKind::Examiner, "", ""},
        {"10,000 characters", std::string(10000, 'x'), TLabelKind::Examiner,
         "the examiner is longer than 100 characters (10000)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLabelCheck check = CheckLabel(c.text, c.kind);
        EXPECT_EQ(LabelProblemText(check, c.kind), c.message);
        // This ties the two results together: the check reports a problem exactly when the
        // expected message is non-empty.
        EXPECT_EQ(check.Problem == TLabelProblem::None, std::string(c.message).empty());
        // Dereferencing kept tests for an empty string, which means "do not compare".
        if (check.Problem == TLabelProblem::None && *c.kept) {
            EXPECT_EQ(check.Text, c.kept);
        }
    }
}

// A window's or a page's UTF-16: pairs become one character, a lone surrogate
// stays one, so that the rule names it instead of a replacement character.
TEST(LabelText, Utf16KeepsLoneSurrogates) {
    // The length argument counts UTF-16 units, not bytes.
    std::string out;
    // A high surrogate followed by a low one forms a valid pair, which must decode to one
    // character and pass the check.
    const char16_t pair[] = {u'A', 0xD83D, 0xDE00, u'B'};
    AppendUtf16AsUtf8(out, pair, 4);
    EXPECT_EQ(out, "A\U0001F600B");
    EXPECT_EQ(CheckLabel(out, TLabelKind::CaseNumber).Problem, TLabelProblem::None);
    out.clear();
    const char16_t lone[] = {u'A', 0xD83D, u'B'};
    AppendUtf16AsUtf8(out, lone, 3);
    // A high surrogate followed by an ordinary unit is written as its own code point rather than a
    // replacement, so the message can name U+D83D.
    EXPECT_EQ(LabelProblemText(CheckLabel(out, TLabelKind::CaseNumber), TLabelKind::CaseNumber),
              "the case number holds a lone surrogate (U+D83D)");
    out.clear();
    // A low surrogate with no high one before it, at the very end of the input, is also kept and
    // then refused.
    const char16_t last[] = {u'A', 0xDC00};
    AppendUtf16AsUtf8(out, last, 2);
    EXPECT_EQ(CheckLabel(out, TLabelKind::Examiner).Problem, TLabelProblem::LoneSurrogate);
}

} // namespace
} // namespace normvals
