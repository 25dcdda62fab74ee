// normvals case: one patient, every measured parameter.
#pragma once

#include <ostream>

#include <QStringList>

namespace normvals {

// Args[0] is "normvals case". Returns 0 on success, 1 when the document could
// not be written, 2 on a usage error.
int RunCase(const QStringList& Args, std::ostream& Out, std::ostream& Err);

} // namespace normvals
