// What the document export reads from the window: the input fields' texts as
// shown, and the grid's captions and cell texts.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace normvals {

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
    QStringList Captions;     // grid header captions, in column order
    QList<QStringList> Cells; // grid rows in grid order, each with its column texts
};

} // namespace normvals
