/*
 * Builds the patient header as one text: the age parts that are filled in, sex, height, mass, both
 * body-surface read-outs, an empty line, then the parameter and its value.
 */
#include "report/report_header.h"

namespace normvals {

QString ReportHeaderText(const TReportData& Data) {
    const QString br = QString::fromUtf16(HeaderLineBreak);
    QString s = QStringLiteral("Patients age: ");
    // An empty field drops its part; with only Years "5" the text is "Patients age: 5 years
    // Gender: ".
    if (!Data.Years.isEmpty())
        s += Data.Years + QStringLiteral(" years ");
    if (!Data.Months.isEmpty())
        s += Data.Months + QStringLiteral(" months ");
    if (!Data.Days.isEmpty())
        s += Data.Days + QStringLiteral(" days; ");
    s += QStringLiteral("  Gender: ") + Data.Sex + br;
    s += QStringLiteral("Height: ") + Data.Height + QStringLiteral(" cm;  Body mass: ") +
         Data.Weight + QStringLiteral(" kg ") + br;
    s += QStringLiteral("Body surface: ") + Data.DuBois +
         QStringLiteral(" m\u00b2 (D.Du Bois);  ") + Data.Haycock +
         QStringLiteral(" m\u00b2 (G.B.Haycock)") + br;
    s += br;
    s += Data.Parameter + QStringLiteral(": ") + Data.Value;
    if (Data.Fixed)
        s += QStringLiteral("  (fixed preparation)") + br;
    return s;
}

} // namespace normvals
