// The normvals command line.
#pragma once

#include <ostream>

#include <QStringList>

namespace normvals {

// Runs one command line (Args[0] is the program name). Returns the exit code:
// 0 success, 1 a command that ran but found failures, 2 a usage error.
int RunNormvals(const QStringList& Args, std::ostream& Out, std::ostream& Err);

} // namespace normvals
