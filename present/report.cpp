/*
 * Turns an evaluation pass into the exported report. The field texts are rewritten as they were
 * read, the warnings become sentences, each result row gets one cell row and one note, and the
 * findings are added. MakeReport is the entry point. It calls FieldsAsRead, WarningSentences,
 * ReportCells, ReportNotes and ReportFindings on the same pass, so Cells, Notes and the per-row
 * vectors of Findings line up with Pass.Rows() in order. ReportHeaderText then joins
 * ReportPatientText and ReportParameterLine from the finished report.
 */
#include "present/report.h"

#include <algorithm>
#include <utility>

#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/levels.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/empty_grid.h"
#include "present/fields.h"
#include "present/provenance.h"

namespace normvals {

namespace {

// "1 year", "45 years": a count with its unit, singular for exactly 1.
std::string Counted(std::string_view Number, std::string_view Unit) {
    std::string s(Number);
    s += ' ';
    s += Unit;
    // The plural test compares the text, so "1" is singular while "01" reads "01 years". In a
    // report FieldsAsRead has already turned "01" into "1".
    if (Number != "1")
        s += 's';
    return s;
}

// "45 years 3 months 2 days" from the age fields that are not blank; empty
// when all are.
std::string AgeText(const TTypedFields& F) {
    std::string s;
    // The pairs bind each field by const reference, so no field string is copied. A blank field is
    // skipped, but "0" is not blank and still gives "0 years".
    for (const auto& [text, unit] :
         {std::pair<const std::string&, std::string_view>{F.Years, "year"},
          {F.Months, "month"},
          {F.Days, "day"}}) {
        if (TrimText(text).empty())
            continue;
        if (!s.empty())
            s += ' ';
        s += Counted(TrimText(text), unit);
    }
    return s;
}

// The text with its unit, or "not given" for a blank field.
std::string WithUnit(std::string_view Text, std::string_view Unit) {
    if (TrimText(Text).empty())
        return "not given";
    // Only the blank test trims; the text itself is appended as typed.
    return std::string(Text) + " " + std::string(Unit);
}

} // namespace

std::string ReportPatientText(const TTypedFields& F, const TSurfaceTexts& S) {
    const std::string_view br = ReportLineBreak;
    std::string s = "Patients age: ";
    const std::string age = AgeText(F);
    s += age.empty() ? "not given" : age;
    s += "   Gender: " + F.Sex;
    s += br;
    s += "Height: " + WithUnit(F.Height, "cm") + ";  Body mass: " + WithUnit(F.Weight, "kg");
    s += br;
    // A blank in either read-out gives the not-computed line rather than a half-filled one.
    if (TrimText(S.DuBois).empty() || TrimText(S.Haycock).empty())
        s += "Body surface: not computed (it needs the height and the body mass)";
    else
        s += "Body surface: " + S.DuBois + " m\u00b2 (D.Du Bois);  " + S.Haycock +
             " m\u00b2 (G.B.Haycock)";
    s += br;
    s += F.Fixed ? "Preparation: fixed" : "Preparation: fresh (not fixed)";
    s += br;
    s += br;
    return s;
}

std::string PatientIdText(const TTypedFields& F) {
    // A non-empty case id takes the place of the age and sex. The fallback uses the same AgeText
    // as the header, e.g. "45 years 3 months, F".
    if (!F.CaseId.empty())
        return "Case " + F.CaseId;
    const std::string age = AgeText(F);
    return (age.empty() ? std::string("age not given") : age) + ", " + F.Sex;
}

std::vector<std::string> ReportLegend() {
    // The two paragraphs use the shared symbol and legend constants, so the key matches the marks
    // and row colours used elsewhere.
    return {
        std::string(OutsideLimitsSymbol) +
            " before a parameter's mark: its measured value lies outside the normal limits "
            "(M \u00b1 2 SD, as printed in the notes) of the datasets counted; the Z-score of "
            "each such row is bold. A value on a printed limit lies inside.",
        "Each row is one published dataset. Light blue rows: " + std::string(EquationLegend) +
            " (the norm from the dataset's regression equation). Light pink rows: " +
            std::string(MorphometricLegend) +
            " (the norm from the dataset's table of measured hearts).",
    };
}

TTypedFields FieldsAsRead(const TTypedFields& Typed, const TPatientInput& Input, char Sep) {
    // This starts from the typed copy, so Sex, CaseId, Examiner and the other texts pass through
    // unchanged. MakeReport later replaces Sex and Fixed from the input.
    TTypedFields f = Typed;
    // Each age field is re-read alone with ParseInt, so "045" becomes "45". Height, weight and
    // value instead take the pass's numbers from Input.
    for (std::string* age : {&f.Years, &f.Months, &f.Days})
        if (!TrimText(*age).empty())
            *age = std::to_string(ParseInt(*age));
    // NumberText is applied only where something was typed, so an empty field is not replaced by
    // the input's number.
    if (!TrimText(f.Height).empty())
        f.Height = NumberText(Input.Height, Sep);
    if (!TrimText(f.Weight).empty())
        f.Weight = NumberText(Input.Weight, Sep);
    if (!TrimText(f.Value).empty())
        f.Value = NumberText(Input.Value, Sep);
    return f;
}

std::vector<std::string> WarningSentences(const std::vector<std::string>& Warnings) {
    std::vector<std::string> w = Warnings;
    for (std::string& t : w) {
        // Only an ASCII lowercase first byte is capitalised; a digit or a multi-byte UTF-8 letter
        // stays as it is. Every text, even an empty one, gains the full stop, so "" becomes ".".
        if (!t.empty() && t[0] >= 'a' && t[0] <= 'z')
            t[0] = static_cast<char>(t[0] - 'a' + 'A');
        t += '.';
    }
    return w;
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
    // A value made only of blanks counts as not measured; any other value is written untrimmed.
    s += TrimText(Value).empty() ? std::string_view("not measured") : Value;
    if (Fixed) {
        s += "  (";
        s += FixedPreparationText;
        s += ')';
    }
    return s;
}

std::string_view ParameterTextOf(std::int32_t ParamIndex) {
    // An index outside 0..ParameterCount-1 gives an empty text instead of indexing Parameters.
    return ParamIndex >= 0 && ParamIndex < ParameterCount
               ? Parameters[static_cast<std::size_t>(ParamIndex)].Text
               : std::string_view();
}

std::string ReportHeaderText(const TReport& R) {
    // The patient text already ends with the empty line, so the parameter line follows directly.
    // Only a fixed preparation leaves a trailing line break.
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
        // Each cell is stored at ColumnPosition of its role, not at the loop's index, so the array
        // follows the column positions whatever order Columns lists the roles in.
        for (const TColumn& c : Columns)
            row[static_cast<std::size_t>(ColumnPosition(c.Role))] =
                CellText(r, c.Role, DecimalSeparator);
    }
    return cells;
}

