// A row's basis in the window: the tooltip, the details window with the chart,
// how the window follows the grid, and saving the chart.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <memory>
#include <unistd.h>

#include "core/text.h"
#include "dialog_probe.h"
#include "norms/catalogue.h"
#include "present/basis_text.h"
#include "ui/norm_grid.h"
#include "ui/normal_values_dlg.h"
#include "ui/row_details_wnd.h"

using namespace normvals;

namespace {

// What the user typed, as the pass reads it.
struct TCase {
    // The texts typed into the four edits. Param is the parameter list's index; Type leaves the
    // list alone for 0.
    const char* Years;
    const char* Height;
    const char* Weight;
    const char* Value;
    int Param;
};

// Builds the input the dialog should derive from the same texts. For example, "45" gives an age of
// 45.0; the other members keep their defaults.
TPatientInput InputOf(const TCase& C) {
    TPatientInput in; // sex M
    in.Age = QString::fromLatin1(C.Years).toDouble();
    in.Height = QString::fromLatin1(C.Height).toDouble();
    in.Weight = QString::fromLatin1(C.Weight).toDouble();
    in.Value = QString::fromLatin1(C.Value).toDouble();
    in.ParamIndex = C.Param;
    return in;
}

// The rows and paragraphs the window must show for this input, computed here
// without the window.
struct TExpected {
    QString Title;
    QString Text;
    double M;
    double SD;
};

// Runs EvaluateNorms directly, without the window. Each of the first n records gives a title from
// DbName and the paragraph BasisParagraph writes with the window's decimal separator, so the
// tooltips and details can be compared with strings from the same source.
std::vector<TExpected> ExpectedRows(const TPatientInput& In, char Sep) {
    TResRecs recs{};
    const int n = EvaluateNorms(In, recs);
    std::vector<TExpected> rows;
    for (int r = 0; r < n; ++r) {
        const TResRec& rec = recs[static_cast<std::size_t>(r)];
        rows.push_back(
            {QString::fromUtf8(rec.DbName.data(), static_cast<qsizetype>(rec.DbName.size())),
             QString::fromStdString(BasisParagraph(rec, In, Sep)), rec.M, rec.SD});
    }
    return rows;
}

// Typical gives one row and Child four, as the tooltip data rows and detailsOpen's QCOMPARE
// expect.
constexpr TCase Typical{"45", "175", "80", "20", 0};
constexpr TCase Child{"10", "100", "30", "12", 0};

} // namespace

class DetailsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tooltipIsTheRowsParagraph_data();
    void tooltipIsTheRowsParagraph();
    void detailsOpen_data();
    void detailsOpen();
    void oneWindowThatEscapeCloses();
    void everyControlShowsItsFocus();
    void detailsFitTheScreen();
    void contextMenuShowsTheItemWhole();
    void detailsFollowTheInputs();
    void detailsFollowTheCurrentRow();
    void saveChart_data();
    void saveChart();
    void failedSaveLeavesNoFile_data();
    void failedSaveLeavesNoFile();
    void chartTarget_data();
    void chartTarget();

private:
    // Created in init and destroyed in cleanup, so each test function starts with a fresh dialog
    // and no details window.
    std::unique_ptr<TNormalValuesDlg> Dlg;
    // A new probe on each call, so it always refers to the current Dlg.
    TDialogProbe Probe() const { return TDialogProbe(*Dlg); }
    TNormGridView& Grid() const { return Probe().Grid(); }
    char Sep() const { return Probe().DecimalSeparator(); }
    QLineEdit* Edit(const char* Name) const { return Probe().Control<QLineEdit>(Name); }
    void Type(const TCase& C);
    void Retype(const char* Field, const char* Text);
    TRowDetailsWnd* OpenByEnter(int Row);
    QString DetailsText() const { return Probe().Details()->Details().Text; }
};

void DetailsTest::init() {
    Dlg = std::make_unique<TNormalValuesDlg>();
    Dlg->show();
    // The typed keys reach the edits only through an active window, so the test stops here if
    // activation does not come.
    QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
}

void DetailsTest::cleanup() {
    Dlg.reset();
}

