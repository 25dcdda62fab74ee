#include <QCoreApplication>

#include <cerrno>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "cli/cli.h"

namespace {

// A standard stream that was closed gets /dev/null in its place, opened the
// wrong way round: reading a closed standard input or writing a closed
// standard output then fails with "Bad file descriptor", and no descriptor the
// program opens later (a file, a pipe of the toolkit) takes its number.
void FillClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC); // the lowest free: fd
}

} // namespace

int main(int argc, char* argv[]) {
    FillClosedStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("normvals");
    QCoreApplication::setApplicationVersion(NORMVALS_VERSION);
    std::ios::sync_with_stdio(false);
    return normvals::RunNormvals(QCoreApplication::arguments(), std::cout, std::cerr);
}
