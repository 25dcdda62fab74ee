// The window driven as a user drives it: keystrokes, Enter, the passes, the
// grid's texts and colours, the export button and the layout.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QFontInfo>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include <unistd.h>

#include "dialog_probe.h"
#include "ui/controls.h"
#include "ui/grid_rules.h"
#include "ui/instance_slot.h"
#include "ui/norm_grid.h"
#include "ui/normal_values_dlg.h"
#include "ui/whole_heart.h"
#include "ui/word_export.h"

using namespace normvals;

namespace {

// The exact colours the tests expect: light blue and pink are the start brushes of the shapes
// CalcShp and MorfShp, and the rows of each kind. Navy is the current row's text and the focus
// frame. Every comparison is an exact QColor match, so a changed palette must be changed here too.
const QColor Pink(255, 232, 232);
const QColor LightBlue(205, 236, 255);
const QColor Navy(0, 0, 128);

} // namespace

// Each private slot is one Qt Test function, and each slot ending in _data feeds rows to the slot
// of the same name. init and cleanup run around every row, so no test sees another's typing,
// opened windows or replaced exporter.
class DialogTest : public QObject {
    Q_OBJECT
private slots:
    // Builds a new window before every test function and every data row, shows it and waits until
    // it is active. Tests that check focus, Enter navigation or the Activated flag depend on that
    // activation having already happened.
    void init();
    // Destroys the window after each row, which also closes the child windows a test opened and
    // drops any exporter or path asker a test installed through the probe.
    void cleanup();

    void separatorComesFromTheSystemLocale();
    void keystrokeFilter_data();
    void keystrokeFilter();
    void pastesPassTheFilterWholeOrNotAtAll();
    void warningsShowWithoutRows_data();
    void warningsShowWithoutRows();
    void everyFieldIsNamedByItsLabel();
    void tabWalksAllTwelveControls();
    void enterNavigation_data();
    void enterNavigation();
    void typedAfterEnterGoesToTheNextField();
    void commandsWorkFromEveryControl_data();
    void commandsWorkFromEveryControl();
    void bodySurfaceReadouts_data();
    void bodySurfaceReadouts();
    void clearingWeightEmptiesReadoutsAndRunsThePass();
    void readoutsAreOnlyWrittenByHeightAndWeight();
    void typicalEventRowTextsAndColours();
    void rowsAreColouredByKindAndCurrentRowIsNavy();
    void gridPaintsKindColoursAndGridLines();
    void legendShapesColourTheRows();
    void exportButtonVisibility();
    void exportDataIsWhatTheWindowShows();
    void widthRuleOnActivationAndResize();
    void rowHeightFollowsTallestText();
    void windowHasFixedSizeAndNoMaximise();
    void noTextIsClipped();
    void screenshotOption();
    void startRemovesTemplatesOfEndedRuns_data();
    void startRemovesTemplatesOfEndedRuns();
    void commandsByKeyboardFromEveryControl_data();
    void commandsByKeyboardFromEveryControl();

    // What users met in a real window.
    void exportButtonFollowsRowsFilledBeforeActivation_data();
    void exportButtonFollowsRowsFilledBeforeActivation();
    void focusIsShownHoweverItCame_data();
    void focusIsShownHoweverItCame();
    void wheelTurnsAListOnlyWithFocus_data();
    void wheelTurnsAListOnlyWithFocus();
    void designedFontsKeepTheDesignedSize();
    void placedWithinTheAvailableScreen_data();
    void placedWithinTheAvailableScreen();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void startsWithoutDisplay_data();
    void startsWithoutDisplay();
    void keyboardExportsAndLeaves();
    void emptyGridSaysWhy_data();
    void emptyGridSaysWhy();
    void clickOnALabelActsOnItsControl_data();
    void clickOnALabelActsOnItsControl();
    void secondWindowTakesTheNextSlot();
    void lineBelowTheRowsSaysWhatToKnow_data();
    void lineBelowTheRowsSaysWhatToKnow();
    void textFieldShowsASteadyFocusFrame();
    void zScoresBeyondTwoAreBold_data();
    void zScoresBeyondTwoAreBold();
    void saveDocumentAsWritesWhereTheUserSays();
    void findingsCarryABandAndWords();
    void currentRowShowsWithoutTheFocus();
    void everyControlShowsItsFocus_data();
    void everyControlShowsItsFocus();
    void everyControlAndCellHasAnAccessibleName();
    void numbersAreNeverCut_data();
    void numbersAreNeverCut();

    // Nothing typed is lost or misplaced.
    void escapeOnAnOpenListClosesOnlyTheList_data();
    void escapeOnAnOpenListClosesOnlyTheList();
    void agesOfAHundredAndMore();
    void leavingAsksWhileWholeHeartValuesAreTyped_data();
    void leavingAsksWhileWholeHeartValuesAreTyped();

private:
    // The window under test, owned here and rebuilt for each row. Probe() and every helper below
    // dereference it, so they may only be called between init and cleanup.
    std::unique_ptr<TNormalValuesDlg> Dlg;
    // Expected texts are written with '#' so that one data row passes under any locale. With a
    // comma separator, S("175#5") gives "175,5"; with a point it gives "175.5".
    QString S(QString Text) const; // '#' stands for the decimal separator
    // Finds a control by object name anywhere below the window. A missing name ends the whole run
    // through qFatal rather than failing one check, so a renamed control shows up at once.
    QWidget* Control(const QString& Name) const;
    // Sends the string one key click per character, so the keystroke filter judges each character
    // in turn, as it would when a user types.
    void Type(QWidget* Target, const QString& Keys);
    void TypeTypical();
    void TypeChild();
    // A temporary probe holding a reference to *Dlg. It is built anew on each call and is only
    // valid while Dlg lives.
    TDialogProbe Probe() const { return TDialogProbe(*Dlg); }
    const TNormGridModel& Model() const { return Probe().Model(); }
    // Looks up the control by name and checks its class. A control that exists but has another
    // class also aborts the run, and the message names both the control and the expected class.
    template <class T> T* Typed(const char* Name) const {
        auto* w = qobject_cast<T*>(Control(QLatin1String(Name)));
        if (!w)
            qFatal("control %s is not a %s", Name, T::staticMetaObject.className());
        return w;
    }
    QLineEdit* Edit(const char* Name) const { return Typed<QLineEdit>(Name); }
    QComboBox* List(const char* Name) const { return Typed<QComboBox>(Name); }
    QPushButton* Button(const char* Name) const { return Typed<QPushButton>(Name); }
    TShape* Shape(const char* Name) const { return Typed<TShape>(Name); }
    QCheckBox* Box() const { return Typed<QCheckBox>("FixpCmb"); }
    TNormGridView* Grid() const { return Typed<TNormGridView>("NormGrid"); }
    // The pixel width of a grid column as the horizontal header holds it. The width rule, the row
    // height and the clipping checks all measure against this value.
    int Section(int Column) const { return Grid()->horizontalHeader()->sectionSize(Column); }
};

void DialogTest::init() {
    Dlg = std::make_unique<TNormalValuesDlg>();
    // The window must be shown and active before a test types. Tests such as
    // exportButtonVisibility require Activated() to be true from the first line.
    Dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
}

void DialogTest::cleanup() {
    Dlg.reset();
}

QString DialogTest::S(QString Text) const {
    return Text.replace(QLatin1Char('#'), QChar::fromLatin1(Probe().DecimalSeparator()));
}

QWidget* DialogTest::Control(const QString& Name) const {
    // findChild searches recursively, so controls on the window's scrolled content are found as
    // well.
    auto* w = Dlg->findChild<QWidget*>(Name);
    if (!w)
        qFatal("no control %s", qPrintable(Name));
    return w;
}

void DialogTest::Type(QWidget* Target, const QString& Keys) {
    for (const QChar c : Keys) {
        // In a key string, '\b' means Backspace and '\r' means Return, so one data row can mix
        // editing keys with typed text. Any other character is sent by its Latin-1 code.
        if (c == u'\b')
            QTest::keyClick(Target, Qt::Key_Backspace);
        else if (c == u'\r')
            QTest::keyClick(Target, Qt::Key_Return);
        else
            QTest::keyClick(Target, c.toLatin1());
    }
}

// Age 45, sex M, 175 cm, 80 kg, aortic valve, not fixed, value 20.
void DialogTest::TypeTypical() {
    // Only the four edits are typed. Sex, parameter and the box keep the window's start values,
    // and the expected texts in later tests (M, the aortic valve row, not fixed) rely on those
    // start values.
    Type(Edit("AgyEdit"), "45");
    Type(Edit("LsmEdit"), "175");
    Type(Edit("WkgEdit"), "80");
    Type(Edit("ParEdit"), "20");
}

// A boy of 10 years, 100 cm, 30 kg, value 12: four aortic valve rows, the
// first a long equation label.
void DialogTest::TypeChild() {
    // Fills the same four fields as TypeTypical, with a child's values. The rows and the long
    // first label that this gives are what the colour, row-height and export tests count on.
    Type(Edit("AgyEdit"), "10");
    Type(Edit("LsmEdit"), "100");
    Type(Edit("WkgEdit"), "30");
    Type(Edit("ParEdit"), "12");
}

void DialogTest::separatorComesFromTheSystemLocale() {
    // Works out the expected separator the same way the window must. The locale's decimal point is
    // used when it is a single ASCII character; otherwise '.' is used. A locale with ',' therefore
    // expects ','.
    QCOMPARE(Probe().DecimalSeparator(), [] {
        const QString p = QLocale::system().decimalPoint();
        return p.size() == 1 && p[0].unicode() < 128 ? p[0].toLatin1() : '.';
    }());
    // A second check that pins the exact character through an environment variable. Without the
    // variable, only the first comparison runs and the rest of the test is skipped.
    const QByteArray expected = qgetenv("NORMVALS_EXPECT_SEPARATOR");
    if (expected.isEmpty())
        QSKIP("NORMVALS_EXPECT_SEPARATOR not set");
    QCOMPARE(Probe().DecimalSeparator(), expected[0]);
}

void DialogTest::keystrokeFilter_data() {
    // Each row names a field, a start text set with setText (which bypasses the filter), an
    // optional selection, the keys to type and the text expected afterwards.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("selectFrom"); // -1: cursor at the end
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("years: digits")                  << "AgyEdit" << ""     << -1 << 0 << "45"       << "45";
    QTest::newRow("years: third digit")             << "AgyEdit" << ""     << -1 << 0 << "123"      << "123";
    // Years hold at most three digits, so the fourth key of "1234" is refused and "123" stays.
    QTest::newRow("years: fourth digit")            << "AgyEdit" << ""     << -1 << 0 << "1234"     << "123";
    // Months hold two digits, so the "3" of "123" is refused.
    QTest::newRow("months: third digit")            << "AgmEdit" << ""     << -1 << 0 << "123"      << "12";
    // Months take whole numbers only, so both the comma and the point are dropped and "1,.1" gives
    // "11".
    QTest::newRow("months: comma and point")        << "AgmEdit" << ""     << -1 << 0 << "1,.1"     << "11";
    // Letters, the blank and the minus sign are refused one by one; only the digit 3 reaches the
    // field.
    QTest::newRow("days: letters, blank, minus")    << "AgdEdit" << ""     << -1 << 0 << "a -3b"    << "3";
    // The start text "1" plus "2" makes "12". The field is then full at two digits, so "3" is
    // refused.
    QTest::newRow("days: third digit after two")    << "AgdEdit" << "1"    << -1 << 0 << "23"       << "12";
    // A comma typed in the height becomes the locale's separator, just as a point does in the next
    // row.
    QTest::newRow("height: comma")                  << "LsmEdit" << ""     << -1 << 0 << "175,5"    << "175#5";
    QTest::newRow("height: point")                  << "LsmEdit" << ""     << -1 << 0 << "175.5"    << "175#5";
    // Unlike years, the height has no three-digit cap, so all four digits of "1755" stay.
    QTest::newRow("height: no third-digit limit")   << "LsmEdit" << ""     << -1 << 0 << "1755"     << "1755";
    // The first comma becomes the separator. The later point and comma are refused because one
    // separator already exists, which leaves the digits as "8#051".
    QTest::newRow("weight: separator only once")    << "WkgEdit" << ""     << -1 << 0 << "8,0.5,1"  << "8#051";
    // Selection from 2 with length 1 covers just the separator of "80#5". The comma replaces it
    // with a separator, so the text comes out unchanged.
    QTest::newRow("weight: selected separator ,")   << "WkgEdit" << "80#5" <<  2 << 1 << ","        << "80#5";
    // Typed over a selection, the text is judged as it will be: the selected
    // separator goes, the typed one comes.
    QTest::newRow("weight: selection with it, .")   << "WkgEdit" << "80#5" <<  1 << 2 << "."        << "8#5";
    // Selection from 1 with length 3 covers "0#5". The comma replaces all three characters, which
    // leaves "8#".
    QTest::newRow("weight: selection with it, ,")   << "WkgEdit" << "80#5" <<  1 << 3 << ","        << "8#";
    // The whole of "1#2" is selected. The point replaces it with a bare separator and the 8
    // follows, giving "#8".
    QTest::newRow("weight: all selected, .8")       << "WkgEdit" << "1#2"  <<  0 << 3 << ".8"       << "#8";
    QTest::newRow("weight: all selected, ,8")       << "WkgEdit" << "1#2"  <<  0 << 3 << ",8"       << "#8";
    // A separator typed over the selected separator of "1#2" is accepted and leaves the text as it
    // was.
    QTest::newRow("weight: separator over its own") << "WkgEdit" << "1#2"  <<  1 << 1 << "."        << "1#2";
    // The selection "25" of "1#25" holds no separator, so the point is refused because "1#" keeps
    // one. The 8 then replaces the selection, giving "1#8".
    QTest::newRow("weight: selection without it")   << "WkgEdit" << "1#25" <<  2 << 2 << ".8"       << "1#8";
    // The selected "5" of "805" is replaced by the separator, giving "80#", the only separator in
    // the text.
    QTest::newRow("weight: separator over a digit") << "WkgEdit" << "805"  <<  2 << 1 << ","        << "80#";
    // The minus, the blank, the exponent letter with its plus, and the 'x' are all refused. Only
    // the digits 2, 0 and 1 remain.
    QTest::newRow("value: signs, blank, exponent")  << "ParEdit" << ""     << -1 << 0 << "-2 0e+1x" << "201";
    // Backspace passes the filter and removes the last digit of "205".
    QTest::newRow("value: backspace")               << "ParEdit" << "205"  << -1 << 0 << "\b"       << "20";
    // Backspace removes the separator at the end of "17#". The comma typed next is then accepted
    // again, giving "17#5".
    QTest::newRow("height: backspace a separator")  << "LsmEdit" << "17#"  << -1 << 0 << "\b,5"     << "17#5";
    // A read-out field accepts no typing at all, so it stays empty whatever keys arrive.
    QTest::newRow("Du Bois read-out: read-only")    << "SBDEdit" << ""     << -1 << 0 << "1,9a.1"   << "";
    // Backspace and a digit leave the read-out's value untouched.
    QTest::newRow("Haycock read-out: read-only")    << "SBHEdit" << "1#99" << -1 << 0 << "\b5"      << "1#99";
    // clang-format on
}

