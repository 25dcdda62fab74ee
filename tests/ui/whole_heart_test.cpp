// The whole-heart window driven from the dialog as a user drives it: opening
// it, typing values, the rows as the grid shows them, the live follow of the
// patient, the outside-limits mark, the export and the keep-or-clear question.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "chart/heart_charts.h"
#include "dialog_probe.h"
#include "docx_reader.h"
#include "present/columns.h"
#include "report/word_document.h"
#include "ui/norm_grid.h"
#include "ui/normal_values_dlg.h"
#include "ui/row_details_wnd.h"
#include "ui/whole_heart.h"
#include "ui/word_export.h"

using namespace normvals;

namespace {

// A temporary folder as TMPDIR for one test; the previous TMPDIR comes back
// when the test ends, also when a failed check returns early.
class TTemporaryTmpDir : public QTemporaryDir {
public:
    TTemporaryTmpDir() : Old(qgetenv("TMPDIR")), HadOld(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("TMPDIR", path().toLocal8Bit());
    }
    ~TTemporaryTmpDir() {
        if (HadOld)
            qputenv("TMPDIR", Old);
        else
            qunsetenv("TMPDIR");
    }
    TTemporaryTmpDir(const TTemporaryTmpDir&) = delete;
    TTemporaryTmpDir& operator=(const TTemporaryTmpDir&) = delete;

private:
    QByteArray Old;
    bool HadOld;
};

const QColor Pink(255, 232, 232);
const QColor LightBlue(205, 236, 255);

constexpr int AorticValve = 0;
constexpr int HeartMass = 4;
constexpr int LvWall = 5;
constexpr int Aorta = 7;
constexpr int PulmonaryArtery = 8;
// The measures (value fields) of a vessel's levels.
const int AortaAscending = CaseMeasureIndex(Aorta, TLevel::AscendingAorta);
const int AortaSubclavian = CaseMeasureIndex(Aorta, TLevel::AortaDistalSubclavian);
const int AortaDiaphragm = CaseMeasureIndex(Aorta, TLevel::AortaDiaphragm);
const int PulmonaryTrunk = CaseMeasureIndex(PulmonaryArtery, TLevel::PulmonaryTrunk);

// The measures of a parameter: itself, or each of its levels.
QList<int> MeasuresOf(int ParamIndex) {
    QList<int> m;
    for (std::size_t i = 0; i < CaseMeasures().size(); ++i)
        if (CaseMeasures()[i].ParamIndex == ParamIndex)
            m << static_cast<int>(i);
    return m;
}

} // namespace

class WholeHeartTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensByButtonAndShortcut();
    void buttonSitsRightOfTheLegend();
    void typingGoesThroughTheKeystrokeFilter();
    void enterMovesToTheNextParameter();
    void rowsAreTheDialogsRows_data();
    void rowsAreTheDialogsRows();
    void rowsAreColouredByKind();
    void followsThePatientLive();
    void outsideLimitsMark_data();
    void outsideLimitsMark();
    void exportWritesTheCaseDocument();
    void keepOrClearWhenThePatientChanges_data();
    void keepOrClearWhenThePatientChanges();
    void closingKeepsTheValues();
    void keysAfterTheQuestionGoToTheFieldBeingEdited();
    void caseFieldsBehaveLikeFields();
    void everyControlShowsItsFocusAndHasAName();
    void marksBelongToTheirFields();
    void exportByKeyboardFromAValueField();
    void caseNumberAndExaminerGoToTheDocument();
    void hostileCaseNumberOrExaminerIsRefused_data();
    void hostileCaseNumberOrExaminerIsRefused();
    void zScoresBeyondTwoAreBold();
    void bothWindowsFitTheirGridsByTheColumnTable();
    void aGridOfAnotherColumnTable();
    void exportWithoutAProgramOffersSaveAs_data();
    void exportWithoutAProgramOffersSaveAs();
    void templatesOfEndedRunsGoAtTheNextStart();
    void fitsTheScreen();
    void commandsByKeyboardFromEveryField_data();
    void commandsByKeyboardFromEveryField();
    void levelsAreMeasuredApart();
    void levelCaseIsTheCommandLinesCase();
    void profileFollowsEveryKeystroke();
    void datasetsComparedFollowTheDialog();

private:
    // A desktop whose xdg-mime names DefaultApp (none when empty) as the
    // program for every type and logs the types it was asked about.
    QTemporaryDir FakeDesktop;
    void SetDesktopProgram(const QByteArray& DefaultApp);
    QStringList AskedTypes() const;
    static QList<int> Sections(const TNormGridView& Grid);
    std::unique_ptr<TNormalValuesDlg> Dlg;
    TWholeHeartWindow* Win = nullptr;
    int Asks = 0;                               // how often the patient-changed question came up
    const TWholeHeartWindow* Counted = nullptr; // whose questions Asks counts
    // Answers the question by a click on Keep or Clear; it must be waiting.
    void Answer(bool Clear);

    QString S(QString Text) const; // '#' stands for the decimal separator
    QLineEdit* Edit(const char* Name) const { return Dlg->findChild<QLineEdit*>(Name); }
    void Type(QWidget* Target, const QString& Keys);
    void TypeTypical(); // 45 years, M, 175 cm, 80 kg
    void Open();
    // The documents the whole-heart window opens from now on, recorded
    // instead of opened.
    const QList<QUrl>& RecordOpened();
    QList<QUrl> Opened;
    QStringList Texts(const TNormGridModel& Model, int Row) const;
};

void WholeHeartTest::initTestCase() {
    QVERIFY(FakeDesktop.isValid());
    QFile script(FakeDesktop.filePath("xdg-mime"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "[ \"$1\" = query ] && [ \"$2\" = default ] || exit 2\n"
                 "printf '%s\\n' \"$3\" >> \"$NORMVALS_TEST_MIME_LOG\"\n"
                 "[ -z \"$NORMVALS_TEST_DEFAULT_APP\" ] || echo \"$NORMVALS_TEST_DEFAULT_APP\"\n");
    QVERIFY(script.flush());
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner));
    qputenv("PATH", FakeDesktop.path().toLocal8Bit() + ":" + qgetenv("PATH"));
    qputenv("NORMVALS_TEST_MIME_LOG", FakeDesktop.filePath("asked").toLocal8Bit());
    // The program's desktop entry is installed.
    QVERIFY(QDir().mkpath(FakeDesktop.filePath("share/applications")));
    QFile entry(FakeDesktop.filePath("share/applications/writer.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Writer\nExec=true %U\n");
    QVERIFY(entry.flush());
    qputenv("XDG_DATA_HOME", FakeDesktop.filePath("share").toLocal8Bit());
}

void WholeHeartTest::SetDesktopProgram(const QByteArray& DefaultApp) {
    qputenv("NORMVALS_TEST_DEFAULT_APP", DefaultApp);
    QFile::remove(FakeDesktop.filePath("asked"));
}

