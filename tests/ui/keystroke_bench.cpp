// The window's keystroke-to-painted-rows time: one keystroke in the measured
// value field with the typical case filled in, through the keystroke filter,
// the evaluation pass and the grid's repaint. A benchmark, not a test.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ui/dialog_probe.h"
#include "ui/normal_values_dlg.h"

using namespace normvals;

class KeystrokeBench : public QObject {
    Q_OBJECT
private slots:
    void keystrokeToPaintedRows();
};

void KeystrokeBench::keystrokeToPaintedRows() {
    TNormalValuesDlg dlg;
    TFieldValues v;
    v.Years = QStringLiteral("45");
    v.SexIndex = 0;
    v.Height = QStringLiteral("175");
    v.Weight = QStringLiteral("80");
    v.ParamIndex = 0;
    v.Value = QStringLiteral("20");
    dlg.FillFields(v);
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

QTEST_MAIN(KeystrokeBench)
#include "keystroke_bench.moc"
