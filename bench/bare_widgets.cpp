// The yardstick for the window's start: a bare Qt Widgets program that opens
// the platform as normvals-gui does (offscreen unless another is chosen), makes
// one top-level widget with a layout of a few controls, renders it without
// showing it and saves the PNG. bench/window_start.sh times it side by side
// with "normvals-gui --screenshot".
//
//   bare_widgets --screenshot FILE
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc != 3 || std::strcmp(argv[1], "--screenshot") != 0) {
        std::fputs("usage: bare_widgets --screenshot FILE\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Height (cm)")));
    layout->addWidget(new QLineEdit(QStringLiteral("175")));
    window.resize(805, 519); // the size of the normvals-gui window
    QCoreApplication::processEvents();
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!window.grab().save(&file, "PNG") || !file.flush()) {
        std::fprintf(stderr, "bare_widgets: cannot write %s\n", argv[2]);
        return 1;
    }
    file.close();
    return file.error() == QFileDevice::NoError ? 0 : 1;
}