// The fields are typed key by key rather than set, so the dialog reacts as it would to a user. The
// parameter is chosen first, so the values typed afterwards are judged against that list.
void DetailsTest::Type(const TCase& C) {
    if (C.Param != 0)
        Probe().Control<QComboBox>("NormChb")->setCurrentIndex(C.Param);
    QTest::keyClicks(Edit("AgyEdit"), QLatin1String(C.Years));
    QTest::keyClicks(Edit("LsmEdit"), QLatin1String(C.Height));
    QTest::keyClicks(Edit("WkgEdit"), QLatin1String(C.Weight));
    QTest::keyClicks(Edit("ParEdit"), QLatin1String(C.Value));
}

// Select all and one Backspace clear the field, then the new text is typed. In between, the dialog
// sees an empty field.
void DetailsTest::Retype(const char* Field, const char* Text) {
    QLineEdit* e = Edit(Field);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, QLatin1String(Text));
}

// Presses Return on the given row and returns the details window, or null when none opened.
TRowDetailsWnd* DetailsTest::OpenByEnter(int Row) {
    Grid().setFocus();
    Grid().setCurrentIndex(Grid().model()->index(Row, 0));
    QTest::keyClick(&Grid(), Qt::Key_Return);
    TRowDetailsWnd* w = Probe().Details();
    // The window is activated, so that its keys work at once. (The window
    // counts as active already while its owner is, so ask the application.)
    if (w && !QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }))
        qWarning("the details window was not activated");
    return w;
}

// ---- Tooltip ------------------------------------------------------------------------

void DetailsTest::tooltipIsTheRowsParagraph_data() {
    // Row 0 uses Typical and row 1 uses Child.
    QTest::addColumn<int>("which");
    QTest::newRow("typical adult, one row") << 0;
    QTest::newRow("child, four rows") << 1;
}

void DetailsTest::tooltipIsTheRowsParagraph() {
    QFETCH(int, which);
    const TCase c = which == 0 ? Typical : Child;
    Type(c);
    const std::vector<TExpected> rows = ExpectedRows(InputOf(c), Sep());
    // The grid has exactly as many rows as EvaluateNorms gives, and every column of a row carries
    // that row's paragraph as its tooltip.
    QCOMPARE(Grid().model()->rowCount(), static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int col = 0; col < Grid().model()->columnCount(); ++col) {
            const QString tip = Grid().model()->index(r, col).data(Qt::ToolTipRole).toString();
            // The tooltip is HTML; its plain text must equal the plain paragraph.
            QCOMPARE(QTextDocumentFragment::fromHtml(tip).toPlainText(), rows[r].Text);
        }
    }
    // The paragraph knows the measured value: another value, another text.
    const QString before = Grid().model()->index(0, 0).data(Qt::ToolTipRole).toString();
    // Backspace drops the value's last digit: "20" becomes "2" and "12" becomes "1", which is why
    // other.Value is set to match.
    QTest::keyClick(Edit("ParEdit"), Qt::Key_Backspace);
    TCase other = c;
    other.Value = which == 0 ? "2" : "1";
    // The tooltip is read right after the key without waiting, so the grid must already show the
    // new pass.
    const QString after = Grid().model()->index(0, 0).data(Qt::ToolTipRole).toString();
    QVERIFY(after != before);
    QCOMPARE(QTextDocumentFragment::fromHtml(after).toPlainText(),
             ExpectedRows(InputOf(other), Sep())[0].Text);
}

// ---- Opening ------------------------------------------------------------------------

void DetailsTest::detailsOpen_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("keypad Enter") << "keypad";
    QTest::newRow("double click") << "double click";
    QTest::newRow("context menu by mouse") << "menu mouse";
    QTest::newRow("context menu by keyboard") << "menu keyboard";
}