std::vector<TReportNote> ReportNotes(std::span<const TResRec> Rows, const TPatientInput& Input,
                                     char DecimalSeparator) {
    // This is true when any commentary differs from the first row's; only then do labels carry
    // commentaries. On an empty span the lambda never runs, so front() is not reached.
    const bool commentariesDiffer = std::any_of(Rows.begin(), Rows.end(), [&](const TResRec& r) {
        return r.Comment != Rows.front().Comment;
    });
    std::vector<TReportNote> notes;
    notes.reserve(Rows.size());
    const std::string parameter(ParameterTextOf(Input.ParamIndex));
    for (const TResRec& r : Rows) {
        std::string head = parameter;
        // A level is looked up only for an entry inside the catalogue. A level other than None
        // extends the head: "Aorta (mm), ascending aorta".
        if (r.Entry >= 0 && static_cast<std::size_t>(r.Entry) < CalcRecs.size())
            if (const TLevel level = EntryLevel(r.Entry); level != TLevel::None)
                head += ", " + std::string(LevelName(level));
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
        // When a stable id exists, the note ends with "Dataset: id.". A blank separates it from a
        // non-empty basis text, and with no basis text the note is that sentence alone.
        if (const std::string_view id = RowDatasetId(r); !id.empty()) {
            text += text.empty() ? "" : " ";
            text += ReportDatasetHead;
            text += id;
            text += '.';
        }
        // The braces follow TReportNote's field order: Label, Text, Head.
        notes.push_back({std::move(label), std::move(text), std::move(head)});
    }
    return notes;
}

TReportFindings ReportFindings(const TPass& Pass) {
    TReportFindings f;
    // Kinds is filled in the same row order as OutsideLimits, so both align with Cells and Notes.
    f.OutsideLimits = Pass.Findings.OutsideLimits;
    for (const TResRec& r : Pass.Rows())
        f.Kinds.push_back(r.Kind);
    f.Mark = Pass.Findings.Mark;
    // !(Value > 0) also holds for a NaN value. Rows exist but show no Z-score, and NoResult says
    // why.
    if (!Pass.Rows().empty() && !(Pass.Input().Value > 0))
        f.NoResult = "No Z-score and no % of norm: no measured value above 0.";
    if (Pass.Rows().empty())
        f.NoRows = EmptyGridLine(Pass.Input().ParamIndex, Pass.Input().Fixed, {}, Pass.Separator,
                                 Pass.Level);
    return f;
}

TReport MakeReport(const TPass& Pass) {
    TReport r;
    // The fields are first set as they were read. Sex and Fixed are then taken from the input, so
    // the header shows what the evaluation used rather than the typed texts.
    r.Fields = FieldsAsRead(Pass.Fields, Pass.Input(), Pass.Separator);
    r.Warnings = WarningSentences(Pass.Warnings);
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
