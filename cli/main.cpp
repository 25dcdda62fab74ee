#include <QCoreApplication>
#include <QStringList>

#include <unistd.h>

#include <iostream>
#include <new>
#include <ostream>

#include "cli/cli.h"
#include "cli/std_streams.h"
#include "files/save_file.h"
#include "files/stop_signals.h"

int main(int argc, char* argv[]) {
    // Before anything opens a file that could land on a closed 0, 1 or 2.
    normvals::GuardStandardStreams();
    // Every signal that ends a program ends this one at any point, its
    // temporaries removed; one ignored at start (nohup) stays ignored.
    normvals::EndProgramOnStopSignals();
    std::ios::sync_with_stdio(false);
    normvals::TFdOutBuf errBuffer(STDERR_FILENO, normvals::TFdOutBuf::TKind::Messages);
    std::ostream err(&errBuffer);
    err.setf(std::ios::unitbuf); // every message at once, as on an unbuffered stream
    if (const std::string why = normvals::StackLimitProblem(); !why.empty()) {
        err << "normvals: " << why << "\n";
        return 2;
    }
    try {
        // The arguments as bytes: file names need not be UTF-8.
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << normvals::FileNameFromBytes(argv[i]);

        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName("normvals");
        QCoreApplication::setApplicationVersion(NORMVALS_VERSION);
        normvals::TFdOutBuf outBuffer(STDOUT_FILENO);
        std::ostream out(&outBuffer);
        return normvals::RunNormvals(args, out, err);
    } catch (const std::bad_alloc&) {
        // Whatever was being written has been discarded on the way here.
        err << "normvals: out of memory; the run stopped, and the file it was writing, if any, "
               "was not written\n";
        return 2;
    }
}