QStringList WholeHeartTest::AskedTypes() const {
    QFile log(FakeDesktop.filePath("asked"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
}

void WholeHeartTest::init() {
    SetDesktopProgram("writer.desktop");
    Dlg = std::make_unique<TNormalValuesDlg>();
    Dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
    Asks = 0;
    Win = nullptr;
    Counted = nullptr;
}

void WholeHeartTest::cleanup() {
    Dlg.reset();
}

void WholeHeartTest::exportWithoutAProgramOffersSaveAs_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QByteArray>("program"); // what the desktop names
    QTest::addColumn<QString>("said");
    const QString none = "No program on this desktop opens Word templates";
    const QString gone = "The desktop names gone.desktop as the program for Word templates";
    QTest::newRow("Save document as") << true << QByteArray() << none;
    QTest::newRow("Cancel") << false << QByteArray() << none;
    QTest::newRow("not installed: Save document as") << true << QByteArray("gone.desktop") << gone;
    QTest::newRow("not installed: Cancel") << false << QByteArray("gone.desktop") << gone;
}

void WholeHeartTest::exportWithoutAProgramOffersSaveAs() {
    QFETCH(bool, save);
    QFETCH(QByteArray, program);
    QFETCH(QString, said);
    TTemporaryTmpDir tmp;
    QVERIFY(tmp.isValid());
    SetDesktopProgram(program);
    TypeTypical();
    Open();
    const QList<QUrl>& opened = RecordOpened();
    const QString kept = tmp.filePath("kept.docx");
    Win->SetDocumentPathAsker([&](QWidget*) { return kept; });
    // The exported file's fate is said where the export is offered.
    QVERIFY2(Win->ExportButton()->toolTip().contains("removed when this program closes"),
             qPrintable(Win->ExportButton()->toolTip()));
    QVERIFY(TDialogProbe(*Dlg).Control<QWidget>("WordBut")->toolTip().contains(
        "removed when this program closes"));
    QVERIFY(QTest::qWaitForWindowActive(Win));
    QLineEdit* field = Win->ValueField(HeartMass);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    Type(field, "420");
    QString shown;
    QStringList buttons;
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        QAbstractButton* pick = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            buttons << b->text();
            if (b->text() == (save ? QStringLiteral("Save document as\u2026")
                                   : box->button(QMessageBox::Cancel)->text()))
                pick = b;
        }
        if (pick)
            pick->click();
        else
            box->reject();
    });
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    QVERIFY2(shown.startsWith(said), qPrintable(shown));
    QVERIFY2(buttons.contains(QStringLiteral("Save document as\u2026")),
             qPrintable(buttons.join('|')));
    QVERIFY(opened.isEmpty()); // nothing handed to a program that does not exist
    QCOMPARE(
        AskedTypes(),
        QStringList{"application/vnd.openxmlformats-officedocument.wordprocessingml.template"});
    // No template left in the temporary folder.
    const QDir exports(tmp.path() + "/normvals-" + QString::number(getuid()));
    QVERIFY2(exports.entryList({"*.dotx*"}, QDir::Files | QDir::Hidden).isEmpty(),
             qPrintable(exports.entryList().join(' ')));
    QCOMPARE(QFileInfo::exists(kept), save);
    if (save) {
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        test::TDocx d;
        QString error;
        QVERIFY2(test::ReadDocx(f.readAll(), d, error), qPrintable(error));
        QCOMPARE(d.Tables, 1);
    }
}

void WholeHeartTest::templatesOfEndedRunsGoAtTheNextStart() {
    TTemporaryTmpDir tmp;
    QVERIFY(tmp.isValid());
    TypeTypical();
    Open();
    const QList<QUrl>& opened = RecordOpened();
    Type(Win->ValueField(HeartMass), "420");
    Win->Export();
    QCOMPARE(opened.size(), 1);
    const QString mine = opened[0].toLocalFile();
    // Named by this run's token, which its lock file in runs/ carries.
    const QRegularExpressionMatch own =
        QRegularExpression("^normvals-r([0-9a-f]{16})-").match(QFileInfo(mine).fileName());
    QVERIFY2(own.hasMatch(), qPrintable(mine));
    const QDir exports(QFileInfo(mine).absolutePath());
    QVERIFY(QFileInfo(exports.filePath("runs/" + own.captured(1) + ".lock")).isFile());
    auto touch = [&](const QString& Name) {
        QFile f(exports.filePath(Name));
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1 && f.flush();
    };
    // An ended run (its lock file left, nobody holds it), a run killed before
    // its lock file could go (none), a running one (its lock held) and a file
    // not named by a run.
    const QString ended = "normvals-r00000000000000aa-20260101-000000-1.dotx";
    const QString killed = "normvals-r00000000000000bb-20260101-000000-1.dotx";
    const QString running = "normvals-r00000000000000cc-20260101-000000-2.dotx";
    const QString other = "normvals-20260101-000000-0badcafe.dotx";
    for (const QString& name :
         {ended, killed, running, other, QStringLiteral("runs/00000000000000aa.lock"),
          QStringLiteral("runs/00000000000000cc.lock"),
          QStringLiteral("runs/00000000000000dd.lock")})
        QVERIFY(touch(name));
    const int held =
        ::open(QFile::encodeName(exports.filePath("runs/00000000000000cc.lock")).constData(),
               O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    QCOMPARE(RemoveTemplatesOfEndedRuns(), 2);
    ::close(held);
    QStringList left = exports.entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList kept = {QFileInfo(mine).fileName(), running, other}; // other: left to the age rule
    kept.sort();
    QCOMPARE(left, kept);
    // The running runs' lock files: the held one and this run's own; the ended
    // runs' lock files are gone.
    const QStringList locks = QDir(exports.filePath("runs")).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(locks.size(), 2);
    QVERIFY2(locks.contains("00000000000000cc.lock") && !locks.contains("00000000000000aa.lock") &&
                 !locks.contains("00000000000000dd.lock"),
             qPrintable(locks.join(' ')));
}

void WholeHeartTest::commandsByKeyboardFromEveryField_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("case number") << "CaseIdEdit";
    QTest::newRow("examiner") << "ExaminerEdit";
    QTest::newRow("first value") << "ValueEdit0";
    QTest::newRow("last value") << QStringLiteral("ValueEdit%1").arg(CaseMeasures().size() - 1);
}

void WholeHeartTest::commandsByKeyboardFromEveryField() {
    QFETCH(QString, focus);
    TypeTypical();
    Open();
    int opened = 0;
    int asked = 0;
    Win->SetOpener([&](const QUrl&) {
        ++opened;
        return true;
    });
    Win->SetDocumentPathAsker([&](QWidget*) {
        ++asked;
        return QString();
    });
    TTemporaryTmpDir tmp;
    QVERIFY(tmp.isValid());
    Win->ValueField(HeartMass)->setText(QStringLiteral("420"));
    QVERIFY(QTest::qWaitForWindowActive(Win));
    auto* field = Win->findChild<QLineEdit*>(focus);
    QVERIFY(field);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    const QString before = field->text();
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(opened, 1);
    QTRY_COMPARE(asked, 1);
    QCOMPARE(field->text(), before);
    QVERIFY(Win->SaveAsButton()->toolTip().contains("Ctrl+S"));
    auto* closeBut = Win->findChild<QPushButton*>("CloseBut");
    QVERIFY(closeBut && closeBut->toolTip().contains("(Esc)"));
    QTest::keyClick(field, Qt::Key_Escape);
    QTRY_VERIFY(!Win->isVisible());
    QCOMPARE(Win->ValueField(HeartMass)->text(), QStringLiteral("420")); // kept
}

void WholeHeartTest::fitsTheScreen() {
    // The offscreen screen (800 x 600) is lower than the window would like, as
    // 1280 x 1024 at 150 % is: the window fits it and its parameters scroll,
    // the buttons in sight.
    Open();
    QVERIFY(QTest::qWaitForWindowExposed(Win));
    const QRect room = Win->screen()->availableGeometry();
    const QRect outer = Win->frameGeometry();
    QVERIFY2(room.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                  .arg(outer.x())
                                                  .arg(outer.y())
                                                  .arg(outer.width())
                                                  .arg(outer.height())
                                                  .arg(room.width())
                                                  .arg(room.height())));
    for (QWidget* button :
         {static_cast<QWidget*>(Win->ExportButton()), static_cast<QWidget*>(Win->SaveAsButton())})
        QVERIFY(Win->rect().contains(QRect(button->mapTo(Win, QPoint(0, 0)), button->size())));
    auto* area = Win->findChild<QScrollArea*>();
    QVERIFY(area);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    // The last parameter's field is reached by scrolling.
    QLineEdit* last = Win->ValueField(Win->MeasureCount() - 1);
    last->setFocus();
    QTRY_VERIFY(area->viewport()->rect().contains(
        QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size())));
}

