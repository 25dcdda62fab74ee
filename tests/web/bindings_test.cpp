// The page's entry points compiled natively: the page takes its rules from
// present/ as the window does.
#include <gtest/gtest.h>

#include <string>

#include "present/fields.h"
#include "tests/present/keystroke_sweep.h"

extern "C" int nv_filter_key(int Key, int AgeField, const char* Text, int Separator);

namespace normvals {
namespace {

// The page's filter is the one of every front end: for every input of the
// sweep it decides as FilterKeystroke does.
TEST(PageBindings, KeystrokeFilterIsTheOneOfEveryFrontEnd) {
    test::ForEachKeystroke([](char32_t typed, bool age, std::string_view text, char separator) {
        const std::string t(text);
        EXPECT_EQ(static_cast<char32_t>(
                      nv_filter_key(static_cast<int>(typed), age ? 1 : 0, t.c_str(), separator)),
                  FilterKeystroke(typed, age, text, separator))
            << "U+" << std::hex << static_cast<unsigned>(typed) << " age " << age << " text \"" << t
            << "\" separator " << separator;
    });
    EXPECT_EQ(nv_filter_key(-1, 0, "", '.'), 0);
    EXPECT_EQ(nv_filter_key(',', 0, nullptr, '.'), '.');
}

} // namespace
} // namespace normvals