void DetailsTest::detailsOpen() {
    QFETCH(QString, how);
    Type(Child);
    const std::vector<TExpected> rows = ExpectedRows(InputOf(Child), Sep());
    // Row 2 of Child's four rows is chosen, so each way of opening must also move the current row
    // away from 0, as checked further down.
    QCOMPARE(rows.size(), 4u);
    const int row = 2; // not the current row before the action
    QCOMPARE(Grid().currentIndex().row(), 0);
    QVERIFY(!Probe().Details());
    // The centre of a cell in column 1 is the point for the double click and the mouse menu.
    const QRect cell = Grid().visualRect(Grid().model()->index(row, 1));
    if (how == "enter" || how == "keypad") {
        Grid().setFocus();
        Grid().setCurrentIndex(Grid().model()->index(row, 0));
        // Keypad Enter arrives as Key_Enter with KeypadModifier; both keys must open the window.
        QTest::keyClick(&Grid(), how == "enter" ? Qt::Key_Return : Qt::Key_Enter,
                        how == "enter" ? Qt::NoModifier : Qt::KeypadModifier);
    } else if (how == "double click") {
        QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        const bool mouse = how == "menu mouse";
        // The keyboard menu applies to the current row, so that row is set first. The mouse menu
        // is sent to the viewport at the cell, the keyboard one to the view itself.
        if (!mouse) {
            Grid().setFocus();
            Grid().setCurrentIndex(Grid().model()->index(row, 0));
        }
        QContextMenuEvent e(mouse ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard,
                            cell.center(), Grid().viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(mouse ? Grid().viewport() : static_cast<QWidget*>(&Grid()), &e);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* details = nullptr;
        // The item is found by its text. It must also be the menu's default, and the window must
        // stay closed until it is triggered.
        for (QAction* a : menu->actions())
            if (a->text() == TNormGridView::DetailsActionText())
                details = a;
        QVERIFY(details);
        QCOMPARE(menu->defaultAction(), details);
        QVERIFY(!Probe().Details()); // only the item opens it
        details->trigger();
        menu->close();
    }
    TRowDetailsWnd* w = Probe().Details();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Activation arrives asynchronously, so QTRY waits for it.
    QTRY_COMPARE(QApplication::activeWindow(), w);
    // The keyboard starts on the save button.
    QCOMPARE(QApplication::focusWidget(), w->findChild<QWidget*>("DetailsSave"));
    QVERIFY(w->isWindow());
    QVERIFY(!w->isModal());
    QCOMPARE(Grid().currentIndex().row(), row);
    QCOMPARE(w->Details().Title, rows[row].Title);
    QCOMPARE(w->Details().Text, rows[row].Text);
    QCOMPARE(w->findChild<QLabel*>("DetailsText")->text(), rows[row].Text);
    // The values at Z = -3 ... +3 under the paragraph: M + Z SD, "#0.00".
    auto* atZ = w->findChild<QWidget*>("DetailsValuesAtZ");
    QVERIFY(atZ);
    QVERIFY(rows[row].SD > 0);
    QVERIFY(atZ->isVisible());
    QVERIFY(!w->findChild<QLabel*>("DetailsValuesAtZReason")->isVisible());
    QStringList shown;
    for (QLabel* l : atZ->findChildren<QLabel*>())
        shown << l->text();
    for (int z = -3; z <= 3; ++z)
        QVERIFY2(shown.contains(
                     QString::fromStdString(FormatFixed2(rows[row].M + z * rows[row].SD, Sep()))),
                 qPrintable(shown.join(QLatin1Char('|'))));
    // Negative Z labels use the minus sign U+2212, not the hyphen, and positive ones carry a plus
    // sign.
    QVERIFY(shown.contains(QStringLiteral("\u22123")) && shown.contains(QStringLiteral("+3")));
    // The chart is the one present/ renders for this row, and it draws.
    QVERIFY(!w->Details().Svg.isEmpty());
    QVERIFY(QSvgRenderer(w->Details().Svg).isValid());
    QVERIFY(w->findChild<TChartView*>("DetailsChart")->isVisible());
    // Named for assistive technology.
    for (const char* name : {"DetailsChart", "DetailsSave", "DetailsClose", "DetailsText"})
        QVERIFY2(!w->findChild<QWidget*>(name)->accessibleName().isEmpty(), name);
}

// Every control of the details window that takes the focus looks different
// with it, the paragraph too.
void DetailsTest::everyControlShowsItsFocus() {
    // Row 1 of Child's four rows is opened.
    Type(Child);
    TRowDetailsWnd* w = OpenByEnter(1);
    QVERIFY(w);
    QStringList plain;
    int checked = 0;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // Controls that take focus only by click, and hidden ones, are skipped.
        if (!(c->focusPolicy() & Qt::TabFocus) || !c->isVisibleTo(w))
            continue;
        // Focus is first moved to some other control, the Close button or the paragraph when the
        // control is Close itself, so the before-picture shows the control without focus.
        QWidget* away = c == w->findChild<QWidget*>("DetailsClose")
                            ? w->findChild<QWidget*>("DetailsText")
                            : w->findChild<QWidget*>("DetailsClose");
        away->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(away->hasFocus());
        const QImage before = c->grab().toImage();
        c->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(c->hasFocus());
        // An unchanged picture means the focus is not visible on this control.
        if (c->grab().toImage() == before)
            plain << c->objectName();
        ++checked;
    }
    // At least three controls must be checked, so an empty loop cannot pass.
    QVERIFY(checked >= 3);
    QVERIFY2(plain.isEmpty(), qPrintable("no focus shown: " + plain.join(' ')));
}

