// Plain text filled into lines for the terminal and the notes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace normvals {

// Text filled into lines of at most Width characters, broken at blanks.
std::string FillText(std::string_view Text, std::size_t Width);

} // namespace normvals