void DialogTest::keystrokeFilter() {
    QFETCH(QString, field);
    QFETCH(QString, initial);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    // A row naming a control that is not a line edit gives nullptr here. The QVERIFY then fails
    // that row instead of letting it crash.
    auto* edit = qobject_cast<QLineEdit*>(Control(field));
    QVERIFY(edit);
    // The start text goes in with setText, past the filter. With no selection the cursor is left
    // at the end, which is what the -1 rows rely on.
    edit->setText(S(initial));
    if (selectFrom >= 0)
        edit->setSelection(selectFrom, selectLength);
    Type(edit, keys);
    // Compared after S(), so the expected '#' matches whichever separator the window uses.
    QCOMPARE(edit->text(), S(expected));
}

void DialogTest::warningsShowWithoutRows_data() {
    QTest::addColumn<QString>("years");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("warning");
    // Both rows give a value beyond a plausibility bound: 999 years is over the 125-year limit,
    // and 900 kg is over 400 kg. The warning text quotes the typed number back.
    QTest::newRow("age 999") << "999"
                             << "80"
                             << "Age 999 years lies beyond 125 years; check the input.";
    QTest::newRow("900 kg") << "45"
                            << "900"
                            << "Body mass 900 kg lies outside 0#2 to 400 kg (what a human body can "
                               "have); check the input.";
}

// The command line's plausibility warnings for every parameter, also where no
// dataset applies.
void DialogTest::warningsShowWithoutRows() {
    QFETCH(QString, years);
    QFETCH(QString, weight);
    QFETCH(QString, warning);
    // Only years, height and weight are typed; the measured value stays empty.
    Type(Edit("AgyEdit"), years);
    Type(Edit("LsmEdit"), "175");
    Type(Edit("WkgEdit"), weight);
    int without = 0;
    // Each change of the parameter list runs the pass again, so every parameter is checked against
    // the same typed body.
    for (int p = 0; p < List("NormChb")->count(); ++p) {
        List("NormChb")->setCurrentIndex(p);
        // Without rows, the grid's grey line is the no-dataset sentence, two blanks, then the
        // warning. With rows, the line is the warning alone.
        if (Model().RowCount() == 0) {
            ++without;
            QCOMPARE(Grid()->EmptyText(),
                     "No normative dataset applies to this age and body size.  " + S(warning));
        } else {
            QCOMPARE(Grid()->EmptyText(), S(warning));
        }
    }
    // Makes sure at least one parameter took the no-rows branch, so the prefixed form of the line
    // was really checked.
    QVERIFY(without > 0);
}

void DialogTest::pastesPassTheFilterWholeOrNotAtAll() {
    // The clipboard is read back first, because some platforms under test keep no clipboard; there
    // the test skips.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral(" -1e1"));
    if (clipboard->text() != QStringLiteral(" -1e1"))
        QSKIP("no clipboard on this platform");
    // " -1e1" pasted into the height holds a minus sign and an exponent, so the whole paste is
    // refused. The line quotes the text with its blanks trimmed.
    QTest::keyClick(Edit("LsmEdit"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Edit("LsmEdit")->text(), QString());
    QCOMPARE(Grid()->EmptyText(), QStringLiteral("Not pasted: \"-1e1\" does not fit Height (cm)."));

    // What does not fit is refused whole, never read as 0 or as hexadecimal,
    // and the grey line says so as the page does.
    for (const char* text : {"4567", "4.5", "-1", "x1F", "$1F"}) {
        // Each of these would give a number if read leniently. The years field refuses all of them
        // whole: four digits, a separator, a sign, and two hexadecimal forms.
        clipboard->setText(QLatin1String(text));
        QTest::keyClick(Edit("AgyEdit"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Edit("AgyEdit")->text(), QString());
        QCOMPARE(Grid()->EmptyText(), QStringLiteral("Not pasted: \"%1\" does not fit Age (years).")
                                          .arg(QLatin1String(text)));
    }
    // A comma or point pasted is the separator, as typed.
    clipboard->setText(QStringLiteral(" 17,5 "));
    // The blanks around " 17,5 " are trimmed and the comma becomes the separator, as the next
    // comparison shows.
    QTest::keyClick(Edit("LsmEdit"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Edit("LsmEdit")->text(), S("17#5"));
    Edit("LsmEdit")->clear();
    // With "1" in days and the cursor at its end, pasting "23" would make "123", which is three
    // digits. The paste is therefore refused whole and "1" stays.
    Edit("AgdEdit")->setText(QStringLiteral("1"));
    Edit("AgdEdit")->end(false);
    clipboard->setText(QStringLiteral("23"));
    QTest::keyClick(Edit("AgdEdit"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Edit("AgdEdit")->text(), QStringLiteral("1"));
    Edit("AgdEdit")->selectAll(); // a selection replaced makes room
    QTest::keyClick(Edit("AgdEdit"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Edit("AgdEdit")->text(), QStringLiteral("23"));
    // The years field is empty again after the refused pastes above, so all three digits of "104"
    // fit.
    clipboard->setText(QStringLiteral("104"));
    QTest::keyClick(Edit("AgyEdit"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Edit("AgyEdit")->text(), QStringLiteral("104"));

    // A pasted text runs the pass like a typed one.
    Type(Edit("WkgEdit"), "80");
    // Height is pasted over its own selection while years is 104 and weight is 80. The pass must
    // run just as it does for typing: the Haycock read-out shows 1.99 and one row appears.
    clipboard->setText(QStringLiteral("175"));
    Edit("LsmEdit")->selectAll();
    QTest::keyClick(Edit("LsmEdit"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Edit("SBHEdit")->text(), S("1#99"));
    QCOMPARE(Model().RowCount(), 1);
}

void DialogTest::everyFieldIsNamedByItsLabel() {
    // Each pair is a control's object name and the label text expected to name it through
    // QLabel::buddy.
    const std::pair<const char*, const char*> labels[] = {{"AgyEdit", "Age:"},
                                                          {"AgmEdit", "months"},
                                                          {"AgdEdit", "days"},
                                                          {"SexChb", "Gender:"},
                                                          {"LsmEdit", "Height (cm):"},
                                                          {"WkgEdit", "Body mass (kg):"},
                                                          {"SBDEdit", "D.Du Bois, 1916"},
                                                          {"SBHEdit", "G.B.Haycock, 1978"},
                                                          {"ParEdit", "Actual (measured) value:"},
                                                          {"FixpCmb", "Fixes preparation"},
                                                          {"NormChb", "Parameter:"}};
    for (const auto& [field, text] : labels) {
        QStringList named;
        // More than one label may share a buddy (Age, months and days sit side by side), so a
        // match with any one of them is enough.
        for (const QLabel* l : Dlg->findChildren<QLabel*>())
            if (l->buddy() == Control(QLatin1String(field)))
                named << l->text();
        QVERIFY2(named.contains(QLatin1String(text)), field);
    }
}

void DialogTest::tabWalksAllTwelveControls() {
    // The focus starts in the years field.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Edit("AgyEdit")));
    TypeTypical(); // with a row, so that the grid could keep Tab for itself
    // TypeTypical leaves the focus in the value field, so the walk is restarted from years.
    Edit("AgyEdit")->setFocus();
    // As laid out: top to bottom, left to right.
    const char* order[] = {"AgmEdit", "AgdEdit", "SexChb",  "LsmEdit", "WkgEdit",  "SBDEdit",
                           "SBHEdit", "NormChb", "ParEdit", "FixpCmb", "NormGrid", "AgyEdit"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Control(QLatin1String(name)));
    }
    // Shift+Tab from years goes back to the grid, the last control of the ring.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Control(QStringLiteral("NormGrid")));
}

void DialogTest::enterNavigation_data() {
    // The controls named in the third column are disabled before Enter is pressed, so that
    // navigation can be checked to skip them.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("disabled");
    // clang-format off
    QTest::newRow("years to months")    << "AgyEdit" << "AgmEdit" << QStringList{};
    QTest::newRow("months to days")     << "AgmEdit" << "AgdEdit" << QStringList{};
    QTest::newRow("days to gender")     << "AgdEdit" << "SexChb"  << QStringList{};
    QTest::newRow("gender to height")   << "SexChb"  << "LsmEdit" << QStringList{};
    QTest::newRow("height to weight")   << "LsmEdit" << "WkgEdit" << QStringList{};
    QTest::newRow("weight to parameter, past the read-outs") << "WkgEdit" << "NormChb" << QStringList{};
    QTest::newRow("Du Bois to parameter") << "SBDEdit" << "NormChb" << QStringList{};
    QTest::newRow("parameter to value") << "NormChb" << "ParEdit" << QStringList{};
    QTest::newRow("value to fixed")     << "ParEdit" << "FixpCmb" << QStringList{};
    QTest::newRow("fixed to years")     << "FixpCmb" << "AgyEdit" << QStringList{};
    // With days disabled, Enter in months goes straight to the gender list.
    QTest::newRow("skips a disabled")   << "AgmEdit" << "SexChb"  << QStringList{"AgdEdit"};
    // With the box and the grid both disabled, Enter in the value wraps round to years.
    QTest::newRow("wraps around")       << "ParEdit" << "AgyEdit" << QStringList{"FixpCmb", "NormGrid"};
    // clang-format on
}

void DialogTest::enterNavigation() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, disabled);
    for (const QString& name : disabled)
        Control(name)->setEnabled(false);
    QWidget* source = Control(from);
    auto* edit = qobject_cast<QLineEdit*>(source);
    // Line edits get "1", so that after Enter the test can show the Return key added nothing to
    // the text.
    if (edit)
        edit->setText(QStringLiteral("1"));
    source->setFocus();
    // Focus changes arrive through the event loop, so QTRY retries until the source really holds
    // the focus.
    QTRY_COMPARE(QApplication::focusWidget(), source);
    QTest::keyClick(source, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Control(to));
    // The Enter character itself reaches no edit.
    if (edit)
        QCOMPARE(edit->text(), QStringLiteral("1"));
}

void DialogTest::typedAfterEnterGoesToTheNextField() {
    // Years, Enter through months and days, the gender list, then the height.
    Edit("AgyEdit")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Edit("AgyEdit")));
    // Each string goes to whichever control has the focus at that moment. "45\r" goes to years and
    // moves on. Three lone Returns pass months, days and gender. "175\r" and "80\r" fill height
    // and weight, and the Return after 80 skips the read-outs. One more Return leaves the
    // parameter list, and "20" lands in the value.
    for (const char* keys : {"45\r", "\r", "\r", "\r", "175\r", "80\r", "\r", "20"})
        Type(QApplication::focusWidget(), keys);
    QCOMPARE(Edit("AgyEdit")->text(), QStringLiteral("45"));
    QCOMPARE(Edit("LsmEdit")->text(), QStringLiteral("175"));
    QCOMPARE(Edit("WkgEdit")->text(), QStringLiteral("80"));
    QCOMPARE(Edit("ParEdit")->text(), QStringLiteral("20"));
    // All four values arrived in the right fields, so the typical case yields its single row.
    QCOMPARE(Model().RowCount(), 1);
}

void DialogTest::commandsWorkFromEveryControl_data() {
    QTest::addColumn<QString>("control");
    // All twelve controls of the focus ring, the read-outs and the grid included.
    for (const char* name : {"AgyEdit", "AgmEdit", "AgdEdit", "SexChb", "LsmEdit", "WkgEdit",
                             "SBDEdit", "SBHEdit", "NormChb", "ParEdit", "FixpCmb", "NormGrid"})
        QTest::newRow(name) << name;
}

void DialogTest::commandsWorkFromEveryControl() {
    QFETCH(QString, control);
    QList<TReport> exported;
    // The exporter is replaced, so Ctrl+E collects the report it would write instead of writing a
    // document.
    Probe().SetExporter([&](QWidget*, const TReport& Data) { exported << Data; });
    TypeTypical();
    QWidget* w = Control(control);
    // The text is recorded before the shortcuts. Controls that are not line edits compare against
    // an empty text, which goes unused.
    const QString before = qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w)->text() : "";
    w->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w);
    // Ctrl+E must reach the window's export command whichever control holds the focus.
    QTest::keyClick(w, Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE(exported.size(), 1);
    QTest::keyClick(w, Qt::Key_H, Qt::ControlModifier);
    // The whole-heart window is found by its object name as a child of the dialog.
    auto* heart = Dlg->findChild<QWidget*>("WholeHeart");
    QVERIFY(heart);
    QTRY_VERIFY(heart->isVisible());
    // The field kept its text: the keys were commands, not editing.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        QCOMPARE(edit->text(), before);
    // The shortcut is named where the user looks for it.
    QVERIFY(Button("WordBut")->toolTip().contains(QStringLiteral("Ctrl+E")));
    QVERIFY(Button("HeartBut")->toolTip().contains(QStringLiteral("Ctrl+H")));
    QVERIFY(Button("ExitBut")->toolTip().contains(QStringLiteral("Esc")));
}

void DialogTest::bodySurfaceReadouts_data() {
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("duBois");
    QTest::addColumn<QString>("haycock");
    // clang-format off
    QTest::newRow("175 cm, 80 kg")     << "175"   << "80"   << "1#96" << "1#99";
    // A comma in the height and a point in the weight both count as the separator. 175.5 cm with
    // 80.5 kg rounds to 1.97 and 2.00.
    QTest::newRow("decimal inputs")    << "175,5" << "80.5" << "1#97" << "2#00";
    QTest::newRow("no weight")         << "175"   << ""     << ""     << "";
    // A weight of 0 gives no area at all, just as an empty weight does.
    QTest::newRow("weight 0")          << "175"   << "0"    << ""     << "";
    QTest::newRow("no height")         << ""      << "80"   << ""     << "";
    // clang-format on
}

void DialogTest::bodySurfaceReadouts() {
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QString, duBois);
    QFETCH(QString, haycock);
    // Type with an empty string sends no keys, so the empty rows leave that field blank.
    Type(Edit("LsmEdit"), height);
    Type(Edit("WkgEdit"), weight);
    QCOMPARE(Edit("SBDEdit")->text(), S(duBois));
    QCOMPARE(Edit("SBHEdit")->text(), S(haycock));
}

