/*
 * Parses a parameter given as one decimal digit below ParameterCount or as its exact short name,
 * returning its list index.
 */
#include "norms/parameters.h"

#include "core/text.h"

namespace normvals {

std::optional<int> ParameterFromText(std::string_view s) {
    s = TrimText(s);
    if (s.size() == 1 && s[0] >= '0' && s[0] < '0' + ParameterCount)
        return s[0] - '0';
    for (int i = 0; i < ParameterCount; ++i)
        if (Parameters[static_cast<std::size_t>(i)].Name == s)
            return i;
    return std::nullopt;
}

} // namespace normvals
