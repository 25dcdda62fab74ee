#include "present/report.h"

#include <algorithm>

#include "core/text.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/case.h"
#include "present/empty_grid.h"
#include "present/fields.h"
#include "present/provenance.h"

namespace normvals {

std::string ReportPatientText(const TReportFields& F) {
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
    return s;
}

std::string CaseLine(const TReportFields& F) {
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

std::string ReportHeaderText(const TReportFields& F) {
    std::string s = ReportPatientText(F) + ReportParameterLine(F.Parameter, F.Value, F.Fixed);
    if (F.Fixed)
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
        std::string text = BasisParagraph(r, Input, DecimalSeparator);
        if (const std::string_view id = RowDatasetId(r); !id.empty()) {
            text += text.empty() ? "" : " ";
            text += ReportDatasetHead;
            text += id;
            text += '.';
        }
        notes.push_back({std::move(label), std::move(text)});
    }
    return notes;
}

TReportFindings ReportFindings(std::span<const TResRec> Rows, const TPatientInput& Input,
                               char DecimalSeparator) {
    TReportFindings f;
    f.OutsideLimits.reserve(Rows.size());
    for (const TResRec& r : Rows)
        f.OutsideLimits.push_back(ZScoreOutsideLimits(r));
    f.Mark = OutsideLimitsText(CountOutsideLimits(Rows));
    // The document is made from numbers that were read: only the catalogue or
    // the patient's age and size can leave a parameter without rows.
    if (Rows.empty())
        f.NoRows = EmptyGridLine(Input.ParamIndex, Input.Fixed, {}, DecimalSeparator);
    return f;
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
    r.Findings = ReportFindings(Rows, Input, DecimalSeparator);
    return r;
}

} // namespace normvals