void DialogTest::clearingWeightEmptiesReadoutsAndRunsThePass() {
    TypeTypical();
    QCOMPARE(Edit("SBDEdit")->text(), S("1#96"));
    QCOMPARE(Model().RowCount(), 1);
    // Select all, then one Backspace, empties the field in a single keystroke; that keystroke runs
    // the pass.
    Edit("WkgEdit")->selectAll();
    Type(Edit("WkgEdit"), "\b");
    QCOMPARE(Edit("SBDEdit")->text(), QString());
    QCOMPARE(Edit("SBHEdit")->text(), QString());
    // Without a body surface area the Haycock table has no row for the patient.
    QCOMPARE(Model().RowCount(), 0);
    // Retyping the weight restores both areas and the row.
    Type(Edit("WkgEdit"), "80");
    QCOMPARE(Edit("SBHEdit")->text(), S("1#99"));
    QCOMPARE(Model().RowCount(), 1);
}

void DialogTest::readoutsAreOnlyWrittenByHeightAndWeight() {
    // The export header states the read-outs: they must be the areas every row
    // used, so the keyboard, the clipboard and the mouse cannot change them.
    TypeTypical();
    // The check covers typing, Delete, cut and paste on each read-out in turn. A read-out counts
    // as kept only if its text is still the one it showed.
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const char* name : {"SBDEdit", "SBHEdit"}) {
        QLineEdit* readout = Edit(name);
        const QString shown = readout->text();
        readout->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(readout));
        // A digit, a separator and a Backspace must all be refused by the read-out.
        Type(readout, "9,\b");
        QTest::keyClick(readout, Qt::Key_Delete);
        readout->selectAll();
        // Ctrl+X over a full selection would empty an editable field; the read-out keeps its text.
        QTest::keyClick(readout, Qt::Key_X, Qt::ControlModifier);
        clipboard->setText(QStringLiteral("5"));
        QTest::keyClick(readout, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(readout->text(), shown);
        // Still selectable and copyable.
        readout->selectAll();
        // A read-out is still selectable, so a user can copy the area even though it cannot be
        // edited.
        QCOMPARE(readout->selectedText(), shown);
        QTest::keyClick(readout, Qt::Key_C, Qt::ControlModifier);
        if (clipboard->text() != QStringLiteral("5")) // a platform without a clipboard keeps it
            QCOMPARE(clipboard->text(), shown);
    }
    // The report must carry exactly the areas the fields showed and that every row used.
    QCOMPARE(QString::fromStdString(Probe().ReportData().Readouts.DuBois), S("1#96"));
    QCOMPARE(QString::fromStdString(Probe().ReportData().Readouts.Haycock), S("1#99"));
    // Height and weight still rewrite them.
    Type(Edit("LsmEdit"), "\b0");
    QCOMPARE(Edit("SBDEdit")->text(), S("1#92"));
    QCOMPARE(Edit("SBHEdit")->text(), S("1#96"));
}

void DialogTest::typicalEventRowTextsAndColours() {
    TypeTypical();
    QCOMPARE(Model().RowCount(), 1);
    // Expected cells of the single row. Z = (20 − 22.60) / 1.70 = −1.529, shown as −1.53. The
    // percentage is 20 / 22.60 = 88.50 %. The commentary column is empty.
    const std::pair<TColumnRole, QString> cells[] = {
        {TColumnRole::Database, QStringLiteral("S.B.Capps et al., 2000")},
        {TColumnRole::MeanSd, S("22#60 \u00b1 1#70")},
        {TColumnRole::ZScore, S("-1#53")},
        {TColumnRole::PctOfNorm, S("88#50")},
        {TColumnRole::Commentary, QString()}};
    for (const auto& [role, cell] : cells)
        QCOMPARE(Probe().CellText({ColumnPosition(role), 0}), cell);
    // The defaults handed to CellColors are the grid's text colour and white; the window's handler
    // is expected to overwrite them.
    const QColor text = Grid()->palette().color(QPalette::Text);
    const QColor shadow = GridCommentText;
    for (int c = 0; c < ColumnCount; ++c) {
        TCellColors colors{text, Qt::white};
        colors = Probe().CellColors({c, 0}, colors);
        // Every column of this row gets the pink brush, the commentary column included.
        QCOMPARE(colors.Brush, Pink);
        // The only row is the current row.
        QCOMPARE(colors.Font, ColumnRoleAt(c) == TColumnRole::Commentary ? shadow : Navy);
    }
    // Reads through the model rather than the probe, so these checks do not depend on the
    // cell-text handler.
    auto cellOf = [&](TColumnRole Role) { return Model().CellText({ColumnPosition(Role), 0}); };
    // Without a measured value Z-score and percentage are empty.
    Edit("ParEdit")->clear();
    QCOMPARE(Model().RowCount(), 1);
    QCOMPARE(cellOf(TColumnRole::ZScore), QString());
    QCOMPARE(cellOf(TColumnRole::PctOfNorm), QString());
    // Fixed: Kitzman, a norm without a spread.
    Type(Edit("ParEdit"), "20");
    // Ticking the box runs the pass with the fixed-preparation dataset. That dataset has a mean
    // without an SD, so there is no Z, and the percentage is 20 / 22.00 = 90.91 %.
    Box()->setChecked(true);
    QCOMPARE(Model().RowCount(), 1);
    QCOMPARE(cellOf(TColumnRole::Database), QStringLiteral("D.W.Kitzman et al., 1988"));
    QCOMPARE(cellOf(TColumnRole::MeanSd), S("22#00"));
    QCOMPARE(cellOf(TColumnRole::ZScore), QString());
    QCOMPARE(cellOf(TColumnRole::PctOfNorm), S("90#91"));
}

void DialogTest::rowsAreColouredByKindAndCurrentRowIsNavy() {
    TypeChild();
    QCOMPARE(Model().RowCount(), 4);
    // The child's four rows in their expected order. The first label is the long one whose
    // wrapping rowHeightFollowsTallestText measures.
    const QString labels[] = {
        QStringLiteral("Morvane Scientific Center for Cardiovascular Surgery, 2001-2002"),
        QStringLiteral("D.M.Schulz, D.A.Giordano, 1962"), QStringLiteral("S.B.Capps et al., 2000"),
        QStringLiteral("H.Sairanen, I.Louhimo, 1992")};
    // One brush per row: light blue for rows 0 and 3, pink for rows 1 and 2.
    const QColor brushes[] = {LightBlue, Pink, Pink, LightBlue};
    const QColor text = Grid()->palette().color(QPalette::Text);
    const QColor shadow = GridCommentText;
    // Within each row, the commentary column keeps its grey text. The current row is navy, and
    // every other row uses the palette's text colour.
    auto check = [&](int Current) {
        QCOMPARE(Grid()->currentIndex().row(), Current);
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(Model().CellText({ColumnPosition(TColumnRole::Database), r}), labels[r]);
            for (int c = 0; c < ColumnCount; ++c) {
                TCellColors colors{text, Qt::white};
                colors = Probe().CellColors({c, r}, colors);
                QCOMPARE(colors.Brush, brushes[r]);
                QCOMPARE(colors.Font, ColumnRoleAt(c) == TColumnRole::Commentary ? shadow
                                      : r == Current                             ? Navy
                                                                                 : text);
            }
        }
    };
    check(0);
    // The column given to index(2, 1) does not matter; row 2 becomes current.
    Grid()->setCurrentIndex(Grid()->model()->index(2, 1));
    check(2);
    // A later pass keeps the current row where the rows allow it.
    Type(Edit("ParEdit"), "\b");
    check(2);
    // Each setText runs a pass of its own. After the third one only one row remains, so row 2
    // cannot be kept and the current row falls back to 0.
    Edit("AgyEdit")->setText(QStringLiteral("45"));
    Edit("WkgEdit")->setText(QStringLiteral("80"));
    Edit("LsmEdit")->setText(QStringLiteral("175"));
    QCOMPARE(Model().RowCount(), 1);
    QCOMPARE(Grid()->currentIndex().row(), 0);
}

void DialogTest::gridPaintsKindColoursAndGridLines() {
    TypeChild();
    // Waiting with zero time lets the pending layout and paint events run before the viewport is
    // grabbed.
    QTest::qWait(0);
    const QImage image = Grid()->viewport()->grab().toImage();
    auto pixel = [&](const QPoint& p) { return QColor(image.pixel(p)); };
    for (int r = 0; r < 4; ++r) {
        // The commentary cells are empty: their middle shows the brush alone.
        const QRect cell = Grid()->visualRect(Grid()->model()->index(r, 4));
        QCOMPARE(pixel(cell.center()), r == 0 || r == 3 ? LightBlue : Pink);
        // The bottom pixel line of each cell is the grid line, drawn in its own colour over the
        // row brush.
        QCOMPARE(pixel(QPoint(cell.center().x(), cell.bottom())), GridLineColour);
    }
    // Below the rows the grid shows its background.
    const QRect last = Grid()->visualRect(Grid()->model()->index(3, 2));
    // The point two row heights below the last row's middle lies past all rows, where only the
    // viewport's Base colour shows.
    QCOMPARE(pixel(last.center() + QPoint(0, 2 * last.height())),
             Grid()->palette().color(QPalette::Base));
}

void DialogTest::legendShapesColourTheRows() {
    // The shapes start with the same colours the tests expect for the row kinds.
    QCOMPARE(Shape("CalcShp")->BrushColor(), LightBlue);
    QCOMPARE(Shape("MorfShp")->BrushColor(), Pink);
    TypeChild();
    // Once the shapes are recoloured, rows 0 and 1 take the new brushes. The legend shapes are
    // therefore where the row colours are read from.
    Shape("CalcShp")->SetBrushColor(QColor(1, 2, 3));
    Shape("MorfShp")->SetBrushColor(QColor(4, 5, 6));
    TCellColors colors;
    colors = Probe().CellColors({0, 0}, colors);
    QCOMPARE(colors.Brush, QColor(1, 2, 3));
    colors = Probe().CellColors({0, 1}, colors);
    QCOMPARE(colors.Brush, QColor(4, 5, 6));
}

void DialogTest::exportButtonVisibility() {
    // A window never activated: no rows, not marked activated.
    {
        // A window built but never shown: it has no rows and is not marked activated. It is
        // destroyed at the closing brace.
        TNormalValuesDlg fresh;
        QVERIFY(!TDialogProbe(fresh).Activated());
        QCOMPARE(TDialogProbe(fresh).Model().RowCount(), 0);
    }
    QVERIFY(Probe().Activated());
    // Before any rows the export button is both hidden and disabled.
    QVERIFY(Button("WordBut")->isHidden());
    QVERIFY(!Button("WordBut")->isEnabled());

    // Age, height and weight alone give a row: shown and enabled.
    Type(Edit("AgyEdit"), "45");
    // Age alone gives no row, so the button stays hidden.
    QVERIFY(Button("WordBut")->isHidden());
    Type(Edit("LsmEdit"), "175");
    Type(Edit("WkgEdit"), "80");
    QVERIFY(Button("WordBut")->isVisible());
    QVERIFY(Button("WordBut")->isEnabled());
    Type(Edit("ParEdit"), "20");
    QVERIFY(Button("WordBut")->isVisible());

    // A pass without rows hides and disables it.
    Edit("WkgEdit")->clear();
    QCOMPARE(Model().RowCount(), 0);
    QVERIFY(Button("WordBut")->isHidden());
    QVERIFY(!Button("WordBut")->isEnabled());

    // Leaving the window and coming back changes nothing, either way.
    QWidget other;
    other.resize(100, 100);
    other.show();
    auto roundTrip = [&] {
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        Dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
    };
    roundTrip();
    QVERIFY(Button("WordBut")->isHidden());
    Type(Edit("WkgEdit"), "80");
    QVERIFY(Button("WordBut")->isVisible());
    roundTrip();
    QVERIFY(Button("WordBut")->isVisible());
    QVERIFY(Button("WordBut")->isEnabled());
}

