#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/message_text.h"

namespace normvals {
namespace {

using namespace std::string_view_literals;

// One table for the decoder and the escaper: whether the bytes are UTF-8 and
// how a message shows them.
TEST(MessageText, EscapesWhatCouldForgeALineOrDriveTheTerminal) {
    struct Case {
        std::string_view text;
        bool utf8;
        const char* shown;
    };
    const Case cases[] = {
        {"17o", true, "17o"},
        {"a\"b\\c", true, "a\\\"b\\\\c"},
        {"1\n--forged line", true, "1\\n--forged line"},
        {"\x1b[31mred\r\t\x7f", true, "\\x1B[31mred\\r\\t\\x7F"},
        {"nul\0z"sv, true, "nul\\x00z"},
        {"csi\xc2\x9b"
         "2J",
         true, "csi\\xC2\\x9B2J"},                                // U+009B, the CSI
        {"nel\xc2\x85", true, "nel\\xC2\\x85"},                   // U+0085, first C1
        {"nbsp\xc2\xa0|", true, "nbsp\xc2\xa0|"},                 // U+00A0, past C1
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true, // UTF-8 stays
         "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xe9t\xe9", false, "\\xE9t\\xE9"},                 // Latin-1 does not
        {"\xc3\xa9\xff", false, "\xc3\xa9\\xFF"},            // only the stray byte
        {"a\x80z", false, "a\\x80z"},                        // lone continuation
        {"a\xc3", false, "a\\xC3"},                          // cut short
        {"\xc0\xaf", false, "\\xC0\\xAF"},                   // overlong "/"
        {"\xe0\x9f\xbf", false, "\\xE0\\x9F\\xBF"},          // overlong, 3 bytes
        {"\xed\xa0\x80", false, "\\xED\\xA0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"}, // beyond U+10FFFF
        {"\xf4\x8f\xbf\xbf", true, "\xf4\x8f\xbf\xbf"},      // U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(IsValidUtf8(c.text), c.utf8);
        EXPECT_EQ(Escaped(c.text), c.shown);
        EXPECT_EQ(QuotedForMessage(c.text), "\"" + std::string(c.shown) + "\"");
    }
}

TEST(MessageText, DecoderGivesCodePointAndLength) {
    struct Case {
        std::string_view text;
        std::size_t length;
        char32_t cp;
    };
    const Case cases[] = {
        {"A", 1, U'A'},
        {"\xc2\x9b", 2, 0x9B},
        {"\xe2\x82\xac", 3, 0x20AC},
        {"\xf0\x9f\x98\x80", 4, 0x1F600},
        {"\xff", 0, 0},
        {"\xe2\x82", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Escaped(c.text));
        char32_t cp = 0;
        EXPECT_EQ(Utf8SequenceAt(c.text, 0, cp), c.length);
        if (c.length != 0) {
            EXPECT_EQ(cp, c.cp);
            std::string back;
            AppendUtf8(back, cp);
            EXPECT_EQ(back, c.text);
        }
    }
}

TEST(MessageText, LongTextsAreCutOutsideAUtf8Sequence) {
    EXPECT_EQ(QuotedForMessage(std::string(45, 'x')), "\"" + std::string(40, 'x') + "\"...");
    // "é" at bytes 39 and 40: cut before it, not inside it.
    const std::string text = std::string(39, 'x') + "\xc3\xa9yz";
    EXPECT_EQ(QuotedForMessage(text), "\"" + std::string(39, 'x') + "\"...");
    // The escapes do not count against the length.
    std::string lines = "\"";
    for (int i = 0; i < 40; ++i)
        lines += "\\n";
    EXPECT_EQ(QuotedForMessage(std::string(40, '\n')), lines + "\"");
}

} // namespace
} // namespace normvals
