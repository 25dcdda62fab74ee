#include "norms/lv_wall.h"

namespace normvals {

const std::array<TNamedTable, 0> LvWallTables = {};

} // namespace normvals
