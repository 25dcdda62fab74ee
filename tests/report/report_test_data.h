// Report data of the tests: the typical patient of the window (45 years, M,
// 175 cm, 80 kg, aortic valve, measured value 20) with its one result row, a
// short note on it, and a fixed program and time of export.
#pragma once

#include "qt_gtest_print.h"
#include "report/report_data.h"

namespace normvals::test {

inline QStringList GridCaptionTexts() {
    return {"Normative database", "M \u00b1 SD", "Z-score", "% of norm", "Commentary"};
}

inline TReportData TypicalReport() {
    TReportData d;
    d.Years = "45";
    d.Sex = "M";
    d.Height = "175";
    d.Weight = "80";
    d.DuBois = "1.96";
    d.Haycock = "1.99";
    d.Parameter = "Aortic valve diameter (mm)";
    d.Value = "20";
    d.Captions = GridCaptionTexts();
    d.Cells = {{"S.B.Capps et al., 2000", "22.60 \u00b1 1.70", "-1.53", "88.50", ""}};
    d.Notes = {{"S.B.Capps et al., 2000", "Percentile 6.31."}};
    d.Program = "normvals 1.0.0";
    d.Exported = QDateTime(QDate(2024, 5, 6), QTime(14, 30));
    return d;
}

} // namespace normvals::test
