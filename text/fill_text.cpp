/*
 * Greedy word wrap: runs of spaces collapse to one blank, and that blank becomes a newline
 * whenever the next word would pass Width.
 */
#include "text/fill_text.h"

namespace normvals {

std::string FillText(std::string_view Text, std::size_t Width) {
    std::string out;
    std::size_t lineLength = 0;
    std::size_t i = 0;
    while (i < Text.size()) {
        // Only the space separates words; tabs and newlines count as word characters.
        while (i < Text.size() && Text[i] == ' ')
            ++i;
        if (i >= Text.size())
            break;
        std::size_t end = Text.find(' ', i);
        if (end == std::string_view::npos)
            end = Text.size();
        const std::string_view word = Text.substr(i, end - i);
        // A word is never split: with Width 4, "ab abcdefg" gives "ab\nabcdefg".
        if (lineLength > 0 && lineLength + 1 + word.size() > Width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        i = end;
    }
    return out;
}

} // namespace normvals
