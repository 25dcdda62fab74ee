#include "norms/pulmonary_artery.h"

namespace normvals {

const std::array<TNamedTable, 0> PulmonaryArteryTables = {};

} // namespace normvals
