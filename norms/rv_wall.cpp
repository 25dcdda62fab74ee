#include "norms/rv_wall.h"

namespace normvals {

const std::array<TNamedTable, 0> RvWallTables = {};

} // namespace normvals