QString WholeHeartTest::S(QString Text) const {
    return Text.replace(QLatin1Char('#'), QChar::fromLatin1(TDialogProbe(*Dlg).DecimalSeparator()));
}

void WholeHeartTest::Type(QWidget* Target, const QString& Keys) {
    for (const QChar c : Keys) {
        if (c == u'\b')
            QTest::keyClick(Target, Qt::Key_Backspace);
        else if (c == u'\r')
            QTest::keyClick(Target, Qt::Key_Return);
        else
            QTest::keyClick(Target, c.toLatin1());
    }
}

void WholeHeartTest::TypeTypical() {
    Type(Edit("AgyEdit"), "45");
    Type(Edit("LsmEdit"), "175");
    Type(Edit("WkgEdit"), "80");
}

void WholeHeartTest::Answer(bool Clear) {
    QVERIFY(Win->QuestionPending());
    QVERIFY(Win->QuestionBar()->isVisibleTo(Win));
    QTest::mouseClick(Clear ? Win->ClearButton() : Win->KeepButton(), Qt::LeftButton);
    QVERIFY(!Win->QuestionPending());
    QVERIFY(!Win->QuestionBar()->isVisibleTo(Win));
}

// Opens the window by its button; the questions it asks are counted.
const QList<QUrl>& WholeHeartTest::RecordOpened() {
    Opened.clear();
    Win->SetOpener([this](const QUrl& Url) {
        Opened << Url;
        return true;
    });
    return Opened;
}

void WholeHeartTest::Open() {
    auto* button = Dlg->findChild<QPushButton*>("HeartBut");
    QVERIFY(button);
    button->click();
    Win = Dlg->findChild<TWholeHeartWindow*>();
    QVERIFY(Win);
    QVERIFY(Win->isVisible());
    if (Win != Counted) {
        connect(Win, &TWholeHeartWindow::QuestionAsked, this, [this] { ++Asks; });
        Counted = Win;
    }
}

QStringList WholeHeartTest::Texts(const TNormGridModel& Model, int Row) const {
    QStringList texts;
    for (int c = 0; c < Model.columnCount(); ++c)
        texts << Model.CellText({c, Row});
    return texts;
}

void WholeHeartTest::opensByButtonAndShortcut() {
    QVERIFY(!Dlg->findChild<TWholeHeartWindow*>()); // made when first opened
    Open();
    QCOMPARE(Win->windowTitle(), QStringLiteral("Whole heart"));
    QVERIFY(Win->isWindow());
    Win->close();
    QVERIFY(!Win->isVisible());
    Dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
    QTest::keyClick(Dlg.get(), Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(Win->isVisible());
    QCOMPARE(Dlg->findChildren<TWholeHeartWindow*>().size(), 1); // the same window again
}

void WholeHeartTest::buttonSitsRightOfTheLegend() {
    auto* button = Dlg->findChild<QPushButton*>("HeartBut");
    QVERIFY(button);
    const QRect legend = Dlg->findChild<QLabel*>("Label13")->geometry();
    const QRect grid = Dlg->findChild<QWidget*>("NormGrid")->geometry();
    QVERIFY(button->geometry().left() > legend.right());
    QVERIFY(button->geometry().top() > grid.bottom());
    QVERIFY(Dlg->rect().contains(button->geometry()));
    QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width());
    QCOMPARE(button->focusPolicy(), Qt::NoFocus); // the tab order stays as designed
    QVERIFY(button->toolTip().contains(QStringLiteral("Ctrl+H"))); // its command, by key
}

void WholeHeartTest::typingGoesThroughTheKeystrokeFilter() {
    TypeTypical();
    Open();
    QLineEdit* f = Win->ValueField(AorticValve);
    // "," and "." give the separator once; letters, signs and blanks nothing.
    Type(f, "2a0,-5. ");
    QCOMPARE(f->text(), S("20#5"));
    Type(f, "\b\b\b");
    QCOMPARE(f->text(), QStringLiteral("2"));
    Type(f, "0");
    // The rows follow each keystroke: Capps with Z and %.
    QCOMPARE(Win->Model(AorticValve).RowCount(), 1);
    QCOMPARE(Texts(Win->Model(AorticValve), 0),
             (QStringList{"S.B.Capps et al., 2000", S("22#60 \u00b1 1#70"), S("-1#53"), S("88#50"),
                          QString()}));
}

void WholeHeartTest::enterMovesToTheNextParameter() {
    Open();
    Win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Win));
    const int count = Win->MeasureCount();
    for (int p = 0; p < count; ++p) {
        Win->ValueField(p)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Win->ValueField(p)));
        Type(Win->ValueField(p), "1\r");
        // The Enter character reaches no field; the next field (a parameter's
        // or a level's), round to the first, has the focus.
        QCOMPARE(Win->ValueField(p)->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(Win->ValueField((p + 1) % count)));
    }
}

void WholeHeartTest::rowsAreTheDialogsRows_data() {
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("height"); // typed after the typical 175: a child's size when "x"
    // clang-format off
    QTest::newRow("aortic valve")           << AorticValve << "20"    << false << "";
    QTest::newRow("aortic valve, fixed")    << AorticValve << "20"    << true  << "";
    QTest::newRow("heart mass")             << HeartMass   << "420"   << false << "";
    QTest::newRow("left ventricular wall")  << LvWall      << "17#5"  << false << "";
    QTest::newRow("aorta, no value")        << Aorta       << ""      << false << "";
    QTest::newRow("child, aorta")           << Aorta       << "12"    << false << "x";
    QTest::newRow("child, pulmonary artery") << PulmonaryArtery << "9" << true << "x";
    // clang-format on
}

// Each parameter's rows are the dialog's rows for that parameter and value:
// the same texts in the same order. A vessel's rows are split by level: each
// level's field shows the dialog's rows of that level, in the dialog's order,
// and the levels together show every row once.
void WholeHeartTest::rowsAreTheDialogsRows() {
    QFETCH(int, param);
    QFETCH(QString, value);
    QFETCH(bool, fixed);
    QFETCH(QString, height);
    if (height == "x") {
        Type(Edit("AgyEdit"), "8");
        Type(Edit("LsmEdit"), "125");
        Type(Edit("WkgEdit"), "25");
    } else {
        TypeTypical();
    }
    Dlg->findChild<QCheckBox*>("FixpCmb")->setChecked(fixed);
    Open();
    const QList<int> measures = MeasuresOf(param);
    for (int m : measures)
        Type(Win->ValueField(m), S(value));
    Dlg->findChild<QComboBox*>("NormChb")->setCurrentIndex(param);
    Type(Edit("ParEdit"), S(value));
    const TNormGridModel& dialog = TDialogProbe(*Dlg).Model();
    QVERIFY(dialog.RowCount() > 0);
    QList<QStringList> dialogRows;
    for (int r = 0; r < dialog.RowCount(); ++r)
        dialogRows << Texts(dialog, r);
    QList<QStringList> shown;
    for (int m : measures) {
        const TNormGridModel& window = Win->Model(m);
        // In the dialog's order: each row found after the one before.
        qsizetype at = 0;
        for (int r = 0; r < window.RowCount(); ++r) {
            at = dialogRows.indexOf(Texts(window, r), at);
            QVERIFY2(at >= 0, qPrintable(Texts(window, r).join('|')));
            ++at;
            shown << Texts(window, r);
        }
        for (int c = 0; c < ColumnCount; ++c)
            QCOMPARE(window.headerData(c, Qt::Horizontal), dialog.headerData(c, Qt::Horizontal));
        // Every row shown: the grid is as tall as its rows.
        const TNormGridView* grid = Win->Grid(m);
        if (window.RowCount() > 0)
            QCOMPARE(grid->height(), grid->horizontalHeader()->height() +
                                         window.RowCount() * grid->rowHeight(0) +
                                         2 * grid->frameWidth());
    }
    std::sort(dialogRows.begin(), dialogRows.end());
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, dialogRows);
}

