#include <QCoreApplication>

#include <iostream>

#include "cli/cli.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("normvals");
    QCoreApplication::setApplicationVersion(NORMVALS_VERSION);
    std::ios::sync_with_stdio(false);
    return normvals::RunNormvals(QCoreApplication::arguments(), std::cout, std::cerr);
}