void DetailsTest::oneWindowThatEscapeCloses() {
    Type(Child);
    TRowDetailsWnd* w = OpenByEnter(1);
    QVERIFY(w);
    // Escape in the details window closes it and leaves the program running.
    QCOMPARE(QApplication::activeWindow(), w);
    QTest::keyClick(w, Qt::Key_Escape);
    QTRY_VERIFY(!w->isVisible());
    QVERIFY(Dlg->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), Dlg.get());
    // Opening again, also twice, reuses the one window.
    QCOMPARE(OpenByEnter(3), w);
    QCOMPARE(OpenByEnter(0), w);
    QCOMPARE(Dlg->findChildren<TRowDetailsWnd*>().size(), 1);
    QVERIFY(w->isVisible());
    // The last open was row 0, so the window shows row 0's paragraph.
    QCOMPARE(w->Details().Text, ExpectedRows(InputOf(Child), Sep())[0].Text);
}

namespace {

// The style's view of a menu item, as the menu paints it. The protected
// initStyleOption is reached through a pointer to QMenu's member, so that the
// menu is never taken for an object of another type.
class TMenuPeek : public QMenu {
public:
    // The rect is set to the action's geometry, the item's area in the menu, which the width check
    // below compares.
    static QStyleOptionMenuItem Option(QMenu* Menu, QAction* Action) {
        QStyleOptionMenuItem option;
        constexpr auto init = &TMenuPeek::initStyleOption;
        (Menu->*init)(&option, Action);
        option.rect = Menu->actionGeometry(Action);
        return option;
    }
};

} // namespace

