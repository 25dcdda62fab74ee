// Inputs on which a front end's keystroke filter must decide exactly as
// FilterKeystroke: every ASCII character and a few others, typed into texts
// with and without a separator, with nothing, part or all of the text
// selected, in age and other fields, for three separators.
#pragma once

#include <string_view>

#include "present/fields.h"

namespace normvals::test {

// Calls Check(typed, age, text, selected, separator) for every input of the
// sweep; selected is a part of text.
template <class F> void ForEachKeystroke(F Check) {
    constexpr std::string_view texts[] = {"", "17", "17.5", "17,5", "1;2", "\xc3\xa9."};
    constexpr char separators[] = {'.', ',', ';'};
    constexpr char32_t others[] = {0xA0, 0xE9, 0x0663, 0x20AC, 0xFF0C};
    auto each = [&](char32_t typed) {
        for (bool age : {false, true})
            for (std::string_view text : texts)
                for (std::string_view selected :
                     {text.substr(0, 0), text, text.substr(text.size() / 2)})
                    for (char separator : separators)
                        Check(typed, age, text, selected, separator);
    };
    for (char32_t typed = 0; typed < 0x80; ++typed)
        each(typed);
    for (char32_t typed : others)
        each(typed);
}

} // namespace normvals::test
