// The version of the normative data: raised with every change that can move a
// patient's result for the same inputs (a table value, a coefficient, a limit,
// a dataset added or removed), together with the program's major version and
// an entry in CHANGELOG.md naming the datasets it touches. The catalogue
// digest test pins the results this version gives.
#pragma once

#include <string_view>

namespace normvals {

inline constexpr std::string_view DataVersion = "1";

} // namespace normvals