void WholeHeartTest::rowsAreColouredByKind() {
    TypeTypical();
    Open();
    Type(Win->ValueField(LvWall), "17");
    QCOMPARE(Win->Model(LvWall).RowCount(), 2); // Olivetti's table, Huhta's equation
    QTest::qWait(0);
    const TNormGridView* grid = Win->Grid(LvWall);
    const QImage image = grid->viewport()->grab().toImage();
    const QColor expected[] = {Pink, LightBlue};
    for (int r = 0; r < 2; ++r) {
        const QRect cell = grid->visualRect(grid->model()->index(r, 2));
        QCOMPARE(QColor(image.pixel(cell.topRight() + QPoint(-2, 2))), expected[r]);
    }
}

void WholeHeartTest::followsThePatientLive() {
    Type(Edit("AgyEdit"), "45");
    Open();
    // Without height and weight no adult aortic valve norm: the dialog's line why.
    QCOMPARE(Win->Model(AorticValve).RowCount(), 0);
    QVERIFY(!Win->Grid(AorticValve)->EmptyText().isEmpty());
    Type(Win->ValueField(AorticValve), "20");
    Type(Edit("LsmEdit"), "175");
    Type(Edit("WkgEdit"), "80");
    QCOMPARE(Asks, 1);
    Answer(false); // the value belongs to this patient
    QCOMPARE(Win->Model(AorticValve).RowCount(), 1);
    QCOMPARE(Win->Model(AorticValve).CellText({0, 0}), QStringLiteral("S.B.Capps et al., 2000"));
    QVERIFY(Win->Grid(AorticValve)->EmptyText().isEmpty());
    QVERIFY(Win->PatientLine()->text().contains("Height: 175 cm;  Body mass: 80 kg"));
    QVERIFY(Win->PatientLine()->text().contains(S("1#96 m\u00b2 (D.Du Bois)")));
    // The preparation state: Kitzman's fixed norm without a spread.
    Dlg->findChild<QCheckBox*>("FixpCmb")->setChecked(true);
    QCOMPARE(Win->Model(AorticValve).CellText({0, 0}), QStringLiteral("D.W.Kitzman et al., 1988"));
    QCOMPARE(Win->Model(AorticValve).CellText({3, 0}), S("90#91"));
    QVERIFY(Win->PatientLine()->text().endsWith("Fixed preparation"));
    // The sex: the female table of Capps.
    Dlg->findChild<QCheckBox*>("FixpCmb")->setChecked(false);
    Dlg->findChild<QComboBox*>("SexChb")->setCurrentIndex(1);
    QCOMPARE(Win->Model(AorticValve).CellText({0, 0}), QStringLiteral("S.B.Capps et al., 2000"));
    QVERIFY(Win->Model(AorticValve).CellText({1, 0}) != S("22#60 \u00b1 1#70"));
    QVERIFY(Win->PatientLine()->text().contains("Gender: F"));
    // Another patient again: asked again, the value kept meanwhile.
    QCOMPARE(Asks, 2);
    QVERIFY(Win->QuestionPending());
    QCOMPARE(Win->ValueField(AorticValve)->text(), QStringLiteral("20"));
}

// The typical adult's ascending aorta at 30 mm: judged against its level's
// rows only, the level named.
const QString AortaAt30 = QStringLiteral("ascending aorta: outside the limits of 1 of 1 dataset");

void WholeHeartTest::outsideLimitsMark_data() {
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("mark");
    // Olivetti's heart mass 375 +- 17 g: 409 g is M + 2 SD, still inside.
    // clang-format off
    QTest::newRow("heart mass inside")     << HeartMass   << "400" << "";
    QTest::newRow("heart mass at M+2SD")   << HeartMass   << "409" << "";
    QTest::newRow("heart mass above")      << HeartMass   << "420" << "outside the limits of 1 of 1 dataset";
    QTest::newRow("heart mass below")      << HeartMass   << "300" << "outside the limits of 1 of 1 dataset";
    // A value at a level against that level's rows only, the level named.
    QTest::newRow("ascending aorta")       << AortaAscending << "30" << AortaAt30;
    QTest::newRow("distal to the subclavian") << AortaSubclavian << "30" << "aorta, distal to the left subclavian artery: outside the limits of 1 of 1 dataset";
    QTest::newRow("no value, no mark")     << HeartMass   << ""    << "";
    QTest::newRow("aortic valve inside")   << AorticValve << "21"  << "";
    // clang-format on
}

void WholeHeartTest::outsideLimitsMark() {
    QFETCH(int, param);
    QFETCH(QString, value);
    QFETCH(QString, mark);
    TypeTypical();
    Open();
    Type(Win->ValueField(param), value);
    const QString shown = Win->Mark(param)->text();
    if (mark.isEmpty()) {
        QCOMPARE(shown, QString());
    } else {
        // A symbol and the words, not colour alone.
        QCOMPARE(shown, QString::fromUtf16(u"\u26a0 ") + mark);
        QVERIFY(Win->Mark(param)->isVisible());
    }
    // The other parameters carry no mark.
    for (int p = 0; p < Win->MeasureCount(); ++p)
        if (p != param)
            QCOMPARE(Win->Mark(p)->text(), QString());
}

void WholeHeartTest::exportWritesTheCaseDocument() {
    TTemporaryTmpDir tmp;
    QVERIFY(tmp.isValid());
    TypeTypical();
    Open();
    const QList<QUrl>& opened = RecordOpened();
    QVERIFY(!Win->ExportButton()->isEnabled()); // nothing measured yet
    Win->Export();
    QVERIFY(opened.isEmpty());
    Type(Win->ValueField(LvWall), "17");
    Type(Win->ValueField(AorticValve), "20");
    QVERIFY(Win->ExportButton()->isEnabled());
    Win->ExportButton()->click();
    QCOMPARE(opened.size(), 1);
    const QString path = opened[0].toLocalFile();
    QCOMPARE(QFileInfo(path).absolutePath(), tmp.path() + "/normvals-" + QString::number(getuid()));
    QCOMPARE(QFileInfo(path).suffix(), QStringLiteral("dotx")); // opens as a new document

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    test::TDocx d;
    QString error;
    QVERIFY2(test::ReadDocx(f.readAll(), d, error), qPrintable(error));
    QCOMPARE(d.OverrideTypes.value("/word/document.xml"), QString(TemplateMainContentType));
    QCOMPARE(d.Tables, 2);
    QStringList texts;
    for (const test::TDocxBlock& b : d.Body)
        texts << (b.Table ? QStringLiteral("<table of %1 rows>").arg(b.Rows.size()) : b.Text);
    const QStringList head = {"Normal values: whole heart",
                              "Patients age: 45 years   Gender: M",
                              "Height: 175 cm;  Body mass: 80 kg",
                              S("Body surface: 1#96 m\u00b2 (D.Du Bois);  1#99 m\u00b2 "
                                "(G.B.Haycock)"),
                              "Preparation: fresh (not fixed)",
                              "",
                              "Aortic valve diameter (mm): 20",
                              "<table of 2 rows>",
                              "<note>",
                              "",
                              "Left ventricular wall thickness (mm): 17   \u26a0 outside the "
                              "limits of 1 of 1 dataset",
                              "<table of 3 rows>"};
    // Each table's notes follow it directly.
    // Each note headed by its parameter.
    QVERIFY2(texts.value(8).startsWith(
                 QString::fromUtf16(u"Aortic valve diameter (mm) \u2014 S.B.Capps et al., 2000: ")),
             qPrintable(texts.value(8)));
    texts[8] = "<note>";
    QCOMPARE(texts.mid(0, head.size()), head);
    QCOMPARE(d.Body[7].Rows[1][1].Text, S("22#60 \u00b1 1#70"));
}

void WholeHeartTest::keepOrClearWhenThePatientChanges_data() {
    QTest::addColumn<bool>("clear");
    QTest::newRow("answered: clear") << true;
    QTest::newRow("answered: keep") << false;
}

