// normvals chart: the chart of one row of eval as SVG.
#pragma once

#include <ostream>

#include <QStringList>

namespace normvals {

// Args[0] is "normvals chart". Returns 0 on success, 1 when the file could not
// be written, 2 on a usage error (also a row that eval would not print).
int RunChart(const QStringList& Args, std::ostream& Out, std::ostream& Err);

} // namespace normvals
