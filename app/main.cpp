// normvals-gui: the window. With --screenshot it fills the fields as if typed,
// renders the window to a PNG without showing it, and exits.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>

#include <cstdio>
#include <optional>

#include "norms/parameters.h"
#include "ui/controls.h"
#include "ui/normal_values_dlg.h"

namespace {

using normvals::TNormalValuesDlg;

// Sends Text to Edit one key press at a time, through the keystroke filter.
void TypeInto(QLineEdit* Edit, const QString& Text) {
    for (const QChar c : Text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(Edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(Edit, &release);
    }
}

int Fail(const QString& Message) {
    std::fprintf(stderr, "normvals-gui: %s\n", qPrintable(Message));
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("normvals-gui"));
    // The launcher's id, so desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(NORMVALS_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/" NORMVALS_APP_ID ".svg")));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Normal values (M \u00b1 SD), Z-score and percentage of norm of heart and great-vessel "
        "measurements.\nThe field options fill the window's fields as if they were typed."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("screenshot"),
         QStringLiteral("Render the window to the PNG file FILE without showing it, then exit."),
         QStringLiteral("FILE")},
        {QStringLiteral("parameter"),
         QStringLiteral("Measured parameter: index 0 to 8 or its name (aortic-valve ...)."),
         QStringLiteral("P")},
        {QStringLiteral("years"), QStringLiteral("Age, whole years."), QStringLiteral("N")},
        {QStringLiteral("months"), QStringLiteral("Age, further months."), QStringLiteral("N")},
        {QStringLiteral("days"), QStringLiteral("Age, further days."), QStringLiteral("N")},
        {QStringLiteral("sex"), QStringLiteral("M or F."), QStringLiteral("M|F")},
        {QStringLiteral("height"), QStringLiteral("Body height, cm."), QStringLiteral("CM")},
        {QStringLiteral("weight"), QStringLiteral("Body mass, kg."), QStringLiteral("KG")},
        {QStringLiteral("value"), QStringLiteral("The measured value."), QStringLiteral("X")},
        {QStringLiteral("fixed"), QStringLiteral("The heart is a fixed preparation.")},
    });
    if (!p.parse(QCoreApplication::arguments()))
        return Fail(p.errorText());
    if (p.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(p.helpText()), stdout);
        return 0;
    }
    if (!p.positionalArguments().isEmpty())
        return Fail(QStringLiteral("unexpected argument \"%1\"").arg(p.positionalArguments()[0]));

    std::optional<int> sex;
    if (p.isSet(QStringLiteral("sex"))) {
        const QString s = p.value(QStringLiteral("sex")).trimmed();
        if (s.compare(QStringLiteral("M"), Qt::CaseInsensitive) == 0)
            sex = 0;
        else if (s.compare(QStringLiteral("F"), Qt::CaseInsensitive) == 0)
            sex = 1;
        else
            return Fail(QStringLiteral("--sex takes M or F, not \"%1\"").arg(s));
    }
    std::optional<int> parameter;
    if (p.isSet(QStringLiteral("parameter"))) {
        parameter = normvals::ParameterFromText(p.value(QStringLiteral("parameter")).toStdString());
        if (!parameter)
            return Fail(QStringLiteral("unknown parameter \"%1\" (index 0 to 8 or a name)")
                            .arg(p.value(QStringLiteral("parameter"))));
    }

    TNormalValuesDlg dlg;
    const bool screenshot = p.isSet(QStringLiteral("screenshot"));
    // A screenshot is never shown, so the first activation is run by hand,
    // before the fields are filled, as when a user types.
    if (screenshot)
        dlg.FormActivate();

    auto type = [&](const char* Option, QLineEdit* Edit) {
        if (p.isSet(QLatin1String(Option)))
            TypeInto(Edit, p.value(QLatin1String(Option)));
    };
    type("years", dlg.AgyEdit);
    type("months", dlg.AgmEdit);
    type("days", dlg.AgdEdit);
    if (sex)
        dlg.SexChb->setCurrentIndex(*sex);
    type("height", dlg.LsmEdit);
    type("weight", dlg.WkgEdit);
    if (parameter)
        dlg.NormChb->setCurrentIndex(*parameter);
    if (p.isSet(QStringLiteral("fixed")))
        dlg.FixpCmb->setChecked(true);
    type("value", dlg.ParEdit);

    if (screenshot) {
        QCoreApplication::processEvents();
        const QString file = p.value(QStringLiteral("screenshot"));
        if (!dlg.grab().save(file, "PNG"))
            return Fail(QStringLiteral("cannot write \"%1\"").arg(file));
        return 0;
    }
    dlg.show();
    return app.exec();
}