void WholeHeartTest::keepOrClearWhenThePatientChanges() {
    QFETCH(bool, clear);
    TypeTypical();
    Open();
    Type(Win->ValueField(HeartMass), "420");
    Type(Win->ValueField(AorticValve), "20");
    Win->CaseIdField()->setText(QStringLiteral("A-1"));
    Win->close();
    // Neither the preparation state nor the parameter or value of the dialog
    // is the patient: no question.
    Dlg->findChild<QCheckBox*>("FixpCmb")->setChecked(true);
    Dlg->findChild<QCheckBox*>("FixpCmb")->setChecked(false);
    Dlg->findChild<QComboBox*>("NormChb")->setCurrentIndex(HeartMass);
    Type(Edit("ParEdit"), "400");
    QCOMPARE(Asks, 0);

    // A new patient: asked once, whatever more is typed; until answered the
    // values stay, labelled with the patient they were typed for.
    Edit("AgyEdit")->clear();
    Type(Edit("AgyEdit"), "60");
    Type(Edit("WkgEdit"), "\b\b90");
    QCOMPARE(Asks, 1);
    QVERIFY(Win->QuestionPending());
    QCOMPARE(Win->ValueField(HeartMass)->text(), QStringLiteral("420"));
    QVERIFY2(Win->QuestionText()->text().contains("age 45 years, gender M, height 175 cm, body "
                                                  "mass 80 kg"),
             qPrintable(Win->QuestionText()->text()));
    QVERIFY(Win->QuestionText()->text().contains("age 60 years, gender M, height 175 cm, body "
                                                 "mass 90 kg"));
    // Back to the patient they were typed for: nothing to ask any more.
    Type(Edit("WkgEdit"), "\b\b80");
    Edit("AgyEdit")->clear();
    Type(Edit("AgyEdit"), "45");
    QVERIFY(!Win->QuestionPending());
    Edit("AgyEdit")->clear();
    Type(Edit("AgyEdit"), "60");
    Type(Edit("WkgEdit"), "\b\b90");
    QCOMPARE(Asks, 2);
    // No document for the new patient before the answer.
    const QList<QUrl>& opened = RecordOpened();
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    Win->Export();
    QVERIFY(opened.isEmpty());

    Answer(clear);
    QCOMPARE(Win->ValueField(HeartMass)->text(), clear ? QString() : QStringLiteral("420"));
    QCOMPARE(Win->ValueField(AorticValve)->text(), clear ? QString() : QStringLiteral("20"));
    QCOMPARE(Win->CaseIdField()->text(), clear ? QString() : QStringLiteral("A-1"));
    QCOMPARE(Win->HasValues(), !clear);
    QCOMPARE(Win->ExportButton()->isEnabled(), !clear);
    // Kept, the value gives its Z-score for the new patient.
    QCOMPARE(Win->Model(HeartMass).CellText({2, 0}).isEmpty(), clear);

    // The next change of the patient asks again (a sex, height or days edit
    // counts as a change), kept or not.
    Type(Win->ValueField(LvWall), "15");
    Dlg->findChild<QComboBox*>("SexChb")->setCurrentIndex(1);
    QCOMPARE(Asks, 3);
    Answer(false);
    Type(Win->ValueField(LvWall), "\b6");
    Type(Edit("AgdEdit"), "3");
    QCOMPARE(Asks, 4);
    Answer(false);
    QCOMPARE(Win->ValueField(LvWall)->text(), QStringLiteral("16"));

    // Without any text there is nothing to ask about.
    Win->ClearValues();
    Type(Win->ValueField(LvWall), "\b"); // typed, but left empty
    Type(Edit("LsmEdit"), "\b");
    QCOMPARE(Asks, 4);
    // The case number alone is asked about: never erased silently.
    Win->CaseIdField()->setText(QStringLiteral("A-2026-117"));
    Type(Edit("LsmEdit"), "6");
    QCOMPARE(Asks, 5);
    QCOMPARE(Win->CaseIdField()->text(), QStringLiteral("A-2026-117"));
    Answer(true);
    QVERIFY(Win->CaseIdField()->text().isEmpty());
}

void WholeHeartTest::closingKeepsTheValues() {
    TypeTypical();
    Open();
    Type(Win->ValueField(AortaAscending), "30");
    Win->close();
    QVERIFY(!Win->isVisible());
    Dlg->findChild<QPushButton*>("HeartBut")->click();
    QVERIFY(Win->isVisible());
    QCOMPARE(Win->ValueField(AortaAscending)->text(), QStringLiteral("30"));
    QCOMPARE(Win->Mark(AortaAscending)->text(), QString::fromUtf16(u"\u26a0 ") + AortaAt30);
    QCOMPARE(Asks, 0);
}

// Keys typed at 0 ms after the question comes up go where they were typed,
// and none of them answers it: "1 8 1 Tab 8 5 Return" into the height.
void WholeHeartTest::keysAfterTheQuestionGoToTheFieldBeingEdited() {
    TypeTypical();
    Open();
    Type(Win->ValueField(AorticValve), "21");
    Win->CaseIdField()->setText(QStringLiteral("A-2026-117"));
    Win->ExaminerField()->setText(QStringLiteral("J. Smith"));
    Dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Dlg.get()));
    QLineEdit* height = Edit("LsmEdit");
    height->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(height));
    height->selectAll();
    // Each key to the widget with the focus, as the keyboard sends it.
    for (const int key :
         {Qt::Key_1, Qt::Key_8, Qt::Key_1, Qt::Key_Tab, Qt::Key_8, Qt::Key_5, Qt::Key_Return})
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::NoModifier, 0);
    QCOMPARE(height->text(), QStringLiteral("181"));
    QCOMPARE(Edit("WkgEdit")->text(), QStringLiteral("85"));
    // Asked once; nothing answered: the values and the case stay.
    QCOMPARE(Asks, 1);
    QVERIFY(Win->QuestionPending());
    QCOMPARE(Win->ValueField(AorticValve)->text(), QStringLiteral("21"));
    QCOMPARE(Win->CaseIdField()->text(), QStringLiteral("A-2026-117"));
    QCOMPARE(Win->ExaminerField()->text(), QStringLiteral("J. Smith"));
    // The answers take no focus: Tab and Enter never reach them.
    QCOMPARE(Win->KeepButton()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Win->ClearButton()->focusPolicy(), Qt::NoFocus);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Enter went on from the body mass, in the dialog.
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == Dlg.get());
}

// Enter walks the case number, the examiner and then the values; the
// window's commands work from them as from every field.
void WholeHeartTest::caseFieldsBehaveLikeFields() {
    TTemporaryTmpDir tmp;
    QVERIFY(tmp.isValid());
    TypeTypical();
    Open();
    const QList<QUrl>& opened = RecordOpened();
    Win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Win));
    Win->CaseIdField()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Win->CaseIdField()));
    auto typeText = [](const QString& Text) {
        for (const QChar c : Text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), Qt::NoModifier, 0);
    };
    typeText("A-2026-117");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, 0);
    typeText("J. Smith");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, 0);
    typeText("21");
    QCOMPARE(Win->CaseIdField()->text(), QStringLiteral("A-2026-117"));
    QCOMPARE(Win->ExaminerField()->text(), QStringLiteral("J. Smith"));
    QCOMPARE(Win->ValueField(0)->text(), QStringLiteral("21"));
    // Ctrl+E from the case number exports, and moves no cursor.
    Win->CaseIdField()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Win->CaseIdField()));
    Win->CaseIdField()->setCursorPosition(0);
    QTest::keyClick(Win->CaseIdField(), Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(Win->CaseIdField()->cursorPosition(), 0);
    // Ctrl+S from the examiner saves where asked.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Win->SetDocumentPathAsker([&](QWidget*) { return dir.filePath("case.docx"); });
    Win->ExaminerField()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Win->ExaminerField()));
    QTest::keyClick(Win->ExaminerField(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(dir.filePath("case.docx")));
    // Escape closes the window, the texts kept.
    QTest::keyClick(Win->ExaminerField(), Qt::Key_Escape);
    QTRY_VERIFY(!Win->isVisible());
    QCOMPARE(Win->ExaminerField()->text(), QStringLiteral("J. Smith"));
}

