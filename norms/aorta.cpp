#include "norms/aorta.h"

namespace normvals {

const std::array<TNamedTable, 0> AortaTables = {};

} // namespace normvals
