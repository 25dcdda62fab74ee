#include <QCoreApplication>
#include <QStringList>

#include <unistd.h>

#include <iostream>
#include <ostream>

#include "cli/cli.h"
#include "cli/std_streams.h"
#include "files/save_file.h"
#include "files/stop_signals.h"

int main(int argc, char* argv[]) {
    // Before anything opens a file that could land on a closed 0, 1 or 2.
    normvals::GuardStandardStreams();
    // INT, TERM and HUP end the program at any point, its temporaries removed.
    normvals::EndProgramOnStopSignals();
    // The arguments as bytes: file names need not be UTF-8.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << normvals::FileNameFromBytes(argv[i]);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("normvals");
    QCoreApplication::setApplicationVersion(NORMVALS_VERSION);
    std::ios::sync_with_stdio(false);
    normvals::TFdOutBuf outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    return normvals::RunNormvals(args, out, std::cerr);
}