void WholeHeartTest::exportByKeyboardFromAValueField() {
    TTemporaryTmpDir tmp;
    QVERIFY(tmp.isValid());
    TypeTypical();
    Open();
    const QList<QUrl>& opened = RecordOpened();
    QVERIFY(QTest::qWaitForWindowActive(Win));
    QLineEdit* field = Win->ValueField(HeartMass);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    Type(field, "420");
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(field->text(), QStringLiteral("420"));
    QVERIFY(Win->ExportButton()->toolTip().contains(QStringLiteral("Ctrl+E")));
}

void WholeHeartTest::caseNumberAndExaminerGoToTheDocument() {
    TypeTypical();
    Open();
    Win->CaseIdField()->setText(QStringLiteral("A-2026-117"));
    Win->ExaminerField()->setText(QStringLiteral(" Dr. M\u00fcller "));
    QVERIFY(!Win->SaveAsButton()->isEnabled()); // nothing measured yet
    Type(Win->ValueField(HeartMass), "420");
    QCOMPARE(QString::fromStdString(Win->Report().Fields.CaseId), QStringLiteral("A-2026-117"));
    QCOMPARE(QString::fromStdString(Win->Report().Fields.Examiner),
             QStringLiteral("Dr. M\u00fcller"));

    // Save document as: a .docx where the user says.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString place = dir.filePath("case.docx");
    Win->SetDocumentPathAsker([&](QWidget*) { return place; });
    QVERIFY(Win->SaveAsButton()->isEnabled());
    Win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Win));
    Win->ValueField(HeartMass)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Win->ValueField(HeartMass)));
    QTest::keyClick(Win->ValueField(HeartMass), Qt::Key_S, Qt::ControlModifier);
    QFile f(place);
    QVERIFY(f.open(QIODevice::ReadOnly));
    test::TDocx d;
    QString error;
    QVERIFY2(test::ReadDocx(f.readAll(), d, error), qPrintable(error));
    QVERIFY(d.Tables >= 1);

    // Kept for the next patient: the texts stay; for the one after,
    // cleared: they go with the values.
    Type(Edit("WkgEdit"), "\b5");
    Answer(false);
    QCOMPARE(Win->CaseIdField()->text(), QStringLiteral("A-2026-117"));
    Type(Win->ValueField(LvWall), "15");
    Type(Edit("WkgEdit"), "\b0");
    QCOMPARE(Asks, 2);
    Answer(true);
    QVERIFY(Win->CaseIdField()->text().isEmpty());
    QVERIFY(Win->ExaminerField()->text().isEmpty());
    // The case number alone: asked about too, never cleared silently.
    Win->CaseIdField()->setText(QStringLiteral("B-1"));
    Type(Edit("AgyEdit"), "\b6");
    QCOMPARE(Asks, 3);
    QCOMPARE(Win->CaseIdField()->text(), QStringLiteral("B-1"));
}

void WholeHeartTest::hostileCaseNumberOrExaminerIsRefused_data() {
    QTest::addColumn<bool>("caseNumber");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("right-to-left override") << true << QString::fromUtf16(u"A-2026-\u202e711")
        << "the case number holds a bidirectional control character (U+202E).";
    QTest::newRow("NUL") << true << QString(QChar(0)) + "A"
        << "the case number holds a control character (U+0000).";
    QTest::newRow("lone surrogate") << false << QString(QChar(0xD800)) + "x"
        << "the examiner holds a lone surrogate (U+D800).";
    QTest::newRow("noncharacter") << false << QString(QChar(0xFFFE))
        << "the examiner holds a noncharacter (U+FFFE).";
    QTest::newRow("too long") << true << QString(65, u'x')
        << "the case number is longer than 64 characters (65).";
    // clang-format on
}

// The text rule of every front end: the line below the fields says why, and
// neither Ctrl+S nor Ctrl+E writes anything while a text is refused.
void WholeHeartTest::hostileCaseNumberOrExaminerIsRefused() {
    QFETCH(bool, caseNumber);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TypeTypical();
    Open();
    Type(Win->ValueField(HeartMass), "420");
    (caseNumber ? Win->CaseIdField() : Win->ExaminerField())->setText(text);
    QCOMPARE(Win->LabelProblem(), message);
    QCOMPARE(Win->LabelProblemLabel()->text(), message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString place = dir.filePath("case.docx");
    int asked = 0;
    Win->SetDocumentPathAsker([&](QWidget*) {
        ++asked;
        return place;
    });
    int opened = 0;
    Win->SetOpener([&](const QUrl&) {
        ++opened;
        return true;
    });
    Win->SaveAs();
    Win->Export();
    QCOMPARE(asked, 0);
    QCOMPARE(opened, 0);
    QVERIFY(!QFile::exists(place));
    // Cleared: accepted again, the line empty.
    (caseNumber ? Win->CaseIdField() : Win->ExaminerField())->setText(QStringLiteral("  "));
    QCOMPARE(Win->LabelProblem(), QString());
    QVERIFY(Win->LabelProblemLabel()->text().isEmpty());
    QCOMPARE(QString::fromStdString(Win->Report().Fields.CaseId), QString());
}

void WholeHeartTest::zScoresBeyondTwoAreBold() {
    TypeTypical();
    Open();
    // 30 mm at every level of the aorta: in each level's grid as many bold
    // Z-scores as its mark counts, 3 in all.
    int all = 0;
    for (int level : MeasuresOf(Aorta)) {
        Type(Win->ValueField(level), "30");
        const TNormGridModel& m = Win->Model(level);
        int bold = 0;
        for (int r = 0; r < m.RowCount(); ++r)
            bold += m.CellIsFinding({ColumnPosition(TColumnRole::ZScore), r}) ? 1 : 0;
        const QString mark = Win->Mark(level)->text();
        QCOMPARE(bold, mark.contains("outside the limits of 1 of 1") ? 1 : 0);
        all += bold;
    }
    QCOMPARE(all, 3);
}

QList<int> WholeHeartTest::Sections(const TNormGridView& Grid) {
    QList<int> widths;
    for (int c = 0; c < Grid.model()->columnCount(); ++c)
        widths.append(Grid.horizontalHeader()->sectionSize(c));
    return widths;
}

// One grid, one rule: each window's grid has the table's columns, the fixed
// ones at their initial width scaled (wider where a caption needs it), the
// wrapped ones filling the grid's whole width; at the same width and scale
// the whole-heart grid splits exactly as the dialog's.
void WholeHeartTest::bothWindowsFitTheirGridsByTheColumnTable() {
    TypeTypical();
    Dlg->findChild<QComboBox*>("NormChb")->setCurrentIndex(LvWall);
    Type(Edit("ParEdit"), "17");
    Open();
    Type(Win->ValueField(LvWall), "17");
    TNormGridView& dialog = TDialogProbe(*Dlg).Grid();
    TNormGridView& window = *Win->Grid(LvWall);
    const double dialogScale = TDialogProbe(*Dlg).LayoutScale();
    for (auto [grid, scale] : {std::pair{&dialog, dialogScale}, std::pair{&window, 1.0}}) {
        QCOMPARE(grid->model()->columnCount(), ColumnCount);
        const QFontMetrics captions(grid->horizontalHeader()->font());
        int sum = 0;
        for (int c = 0; c < ColumnCount; ++c) {
            const TColumn& column = Columns[static_cast<std::size_t>(c)];
            const int width = grid->horizontalHeader()->sectionSize(c);
            sum += width;
            if (!column.Wraps)
                QCOMPARE(width, std::max(static_cast<int>(std::lround(column.InitialWidth * scale)),
                                         CaptionWidth(captions, column)));
            const auto align = grid->model()
                                   ->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)
                                   .value<Qt::Alignment>();
            QCOMPARE(bool(align & Qt::AlignHCenter), column.HeaderAlign == TColumnAlign::Centre);
        }
        QCOMPARE(sum, grid->width());
    }
    window.SetLayoutScale(dialogScale);
    window.resize(dialog.width(), window.height());
    QCOMPARE(Sections(window), Sections(dialog));
    // The same rows, one height: the tallest wrapped text at its column's width.
    QCOMPARE(Win->Model(LvWall).RowCount(), TDialogProbe(*Dlg).Model().RowCount());
    QCOMPARE(window.rowHeight(0), dialog.rowHeight(0));
}

