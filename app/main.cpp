// normvals-gui: the window. The patient options fill the fields as if typed;
// with --screenshot the window is rendered to a PNG without being shown, on the
// offscreen platform, so that no display is needed.
#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "files/export_runs.h"
#include "files/qt_text.h"
#include "files/save_file.h"
#include "files/stop_signals.h"
#include "norms/parameters.h"
#include "present/fields.h"
#include "text/message_text.h"
#include "ui/instance_slot.h"
#include "ui/normal_values_dlg.h"
#include "ui/word_export.h"

namespace {

using namespace normvals;

constexpr char Program[] = "normvals-gui";

// Says on one line why the program stops; values and names in Message are
// quoted with QuotedForMessage or escaped.
int Fail(const std::string& Message) {
    std::fprintf(stderr, "%s: %s\n", Program, Message.c_str());
    return 2;
}

// True when a plain start has no display to show the window on: no platform
// chosen and none of the display servers the platforms look for.
bool NoDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

// While the platform is opened, Qt's messages are held back; when it cannot be
// opened the program says so in one line and exits 1 instead of aborting with
// Qt's advice to reinstall.
QStringList HeldMessages;
QtMessageHandler PreviousHandler = nullptr;

void HoldWhileOpening(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type != QtFatalMsg) {
        HeldMessages << Text;
        return;
    }
    const QString first = HeldMessages.isEmpty() ? Text : HeldMessages.first();
    std::fprintf(stderr, "%s: the window cannot be shown, no display could be opened (%s)\n",
                 Program, qPrintable(first.section(QLatin1Char('\n'), 0, 0)));
    (void)Context;
    std::_Exit(1);
}

QString HelpOf(const TOptionDef& Option) {
    return QString::fromStdString(OptionHelpText(Option));
}

} // namespace

int main(int argc, char* argv[]) {
    // Stop signals end the program without a temporary left behind (before
    // any thread is made).
    EndProgramOnStopSignals();
    QCoreApplication::setApplicationName(QLatin1String(Program));
    QCoreApplication::setApplicationVersion(QStringLiteral(NORMVALS_VERSION));

    // The options are read before a platform is opened, so that --help and
    // --version work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << FileNameFromBytes(argv[i]);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Normal values (M \u00b1 SD), Z-score and percentage of norm of heart and great-vessel "
        "measurements.\nThe patient options fill the window's fields as if they were typed.\n"
        "The web edition, normvals.html, gives the same results offline in any browser."));
    const QCommandLineOption help = p.addHelpOption();
    const QCommandLineOption version = p.addVersionOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Render the window to the PNG file FILE without showing it, then exit; "
                       "needs no display."),
        QStringLiteral("FILE"));
    p.addOption(screenshot);
    for (const TOptionDef& option : PatientOptions)
        p.addOption(
            QCommandLineOption(FromView(option.Name), HelpOf(option), FromView(option.ValueName)));
    if (!p.parse(arguments))
        return Fail(Escaped(FileNameBytes(p.errorText())));
    if (p.isSet(help)) {
        // Without an application object the parser does not know the program's name.
        QString text = p.helpText();
        text.replace(QStringLiteral("<executable_name>"), QLatin1String(Program));
        std::fputs(qPrintable(text), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
    }
    if (p.isSet(version)) {
        std::printf("%s %s\n", Program, NORMVALS_VERSION);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
    }
    if (!p.positionalArguments().isEmpty())
        return Fail("unexpected argument " +
                    QuotedForMessage(FileNameBytes(p.positionalArguments()[0])));

    TTypedFields fields;
    for (const TPatientOption o : {poYears, poMonths, poDays, poHeight, poWeight, poValue})
        fields.*TypedTextOf(o) = p.value(FromView(PatientOptionDef(o).Name)).toStdString();
    if (p.isSet(FromView(PatientOptionDef(poSex).Name))) {
        const std::string text = FileNameBytes(p.value(FromView(PatientOptionDef(poSex).Name)));
        const std::optional<std::string_view> code = SexCodeFromText(text);
        if (!code)
            return Fail("--sex takes M or F, not " + QuotedForMessage(text));
        fields.Sex = *code;
    }
    if (p.isSet(FromView(PatientOptionDef(poParameter).Name))) {
        const QString parameter = p.value(FromView(PatientOptionDef(poParameter).Name));
        const std::optional<int> index = ParameterFromText(FileNameBytes(parameter.trimmed()));
        if (!index)
            return Fail("unknown parameter " + QuotedForMessage(FileNameBytes(parameter)) + " (" +
                        std::string(ParameterIndexRange) + " or a name)");
        fields.ParamIndex = *index;
    }
    fields.Fixed = p.isSet(FromView(PatientOptionDef(poFixed).Name));

    const bool toFile = p.isSet(screenshot);
    if (toFile && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // never shown: no display needed
    if (!toFile && NoDisplay()) {
        std::fprintf(stderr,
                     "%s: the window cannot be shown, there is no display (DISPLAY and "
                     "WAYLAND_DISPLAY are not set)\n",
                     Program);
        return 1;
    }

    PreviousHandler = qInstallMessageHandler(HoldWhileOpening);
    QApplication app(argc, argv);
    qInstallMessageHandler(PreviousHandler);
    for (const QString& m : HeldMessages)
        qWarning("%s", qPrintable(m));
    HeldMessages.clear();

    TNormalValuesDlg dlg;
    dlg.FillFields(fields);

    if (toFile) {
        QCoreApplication::processEvents();
        const QString file = p.value(screenshot);
        QByteArray png;
        QBuffer buffer(&png);
        QString error;
        if (!buffer.open(QIODevice::WriteOnly) || !dlg.grab().save(&buffer, "PNG"))
            return Fail("cannot render the window");
        if (!SaveFileAtomically(file, png, error))
            return Fail("cannot write \"" + FileNameForMessage(FileNameBytes(file)) +
                        "\": " + error.toStdString());
        // Exported files of runs that have ended: they hold patient data.
        RemoveTemplatesOfEndedRuns();
        return 0;
    }

    // The launcher's id, so desktops match the window to its menu entry and
    // icon; the icon's engine is loaded only for a window that is shown.
    QGuiApplication::setDesktopFileName(QStringLiteral(NORMVALS_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/" NORMVALS_APP_ID ".svg")));

    // A second window starts one title bar lower and to the right of the
    // first, so that both can be seen.
    const TInstanceSlot slot(TInstanceSlot::DefaultFolder(), QLatin1String(Program));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dlg.PlaceOnScreen(screen->availableGeometry(), slot.Number());
    // From here a stop signal ends the run as closing would, without asking:
    // the windows go at once, the exported templates once the word processor
    // has had them (a second signal removes them at once), and the program
    // then ends by the signal.
    const TStopSignals stops;
    QSocketNotifier stopped(StopWakeDescriptor(), QSocketNotifier::Read);
    stopped.setEnabled(StopWakeDescriptor() >= 0);
    QObject::connect(&stopped, &QSocketNotifier::activated, &app, [&stopped] {
        stopped.setEnabled(false);
        QCoreApplication::exit(2);
    });
    dlg.show();
    // Exported files of runs that have ended (they hold patient data) go once
    // the window is up, not before it.
    QTimer::singleShot(0, &app, [] { RemoveTemplatesOfEndedRuns(); });
    const int code = app.exec();
    if (const int signal = StopSignalReceived()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
        QCoreApplication::processEvents();
        RemoveWrittenTemplatesWhenServed();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    RemoveWrittenTemplates();
    return code;
}