void DialogTest::exportDataIsWhatTheWindowShows() {
    // A longer result first: its rows beyond the later count are not exported.
    TypeChild();
    QCOMPARE(Model().RowCount(), 4);
    // Each field is emptied; each clear runs a pass, leaving no rows before the typical values are
    // typed.
    for (QLineEdit* e : {Edit("AgyEdit"), Edit("LsmEdit"), Edit("WkgEdit"), Edit("ParEdit")})
        static_cast<QLineEdit*>(e)->clear();
    TypeTypical();
    // Collected once, after the last pass, so every field of the report describes the same state
    // of the window.
    const TReport d = Probe().ReportData();
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    QCOMPARE(q(d.Fields.Years), QStringLiteral("45"));
    QCOMPARE(q(d.Fields.Months), QString());
    QCOMPARE(q(d.Fields.Days), QString());
    QCOMPARE(q(d.Fields.Sex), QStringLiteral("M"));
    QCOMPARE(q(d.Fields.Height), QStringLiteral("175"));
    QCOMPARE(q(d.Fields.Weight), QStringLiteral("80"));
    QCOMPARE(q(d.Readouts.DuBois), S("1#96"));
    QCOMPARE(q(d.Readouts.Haycock), S("1#99"));
    QCOMPARE(q(d.Parameter), QStringLiteral("Aortic valve diameter (mm)"));
    QCOMPARE(q(d.Fields.Value), QStringLiteral("20"));
    QCOMPARE(d.Fields.Fixed, false);
    QCOMPARE(d.Cells.size(), std::size_t(1));
    QStringList cells;
    // The cells of the single row, converted one by one so they can be compared as one string
    // list.
    for (const std::string& c : d.Cells[0])
        cells << q(c);
    QCOMPARE(cells, (QStringList{"S.B.Capps et al., 2000", S("22#60 \u00b1 1#70"), S("-1#53"),
                                 S("88#50"), QString()}));
    // Below the table, the row's note: its label, the paragraph of its tooltip
    // and its dataset's identifier.
    QCOMPARE(d.Notes.size(), std::size_t(1));
    QCOMPARE(q(d.Notes[0].Label), QStringLiteral("S.B.Capps et al., 2000"));
    QVERIFY(q(d.Notes[0].Text).contains(S("Percentile 6#31")));
    // The note's text is the first cell's tooltip with its paragraph tags removed, followed by the
    // dataset sentence.
    QCOMPARE(q(d.Notes[0].Text), Model().data(Model().index(0, 0), Qt::ToolTipRole)
                                         .toString()
                                         .remove(QStringLiteral("<p>"))
                                         .remove(QStringLiteral("</p>")) +
                                     QStringLiteral(" Dataset: aortic-valve/capps-2000."));

    // Index 1 of the gender list is F. Ticking the box then runs the pass again, so the report
    // below shows the new values.
    List("SexChb")->setCurrentIndex(1);
    Box()->setChecked(true);
    const TReport f = Probe().ReportData();
    QCOMPARE(q(f.Fields.Sex), QStringLiteral("F"));
    QCOMPARE(f.Fields.Fixed, true);
}

void DialogTest::widthRuleOnActivationAndResize() {
    const int label = ColumnPosition(TColumnRole::Database);
    // The sum of the columns that do not wrap is "fixed". The label column gets min(cap, (Width −
    // fixed) / 2), and all columns together fill Width exactly.
    auto check = [&](int Width) {
        int fixed = 0, all = 0;
        for (int c = 0; c < ColumnCount; ++c) {
            all += Section(c);
            fixed += Columns[static_cast<std::size_t>(c)].Wraps ? 0 : Section(c);
        }
        // The label column's MaxWidth times the layout scale, rounded. At scale 1.0 it is the
        // designed maximum.
        const int cap = static_cast<int>(
            std::lround(ColumnOf(TColumnRole::Database).MaxWidth * Probe().LayoutScale()));
        QCOMPARE(Grid()->width(), Width);
        QCOMPARE(Section(label), std::min(cap, (Width - fixed) / 2));
        QCOMPARE(all, Width);
    };
    // The columns that do not wrap keep their designed widths.
    for (int c = 0; c < ColumnCount; ++c)
        if (!Columns[static_cast<std::size_t>(c)].Wraps)
            QCOMPARE(Section(c), static_cast<int>(
                                     std::lround(Columns[static_cast<std::size_t>(c)].InitialWidth *
                                                 Probe().LayoutScale())));
    // Each term is rounded on its own. At scale 1.0 this is 801 − 4 = 797, the grid width checked
    // in designedFontsKeepTheDesignedSize. At 1.5 it is 1202 − 6 = 1196.
    check(static_cast<int>(std::lround(801 * Probe().LayoutScale())) -
          static_cast<int>(std::lround(4 * Probe().LayoutScale())));
    // Widths of 600 and 601 give (Width − fixed) of opposite parity, so the integer halving is
    // checked both ways.
    Grid()->resize(600, Grid()->height());
    check(600);
    Grid()->resize(601, Grid()->height());
    check(601);
}

void DialogTest::rowHeightFollowsTallestText() {
    QHeaderView* rows = Grid()->verticalHeader();
    // Measured in the grid's own font, the font the rows are laid out with.
    const QFontMetrics fm(Grid()->font());
    // No rows: nothing measured, 0 + 6.
    QCOMPARE(rows->defaultSectionSize(), 6);

    const int label = ColumnPosition(TColumnRole::Database);
    TypeTypical();
    // The label's wrapped height within its column less 12 pixels of padding, plus 6 pixels. This
    // is the height of a row whose tallest cell is that label.
    const int single =
        WrappedTextHeight(fm, QStringLiteral("S.B.Capps et al., 2000"), Section(label) - 12) + 6;
    QCOMPARE(Grid()->rowHeight(0), single);
    // This label fits on one line, so the row is exactly one font line plus 6 pixels.
    QCOMPARE(single, fm.height() + 6);

    for (QLineEdit* e : {Edit("AgyEdit"), Edit("LsmEdit"), Edit("WkgEdit"), Edit("ParEdit")})
        static_cast<QLineEdit*>(e)->clear();
    // Once the rows are gone, the default height falls back to the 6 pixels of padding alone.
    QCOMPARE(rows->defaultSectionSize(), 6);
    TypeChild();
    // The child's first label needs two lines at this column width. Every one of its rows takes
    // that height.
    const int twoLines =
        WrappedTextHeight(fm, Model().CellText({label, 0}), Section(label) - 12) + 6;
    QVERIFY2(twoLines > single, "the long label should need two lines");
    for (int r = 0; r < Model().RowCount(); ++r)
        QCOMPARE(Grid()->rowHeight(r), twoLines);
}

void DialogTest::windowHasFixedSizeAndNoMaximise() {
    const QSize size = Dlg->size();
    // Minimum and maximum are both pinned to the current size, so resize below has no effect.
    QCOMPARE(Dlg->minimumSize(), size);
    QCOMPARE(Dlg->maximumSize(), size);
    Dlg->resize(size + QSize(100, 100));
    QCOMPARE(Dlg->size(), size);
    // The height stays at 519 at any scale, while the width scales: at 1.0 the window is 805 by
    // 519.
    QCOMPARE(size.height(), 519);
    QCOMPARE(size.width(), static_cast<int>(std::lround(805 * Probe().LayoutScale())));
    const Qt::WindowFlags flags = Dlg->windowFlags();
    // The maximise button is absent, while minimise and close remain.
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(Dlg->windowTitle(), QStringLiteral("Normal values"));
}

void DialogTest::noTextIsClipped() {
    // Every label's text fits its box and covers no control.
    QList<QWidget*> controls;
    // Labels are checked against the window's direct children, except the labels themselves and
    // three decorations, Bevel1 and the two legend shapes.
    for (QWidget* w : Dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel*>(w) && w != Control("Bevel1") && w != Shape("CalcShp") &&
            w != Shape("MorfShp"))
            controls << w;
    for (const QLabel* l : Dlg->findChildren<QLabel*>()) {
        const QFontMetrics fm = l->fontMetrics();
        // The label's text box in window coordinates, so that it can be compared with the
        // controls' geometries.
        const QRect box = l->contentsRect().translated(l->pos());
        const int advance = fm.horizontalAdvance(l->text());
        QVERIFY2(advance <= box.width(), qPrintable(l->text()));
        QVERIFY2(fm.height() <= box.height(), qPrintable(l->text()));
        // A right-aligned text occupies the rightmost advance pixels of its box; any other text
        // starts at the left edge. Either way it is one line high.
        const QRect text = (l->alignment() & Qt::AlignRight)
                               ? QRect(box.right() + 1 - advance, box.top(), advance, fm.height())
                               : QRect(box.left(), box.top(), advance, fm.height());
        for (const QWidget* c : controls)
            QVERIFY2(!text.intersects(c->geometry()),
                     qPrintable(l->text() + " covers " + c->metaObject()->className()));
        QVERIFY2(Dlg->rect().contains(text), qPrintable(l->text()));
    }
    // The lists show their items whole.
    for (QComboBox* combo : {List("SexChb"), List("NormChb")}) {
        // The style gives the part of each combo box where the current item is drawn; every item's
        // text must fit that width.
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.rect = combo->rect();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                           QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i)
            QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <= field.width(),
                     qPrintable(combo->itemText(i)));
    }
    // OK's glyph and caption fit inside the button's frame.
    {
        // The button's content area as the style lays it out. The icon, a 4-pixel gap and the
        // caption must fit inside it together.
        QStyleOptionButton opt;
        opt.initFrom(Button("ExitBut"));
        opt.rect = Button("ExitBut")->rect();
        const QRect inside = Button("ExitBut")->style()->subElementRect(
            QStyle::SE_PushButtonContents, &opt, Button("ExitBut"));
        QVERIFY(Button("ExitBut")->iconSize().width() + 4 +
                    Button("ExitBut")->fontMetrics().horizontalAdvance(Button("ExitBut")->text()) <=
                inside.width());
    }
    // Header captions and the typical event's numbers fit their columns.
    TypeTypical();
    // The header has a font of its own, so captions are measured apart from the cells.
    const QFontMetrics header(Grid()->horizontalHeader()->font());
    const QFontMetrics cells(Grid()->font());
    for (int c = 0; c < ColumnCount; ++c) {
        const QString caption = Model().headerData(c, Qt::Horizontal).toString();
        // Twelve pixels of padding are added to the text's advance before comparing with the
        // column width.
        QVERIFY2(header.horizontalAdvance(caption) + 12 <= Section(c), qPrintable(caption));
        QVERIFY(cells.horizontalAdvance(Model().CellText({c, 0})) + 12 <= Section(c));
    }
    // Wide numbers of other parameters still fit the middle columns.
    // Heart mass runs to hundreds of grams, with an SD of a tenth or less.
    QVERIFY(cells.horizontalAdvance(S("888#88 \u00b1 88#88")) + 12 <=
            Section(ColumnPosition(TColumnRole::MeanSd)));
    QVERIFY(cells.horizontalAdvance(S("-88#88")) + 12 <=
            Section(ColumnPosition(TColumnRole::ZScore)));
    QVERIFY(cells.horizontalAdvance(S("888#88")) + 12 <=
            Section(ColumnPosition(TColumnRole::PctOfNorm)));
}

