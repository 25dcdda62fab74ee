#include "norms/mitral_valve.h"

namespace normvals {

const std::array<TNamedTable, 0> MitralValveTables = {};

} // namespace normvals
