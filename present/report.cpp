#include "present/report.h"

#include <algorithm>

#include "core/text.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/empty_grid.h"
#include "present/fields.h"

namespace normvals {

std::string ReportPatientText(const TTypedFields& F, const TSurfaceTexts& S) {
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
    s += "Body surface: " + S.DuBois + " m\u00b2 (D.Du Bois);  " + S.Haycock +
         " m\u00b2 (G.B.Haycock)";
    s += br;
    s += br;
    return s;
}

std::string CaseLine(const TTypedFields& F) {
    std::string s;
    if (!F.CaseId.empty())
        s += "Case: " + F.CaseId;
    if (!F.Examiner.empty())
        s += (s.empty() ? "" : "   ") + std::string("Examiner: ") + F.Examiner;
    return s;
}

std::string ReportParameterLine(std::string_view Parameter, std::string_view Value, bool Fixed) {
    std::string s(Parameter);
    s += ": ";
    s += Value;
    if (Fixed)
        s += "  (fixed preparation)";
    return s;
}

std::string_view ParameterTextOf(std::int32_t ParamIndex) {
    return ParamIndex >= 0 && ParamIndex < ParameterCount
               ? Parameters[static_cast<std::size_t>(ParamIndex)].Text
               : std::string_view();
}

std::string ReportHeaderText(const TReport& R) {
    std::string s = ReportPatientText(R.Fields, R.Readouts) +
                    ReportParameterLine(R.Parameter, R.Fields.Value, R.Fields.Fixed);
    if (R.Fields.Fixed)
        s += ReportLineBreak;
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
    const bool commentariesDiffer = std::any_of(Rows.begin(), Rows.end(), [&](const TResRec& r) {
        return r.Comment != Rows.front().Comment;
    });
    std::vector<TReportNote> notes;
    notes.reserve(Rows.size());
    for (const TResRec& r : Rows) {
        std::string label(r.DbName);
        if (commentariesDiffer && !r.Comment.empty()) {
            std::string comment(r.Comment);
            // "Ascending aorta" continues the label as "ascending aorta"; an
            // abbreviation ("LV") keeps its capitals.
            if (comment.size() > 1 && comment[0] >= 'A' && comment[0] <= 'Z' && comment[1] >= 'a' &&
                comment[1] <= 'z')
                comment[0] = static_cast<char>(comment[0] - 'A' + 'a');
            label += ", " + comment;
        }
        notes.push_back({std::move(label), BasisParagraph(r, Input, DecimalSeparator)});
    }
    return notes;
}

TReportFindings ReportFindings(const TPass& Pass) {
    TReportFindings f;
    f.OutsideLimits = Pass.Findings.OutsideLimits;
    f.Mark = Pass.Findings.Mark;
    if (Pass.Rows().empty())
        f.NoRows = EmptyGridLine(Pass.Input().ParamIndex, Pass.Input().Fixed, {}, Pass.Separator);
    return f;
}

TReport MakeReport(const TPass& Pass) {
    TReport r;
    r.Fields = Pass.Fields;
    r.Fields.Sex = Pass.Input().Sex;
    r.Fields.Fixed = Pass.Input().Fixed;
    r.Readouts = Pass.Readouts;
    r.Parameter = ParameterTextOf(Pass.Input().ParamIndex);
    r.Cells = ReportCells(Pass.Rows(), Pass.Separator);
    r.Notes = ReportNotes(Pass.Rows(), Pass.Input(), Pass.Separator);
    r.Findings = ReportFindings(Pass);
    return r;
}

} // namespace normvals