void DetailsTest::contextMenuShowsTheItemWhole() {
    // The item names its key, and the menu is wide enough for the item in the
    // bold of the default item and its key: nothing elided.
    Type(Child);
    Grid().setFocus();
    Grid().setCurrentIndex(Grid().model()->index(1, 0));
    // A keyboard menu event without positions, so the view must place the menu itself.
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(&Grid(), &e);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* details = menu->defaultAction();
    QVERIFY(details);
    QCOMPARE(details->text(), QStringLiteral("Details of this row\u2026"));
    // The shortcut's native text must read "Enter".
    QCOMPARE(details->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Enter"));
    const QStyleOptionMenuItem option = TMenuPeek::Option(menu, details);
    QFont bold = option.font;
    bold.setBold(true);
    const int label = QFontMetrics(bold).horizontalAdvance(details->text());
    // The same item drawn in the normal font gets the width of a plain menu;
    // the bold label needs the difference more.
    QMenu plain;
    plain.setFont(menu->font());
    QAction* same = plain.addAction(details->text());
    same->setShortcut(details->shortcut());
    const int normal = QFontMetrics(option.font).horizontalAdvance(details->text());
    // The width the item needs is that of a plain menu's item in the normal font, plus the extra
    // width of the bold label. For example, labels of 120 and 130 px and a plain item 200 px wide
    // require at least 210 px.
    const int needed = plain.actionGeometry(same).width() + (label - normal);
    QVERIFY2(
        option.rect.width() >= needed,
        qPrintable(QStringLiteral("item %1 wide, %2 needed").arg(option.rect.width()).arg(needed)));
    menu->close();
}

void DetailsTest::detailsFitTheScreen() {
    // The offscreen screen (800 x 600) is smaller than the details would like
    // beside the dialog: they are moved and shrunk onto it, the chart drawn smaller.
    Type(Child);
    TRowDetailsWnd* w = OpenByEnter(1);
    QVERIFY(w);
    // The screen's usable area, excluding any reserved parts.
    const QRect room = w->screen()->availableGeometry();
    QVERIFY2(room.contains(w->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                            .arg(w->frameGeometry().x())
                            .arg(w->frameGeometry().y())
                            .arg(w->frameGeometry().width())
                            .arg(w->frameGeometry().height())
                            .arg(room.width())
                            .arg(room.height())));
    for (const char* name : {"DetailsSave", "DetailsClose", "DetailsChart"}) {
        auto* part = w->findChild<QWidget*>(name);
        QVERIFY(part && part->isVisible());
        // Each part, mapped into the window's coordinates, must lie whole inside the window.
        QVERIFY2(w->rect().contains(QRect(part->mapTo(w, QPoint(0, 0)), part->size())), name);
    }
}

// ---- Following ------------------------------------------------------------------------

void DetailsTest::detailsFollowTheInputs() {
    Type(Typical);
    TRowDetailsWnd* w = OpenByEnter(0);
    QVERIFY(w);
    const QString capps = QStringLiteral("S.B.Capps et al., 2000");
    QCOMPARE(w->Details().Title, capps);
    // The typical case's window as a picture, where one is asked for.
    const QByteArray pictures = qgetenv("NORMVALS_UI_PICTURES");
    if (!pictures.isEmpty()) {
        QVERIFY(QDir().mkpath(QString::fromLocal8Bit(pictures)));
        QVERIFY(w->grab().save(QDir(QString::fromLocal8Bit(pictures)).filePath("details.png")));
    }
    // The chart at value 20 is kept, so the end of the test can check that changing the value
    // redrew it.
    const QByteArray chartAt20 = w->Details().Svg;

    // One change to the inputs and the full input after it, from which the expected rows are
    // computed.
    struct TStep {
        const char* What;
        const char* Field; // nullptr: the parameter list
        const char* Text;  // or the parameter index
        TCase Now;
        bool Row; // the details show a row (else they say there is none)
    };
    // clang-format off
    const TStep steps[] = {
        {"value 25: another percentile", "ParEdit", "25",  {"45", "175", "80",  "25", 0}, true},
        {"weight 150: no Capps row",     "WkgEdit", "150", {"45", "175", "150", "25", 0}, false},
        {"weight 80 again: back",        "WkgEdit", "80",  {"45", "175", "80",  "25", 0}, true},
        {"pulmonary valve: a new row",   nullptr,   "1",   {"45", "175", "80",  "25", 1}, true},
        {"mitral valve: no row at all",  nullptr,   "2",   {"45", "175", "80",  "25", 2}, false},
        {"aortic valve again",           nullptr,   "0",   {"45", "175", "80",  "25", 0}, true},
    };
    // clang-format on
    QString previous = w->Details().Text;
    // After each step the window stays open and its paragraph changes. It then shows either the
    // current row's details or the no-row state.
    for (const TStep& s : steps) {
        const QByteArray trace = s.What;
        if (s.Field)
            Retype(s.Field, s.Text);
        else
            Probe().Control<QComboBox>("NormChb")->setCurrentIndex(
                QString::fromLatin1(s.Text).toInt());
        const std::vector<TExpected> rows = ExpectedRows(InputOf(s.Now), Sep());
        QVERIFY2(w->isVisible(), trace);
        QVERIFY2(w->Details().Text != previous, trace);
        if (s.Row) {
            QVERIFY2(!rows.empty(), trace);
            // The window follows whichever row is current, so that index picks the expected row.
            const int row = Grid().currentIndex().row();
            QVERIFY2(row >= 0, trace);
            QCOMPARE(w->Details().Title, rows[static_cast<std::size_t>(row)].Title);
            QCOMPARE(w->Details().Text, rows[static_cast<std::size_t>(row)].Text);
            QVERIFY2(QSvgRenderer(w->Details().Svg).isValid(), trace);
            QVERIFY2(w->findChild<QPushButton*>("DetailsSave")->isEnabled(), trace);
        } else {
            // With no row: a "No row" text, no SVG, the chart hidden and saving disabled.
            QVERIFY2(w->Details().Text.startsWith(QStringLiteral("No row")), trace);
            QVERIFY2(w->Details().Svg.isEmpty(), trace);
            QVERIFY2(!w->findChild<TChartView*>("DetailsChart")->isVisible(), trace);
            QVERIFY2(!w->findChild<QPushButton*>("DetailsSave")->isEnabled(), trace);
        }
        previous = w->Details().Text;
    }
    // The value moved the patient's point: the chart at 25 is not the one at 20.
    QCOMPARE(w->Details().Title, capps);
    QVERIFY(w->Details().Svg != chartAt20);
}

void DetailsTest::detailsFollowTheCurrentRow() {
    Type(Child);
    const std::vector<TExpected> rows = ExpectedRows(InputOf(Child), Sep());
    TRowDetailsWnd* w = OpenByEnter(2);
    QVERIFY(w);
    // Moving the current row while the window is open updates it at once.
    Grid().setCurrentIndex(Grid().model()->index(3, 0));
    QCOMPARE(w->Details().Text, rows[3].Text);
    // A pass keeps the current row and the details on their dataset.
    Retype("ParEdit", "13");
    // Retyping the value recomputes the rows but keeps row 3 current.
    QCOMPARE(Grid().currentIndex().row(), 3);
    TCase c = Child;
    c.Value = "13";
    QCOMPARE(w->Details().Text, ExpectedRows(InputOf(c), Sep())[3].Text);
    // Closed, the window no longer follows.
    w->close();
    Grid().setCurrentIndex(Grid().model()->index(1, 0));
    QCOMPARE(w->Details().Text, ExpectedRows(InputOf(c), Sep())[3].Text);
}

// ---- Saving ---------------------------------------------------------------------------

void DetailsTest::saveChart_data() {
    // A known ending decides the format whatever was chosen; with no ending, the chosen format's
    // ending is added. The last row overwrites the old.svg written beforehand.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("png");
    QTest::newRow("svg") << "chart.svg" << int(TChartFormat::Png) << "chart.svg" << false;
    QTest::newRow("png") << "chart.png" << int(TChartFormat::Svg) << "chart.png" << true;
    QTest::newRow("no ending, PNG chosen")
        << "chart" << int(TChartFormat::Png) << "chart.png" << true;
    QTest::newRow("replaces a file") << "old.svg" << int(TChartFormat::Svg) << "old.svg" << false;
}

void DetailsTest::saveChart() {
    QFETCH(QString, name);
    QFETCH(int, chosen);
    QFETCH(QString, written);
    QFETCH(bool, png);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QFile old(dir.filePath("old.svg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        QVERIFY(old.write("not a chart") > 0);
    }
    Type(Typical);
    TRowDetailsWnd* w = OpenByEnter(0);
    QVERIFY(w);
    QString suggested;
    // Replaces the file dialog with a function that records the suggested name and returns the
    // case's target.
    w->SetChooseFile([&](QWidget*, const QString& Suggested) -> std::optional<TChartTarget> {
        suggested = Suggested;
        return ChartTargetOf(dir.filePath(name), static_cast<TChartFormat>(chosen));
    });
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!w->Status().isEmpty()); // the shortcut clicks after a moment
    QVERIFY(QFileInfo(suggested).fileName().endsWith(QStringLiteral(".svg")));
    // The suggested name is derived from the row's title and ends in .svg.
    QVERIFY(QFileInfo(suggested).fileName().startsWith(QStringLiteral("S-B-Capps")));
    const QString path = dir.filePath(written);
    QVERIFY2(w->Status().startsWith(QStringLiteral("Saved")), qPrintable(w->Status()));
    QVERIFY(w->Status().contains(QDir::toNativeSeparators(path)));
    if (png) {
        const QImage image(path, "PNG");
        QVERIFY(!image.isNull());
        // The PNG is rendered at twice the SVG's default size.
        QCOMPARE(image.size(), QSvgRenderer(w->Details().Svg).defaultSize() * 2);
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The SVG file holds exactly the window's SVG bytes.
        QCOMPARE(bytes, w->Details().Svg);
        QVERIFY(QSvgRenderer(bytes).isValid());
    }
    // Nothing else is left in the folder.
    QStringList expected{written};
    if (written != "old.svg")
        expected << "old.svg";
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void DetailsTest::failedSaveLeavesNoFile_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("unwritable folder") << "unwritable";
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("a folder in the file's place") << "taken";
}

void DetailsTest::failedSaveLeavesNoFile() {
    QFETCH(QString, where);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    QString checkDir = dir.path();
    if (where == "unwritable") {
        const QString locked = dir.filePath("locked");
        QVERIFY(QDir(dir.path()).mkdir("locked"));
        // The owner may read and enter the folder but not write in it.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        path = QDir(locked).filePath("chart.png");
        checkDir = locked;
        // The superuser writes through permissions; /proc takes no new file
        // from anyone.
        if (::geteuid() == 0) {
            path = QStringLiteral("/proc/normvals-chart.png");
            // /proc is not listed afterwards.
            checkDir.clear();
        }
    } else if (where == "missing") {
        path = dir.filePath("missing/chart.svg");
    } else {
        QVERIFY(QDir(dir.path()).mkdir("chart.svg"));
        path = dir.filePath("chart.svg");
    }
    Type(Typical);
    TRowDetailsWnd* w = OpenByEnter(0);
    QVERIFY(w);
    w->SetChooseFile([&](QWidget*, const QString&) -> std::optional<TChartTarget> {
        return ChartTargetOf(path, TChartFormat::Svg);
    });
    w->findChild<QPushButton*>("DetailsSave")->click();
    QVERIFY2(w->Status().startsWith(QStringLiteral("Not saved: ")), qPrintable(w->Status()));
    // The status must hold more than the prefix and the path, so it gives a reason as well.
    QVERIFY(w->Status().length() > QStringLiteral("Not saved: ").length() + path.length() + 2);
    QVERIFY(!QFileInfo(path).isFile());
    if (!checkDir.isEmpty()) {
        const QStringList left =
            QDir(checkDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // In the "taken" case, only the folder named chart.svg remains.
        QCOMPARE(left, where == "taken" ? QStringList{"chart.svg"} : QStringList{});
    }
    if (where == "taken")
        QVERIFY(QFileInfo(path).isDir());
    // Write permission is given back so that QTemporaryDir can remove the folder.
    if (where == "unwritable")
        QFile::setPermissions(dir.filePath("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void DetailsTest::chartTarget_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<int>("expectedFormat");
    const int svg = int(TChartFormat::Svg);
    const int png = int(TChartFormat::Png);
    // The ending counts in either case of letters. A dot in a folder's name is not an ending, and
    // an unknown ending is kept with the chosen one added after it.
    QTest::newRow("svg ending wins over PNG") << "/d/a.svg" << png << "/d/a.svg" << svg;
    QTest::newRow("PNG ending in capitals") << "/d/a.PNG" << svg << "/d/a.PNG" << png;
    QTest::newRow("no ending takes the choice") << "/d/a" << png << "/d/a.png" << png;
    QTest::newRow("another ending is kept") << "/d/a.txt" << svg << "/d/a.txt.svg" << svg;
    QTest::newRow("dotted folder, no ending") << "/d.png/a" << svg << "/d.png/a.svg" << svg;
}

void DetailsTest::chartTarget() {
    QFETCH(QString, path);
    QFETCH(int, chosen);
    QFETCH(QString, expectedPath);
    QFETCH(int, expectedFormat);
    const TChartTarget t = ChartTargetOf(path, static_cast<TChartFormat>(chosen));
    QCOMPARE(t.Path, expectedPath);
    QCOMPARE(int(t.Format), expectedFormat);
}

// Creates the application and runs each slot, with init before it and cleanup after.
QTEST_MAIN(DetailsTest)
#include "details_test.moc"
