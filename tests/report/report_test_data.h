// Report data of the tests: the typical patient of the window (45 years, M,
// 175 cm, 80 kg, aortic valve, measured value 20) with its one result row, a
// short note on it, and a fixed program and time of export.
#pragma once

#include <QDateTime>
#include <QString>

#include "present/report.h"
#include "qt_gtest_print.h"
#include "report/word_document.h"

namespace normvals::test {

inline QStringList GridCaptionTexts() {
    return {"Normative database", "M \u00b1 SD", "Z-score", "% of norm", "Commentary"};
}

inline TReport TypicalReport() {
    TReport d;
    TTypedFields& f = d.Fields;
    f.Years = "45";
    f.Sex = "M";
    f.Height = "175";
    f.Weight = "80";
    d.Readouts = {"1.96", "1.99"};
    d.Parameter = "Aortic valve diameter (mm)";
    f.Value = "20";
    d.Cells = {{"S.B.Capps et al., 2000", "22.60 \u00b1 1.70", "-1.53", "88.50", ""}};
    d.Notes = {{"S.B.Capps et al., 2000", "Percentile 6.31."}};
    return d;
}

// 2024-05-06 14:30 local time.
inline std::time_t TypicalExportTime() {
    return static_cast<std::time_t>(QDateTime(QDate(2024, 5, 6), QTime(14, 30)).toSecsSinceEpoch());
}

inline TWordOptions TypicalOptions(TWordPackage Kind = TWordPackage::Document,
                                   TPageSize Page = PageA4) {
    return {Kind, Page, "normvals 1.0.0", TypicalExportTime()};
}

inline QByteArray Bytes(const std::string& S) {
    return QByteArray(S.data(), static_cast<qsizetype>(S.size()));
}

inline QStringList Texts(const TReportRow& Row) {
    QStringList out;
    for (const std::string& s : Row)
        out << QString::fromStdString(s);
    return out;
}

} // namespace normvals::test
