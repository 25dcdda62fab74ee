#include "norms/heart_mass.h"

namespace normvals {

const std::array<TNamedTable, 0> HeartMassTables = {};

} // namespace normvals
