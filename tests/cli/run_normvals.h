// One command line run in process, with its exit code and both outputs.
#pragma once

#include <QStringList>

#include <sstream>
#include <string>

#include "cli/cli.h"

namespace normvals::test {

struct TCliRun {
    int Code;
    std::string Out;
    std::string Err;
};

// Runs "normvals Args...".
inline TCliRun RunCli(QStringList Args) {
    Args.prepend("normvals");
    std::ostringstream out, err;
    const int code = RunNormvals(Args, out, err);
    return {code, out.str(), err.str()};
}

} // namespace normvals::test
