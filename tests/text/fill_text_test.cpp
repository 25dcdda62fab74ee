/*
 * Checks that FillText joins words with single blanks, drops leading, trailing and repeated
 * blanks, and breaks at blanks so lines fit the width, leaving a longer word whole on its own
 * line.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "text/fill_text.h"

namespace normvals {
namespace {

TEST(TextFill, BreaksAtBlanksWithinTheWidth) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* filled;
    };
    const Case cases[] = {
        {"a bb ccc dddd", 6, "a bb\nccc\ndddd"},
        {"a bb ccc", 8, "a bb ccc"},
        {"  lead  and   gaps ", 20, "lead and gaps"},
        {"toolongword x", 4, "toolongword\nx"},
        {"", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FillText(c.text, c.width), c.filled);
    }
}

} // namespace
} // namespace normvals