void DialogTest::commandsByKeyboardFromEveryControl_data() {
    QTest::addColumn<QString>("focus");
    // Ten rows: all focusable controls except the two read-outs.
    for (const char* name : {"AgyEdit", "AgmEdit", "AgdEdit", "SexChb", "LsmEdit", "WkgEdit",
                             "NormChb", "FixpCmb", "ParEdit", "NormGrid"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void DialogTest::commandsByKeyboardFromEveryControl() {
    // Export, Save document as, whole heart, details and close, each by its
    // key wherever the focus is, the key named in a tooltip.
    QFETCH(QString, focus);
    // The two counters replace the export and the file dialog. The asker returns an empty path,
    // which the save test treats as a cancel with nothing written.
    int exported = 0;
    int asked = 0;
    Probe().SetExporter([&](QWidget*, const TReport&) { ++exported; });
    Probe().SetDocumentPathAsker([&](QWidget*) {
        ++asked;
        return QString();
    });
    TypeTypical();
    QWidget* control = Probe().Control<QWidget>(focus.toLatin1().constData());
    QVERIFY(control);
    // Each key name must appear somewhere in these three tooltips or in the grid's description,
    // wherever the test looks for it.
    const QString texts = Button("WordBut")->toolTip() + Button("HeartBut")->toolTip() +
                          Button("ExitBut")->toolTip() + Probe().Grid().accessibleDescription();
    // The details and whole-heart windows take the activation, so the dialog is reactivated and
    // the control refocused before the next key.
    auto focusControl = [&] {
        Dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
        control->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), control);
    };
    struct TCommand {
        QKeyCombination Keys;
        const char* Named;
    };
    for (const TCommand& c :
         {TCommand{Qt::CTRL | Qt::Key_E, "Ctrl+E"}, TCommand{Qt::CTRL | Qt::Key_S, "Ctrl+S"},
          TCommand{Qt::CTRL | Qt::Key_H, "Ctrl+H"}, TCommand{Qt::CTRL | Qt::Key_D, "Ctrl+D"},
          TCommand{Qt::Key_Escape, "Esc"}})
        QVERIFY2(texts.contains(QLatin1String(c.Named)), c.Named);

    // The first two commands need no refocus, since neither opens a window that keeps the
    // activation.
    focusControl();
    const QString before = Edit("ParEdit")->text();
    QTest::keyClick(control, Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE(exported, 1);
    QTest::keyClick(control, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(asked, 1);
    // Ctrl+E and Ctrl+S must act as commands: the value field shows no typed letter.
    QCOMPARE(Edit("ParEdit")->text(), before); // no letter typed

    QTest::keyClick(control, Qt::Key_D, Qt::ControlModifier);
    // Details() is null until the details window first opens, so the check guards against null
    // before testing visibility.
    QTRY_VERIFY(Probe().Details() && Probe().Details()->isVisible());
    Probe().Details()->close();
    focusControl();
    QTest::keyClick(control, Qt::Key_H, Qt::ControlModifier);
    auto* heart = Dlg->findChild<TWholeHeartWindow*>();
    QTRY_VERIFY(heart && heart->isVisible());
    heart->close();
    focusControl();
    // ModalResult stays 0 until the window is left; Escape must set it to 1.
    QCOMPARE(Dlg->ModalResult(), 0);
    QTest::keyClick(control, Qt::Key_Escape);
    QTRY_COMPARE(Dlg->ModalResult(), 1);
}

void DialogTest::startRemovesTemplatesOfEndedRuns_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("screenshot: once the PNG is written") << false;
    QTest::newRow("shown window: once it is up") << true;
}

void DialogTest::startRemovesTemplatesOfEndedRuns() {
    // A run ended within a minute of its export left its template; the next
    // start removes it, and leaves what it cannot tell to be a run's.
    QFETCH(bool, shown);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The child looks for templates in a per-user folder under TMPDIR, named with this user's id.
    const QString exports = tmp.path() + "/normvals-" + QString::number(getuid());
    QVERIFY(QDir().mkpath(exports));
    // One file is named in the pattern of a run's template; the other carries a name no run would
    // write.
    const QString left = exports + "/normvals-r0123456789abcdef-20260101-120000-1.dotx";
    const QString foreign = exports + "/notes.dotx";
    for (const QString& name : {left, foreign}) {
        QFile f(name);
        // Each file gets one byte, flushed, so both exist on disk before the child starts.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1 && f.flush());
    }
    QProcess gui;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TMPDIR points the child at the temporary folder. The offscreen platform lets it start
    // without a display, and XDG_RUNTIME_DIR gives Qt a runtime folder there.
    env.insert("TMPDIR", tmp.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", tmp.path());
    gui.setProcessEnvironment(env);
    if (shown) {
        gui.start(QStringLiteral(NORMVALS_GUI_EXE), QStringList());
        QVERIFY(gui.waitForStarted(60000));
        // Waits up to a minute for the template to go. The next line shows the removal happened
        // while the window was still up, not at exit.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(left), 60000);
        QCOMPARE(gui.state(), QProcess::Running); // removed while the window is up
        gui.terminate();
        QVERIFY(gui.waitForFinished(60000));
    } else {
        // In screenshot mode the child writes the PNG and exits, so the removal is checked only
        // after it has finished.
        gui.start(QStringLiteral(NORMVALS_GUI_EXE), {"--screenshot", tmp.filePath("shot.png")});
        QVERIFY(gui.waitForFinished(60000));
        QCOMPARE(gui.exitCode(), 0);
        QVERIFY(QFileInfo::exists(tmp.filePath("shot.png")));
        QVERIFY(!QFileInfo::exists(left));
    }
    QVERIFY(QFileInfo::exists(foreign));
}

void DialogTest::screenshotOption() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("typical.png"));
    QProcess gui;
    // The options give the same fields TypeTypical types, so the screenshot must show the same
    // single row.
    gui.start(QStringLiteral(NORMVALS_GUI_EXE),
              {"--screenshot", file, "--parameter", "aortic-valve", "--years", "45", "--sex", "M",
               "--height", "175", "--weight", "80", "--value", "20"});
    QVERIFY(gui.waitForFinished(60000));
    QCOMPARE(gui.exitStatus(), QProcess::NormalExit);
    QCOMPARE(gui.exitCode(), 0);
    const QImage image(file);
    // The picture is of the whole window, the same size as the window shown in this process.
    QCOMPARE(image.size(), Dlg->size());
    // The same row as when typed here: pink, at the same place.
    TypeTypical();
    const QRect cell =
        Grid()->visualRect(Grid()->model()->index(0, ColumnPosition(TColumnRole::Commentary)));
    // The empty commentary cell's middle shows the row brush alone. Its viewport position is
    // mapped into window coordinates to match the screenshot.
    const QPoint at = Grid()->viewport()->mapTo(Dlg.get(), cell.center());
    QCOMPARE(QColor(image.pixel(at)), Pink);

    QProcess bad;
    // An invalid sex ends the program with exit code 2 before any window is drawn.
    bad.start(QStringLiteral(NORMVALS_GUI_EXE), {"--screenshot", file, "--sex", "X"});
    QVERIFY(bad.waitForFinished(60000));
    QCOMPARE(bad.exitCode(), 2);
}

void DialogTest::exportButtonFollowsRowsFilledBeforeActivation_data() {
    QTest::addColumn<bool>("typical");
    QTest::addColumn<bool>("shown");
    QTest::newRow("typical case: one row") << true << true;
    QTest::newRow("no rows") << false << false;
}

void DialogTest::exportButtonFollowsRowsFilledBeforeActivation() {
    // As the command line starts it: fields filled, then the first activation.
    QFETCH(bool, typical);
    QFETCH(bool, shown);
    TNormalValuesDlg fresh;
    // The fields are filled as the command line fills them. Without the weight there is no row,
    // and so no export button after activation.
    TTypedFields v;
    v.Years = "45";
    v.Sex = "M";
    v.Height = "175";
    v.Weight = typical ? "80" : "";
    v.ParamIndex = 0;
    v.Value = "20";
    fresh.FillFields(v);
    TDialogProbe probe(fresh);
    // FillFields already ran the pass before show, so the rows exist while Activated() is still
    // false.
    QVERIFY(!probe.Activated());
    QCOMPARE(probe.Model().RowCount(), typical ? 1 : 0);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowActive(&fresh));
    QVERIFY(probe.Activated());
    auto* button = probe.Control<QPushButton>("WordBut");
    // The first activation must set the button from the rows already present: visible and enabled
    // with one row, hidden and disabled with none.
    QCOMPARE(button->isVisible(), shown);
    QCOMPARE(button->isEnabled(), shown);
}

void DialogTest::focusIsShownHoweverItCame_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("gender list after three Enters") << "SexChb"   << "enter";
    QTest::newRow("box after Enter in the value")   << "FixpCmb"  << "enter";
    QTest::newRow("box by a mouse click")           << "FixpCmb"  << "click";
    QTest::newRow("grid by Shift+Tab")              << "NormGrid" << "backtab";
    QTest::newRow("grid by Tab")                    << "NormGrid" << "tab";
    // clang-format on
}

void DialogTest::focusIsShownHoweverItCame() {
    QFETCH(QString, target);
    QFETCH(QString, how);
    // The rows give the grid a current row to frame when it gets the focus.
    TypeTypical(); // rows, so that the grid has a current row to frame
    QWidget* control = Control(target);
    // The grid draws its cells in its viewport, so that is the widget grabbed for the grid.
    QWidget* painted = target == "NormGrid" ? Grid()->viewport() : control;
    // The box starts unticked. For the click row it is ticked before the first grab, so both
    // pictures show it ticked.
    Box()->setChecked(false);
    if (how == "click") // the click ticks the box: compare like with like
        Box()->setChecked(true);
    Edit("AgyEdit")->setFocus();
    QTRY_VERIFY(Edit("AgyEdit")->hasFocus());
    // A fresh window state: no keyboard focus change seen yet.
    Dlg->setAttribute(Qt::WA_KeyboardFocusChange, false);
    // Taken while years holds the focus and no keyboard focus change is recorded, so the picture
    // shows the target without focus.
    const QImage before = painted->grab().toImage();
    if (how == "click")
        Box()->setChecked(false);
    // Three Returns from years reach months, days and then the gender list.
    if (how == "enter" && target == "SexChb") {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (how == "enter") {
        Edit("ParEdit")->setFocus();
        QTRY_VERIFY(Edit("ParEdit")->hasFocus());
        // Cleared again after moving the focus to the value, so only the Enter that follows counts
        // as the keyboard change.
        Dlg->setAttribute(Qt::WA_KeyboardFocusChange, false);
        QTest::keyClick(Edit("ParEdit"), Qt::Key_Return);
    } else if (how == "click") {
        QTest::mouseClick(Box(), Qt::LeftButton, {}, Box()->rect().center());
        QVERIFY(Box()->isChecked());
    } else if (how == "backtab") {
        // Shift+Tab from years goes back to the grid.
        QTest::keyClick(Edit("AgyEdit"), Qt::Key_Backtab);
    } else {
        // Tab from the box moves the focus to the grid.
        Box()->setFocus();
        QTRY_VERIFY(Box()->hasFocus());
        QTest::keyClick(Box(), Qt::Key_Tab);
    }
    QTRY_COMPARE(QApplication::focusWidget(), control);
    const QImage after = painted->grab().toImage();
    QVERIFY2(before != after, "the control with the focus looks as without it");
}

void DialogTest::wheelTurnsAListOnlyWithFocus_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("index");
    // clang-format off
    QTest::newRow("gender, pointer passing over")    << "SexChb"  << false << 0;
    QTest::newRow("gender, focused")                 << "SexChb"  << true  << 1;
    QTest::newRow("parameter, pointer passing over") << "NormChb" << false << 0;
    QTest::newRow("parameter, focused")              << "NormChb" << true  << 1;
    // clang-format on
}

void DialogTest::wheelTurnsAListOnlyWithFocus() {
    QFETCH(QString, list);
    QFETCH(bool, focused);
    QFETCH(int, index);
    TypeTypical();
    QComboBox* combo = List(qPrintable(list));
    if (focused) {
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
    }
    // The report's rows before the wheel. The last check compares against them to tell whether the
    // list's turn ran a pass.
    const std::vector<TReportRow> rows = Probe().ReportData().Cells;
    const QPointF at = combo->rect().center();
    // An angle delta of (0, −120) is one notch of the wheel. A focused list moves one item on,
    // from index 0 to 1.
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    QCOMPARE(combo->currentIndex(), index);
    // The wheel must not give the list the focus.
    QCOMPARE(combo->hasFocus(), focused); // the wheel gives no focus
    // The results follow the list only when it turned.
    QCOMPARE(Probe().ReportData().Cells == rows, index == 0);
}

void DialogTest::designedFontsKeepTheDesignedSize() {
    // With a label font that fits the design (the designed one or Liberation
    // Sans Narrow) nothing is stretched: the window is as designed.
    const QString family = QFontInfo(Dlg->font()).family();
    // The sizes below hold only for the two label fonts the layout was designed for. With any
    // other font the test skips and names the font.
    if (family != "Trebuchet MS" && family != "Liberation Sans Narrow")
        QSKIP(qPrintable("label font " + family + " needs a wider layout"));
    QCOMPARE(Probe().LayoutScale(), 1.0);
    // At scale 1.0 the window, the weight field, the export button and the grid sit exactly where
    // the design puts them.
    QCOMPARE(Dlg->size(), QSize(805, 519));
    QCOMPARE(Edit("WkgEdit")->geometry(), QRect(639, 8, 40, 21));
    QCOMPARE(Button("WordBut")->geometry(), QRect(725, 116, 60, 52));
    QCOMPARE(Grid()->geometry(), QRect(4, 184, 797, 297));
}

void DialogTest::placedWithinTheAvailableScreen_data() {
    // The screen's available rectangle and the window's slot number, which sets how far it is
    // cascaded.
    QTest::addColumn<QRect>("available");
    QTest::addColumn<int>("slot");
    // clang-format off
    QTest::newRow("1280 x 1024 at 100 %")             << QRect(0, 0, 1280, 1024) << 0;
    // 1280 by 1024 at 150 % leaves 853 by 682 device-independent pixels.
    QTest::newRow("1280 x 1024 at 150 %")             << QRect(0, 0, 853, 682)   << 0;
    QTest::newRow("150 %, a panel on the left")       << QRect(40, 0, 813, 682)  << 0;
    QTest::newRow("second window")                    << QRect(0, 0, 1280, 1024) << 1;
    // 853 pixels is too narrow for cascading, so the offset check at the end does not apply to
    // this row.
    QTest::newRow("fifth window, small screen")       << QRect(0, 0, 853, 682)   << 4;
    // 682 by 488 cannot hold the designed window, so this row takes the fallback branch below.
    QTest::newRow("1024 x 768 at 150 %")              << QRect(0, 24, 682, 488)  << 0;
    // clang-format on
}