// A table of three columns: the grid has three, splits its width among them
// by their flags and fits its rows to the columns the table wraps.
void WholeHeartTest::aGridOfAnotherColumnTable() {
    static constexpr std::array<TColumn, 3> table{{
        {TColumnRole::ZScore, "Z-score", TColumnAlign::Centre, false, 64, 0, "z", "z"},
        {TColumnRole::Database, "Normative database", TColumnAlign::Left, true, 120, 150, "", "d"},
        {TColumnRole::Commentary, "Commentary", TColumnAlign::Left, true, 64, 0, "", "c"},
    }};
    const std::vector<TResRec> rows{
        {"A label of several words that wraps", "Short", 1, 1, 2.5, 0, nkEquation, 0, true}};
    TNormGridView grid;
    auto* model = new TNormGridModel(
        rows, [] { return '.'; }, &grid, table);
    SetUpResultsGrid(grid, model,
                     new TNormGridDelegate([](QPainter&, const TGridCell&, QRect&, bool&) {},
                                           [](const TGridCell&, TCellColors&) {}, &grid),
                     Dlg->font(), Qt::white);
    model->SetRowCount(1);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.resize(500, 200);
    const QFontMetrics captions(grid.horizontalHeader()->font());
    const int z = std::max(64, CaptionWidth(captions, table[0]));
    QCOMPARE(grid.model()->columnCount(), 3);
    QCOMPARE(Sections(grid), (QList<int>{z, 150, 500 - z - 150}));
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHCenter,
             Qt::AlignHCenter);
    QCOMPARE(model->CellText({0, 0}), QStringLiteral("2.50"));
    // The label wraps in its narrow column: two lines or more.
    const QFontMetrics fm(grid.font());
    const int height = grid.rowHeight(0);
    QCOMPARE(
        height,
        WrappedTextHeight(fm, QStringLiteral("A label of several words that wraps"), 150 - 12) + 6);
    QVERIFY(height > fm.height() + 6);
    // Narrower than the fixed column: the wrapped ones get nothing, never less.
    grid.resize(40, 200);
    QCOMPARE(Sections(grid), (QList<int>{z, 0, 0}));
}

// Every control that takes the focus shows it (the fields by their steady
// frame, the grids with and without rows) and has a name for assistive
// technology; Tab goes from each field to its rows.
void WholeHeartTest::everyControlShowsItsFocusAndHasAName() {
    TypeTypical();
    Open();
    Type(Win->ValueField(HeartMass), "420");
    Win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Win));
    QStringList plain;
    QStringList unnamed;
    int checked = 0;
    for (QWidget* w : Win->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(Win) ||
            qobject_cast<QScrollArea*>(w) || w->focusProxy())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << w->objectName();
        QWidget* away = w == Win->CaseIdField() ? static_cast<QWidget*>(Win->ExaminerField())
                                                : static_cast<QWidget*>(Win->CaseIdField());
        away->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(away->hasFocus());
        auto* grid = qobject_cast<TNormGridView*>(w);
        QWidget* painted = grid ? grid->viewport() : w;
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
        if (ring() == before)
            plain << w->objectName();
        ++checked;
    }
    // The case number, the examiner, every field (a parameter's or a level's)
    // and its grid.
    QCOMPARE(checked, 2 + 2 * Win->MeasureCount());
    QVERIFY2(plain.isEmpty(), qPrintable("no focus shown: " + plain.join(' ')));
    QVERIFY2(unnamed.isEmpty(), qPrintable("no name: " + unnamed.join(' ')));
    // Tab from a field reaches its rows, then the next field.
    Win->ValueField(HeartMass)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Win->ValueField(HeartMass)->hasFocus());
    QTest::keyClick(Win->ValueField(HeartMass), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Win->Grid(HeartMass)));
    QTest::keyClick(Win->Grid(HeartMass), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Win->ValueField(LvWall)));
}

// The outside-limits mark is its field's description, said as it changes.
void WholeHeartTest::marksBelongToTheirFields() {
    TypeTypical();
    Open();
    QCOMPARE(Win->ValueField(HeartMass)->accessibleDescription(), QString());
    Type(Win->ValueField(HeartMass), "420");
    QCOMPARE(Win->ValueField(HeartMass)->accessibleDescription(), Win->Mark(HeartMass)->text());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Win->ValueField(HeartMass));
    QVERIFY(a);
    QVERIFY(a->text(QAccessible::Description).contains("outside the limits of 1 of 1 dataset"));
    Type(Win->ValueField(HeartMass), "\b\b\b400");
    QCOMPARE(Win->ValueField(HeartMass)->accessibleDescription(), QString());
    // The grid's outside-limits Z-score carries the band as in the dialog's grid.
    const int z = ColumnPosition(TColumnRole::ZScore);
    int findings = 0;
    for (int level : MeasuresOf(Aorta)) {
        Type(Win->ValueField(level), "30");
        for (int r = 0; r < Win->Model(level).RowCount(); ++r)
            if (Win->Model(level).CellIsFinding({z, r})) {
                ++findings;
                QVERIFY(Win->Model(level)
                            .index(r, z)
                            .data(Qt::AccessibleTextRole)
                            .toString()
                            .contains("outside the limits"));
            }
    }
    QCOMPARE(findings, 3);
}

// A vessel takes one value per level, under its heading; every field is
// named in full for a screen reader.
void WholeHeartTest::levelsAreMeasuredApart() {
    TypeTypical();
    Open();
    QCOMPARE(MeasuresOf(Aorta).size(), 5);
    QCOMPARE(MeasuresOf(PulmonaryArtery).size(), 3);
    QCOMPARE(Win->MeasureCount(), ParameterCount - 2 + 5 + 3);
    QVERIFY(Win->Heading(AortaAscending));
    QCOMPARE(Win->Heading(AortaAscending)->text(),
             QStringLiteral("Diameter of the aorta at different levels (mm):"));
    QVERIFY(!Win->Heading(AortaSubclavian));
    QVERIFY(!Win->Heading(HeartMass));
    QCOMPARE(Win->NameLabel(PulmonaryTrunk)->text(), QStringLiteral("Pulmonary trunk:"));
    QCOMPARE(Win->ValueField(PulmonaryTrunk)->accessibleName(),
             QStringLiteral("Pulmonary artery diameter (mm), pulmonary trunk, measured value"));
    // A level's value changes its own level's grid and mark only.
    QStringList before;
    for (int m : MeasuresOf(Aorta))
        before << QString::number(Win->Model(m).RowCount()) + Win->Model(m).CellText({2, 0});
    Type(Win->ValueField(AortaSubclavian), "30");
    for (int m : MeasuresOf(Aorta)) {
        const QString now =
            QString::number(Win->Model(m).RowCount()) + Win->Model(m).CellText({2, 0});
        if (m == AortaSubclavian)
            QVERIFY(now != before[MeasuresOf(Aorta).indexOf(m)]);
        else
            QCOMPARE(now, before[MeasuresOf(Aorta).indexOf(m)]);
        QCOMPARE(Win->Mark(m)->text().isEmpty(), m != AortaSubclavian);
    }
    // A fixed heart: no aorta dataset at any level, the line says which level.
    Dlg->findChild<QCheckBox*>("FixpCmb")->setChecked(true);
    QCOMPARE(Win->Model(AortaSubclavian).RowCount(), 0);
    QCOMPARE(Win->Grid(AortaSubclavian)->EmptyText(),
             QStringLiteral("No normative dataset covers this level (aorta, distal to the left "
                            "subclavian artery) in a fixed preparation."));
    // The pulmonary trunk has Hurwitt's fixed table, though not for an adult;
    // the branches have none.
    QCOMPARE(Win->Grid(PulmonaryTrunk)->EmptyText(),
             QStringLiteral("No normative dataset applies to this age and body size."));
    QVERIFY(Win->Grid(CaseMeasureIndex(PulmonaryArtery, TLevel::RightPulmonaryArtery))
                ->EmptyText()
                .startsWith("No normative dataset covers this level (right pulmonary artery)"));
}

