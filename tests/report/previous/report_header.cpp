/*
 * Bridges the Qt-string TReportData and the presentation layer's std::string fields. FieldsOf
 * converts the field texts to UTF-8 strings, so the header texts come from the presentation
 * layer's ReportHeaderText and ReportPatientText. ReportDataFrom converts a TReport back and adds
 * the captions of Columns. Program and Exported are left empty and invalid, so the export later
 * falls back to the application's name and version and to the current time.
 */
#include "previous/report_header.h"

#include "present/columns.h"

namespace normvals::previous {
namespace {

// Decodes the view using its explicit size, so the view need not be NUL-terminated.
QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

TReportFields FieldsOf(const TReportData& Data) {
    TReportFields f;
    // toStdString yields UTF-8, which FromUtf8 reads back, so non-ASCII field texts such as units
    // survive the round trip unchanged.
    f.Years = Data.Years.toStdString();
    f.Months = Data.Months.toStdString();
    f.Days = Data.Days.toStdString();
    f.Sex = Data.Sex.toStdString();
    f.Height = Data.Height.toStdString();
    f.Weight = Data.Weight.toStdString();
    f.DuBois = Data.DuBois.toStdString();
    f.Haycock = Data.Haycock.toStdString();
    f.Parameter = Data.Parameter.toStdString();
    f.Value = Data.Value.toStdString();
    f.Fixed = Data.Fixed;
    return f;
}

} // namespace

QString ReportHeaderText(const TReportData& Data) {
    return FromUtf8(ReportHeaderText(FieldsOf(Data)));
}

QString ReportPatientText(const TReportData& Data) {
    return FromUtf8(ReportPatientText(FieldsOf(Data)));
}

TReportData ReportDataFrom(const TReport& Report) {
    const TReportFields& f = Report.Fields;
    TReportData d;
    d.Years = FromUtf8(f.Years);
    d.Months = FromUtf8(f.Months);
    d.Days = FromUtf8(f.Days);
    d.Sex = FromUtf8(f.Sex);
    d.Height = FromUtf8(f.Height);
    d.Weight = FromUtf8(f.Weight);
    d.DuBois = FromUtf8(f.DuBois);
    d.Haycock = FromUtf8(f.Haycock);
    d.Parameter = FromUtf8(f.Parameter);
    d.Value = FromUtf8(f.Value);
    d.Fixed = f.Fixed;
    // Captions come from Columns, not from the report, so every result carries all captions in
    // column order, even a report with no cells.
    for (const TColumn& c : Columns)
        d.Captions << FromUtf8(c.Caption);
    for (const TReportRow& row : Report.Cells) {
        QStringList texts;
        for (const std::string& cell : row)
            texts << FromUtf8(cell);
        d.Cells << texts;
    }
    for (const TReportNote& n : Report.Notes)
        d.Notes << TReportNoteData{FromUtf8(n.Label), FromUtf8(n.Text)};
    return d;
}

} // namespace normvals::previous