void DialogTest::placedWithinTheAvailableScreen() {
    QFETCH(QRect, available);
    QFETCH(int, slot);
    TNormalValuesDlg fresh;
    fresh.PlaceOnScreen(available, slot);
    // The style's title bar height is used to estimate the frame, since a window that is never
    // shown has no real frame yet.
    const int titleBar = fresh.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &fresh);
    // The window with a frame of the title bar and thin borders; the position
    // is the frame's.
    const QRect framed(fresh.pos(), fresh.size() + QSize(8, titleBar + 4));
    // The design fits when the room is at least 813 pixels wide and 523 + titleBar pixels high.
    // For example, 853 by 682 fits, while 682 by 488 does not.
    if (available.width() >= 805 + 8 && available.height() >= 519 + titleBar + 4)
        QVERIFY2(available.contains(framed), qPrintable(QString("%1,%2 %3x%4")
                                                            .arg(framed.x())
                                                            .arg(framed.y())
                                                            .arg(framed.width())
                                                            .arg(framed.height())));
    else // smaller than the design: as far as the least label font allows
        QVERIFY(fresh.pos() == available.topLeft() || available.contains(framed));
    // Every text still fits its box.
    for (const QLabel* l : fresh.findChildren<QLabel*>())
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                 qPrintable(l->text()));
    // Cascaded by the title bar's height while there is room.
    TNormalValuesDlg first;
    // A window in slot 0 on the same room, used as the origin of the cascade.
    first.PlaceOnScreen(available, 0);
    // Only rooms at least 1000 pixels wide are checked. There the window in slot n must sit n
    // title-bar heights right and down from slot 0.
    if (slot > 0 && available.width() >= 1000)
        QCOMPARE(fresh.pos() - first.pos(), QPoint(titleBar, titleBar) * slot);
}

void DialogTest::fitsTheScreen_data() {
    QTest::addColumn<QRect>("available"); // empty: the screen's own
    // clang-format off
    QTest::newRow("this screen")                  << QRect();
    QTest::newRow("640 x 480")                    << QRect(0, 0, 640, 480);
    QTest::newRow("1366 x 768 at 150 %, a panel") << QRect(0, 0, 910, 488);
    QTest::newRow("only too narrow")              << QRect(30, 0, 700, 1024);
    QTest::newRow("only too low")                 << QRect(0, 40, 1280, 400);
    QTest::newRow("1280 x 1024")                  << QRect(0, 0, 1280, 1024);
    // clang-format on
}

void DialogTest::fitsTheScreen() {
    // A window larger than the room is as large as the room, frame included,
    // its controls scrolling inside: the one that takes the focus comes into
    // view, and every one can be scrolled to. One that fits keeps its
    // designed size and places, without scroll bars.
    QFETCH(QRect, available);
    // An empty rectangle in the data stands for the screen's own available geometry.
    if (available.isEmpty())
        available = Dlg->screen()->availableGeometry();
    // Recorded before placing, because PlaceOnScreen may choose a smaller label font and so change
    // the scale.
    const double scale = Probe().LayoutScale();
    // The geometry of every direct child before placing. Later checks use them to show nothing
    // moved when the scale stayed the same.
    QList<QWidget*> controls = Dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QList<QRect> places;
    for (const QWidget* w : controls)
        places << w->geometry();
    Dlg->PlaceOnScreen(available, 0);
    // Lets the placement take effect, so that frameGeometry reports the frame the platform gave
    // the shown window.
    QCoreApplication::processEvents();
    // The frame is the one the platform gives the shown window.
    const QRect framed = Dlg->frameGeometry();
    // The real frame thickness, used below instead of the estimate used for unshown windows.
    const QSize frame = framed.size() - Dlg->size();
    const auto show = [](const QRect& r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QVERIFY2(available.contains(framed), qPrintable(show(framed) + " outside " + show(available)));
    // A label font made smaller only where that makes the window narrower.
    if (Probe().LayoutScale() == scale)
        for (int i = 0; i < controls.size(); ++i)
            QVERIFY2(controls[i]->geometry() == places[i], qPrintable(controls[i]->objectName()));

    // The window's own scroll bars are direct children, told apart by their orientation.
    QScrollBar* across = nullptr;
    QScrollBar* down = nullptr;
    for (QScrollBar* bar : Dlg->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        (bar->orientation() == Qt::Horizontal ? across : down) = bar;
    // The laid-out content size: the width scales, the height stays 519.
    const QSize layout(static_cast<int>(std::lround(805 * Probe().LayoutScale())), 519);
    // When the content plus the frame fits the room, the window keeps its designed size, shows no
    // bars, and the rest of the test is skipped.
    if (layout.width() + frame.width() <= available.width() &&
        layout.height() + frame.height() <= available.height()) {
        QCOMPARE(Dlg->size(), layout);
        QVERIFY(!across || !across->isVisible());
        QVERIFY(!down || !down->isVisible());
        return;
    }
    QVERIFY(across && down);
    QVERIFY(across->isVisible() || down->isVisible());
    // No larger than the room, nor than the controls and their bars.
    const QRect view(0, 0, Dlg->width() - (down->isVisible() ? down->width() : 0),
                     Dlg->height() - (across->isVisible() ? across->height() : 0));
    // Each bar scrolls exactly the overhang. For example, 805 laid-out pixels in a 700-pixel view
    // give a maximum of 105.
    QCOMPARE(across->maximum(), std::max(0, layout.width() - view.width()));
    QCOMPARE(down->maximum(), std::max(0, layout.height() - view.height()));
    // In each direction the framed window fills the room, unless that direction does not scroll at
    // all.
    QVERIFY(framed.width() == available.width() || across->maximum() == 0);
    QVERIFY(framed.height() == available.height() || down->maximum() == 0);
    // The bars sit at the bottom and right edges of the window.
    QVERIFY(across->geometry().bottom() == Dlg->height() - 1 || !across->isVisible());
    QVERIFY(down->geometry().right() == Dlg->width() - 1 || !down->isVisible());

    // The bars are removed from the list, so the Tab walk and the scroll-to checks see only real
    // controls.
    controls.removeAll(across);
    controls.removeAll(down);
    // W lies in view; one larger than the view fills it from its top left.
    const auto inView = [&](const QWidget* W) {
        const QRect r = W->geometry();
        // A control wider or higher than the view counts as in view when it covers the view and
        // starts within 8 pixels of the view's top left.
        const bool wide = r.width() > view.width();
        const bool high = r.height() > view.height();
        return r.left() >= view.left() && r.top() >= view.top() &&
               (wide ? r.right() >= view.right() && r.left() < view.left() + 8
                     : r.right() <= view.right()) &&
               (high ? r.bottom() >= view.bottom() && r.top() < view.top() + 8
                     : r.bottom() <= view.bottom());
    };
    // Tab from the first field to the last control and back: the control
    // that takes the focus is scrolled into view.
    Edit("AgyEdit")->setFocus();
    QVERIFY(inView(Edit("AgyEdit")));
    // Scrolling is required only when some control in the focus ring starts out of view; otherwise
    // the walk may leave the bars at 0.
    bool outOfView = false;
    for (const QWidget* w : controls)
        outOfView = outOfView || ((w->focusPolicy() & Qt::TabFocus) && !inView(w));
    QStringList visited;
    bool scrolled = false;
    // Twelve Tabs go once round the ring of twelve controls, and twelve Shift+Tabs come back, so
    // the focus ends on years again.
    for (int step = 0; step < 24; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        step < 12 ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now && controls.contains(now));
        QVERIFY2(inView(now), qPrintable(now->objectName() + " at " + show(now->geometry()) +
                                         " outside " + show(view)));
        // Remembers whether any focus change scrolled the window. The visited names go into the
        // failure message.
        scrolled = scrolled || across->value() > 0 || down->value() > 0;
        visited << now->objectName();
    }
    QVERIFY2(scrolled || !outOfView, qPrintable(visited.join(' ')));
    QCOMPARE(QApplication::focusWidget(), Edit("AgyEdit"));
    // Every control, focusable or not, can be scrolled to with the bars.
    for (const QWidget* w : controls) {
        // Hidden controls, such as the export button when there are no rows, cannot be scrolled
        // into view and are skipped.
        if (w->isHidden())
            continue;
        // The current geometry is shifted back by the scroll values into layout coordinates. The
        // bars are then set to the control's top left.
        const QRect place = w->geometry().translated(across->value(), down->value());
        across->setValue(place.left());
        down->setValue(place.top());
        QVERIFY2(inView(w), qPrintable(w->objectName()));
    }
    // A click on the part of the grid in view (its top 40 pixels, its right
    // end) leaves the window where it is.
    Edit("AgyEdit")->setFocus();
    // The grid's place in layout coordinates, taken before the bars move.
    const QRect grid = Grid()->geometry().translated(across->value(), down->value());
    across->setValue(across->maximum());
    // Scrolls so that only the grid's top 40 pixels show at the bottom of the view. For example, a
    // grid top at 600 and a view 400 high give 240, clamped to the bar's range.
    down->setValue(std::clamp(grid.top() - view.height() + 40, 0, down->maximum()));
    // The scroll position before the click. A click on the grid must give it the focus without
    // scrolling it further into view.
    const QPoint shown(across->value(), down->value());
    const QRect part = view.intersected(Grid()->geometry());
    QVERIFY(!part.isEmpty());
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Grid()->viewport()->mapFrom(Dlg.get(), part.center()));
    QCOMPARE(QApplication::focusWidget(), Grid());
    QCOMPARE(QPoint(across->value(), down->value()), shown);
    // The wheel over the window (a control that takes none passes it on)
    // scrolls it back up.
    down->setValue(down->maximum());
    // 120 times 20 is twenty wheel notches towards the top, more than the height to scroll, so the
    // window must come to rest at 0.
    QWheelEvent wheel(QPointF(10, 10), Dlg->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120 * 20), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Dlg.get(), &wheel);
    QCOMPARE(down->value(), 0);
}

void DialogTest::startsWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // expected start of stdout, or of stderr on failure
    // A path unique to this process, so parallel test runs do not share the screenshot file.
    const QString png =
        QDir::temp().filePath("normvals-nodisplay-%1.png").arg(qApp->applicationPid());
    // clang-format off
    QTest::newRow("help")             << QStringList{"--help"}          << "" << 0 << "Usage: normvals-gui";
    QTest::newRow("version")          << QStringList{"--version"}       << "" << 0 << "normvals-gui ";
    QTest::newRow("screenshot")       << QStringList{"--screenshot", png, "--years", "45", "--height", "175", "--weight", "80"} << "" << 0 << "";
    // Without options the window itself is wanted, so having no display is an error: exit code 1.
    QTest::newRow("plain start")      << QStringList{}                  << "" << 1 << "normvals-gui: the window cannot be shown, there is no display";
    // DISPLAY points at a display number where nothing is expected to listen, so opening it fails.
    QTest::newRow("unreachable display") << QStringList{"--years", "45"} << ":64999" << 1 << "normvals-gui: the window cannot be shown, no display could be opened";
    QTest::newRow("bad option first") << QStringList{"--sex", "X"}     << "" << 2 << "normvals-gui: --sex takes M or F";
    // Control characters in an option value come back escaped, so the error line cannot redraw the
    // terminal.
    QTest::newRow("forged value")     << QStringList{"--sex", "X\n\x1b[2J"} << "" << 2 << "normvals-gui: --sex takes M or F, not \"X\\n\\x1B[2J\"";
    QTest::newRow("forged parameter") << QStringList{"--parameter", "\x1b[2J\r"} << "" << 2 << "normvals-gui: unknown parameter \"\\x1B[2J\\r\" (index 0 to 8 or a name)";
    // clang-format on
}

void DialogTest::startsWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets no display variables and no platform override, except the display a row
    // names.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess gui;
    gui.setProcessEnvironment(env);
    gui.start(QStringLiteral(NORMVALS_GUI_EXE), arguments);
    QVERIFY(gui.waitForFinished(60000));
    QCOMPARE(gui.exitStatus(), QProcess::NormalExit);
    QCOMPARE(gui.exitCode(), exitCode);
    const QString out = QString::fromLocal8Bit(gui.readAllStandardOutput());
    QStringList err =
        QString::fromLocal8Bit(gui.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // Warnings from QStandardPaths about the runtime folder are dropped, leaving only the
    // program's own lines.
    err.removeIf([](const QString& l) { return l.startsWith("QStandardPaths:"); });
    if (exitCode == 0) {
        QVERIFY2(output.isEmpty() || out.startsWith(output), qPrintable(out));
    } else {
        QCOMPARE(err.size(), 1); // one line says why
        QVERIFY2(err[0].startsWith(output), qPrintable(err[0]));
    }
    // The screenshot row reads the picture, removes the file, and checks that it has the window's
    // size.
    if (arguments.value(0) == "--screenshot") {
        const QImage image(arguments[1]);
        QFile::remove(arguments[1]);
        QCOMPARE(image.size(), Dlg->size());
    }
}

