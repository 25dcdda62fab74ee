// normvals batch: the command around the batch evaluation (options, files,
// atomic output, progress, interruption).
#pragma once

#include <ostream>

#include <QStringList>

namespace normvals {

// Args[0] is "normvals batch". Returns 0 when every case was evaluated, 1 when
// some lines failed, 2 when nothing (or not all) could be written.
int RunBatch(const QStringList& Args, std::ostream& Out, std::ostream& Err);

} // namespace normvals
