#include "present/report.h"

#include "core/text.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/fields.h"

namespace normvals {

std::string ReportHeaderText(const TReportFields& F) {
    const std::string_view br = ReportLineBreak;
    std::string s = "Patients age: ";
    if (!F.Years.empty())
        s += F.Years + " years ";
    if (!F.Months.empty())
        s += F.Months + " months ";
    if (!F.Days.empty())
        s += F.Days + " days; ";
    s += "  Gender: " + F.Sex;
    s += br;
    s += "Height: " + F.Height + " cm;  Body mass: " + F.Weight + " kg ";
    s += br;
    s += "Body surface: " + F.DuBois + " m\u00b2 (D.Du Bois);  " + F.Haycock +
         " m\u00b2 (G.B.Haycock)";
    s += br;
    s += br;
    s += F.Parameter + ": " + F.Value;
    if (F.Fixed) {
        s += "  (fixed preparation)";
        s += br;
    }
    return s;
}

std::vector<TReportRow> ReportCells(std::span<const TResRec> Rows, char DecimalSeparator) {
    std::vector<TReportRow> cells;
    cells.reserve(Rows.size());
    for (const TResRec& r : Rows) {
        TReportRow& row = cells.emplace_back();
        for (const TColumn& c : Columns)
            row[static_cast<std::size_t>(ColumnPosition(c.Role))] =
                CellText(r, c.Role, DecimalSeparator);
    }
    return cells;
}

std::vector<TReportNote> ReportNotes(std::span<const TResRec> Rows, const TPatientInput& Input,
                                     char DecimalSeparator) {
    std::vector<TReportNote> notes;
    notes.reserve(Rows.size());
    for (const TResRec& r : Rows)
        notes.push_back({std::string(r.DbName), BasisParagraph(r, Input, DecimalSeparator)});
    return notes;
}

TReport MakeReport(const TReportFields& Typed, const TPatientInput& Input,
                   std::span<const TResRec> Rows, char DecimalSeparator) {
    TReport r;
    r.Fields = Typed;
    r.Fields.Sex = Input.Sex;
    if (const std::optional<TBodySurface> s = BodySurfaceOf(Input.Weight, Input.Height)) {
        r.Fields.DuBois = FormatFixed2(s->DuBois, DecimalSeparator);
        r.Fields.Haycock = FormatFixed2(s->Haycock, DecimalSeparator);
    } else {
        r.Fields.DuBois.clear();
        r.Fields.Haycock.clear();
    }
    r.Fields.Parameter = Input.ParamIndex >= 0 && Input.ParamIndex < ParameterCount
                             ? Parameters[static_cast<std::size_t>(Input.ParamIndex)].Text
                             : std::string_view();
    r.Fields.Fixed = Input.Fixed;
    r.Cells = ReportCells(Rows, DecimalSeparator);
    r.Notes = ReportNotes(Rows, Input, DecimalSeparator);
    return r;
}

} // namespace normvals
