#include "norms/pulmonary_valve.h"

namespace normvals {

const std::array<TNamedTable, 0> PulmonaryValveTables = {};

} // namespace normvals
