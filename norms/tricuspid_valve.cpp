#include "norms/tricuspid_valve.h"

namespace normvals {

const std::array<TNamedTable, 0> TricuspidValveTables = {};

} // namespace normvals
