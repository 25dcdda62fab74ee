// The windows' keystroke-to-painted-rows time: keystrokes through the
// keystroke filter, the evaluation pass and the repaint of what they changed,
// with the typical case filled in. A benchmark, not a test: it reports the
// median, 95th percentile and maximum per keystroke for the dialog's grid, the
// whole-heart window and the details window.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <vector>

#include "dialog_probe.h"
#include "ui/norm_grid.h"
#include "ui/normal_values_dlg.h"
#include "ui/row_details_wnd.h"
#include "ui/whole_heart.h"

using namespace normvals;

namespace {

// Aortic valve, heart mass, left ventricular wall, aorta.
constexpr int AorticValve = 0;
constexpr int HeartMass = 4;
constexpr int LvWall = 5;
constexpr int Aorta = 7;

TTypedFields Typical() {
    TTypedFields v;
    v.Years = "45";
    v.Sex = "M";
    v.Height = "175";
    v.Weight = "80";
    v.ParamIndex = 0;
    v.Value = "20";
    return v;
}

// Paints now what the last events left to paint in Windows, as the next
// update request would: pending layouts first, then each window's dirty
// region.
void PaintPending(std::initializer_list<QWidget*> Windows) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* w : Windows) {
        QEvent request(QEvent::UpdateRequest);
        QApplication::sendEvent(w, &request);
    }
}

// Counts the paint events of a widget: the measurement paints what it claims to.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* Watched) : QObject(Watched) {
        Watched->installEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// Types Keys into Field Rounds times, each round followed by as many
// backspaces, and reports each keystroke's time to painted rows; Rows is the
// widget that shows them.
void Measure(const char* What, QLineEdit* Field, const QString& Keys, int Rounds,
             std::initializer_list<QWidget*> Windows, QWidget* Rows) {
    auto* paints = new TPaintCounter(Rows);
    std::vector<double> ms;
    QElapsedTimer timer;
    auto stroke = [&](Qt::Key Key) {
        timer.start();
        QTest::keyClick(Field, Key);
        PaintPending(Windows);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    };
    PaintPending(Windows);
    paints->Count = 0;
    for (int r = 0; r < Rounds; ++r) {
        for (const QChar c : Keys)
            stroke(static_cast<Qt::Key>(c.unicode()));
        for (qsizetype i = 0; i < Keys.size(); ++i)
            stroke(Qt::Key_Backspace);
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double Q) {
        return ms[std::min(ms.size() - 1,
                           static_cast<std::size_t>(Q * static_cast<double>(ms.size() - 1) + 0.5))];
    };
    qInfo("%s: %zu keystrokes (%d paints of the rows), median %.2f ms, 95th percentile %.2f ms, "
          "max %.2f ms",
          What, ms.size(), paints->Count, at(0.5), at(0.95), ms.back());
    delete paints;
}

} // namespace

class KeystrokeBench : public QObject {
    Q_OBJECT
private slots:
    void keystrokeToPaintedRows();
    void dialogGrid();
    void wholeHeart();
    void detailsWindow();
};

void KeystrokeBench::keystrokeToPaintedRows() {
    TNormalValuesDlg dlg;
    dlg.FillFields(Typical());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    TDialogProbe probe(dlg);
    auto* value = probe.Control<QLineEdit>("ParEdit");
    QWidget* rows = probe.Grid().viewport();
    value->setFocus();
    // Alternately a digit and a backspace: 20 and 201, one row each time.
    bool digit = true;
    QBENCHMARK {
        QTest::keyClick(value, digit ? Qt::Key_1 : Qt::Key_Backspace);
        digit = !digit;
        rows->repaint(); // the rows painted now, as the pending update would
    }
    QCOMPARE(probe.Model().RowCount(), 1);
}

void KeystrokeBench::dialogGrid() {
    TNormalValuesDlg dlg;
    TTypedFields v = Typical();
    v.Value.clear();
    dlg.FillFields(v);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    TDialogProbe probe(dlg);
    auto* value = probe.Control<QLineEdit>("ParEdit");
    value->setFocus();
    Measure("dialog grid, 2155 typed into the value", value, QStringLiteral("2155"), 50, {&dlg},
            probe.Grid().viewport());
    QCOMPARE(probe.Model().RowCount(), 1);
}

void KeystrokeBench::wholeHeart() {
    TNormalValuesDlg dlg;
    dlg.FillFields(Typical());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.findChild<QPushButton*>("HeartBut")->click();
    auto* win = dlg.findChild<TWholeHeartWindow*>();
    QVERIFY(win);
    QVERIFY(QTest::qWaitForWindowExposed(win));
    // Several parameters filled, then a four-digit heart mass typed.
    win->ValueField(AorticValve)->setText(QStringLiteral("20"));
    win->ValueField(LvWall)->setText(QStringLiteral("17"));
    win->ValueField(Aorta)->setText(QStringLiteral("25"));
    QLineEdit* mass = win->ValueField(HeartMass);
    mass->setFocus();
    Measure("whole heart, 1205 typed into heart mass", mass, QStringLiteral("1205"), 50,
            {win, &dlg}, win->Grid(HeartMass)->viewport());
    QVERIFY(win->Model(HeartMass).RowCount() > 0);
}

void KeystrokeBench::detailsWindow() {
    TNormalValuesDlg dlg;
    TTypedFields v = Typical();
    v.Value.clear();
    dlg.FillFields(v);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    TDialogProbe probe(dlg);
    probe.Grid().setFocus();
    probe.Grid().setCurrentIndex(probe.Grid().model()->index(0, 0));
    QTest::keyClick(&probe.Grid(), Qt::Key_Return);
    TRowDetailsWnd* details = probe.Details();
    QVERIFY(details);
    QVERIFY(QTest::qWaitForWindowExposed(details));
    auto* value = probe.Control<QLineEdit>("ParEdit");
    dlg.activateWindow();
    value->setFocus();
    Measure("details window, 2155 typed into the value", value, QStringLiteral("2155"), 50,
            {&dlg, details}, details->findChild<QWidget*>("DetailsChart"));
    QVERIFY(details->isVisible());
}

QTEST_MAIN(KeystrokeBench)
#include "keystroke_bench.moc"