void DialogTest::keyboardExportsAndLeaves() {
    QList<TReport> exported;
    Probe().SetExporter([&](QWidget*, const TReport& Data) { exported << Data; });
    QPushButton* word = Button("WordBut");
    QPushButton* ok = Button("ExitBut");
    // Neither button takes the focus, so a tooltip and an accessible name must be how users learn
    // of them.
    QVERIFY(!word->toolTip().isEmpty());
    QVERIFY(!word->accessibleName().isEmpty());
    // Both stay out of the tab order.
    QCOMPARE(word->focusPolicy(), Qt::NoFocus);
    QCOMPARE(ok->focusPolicy(), Qt::NoFocus);

    // Without rows Ctrl+E does nothing.
    QTest::keyClick(Edit("AgyEdit"), Qt::Key_E, Qt::ControlModifier);
    // Gives a queued export time to arrive, so that "nothing happened" is not judged too early.
    QTest::qWait(300);
    QCOMPARE(exported.size(), 0);
    TypeTypical();
    QTest::keyClick(Edit("ParEdit"), Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE(exported.size(), 1);
    QCOMPARE(exported[0].Cells.size(), std::size_t(1));
    QCOMPARE(exported[0].Fields.Value, std::string("20"));
    // The E of Ctrl+E must not reach the value field as text.
    QCOMPARE(Edit("ParEdit")->text(), QStringLiteral("20")); // no "e" typed

    QCOMPARE(Dlg->ModalResult(), 0);
    // Escape from any field leaves the window with result 1.
    QTest::keyClick(Edit("LsmEdit"), Qt::Key_Escape);
    QTRY_COMPARE(Dlg->ModalResult(), 1);
}

void DialogTest::emptyGridSaysWhy_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("line");
    // clang-format off
    QTest::newRow("aorta, fixed: no dataset")   << 7 << true  << "175" << "No normative dataset covers this parameter in a fixed preparation.";
    // setText puts in text the filter would refuse. The pass then reports that the height is not a
    // number.
    QTest::newRow("pasted abc in the height")   << 0 << false << "abc" << "Height (cm) holds no number: \"abc\".";
    QTest::newRow("no dataset for this size")   << 0 << false << "900" << "No normative dataset applies to this age and body size.  Height 900 cm lies outside 20 to 250 cm (what a human body can have); check the input.";
    QTest::newRow("rows: no line")              << 0 << false << "175" << "";
    QTest::newRow("the height empty")           << 0 << false << ""    << "Height (cm) is empty.";
    // clang-format on
}

void DialogTest::emptyGridSaysWhy() {
    QFETCH(int, parameter);
    QFETCH(bool, fixed);
    QFETCH(QString, height);
    QFETCH(QString, line);
    // Before any input there are no rows, and the line says so.
    QVERIFY(!Grid()->EmptyText().isEmpty());
    Type(Edit("AgyEdit"), "45");
    Type(Edit("WkgEdit"), "80");
    Edit("LsmEdit")->setText(height); // pasted, past the keystroke filter
    List("NormChb")->setCurrentIndex(parameter);
    Box()->setChecked(fixed);
    // Rows exist exactly when the grid's line is empty.
    QCOMPARE(Model().RowCount() == 0, !line.isEmpty());
    QCOMPARE(Grid()->EmptyText(), line);
    // It is painted in the grid, in the commentary's grey.
    QTest::qWait(0);
    const QImage image = Grid()->viewport()->grab().toImage();
    int grey = 0;
    // Counts pixels in the commentary's grey within the viewport's top 30 pixel lines, where the
    // line for an empty grid is painted.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < image.width(); ++x)
            grey += QColor(image.pixel(x, y)) == GridCommentText ? 1 : 0;
    QCOMPARE(grey > 0, !line.isEmpty());
}

void DialogTest::clickOnALabelActsOnItsControl_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("ticks");
    // clang-format off
    QTest::newRow("Fixes preparation ticks the box") << "Label14"   << "FixpCmb" << true;
    QTest::newRow("Height focuses its field")        << "Label3"    << "LsmEdit" << false;
    QTest::newRow("Parameter focuses the list")      << "Label11"   << "NormChb" << false;
    // clang-format on
}

void DialogTest::clickOnALabelActsOnItsControl() {
    QFETCH(QString, label);
    QFETCH(QString, control);
    QFETCH(bool, ticks);
    TypeTypical();
    auto* l = qobject_cast<QLabel*>(Control(label));
    QVERIFY(l);
    QCOMPARE(l->buddy(), Control(control));
    // A click in the middle of the label's text area, not on the control.
    QTest::mouseClick(l, Qt::LeftButton, {}, l->contentsRect().center());
    QTRY_COMPARE(QApplication::focusWidget(), Control(control));
    QCOMPARE(Box()->isChecked(), ticks);
    if (ticks) {
        // The pass ran: the fixed preparation's dataset.
        QCOMPARE(Model().CellText({0, 0}), QStringLiteral("D.W.Kitzman et al., 1988"));
        QTest::mouseClick(l, Qt::LeftButton, {}, l->contentsRect().center());
        QVERIFY(!Box()->isChecked());
        QCOMPARE(Model().CellText({0, 0}), QStringLiteral("S.B.Capps et al., 2000"));
    }
}

void DialogTest::secondWindowTakesTheNextSlot() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The first slot is held in a unique_ptr, so it can be released partway through the test.
    auto first = std::make_unique<TInstanceSlot>(dir.path(), "w");
    const TInstanceSlot second(dir.path(), "w");
    QCOMPARE(first->Number(), 0);
    QCOMPARE(second.Number(), 1);
    // A slot frees when its window ends, and the lowest free one is taken.
    first.reset();
    const TInstanceSlot third(dir.path(), "w");
    QCOMPARE(third.Number(), 0);
    // A slot of a process that has died is free.
    QProcess gone;
    // Runs a process that ends at once, leaving a process id no longer alive.
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    // A lock file for the prefix "v" and slot 0, holding that id, a line "true" and this host's
    // name. Because its process has died, slot 0 must count as free.
    QFile stale(dir.filePath("v-slot-0.lock"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(pid) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    QCOMPARE(TInstanceSlot(dir.path(), "v").Number(), 0);
    // Without a folder every window is the first.
    QCOMPARE(TInstanceSlot(dir.filePath("missing"), "w").Number(), 0);
}

namespace {

// Answers the next modal question with Button once it shows; counts the
// questions in Asked.
void AnswerNextQuestion(QMessageBox::StandardButton Button, int& Asked) {
    // The timer is parented to the application, so it outlives this function. It polls every 20 ms
    // because the modal question runs its own event loop while the test code waits inside it.
    // Asked is held by reference and must outlive the answer.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Button, &Asked] {
        QMessageBox* box = nullptr;
        // Picks the visible message box among the top-level widgets. If none is up yet, the timer
        // simply tries again on its next tick.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        if (!box)
            return;
        // The question is counted once; the timer stops and deletes itself before the click, so a
        // second box is not answered by the same timer.
        ++Asked;
        timer->stop();
        timer->deleteLater();
        box->button(Button)->click();
    });
    timer->start();
}

} // namespace

void DialogTest::escapeOnAnOpenListClosesOnlyTheList_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("parameter") << "NormChb";
    QTest::newRow("gender") << "SexChb";
}

void DialogTest::escapeOnAnOpenListClosesOnlyTheList() {
    QFETCH(QString, list);
    TypeTypical();
    QComboBox* box = List(qPrintable(list));
    const int index = box->currentIndex();
    box->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    // Alt+Down opens the combo box's popup list.
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(box->view()->isVisible());
    // The Escape goes to the popup view, the widget that owns the key while the list is open.
    QTest::keyClick(box->view(), Qt::Key_Escape);
    QTRY_VERIFY(!box->view()->isVisible());
    // Gives any late effect of the Escape on the window time to show before it is checked.
    QTest::qWait(100);
    QCOMPARE(Dlg->ModalResult(), 0);
    QVERIFY(Dlg->isVisible());
    QCOMPARE(box->currentIndex(), index);
    // An Escape outside the list is the window's.
    Dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
    Edit("LsmEdit")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Edit("LsmEdit")));
    QTest::keyClick(Edit("LsmEdit"), Qt::Key_Escape);
    QTRY_COMPARE(Dlg->ModalResult(), 1);
}

void DialogTest::agesOfAHundredAndMore() {
    // A 100-year-old is no child: the heart mass has no norm for that age.
    Type(Edit("AgyEdit"), "100");
    Type(Edit("LsmEdit"), "175");
    Type(Edit("WkgEdit"), "80");
    // Parameter index 4 is the heart mass, the one the comment above finds without a norm at 100
    // years; the value 400 is given so that Z and percentage could be computed.
    List("NormChb")->setCurrentIndex(4);
    Type(Edit("ParEdit"), "400");
    // Three digits fit the years field, so "100" stays whole.
    QCOMPARE(Edit("AgyEdit")->text(), QStringLiteral("100"));
    QCOMPARE(Model().RowCount(), 0);
    // 99 is still an adult's age, with rows.
    Type(Edit("AgyEdit"), "\b\b9");
    QCOMPARE(Edit("AgyEdit")->text(), QStringLiteral("19"));
    QVERIFY(Model().RowCount() > 0);

    // As an option, too.
    TNormalValuesDlg fresh;
    TTypedFields v;
    v.Years = "100";
    // FillFields, used for the command line, keeps "100" whole too.
    fresh.FillFields(v);
    QCOMPARE(fresh.findChild<QLineEdit*>("AgyEdit")->text(), QStringLiteral("100"));
}

void DialogTest::leavingAsksWhileWholeHeartValuesAreTyped_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("leave"); // the answer
    // clang-format off
    QTest::newRow("Escape, values, stay")    << "escape" << true  << false;
    QTest::newRow("Escape, values, leave")   << "escape" << true  << true;
    QTest::newRow("OK, values, stay")        << "ok"     << true  << false;
    QTest::newRow("close box, values, stay") << "close"  << true  << false;
    QTest::newRow("close box, values, leave")<< "close"  << true  << true;
    QTest::newRow("Escape, no values")       << "escape" << false << true;
    // clang-format on
}

void DialogTest::leavingAsksWhileWholeHeartValuesAreTyped() {
    QFETCH(QString, how);
    QFETCH(bool, typed);
    QFETCH(bool, leave);
    TypeTypical();
    // The button opens the whole-heart window. ValueEdit4 is a field in it, looked up by its
    // object name.
    Button("HeartBut")->click();
    auto* heart = Dlg->findChild<QWidget*>("WholeHeart");
    QVERIFY(heart);
    QTRY_VERIFY(heart->isVisible());
    auto* mass = heart->findChild<QLineEdit*>("ValueEdit4");
    QVERIFY(mass);
    if (typed)
        Type(mass, "420");
    // Escape in the whole-heart window closes it and keeps its values.
    heart->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(heart));
    mass->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(mass));
    // Escape in the whole-heart window closes that window only: the dialog's result stays 0 and
    // the typed value remains.
    QTest::keyClick(mass, Qt::Key_Escape);
    QTRY_VERIFY(!heart->isVisible());
    QCOMPARE(Dlg->ModalResult(), 0);
    QCOMPARE(mass->text(), typed ? QStringLiteral("420") : QString());

    Dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
    int asked = 0;
    // The answer is scheduled before leaving, because the question blocks until it is answered.
    AnswerNextQuestion(leave ? QMessageBox::Yes : QMessageBox::No, asked);
    if (how == "escape")
        QTest::keyClick(Edit("LsmEdit"), Qt::Key_Escape);
    else if (how == "ok")
        Button("ExitBut")->click();
    else
        Dlg->close();
    // A longer wait when a question is expected, so the timer can find and answer it.
    QTest::qWait(typed ? 300 : 100);
    QCOMPARE(asked, typed ? 1 : 0);
    // The close box ends the program without OK's result.
    const bool left = how == "close" ? !Dlg->isVisible() : Dlg->ModalResult() == 1;
    QCOMPARE(left, leave);
    if (!leave) {
        QVERIFY(Dlg->isVisible());
        // Staying keeps both the window and the values typed in the whole-heart window.
        QCOMPARE(mass->text(), QStringLiteral("420"));
    }
}

void DialogTest::lineBelowTheRowsSaysWhatToKnow_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text"); // pasted over the typical case's
    QTest::addColumn<QString>("line");
    // clang-format off
    QTest::newRow("typical: nothing to say") << "ParEdit" << "20"   << "";
    // A value of 0 gives no Z-score and no percentage, and the line says why.
    QTest::newRow("value 0")                 << "ParEdit" << "0"    << "No Z-score and no % of norm: Actual (measured) value is 0.";
    QTest::newRow("value no number")         << "ParEdit" << "2x"   << "No Z-score and no % of norm: Actual (measured) value holds no number: \"2x\".";
    QTest::newRow("value empty")             << "ParEdit" << ""     << "";
    QTest::newRow("age beyond 125")          << "AgyEdit" << "130"  << "Age 130 years lies beyond 125 years; check the input.";
    // With no age in any of the three fields, a newborn is assumed and the line says so.
    QTest::newRow("no age: a newborn")       << "AgyEdit" << ""     << "No age given (years, months or days): a newborn is assumed.";
    QTest::newRow("height beyond 250")       << "LsmEdit" << "260"  << "Height 260 cm lies outside 20 to 250 cm (what a human body can have); check the input.";
    // clang-format on
}

