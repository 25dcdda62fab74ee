// What the document export reads from the window: the input fields' texts as
// shown, the grid's captions and cell texts, and a note on each row.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace normvals::previous {

// A paragraph below the table: a row's label, then its text.
struct TReportNoteData {
    QString Label;
    QString Text;
};

struct TReportData {
    QString Years;     // age, years field
    QString Months;    // age, months field
    QString Days;      // age, days field
    QString Sex;       // displayed text of the sex list ("M" or "F")
    QString Height;    // height field, cm
    QString Weight;    // body mass field, kg
    QString DuBois;    // Du Bois body-surface read-out
    QString Haycock;   // Haycock body-surface read-out
    QString Parameter; // displayed text of the parameter list
    QString Value;     // measured value field
    bool Fixed = false;
    QStringList Captions;         // grid header captions, in column order
    QList<QStringList> Cells;     // grid rows in grid order, each with its column texts
    QList<TReportNoteData> Notes; // one per row: its basis, percentile and normal limits
    // The closing line: the program's name and version (empty: the
    // application's name and version) and the time of the export (invalid:
    // when the document is built).
    QString Program;
    QDateTime Exported;
};

} // namespace normvals::previous