// The aorta measured at three levels and the pulmonary trunk alone, beside the
// heart mass: every mark, grid and document section is what `case` gives for
// --measure aorta@ascending=40 aorta@distal-subclavian=30 aorta@diaphragm=20
// pulmonary-artery@trunk=40 heart-mass=420 (its evaluation and document,
// made here from the patient's numbers).
void WholeHeartTest::levelCaseIsTheCommandLinesCase() {
    TypeTypical();
    Open();
    const char sep = TDialogProbe(*Dlg).DecimalSeparator();
    const std::vector<std::tuple<int, TLevel, QString>> measured = {
        {HeartMass, TLevel::None, "420"},
        {Aorta, TLevel::AscendingAorta, "40"},
        {Aorta, TLevel::AortaDistalSubclavian, "30"},
        {Aorta, TLevel::AortaDiaphragm, "20"},
        {PulmonaryArtery, TLevel::PulmonaryTrunk, "40"},
    };
    TCase c;
    c.Patient.Age = 45;
    c.Patient.Sex = "M";
    c.Patient.Height = 175;
    c.Patient.Weight = 80;
    std::array<std::string, ParameterCount> valueTexts;
    for (const auto& [param, level, value] : measured) {
        Type(Win->ValueField(CaseMeasureIndex(param, level)), value);
        if (level == TLevel::None) {
            c.Values[static_cast<std::size_t>(param)] = value.toDouble();
            valueTexts[static_cast<std::size_t>(param)] = value.toStdString();
        } else {
            c.LevelValues[static_cast<std::size_t>(level)] = value.toDouble();
        }
    }
    const TCaseEvaluation e = EvaluateCase(c);
    TTypedFields typed;
    typed.Years = "45";
    typed.Height = "175";
    typed.Weight = "80";
    const TCaseReport expected = MakeCaseReport(typed, valueTexts, e, sep);
    const TCaseReport shown = Win->Report();
    QCOMPARE(e.Parameters.size(), measured.size());
    QCOMPARE(shown.Sections.size(), expected.Sections.size());
    int outside = 0;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const TCaseParameter& par = e.Parameters[i];
        const int m = CaseMeasureIndex(par.ParamIndex, par.Level);
        // The window's mark and grid are the case's rows at that level.
        QCOMPARE(Win->Mark(m)->text().toStdString(), FindingMark(par.Evaluation.Rows));
        QCOMPARE(Win->Model(m).RowCount(), static_cast<int>(par.Evaluation.Rows.size()));
        for (std::size_t r = 0; r < par.Evaluation.Rows.size(); ++r) {
            QCOMPARE(RowLevel(par.Evaluation.Rows[r]), par.Level);
            QCOMPARE(Win->Model(m).CellText({0, static_cast<int>(r)}).toStdString(),
                     std::string(par.Evaluation.Rows[r].DbName));
        }
        outside += par.Limits.Outside;
        // The document's section, named by its level.
        const TCaseSection& a = shown.Sections[i];
        const TCaseSection& b = expected.Sections[i];
        QCOMPARE(a.ParamIndex, b.ParamIndex);
        QCOMPARE(a.Line, b.Line);
        if (par.Level != TLevel::None)
            QVERIFY2(a.Line.find(std::string(LevelName(par.Level)) + ": ") != std::string::npos,
                     a.Line.c_str());
        QVERIFY(a.Cells == b.Cells);
        QCOMPARE(a.Notes.size(), b.Notes.size());
        for (std::size_t n = 0; n < a.Notes.size(); ++n) {
            QCOMPARE(a.Notes[n].Label, b.Notes[n].Label);
            QCOMPARE(a.Notes[n].Text, b.Notes[n].Text);
            QCOMPARE(a.Notes[n].Head, b.Notes[n].Head);
        }
        QCOMPARE(a.Findings.Mark, b.Findings.Mark);
        QVERIFY(a.Findings.OutsideLimits == b.Findings.OutsideLimits);
        QCOMPARE(a.Findings.NoRows, b.Findings.NoRows);
    }
    // Each value against its level only: the ascending aorta at 40 mm is
    // outside, the diaphragm's 20 mm is judged by the diaphragm's rows alone.
    QVERIFY(Win->Mark(AortaAscending)
                ->text()
                .startsWith(QString::fromUtf16(u"\u26a0 ascending aorta: outside the limits of")));
    QVERIFY(!Win->Mark(AortaDiaphragm)->text().contains("ascending"));
    QVERIFY(outside >= 2);
}

// The profile beside the parameters is drawn again at every keystroke, from the
// window's own passes, and says what it shows in its accessible description.
void WholeHeartTest::profileFollowsEveryKeystroke() {
    TypeTypical();
    Open();
    QVERIFY(Win->ProfileView());
    QVERIFY(Win->ProfileView()->HasChart());
    QVERIFY(Win->ProfileSvgShown().contains("No parameter was measured."));
    QLineEdit* field = Win->ValueField(HeartMass);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    QList<QByteArray> seen;
    for (const char* key : {"9", "0", "0"}) {
        Type(field, key);
        const QByteArray svg = Win->ProfileSvgShown();
        QVERIFY(svg.contains("Heart mass (g)"));
        QVERIFY2(!seen.contains(svg), key); // a new Z-score each time
        seen << svg;
        QVERIFY(Win->ProfileView()->accessibleDescription().contains("Heart mass (g):"));
    }
    // 900 g is far above the limits: a finding, its Z written.
    QVERIFY(seen.last().contains("outside the normal limits"));
    Type(Win->ValueField(LvWall), "12");
    QVERIFY(Win->ProfileSvgShown().contains("Left ventricular wall thickness (mm)"));
    // The picture is the SVG drawn: not blank where it is.
    const QImage shot = Win->ProfileView()->grab().toImage();
    QVERIFY(!shot.isNull());
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    Type(field, "\b\b\b");
    QVERIFY(!Win->ProfileSvgShown().contains("Heart mass (g)"));
}

// Ctrl+K opens the datasets of the grid's rows compared, like the details,
// and the window follows every change of the dialog's fields.
void WholeHeartTest::datasetsComparedFollowTheDialog() {
    TypeTypical();
    Type(Edit("ParEdit"), "20");
    QTest::keyClick(Dlg.get(), Qt::Key_K, Qt::ControlModifier);
    auto* compare = Dlg->findChild<TRowDetailsWnd*>("CompareWnd");
    QVERIFY(compare);
    QTRY_VERIFY(compare->isVisible());
    const QByteArray first = compare->Details().Svg;
    QVERIFY(first.contains("Datasets compared: Aortic valve diameter (mm)"));
    QVERIFY(first.contains("Measured value 20"));
    QVERIFY(compare->Details().Text.contains("normal range"));
    Type(Edit("ParEdit"), "5");
    QVERIFY(compare->Details().Svg.contains("Measured value 205"));
    // With every row gone, the window says so.
    Type(Edit("LsmEdit"), "\b\b\b");
    QVERIFY(compare->Details().Svg.contains("No dataset gives a norm."));
}

QTEST_MAIN(WholeHeartTest)
#include "whole_heart_test.moc"