void DialogTest::lineBelowTheRowsSaysWhatToKnow() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, line);
    TypeTypical();
    // setText puts in text the filter would refuse, such as "2x".
    Edit(qPrintable(field))->setText(text); // pasted, past the keystroke filter
    // Rows where the input leaves no rows at all are skipped: the empty grid's line is checked in
    // emptyGridSaysWhy.
    if (Model().RowCount() == 0)
        QSKIP("no rows for this input: the empty grid's line applies");
    QCOMPARE(Grid()->EmptyText(), S(line));
    // Painted below the last row, in the commentary's grey.
    QTest::qWait(0);
    const QImage image = Grid()->viewport()->grab().toImage();
    // The bottom of the last row in viewport coordinates. The grey line is looked for in the 30
    // pixel lines below it.
    const int rowsBottom = Grid()->rowViewportPosition(Model().RowCount() - 1) +
                           Grid()->rowHeight(Model().RowCount() - 1);
    int grey = 0;
    for (int y = rowsBottom; y < std::min(image.height(), rowsBottom + 30); ++y)
        for (int x = 0; x < image.width(); ++x)
            grey += QColor(image.pixel(x, y)) == GridCommentText ? 1 : 0;
    QCOMPARE(grey > 0, !line.isEmpty());
}

void DialogTest::textFieldShowsASteadyFocusFrame() {
    // The frame is drawn whatever the caret's phase: the corner pixel is
    // outside the text, where the caret never is.
    for (const char* name : {"LsmEdit", "ParEdit"}) {
        QLineEdit* edit = Edit(name);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // Three samples 200 ms apart fall on different caret phases. The frame must be navy in
        // each of them.
        for (int frame = 0; frame < 3; ++frame) {
            QCOMPARE(QColor(edit->grab().toImage().pixel(0, 0)), Navy);
            QTest::qWait(200);
        }
        Edit("AgyEdit")->setFocus();
        QTRY_VERIFY(!edit->hasFocus());
        // Once the focus has gone, the corner pixel is no longer navy.
        QVERIFY(QColor(edit->grab().toImage().pixel(0, 0)) != Navy);
    }
}

void DialogTest::zScoresBeyondTwoAreBold_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("bold");
    // Aortic valve, 45 years, 175 cm, 80 kg: 22.60 +- 1.70 mm.
    // clang-format off
    QTest::newRow("Z -1.53")          << "20"   << false;
    // (27 − 22.60) / 1.70 = 2.59, beyond 2, so the cell is a finding.
    QTest::newRow("Z +2.59: above")   << "27"   << true;
    // (18.0 − 22.60) / 1.70 = −2.71, below −2, also a finding.
    QTest::newRow("Z -2.71: below")   << "18#0" << true;
    QTest::newRow("no value, no Z")   << ""     << false;
    // clang-format on
}

void DialogTest::zScoresBeyondTwoAreBold() {
    QFETCH(QString, value);
    QFETCH(bool, bold);
    TypeTypical();
    // setText with S(), so "18#0" arrives with the locale's separator.
    Edit("ParEdit")->setText(S(value));
    QCOMPARE(Model().RowCount(), 1);
    const int z = ColumnPosition(TColumnRole::ZScore);
    QCOMPARE(Model().CellIsFinding({z, 0}), bold);
    // Never another column, and the row keeps its colour.
    for (int c = 0; c < ColumnCount; ++c)
        if (c != z)
            QVERIFY(!Model().CellIsFinding({c, 0}));
    // Black and white defaults are passed in. The handler must replace the brush with one of the
    // two row colours, even for a finding.
    const TCellColors colors = Probe().CellColors({z, 0}, {Qt::black, Qt::white});
    QVERIFY(colors.Brush == Pink || colors.Brush == LightBlue);
}

void DialogTest::saveDocumentAsWritesWhereTheUserSays() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString place;
    int asked = 0;
    // The asker returns whatever place currently holds. Left empty, it acts as a cancelled file
    // dialog.
    Probe().SetDocumentPathAsker([&](QWidget*) {
        ++asked;
        return place;
    });
    // Without rows nothing is asked.
    QTest::keyClick(Edit("AgyEdit"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 0);
    TypeTypical();
    // Cancelled: nothing written.
    QTest::keyClick(Edit("ParEdit"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    // Hidden files are listed too, so a leftover temporary file would also fail the check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A place: a whole .docx there, and nothing else left beside it.
    place = dir.filePath("case 1.docx");
    QTest::keyClick(Edit("ParEdit"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 2);
    QFile f(place);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A .docx is a ZIP archive. The file must start with the ZIP signature and hold
    // word/document.xml.
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    QVERIFY(bytes.contains("word/document.xml"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"case 1.docx"});
    // The export's clean-up never touches it.
    RemoveWrittenTemplates(std::chrono::seconds(0));
    QVERIFY(QFile::exists(place));
    // Its menu names the key.
    const QList<QAction*> menu = Button("WordBut")->actions();
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
}

// An outside-limits Z-score carries a band in the mark's colour, drawn in any
// font, and the words for assistive technology; the row's kind is said by the
// legend's words.
void DialogTest::findingsCarryABandAndWords() {
    TypeTypical();
    const int z = ColumnPosition(TColumnRole::ZScore);
    // Counts pixels of the band colour across the left text indent, at the middle height of the
    // Z-score cell in row 0.
    auto bandPixels = [&] {
        QTest::qWait(0);
        const QImage image = Grid()->viewport()->grab().toImage();
        const QRect cell = Grid()->visualRect(Model().index(0, z));
        int n = 0;
        for (int x = cell.left(); x < cell.left() + GridTextIndentLeft; ++x)
            n += QColor(image.pixel(x, cell.center().y())) == GridFindingBand ? 1 : 0;
        return n;
    };
    QVERIFY(!Model().CellIsFinding({z, 0}));
    QCOMPARE(bandPixels(), 0);
    QVERIFY(!Model().index(0, z).data(Qt::AccessibleTextRole).toString().contains("outside"));
    // 30 mm gives Z = (30 − 22.60) / 1.70 = 4.35, well beyond 2.
    Edit("ParEdit")->setText(S("30"));
    QVERIFY(Model().CellIsFinding({z, 0}));
    QCOMPARE(bandPixels(), GridFindingBandWidth);
    // The accessible text is the cell's shown text, followed by the words for the finding.
    QCOMPARE(Model().index(0, z).data(Qt::AccessibleTextRole).toString(),
             Model().CellText({z, 0}) + QString::fromUtf16(u", \u26a0 outside the limits"));
    const QString description = Model().index(0, 0).data(Qt::AccessibleDescriptionRole).toString();
    QVERIFY2(description.startsWith("Equation calculation") ||
                 description.startsWith("Morphometric data"),
             qPrintable(description));
    QVERIFY(description.contains("outside the limits"));
    // The band keeps a contrast of 3:1 on white and on both row colours.
    for (const QColor& c : {QColor(Qt::white), Pink, LightBlue})
        QVERIFY(ContrastRatio(GridFindingBand, c) >= 3.0);
}

// The current row is framed in navy while the grid has no focus, at 3:1 or
// more against every row colour.
void DialogTest::currentRowShowsWithoutTheFocus() {
    TypeChild(); // several rows
    QVERIFY(Model().RowCount() > 1);
    Edit("AgyEdit")->setFocus();
    QTRY_VERIFY(Edit("AgyEdit")->hasFocus());
    // Looks at the pixel one line below the row's top in column 1, where the navy frame of the
    // current row is drawn.
    auto navyAt = [&](int Row) {
        QTest::qWait(0);
        const QImage image = Grid()->viewport()->grab().toImage();
        const QRect r = Grid()->visualRect(Model().index(Row, 1));
        return QColor(image.pixel(r.center().x(), r.top() + 1)) == Navy;
    };
    // Row 1 becomes current while years keeps the focus, so the frame must show without the grid
    // having the focus.
    Grid()->setCurrentIndex(Model().index(1, 0));
    QVERIFY(!Grid()->hasFocus());
    QVERIFY(navyAt(1));
    QVERIFY(!navyAt(0));
    for (const QColor& c : {QColor(Qt::white), Pink, LightBlue})
        QVERIFY(ContrastRatio(Navy, c) >= 3.0);
}

void DialogTest::everyControlShowsItsFocus_data() {
    QTest::addColumn<bool>("rows");
    QTest::newRow("with rows") << true;
    QTest::newRow("without rows") << false;
}

// Every control that takes the focus looks different with it, the empty grid
// included; a text field by its steady frame, not only by its caret.
void DialogTest::everyControlShowsItsFocus() {
    QFETCH(bool, rows);
    if (rows)
        TypeTypical();
    QCOMPARE(Model().RowCount() > 0, rows);
    QStringList plain;
    int checked = 0;
    // Checks only controls that take Tab focus, are shown, and are direct children of the window.
    for (QWidget* w : Dlg->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(Dlg.get()) ||
            w->parentWidget() != Dlg.get())
            continue;
        // A different control takes the focus first, so the "before" picture shows w without
        // focus.
        QWidget* away = w == Edit("AgyEdit") ? static_cast<QWidget*>(Edit("AgmEdit"))
                                             : static_cast<QWidget*>(Edit("AgyEdit"));
        away->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(away->hasFocus());
        QWidget* painted = w == Grid() ? Grid()->viewport() : w;
        // For line edits, every pixel but the 1-pixel border is blanked, so a blinking caret alone
        // cannot count as showing the focus.
        auto ring = [&] {
            QImage image = painted->grab().toImage();
            if (qobject_cast<QLineEdit*>(w)) // the frame's ring, without the caret
                for (int y = 1; y < image.height() - 1; ++y)
                    for (int x = 1; x < image.width() - 1; ++x)
                        image.setPixel(x, y, 0);
            return image;
        };
        const QImage before = ring();
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
        // A control whose picture is unchanged by the focus is recorded by name for the failure
        // message.
        if (ring() == before)
            plain << w->objectName();
        ++checked;
    }
    // At least the twelve controls of the focus ring must have been checked.
    QVERIFY(checked >= 12);
    QVERIFY2(plain.isEmpty(), qPrintable("no focus shown: " + plain.join(' ')));
}

// Every control that takes the focus has a name for assistive technology,
// every cell of the grid too; the grid's grey line is its description.
void DialogTest::everyControlAndCellHasAnAccessibleName() {
    TypeTypical();
    QStringList unnamed;
    for (QWidget* w : Dlg->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->parentWidget() != Dlg.get())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // A name made only of blanks counts as no name.
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << w->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(' ')));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid());
    QVERIFY(grid && grid->tableInterface());
    // The grid's accessible table must have as many rows as the model.
    QCOMPARE(grid->tableInterface()->rowCount(), Model().RowCount());
    for (int r = 0; r < Model().RowCount(); ++r)
        for (int c = 0; c < Model().columnCount(); ++c) {
            QAccessibleInterface* cell = grid->tableInterface()->cellAt(r, c);
            QVERIFY(cell);
            const QString text = Model().CellText({c, r});
            // Empty cells need no name match, but every cell must still describe its row's kind.
            if (!text.isEmpty())
                QVERIFY2(cell->text(QAccessible::Name).startsWith(text),
                         qPrintable(cell->text(QAccessible::Name)));
            QVERIFY(!cell->text(QAccessible::Description).isEmpty()); // the row's kind
        }
    // The grey line is said: it is the grid's description.
    Type(Edit("WkgEdit"), "0"); // 800 kg
    QVERIFY(!Grid()->EmptyText().isEmpty());
    QVERIFY2(grid->text(QAccessible::Description).startsWith(Grid()->EmptyText()),
             qPrintable(grid->text(QAccessible::Description)));
    // The description also names the keys for the details window.
    QVERIFY(grid->text(QAccessible::Description).contains(TNormGridView::DetailsKeysText()));
}

void DialogTest::numbersAreNeverCut_data() {
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("value");
    QTest::newRow("typical") << "175"
                             << "80"
                             << "20";
    // A twenty-digit value must still show in full in its column.
    QTest::newRow("absurd value") << "175"
                                  << "80"
                                  << "99999999999999999999";
    QTest::newRow("tiny value") << "175"
                                << "80"
                                << "0#000000001";
    // The largest plausible body (250 cm, 400 kg) with a value that has many digits on both sides
    // of the separator.
    QTest::newRow("giant") << "250"
                           << "400"
                           << "1234567#891";
}

// Each column that does not wrap is as wide as its widest text, measured in
// the font it is drawn in (bold for a finding): no number ends in "...".
void DialogTest::numbersAreNeverCut() {
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QString, value);
    Type(Edit("AgyEdit"), "45");
    // setText runs the pass without the keystroke filter. The loop below then re-runs it for every
    // parameter.
    Edit("LsmEdit")->setText(S(height));
    Edit("WkgEdit")->setText(S(weight));
    for (int p = 0; p < List("NormChb")->count(); ++p) {
        List("NormChb")->setCurrentIndex(p);
        Edit("ParEdit")->setText(S(value));
        // Findings are drawn in bold, which is wider, so each cell is measured in the font it is
        // actually drawn in.
        QFont bold = Grid()->font();
        bold.setBold(true);
        for (int r = 0; r < Model().RowCount(); ++r)
            for (int c = 0; c < Model().columnCount(); ++c) {
                if (Model().Column(c).Wraps)
                    continue;
                // Wrapping columns are skipped; every other cell's text plus both indents must fit
                // the column width.
                const QFontMetrics fm(Model().CellIsFinding({c, r}) ? bold : Grid()->font());
                const QString text = Model().CellText({c, r});
                QVERIFY2(fm.horizontalAdvance(text) + GridTextIndentLeft + GridTextIndentRight <=
                             Section(c),
                         qPrintable(QStringLiteral("parameter %1 row %2: \"%3\" in %4 pixels")
                                        .arg(p)
                                        .arg(r)
                                        .arg(text)
                                        .arg(Section(c))));
            }
    }
}

// Creates the application object the widget tests need and runs every slot. The moc include
// supplies the meta-object for this class.
QTEST_MAIN(DialogTest)
#include "dialog_test.moc"
