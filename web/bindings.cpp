// The web page's entry points: plain C functions over the input fields' texts,
// called from JavaScript. Every rule, text and column comes from present/ and
// norms/, as the window takes them. Texts in and out are UTF-8; a returned text
// stays valid until the next call that returns a text.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "batch/batch_eval.h"
#include "chart/heart_charts.h"
#include "chart/row_chart.h"
#include "core/text.h"
#include "core/types.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/case.h"
#include "present/columns.h"
#include "present/fields.h"
#include "present/pass.h"
#include "present/report.h"
#include "present/rows.h"
#include "report/word_document.h"
#include "text/json_writer.h"
#include "text/label_text.h"
#include "web/bindings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define NV_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define NV_EXPORT extern "C"
#endif

using namespace normvals;

namespace {

// The state of the page: the single parameter's pass and the whole heart's
// pass of each measure (CaseMeasures: a parameter, or a level of a vessel).
struct TPage {
    char Separator = DefaultDecimalSeparator;
    TPass Single;
    std::vector<TPass> Heart = std::vector<TPass>(CaseMeasures().size());
    TReport Report;            // the last nv_report
    std::string Text;          // the last returned text
    std::string Document;      // the last nv_document's bytes
    std::string DocumentError; // why the last nv_document wrote none
};

TPage& Page() {
    static TPage page;
    return page;
}

std::string_view View(const char* s) {
    return s ? std::string_view(s) : std::string_view();
}

const char* Return(std::string_view s) {
    std::string& t = Page().Text;
    t.assign(s);
    return t.c_str();
}

// The whole heart's pass of a measure; nullptr for no measure.
const TPass* HeartPass(int Measure) {
    if (Measure < 0 || static_cast<std::size_t>(Measure) >= Page().Heart.size())
        return nullptr;
    return &Page().Heart[static_cast<std::size_t>(Measure)];
}

// The whole heart's measure Measure; nullptr for none.
const TCaseMeasure* MeasureAt(int Measure) {
    const std::span<const TCaseMeasure> m = CaseMeasures();
    if (Measure < 0 || static_cast<std::size_t>(Measure) >= m.size())
        return nullptr;
    return &m[static_cast<std::size_t>(Measure)];
}

// Row Row of a pass; nullptr outside it.
const TResRec* RowOf(const TPass* Pass, int Row) {
    if (!Pass || Row < 0 || Row >= Pass->RowCount())
        return nullptr;
    return &Pass->Rows()[static_cast<std::size_t>(Row)];
}

bool ValidColumn(int Column) {
    return Column >= 0 && Column < ColumnCount;
}

char SeparatorOf(int Code) {
    return DecimalSeparatorOr(Code > 0 ? static_cast<char32_t>(Code) : char32_t{0});
}

// The next line of Text (up to a line break), taken off it.
std::string_view NextLine(std::string_view& Text) {
    const std::size_t end = Text.find('\n');
    const std::string_view line = Text.substr(0, end);
    Text = end == std::string_view::npos ? std::string_view() : Text.substr(end + 1);
    return line;
}

// The fields as the page passes them, as one evaluation pass reads them.
TTypedFields TypedOf(const char* Years, const char* Months, const char* Days, int SexIndex,
                     const char* Height, const char* Weight, const char* Value, int ParamIndex,
                     int Fixed) {
    TTypedFields typed;
    typed.Years = View(Years);
    typed.Months = View(Months);
    typed.Days = View(Days);
    typed.Sex = SexCodeOfIndex(SexIndex);
    typed.Height = View(Height);
    typed.Weight = View(Weight);
    typed.Value = View(Value);
    typed.ParamIndex = ParamIndex;
    typed.Fixed = Fixed != 0;
    return typed;
}

const char* CellOf(const TPass* Pass, int Row, int Column) {
    const TResRec* r = RowOf(Pass, Row);
    if (!r || !ValidColumn(Column))
        return Return({});
    return Return(CellText(*r, ColumnRoleAt(Column), Pass->Separator));
}

int OutsideLimitsOf(const TPass* Pass, int Row) {
    const TResRec* r = RowOf(Pass, Row);
    return r && Pass->Findings.OutsideLimits[static_cast<std::size_t>(Row)] ? 1 : 0;
}

const char* BasisOf(const TPass* Pass, int Row) {
    const TResRec* r = RowOf(Pass, Row);
    return Return(r ? BasisParagraph(*r, Pass->Input(), Pass->Separator) : std::string());
}

} // namespace

// The named constants of the interface (web/bindings.h) as one JSON object.
NV_EXPORT const char* nv_constants() {
    struct TConstant {
        std::string_view Name;
        int Value;
    };
    struct TGroup {
        std::string_view Name;
        std::span<const TConstant> Constants;
    };
    static constexpr TConstant kinds[] = {{"equation", nkEquation},
                                          {"morphometric", nkMorphometric}};
    static constexpr TConstant numbers[] = {
        {"m", wnM}, {"sd", wnSD}, {"zScore", wnZScore}, {"pctOfNorm", wnPctOfNorm}};
    static constexpr TConstant readouts[] = {{"duBois", wrDuBois}, {"haycock", wrHaycock}};
    static constexpr TConstant ageFields[] = {
        {"years", waYears}, {"months", waMonths}, {"days", waDays}};
    static constexpr TConstant noteParts[] = {{"label", wpLabel}, {"text", wpText}};
    static constexpr TConstant feed[] = {{"noBatch", wfNoBatch}, {"needInput", wfNeedInput},
                                         {"done", wfDone},       {"headerFailed", wfHeaderFailed},
                                         {"more", wfMore},       {"chunkDone", wfChunkDone}};
    static constexpr TConstant counts[] = {{"cases", wcCases},
                                           {"ok", wcOk},
                                           {"noNorm", wcNoNorm},
                                           {"failed", wcFailed},
                                           {"outputLines", wcOutputLines},
                                           {"line", wcLine},
                                           {"bytesRead", wcBytesRead},
                                           {"chunk", wcChunk},
                                           {"casesRead", wcCasesRead}};
    static_assert(std::size(counts) == WebBatchCountCount);
    static constexpr TGroup groups[] = {{"kind", kinds},         {"number", numbers},
                                        {"readout", readouts},   {"ageField", ageFields},
                                        {"notePart", noteParts}, {"feed", feed},
                                        {"count", counts}};
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    for (const TGroup& g : groups) {
        w.Key(g.Name).BeginObject();
        for (const TConstant& c : g.Constants)
            w.Key(c.Name).Integer(c.Value);
        w.EndObject();
    }
    w.EndObject();
    return Return(out);
}

// The decimal separator for the character the browser's language uses, by the
// rule of every front end: "." when that character cannot serve.
NV_EXPORT int nv_separator_of(int Code) {
    return SeparatorOf(Code);
}

// The keystroke filter of the edits (FilterKeystroke): the character to insert
// for the typed character Key (a Unicode code point) into Text, replacing its
// part Selected, or 0 to swallow it.
NV_EXPORT int nv_filter_key(int Key, int AgeField, const char* Text, const char* Selected,
                            int Separator) {
    if (Key < 0)
        return 0;
    return static_cast<int>(FilterKeystroke(static_cast<char32_t>(Key), AgeField != 0, View(Text),
                                            View(Selected), SeparatorOf(Separator)));
}

// The paste rule of the edits (PastedText): the text a paste of Pasted inserts
// into Text in place of its part Selected, or "" when it is refused whole.
NV_EXPORT const char* nv_pasted_text(const char* Pasted, int AgeField, const char* Text,
                                     const char* Selected, int MaxLength, int Separator) {
    const std::optional<std::string> in = PastedText(
        View(Pasted), AgeField != 0, View(Text), View(Selected), MaxLength, SeparatorOf(Separator));
    return Return(in ? std::string_view(*in) : std::string_view());
}

// Why a paste into the field named Name was refused (PasteRefusedText).
NV_EXPORT const char* nv_paste_refused(const char* Name, const char* Pasted) {
    return Return(PasteRefusedText(View(Name), View(Pasted)));
}

// One evaluation pass over the fields' texts, read leniently as the window
// reads them; returns the number of rows.
NV_EXPORT int nv_evaluate(const char* Years, const char* Months, const char* Days, int SexIndex,
                          const char* Height, const char* Weight, const char* Value, int ParamIndex,
                          int Fixed, int Separator) {
    TPage& p = Page();
    p.Separator = SeparatorOf(Separator);
    p.Single = EvaluatePass(
        TypedOf(Years, Months, Days, SexIndex, Height, Weight, Value, ParamIndex, Fixed),
        p.Separator, InputFieldNames);
    return p.Single.RowCount();
}

// Why the numbers of the last evaluation cannot be shown (a result that is not
// finite), as the command line refuses them; empty when they can.
NV_EXPORT const char* nv_problem() {
    return Return(Page().Single.Problem);
}

// The plausibility warnings of the last evaluation, as the command line gives
// them, one per line; none while no field of the patient is filled.
NV_EXPORT const char* nv_warnings() {
    const TPass& p = Page().Single;
    std::string text;
    if (p.Fields.PatientGiven())
        for (const std::string& w : p.Warnings) {
            text += w;
            text += '\n';
        }
    return Return(text);
}

// Why the rows of the last evaluation show no Z-score and no % of norm;
// empty when there are no rows or nothing is missing.
NV_EXPORT const char* nv_missing_result_line() {
    return Return(Page().Single.MissingResult);
}

// The most characters an age field takes: years (0), months (1), days (2);
// 0 (no limit) for any other field.
NV_EXPORT int nv_field_max_length(int Field) {
    return Field == waYears    ? FieldMaxLength(poYears)
           : Field == waMonths ? FieldMaxLength(poMonths)
           : Field == waDays   ? FieldMaxLength(poDays)
                               : 0;
}

// Text of cell (Row, Column) of the last evaluation; empty outside it.
NV_EXPORT const char* nv_cell(int Row, int Column) {
    return CellOf(&Page().Single, Row, Column);
}

// Kind of a row (1 equation, 2 morphometric); 0 outside the last evaluation.
NV_EXPORT int nv_kind(int Row) {
    const TResRec* r = RowOf(&Page().Single, Row);
    return r ? r->Kind : 0;
}

// Whether a row's Z-score lies outside the normal limits (shown bold).
NV_EXPORT int nv_outside_limits(int Row) {
    return OutsideLimitsOf(&Page().Single, Row);
}

// What a row's spoken name says after a Z-score outside the normal limits,
// as the window's grid says it ("⚠ outside the limits").
NV_EXPORT const char* nv_finding_words() {
    return Return(FindingWords());
}

// The catalogue entry of a row (its dataset); -1 outside the last evaluation.
NV_EXPORT int nv_entry(int Row) {
    const TResRec* r = RowOf(&Page().Single, Row);
    return r ? r->Entry : -1;
}

// The label of a catalogue entry; empty for no entry.
NV_EXPORT const char* nv_entry_label(int Entry) {
    if (Entry < 0 || static_cast<std::size_t>(Entry) >= CalcRecs.size())
        return Return({});
    return Return(CalcRecs[static_cast<std::size_t>(Entry)].DbName);
}

// M (0), SD (1), Z-score (2) or percentage of norm (3) of a row; NaN outside
// the last evaluation and for a Z-score or percentage that was not computed.
NV_EXPORT double nv_number(int Row, int Field) {
    const TResRec* r = RowOf(&Page().Single, Row);
    if (!r)
        return std::nan("");
    const double value = Page().Single.Input().Value;
    switch (Field) {
    case wnM:
        return r->M;
    case wnSD:
        return r->SD;
    case wnZScore:
        return ZScoreComputed(*r) ? r->ZScore : std::nan("");
    case wnPctOfNorm:
        return PctOfNormComputed(value) ? r->PctOfNorm : std::nan("");
    default:
        return std::nan("");
    }
}

// The basis of a row in one paragraph, as the window's tooltip and details
// give it: the variable and this patient's value, the table interval or
// equation, the dataset's range, the percentile and the normal limits. Empty
// outside the last evaluation.
NV_EXPORT const char* nv_row_basis(int Row) {
    return BasisOf(&Page().Single, Row);
}

// The small table of a row's values at Z = -3 ... +3, as the window's details
// show it: a line "Z<TAB>value" for each Z-score, or one line "!" and why the
// row has none; empty outside the last evaluation.
NV_EXPORT const char* nv_row_values_at_z(int Row) {
    const TResRec* r = RowOf(&Page().Single, Row);
    if (!r)
        return Return({});
    const TValuesAtZTable t = DetailsValuesAtZ(*r, Page().Separator);
    if (!t.Reason.empty())
        return Return("!" + t.Reason);
    std::string out;
    for (std::size_t i = 0; i < t.Z.size(); ++i)
        out += t.Z[i] + '\t' + t.Value[i] + '\n';
    return Return(out);
}

// The chart of a row's norm with the patient on it, a whole SVG document as
// the window's details show it; empty outside the last evaluation or for a
// row without a chart.
NV_EXPORT const char* nv_row_chart(int Row) {
    const TPass& p = Page().Single;
    const TResRec* r = RowOf(&p, Row);
    return Return(r ? RowChartSvg(*r, p.Input(), p.Separator) : std::string());
}

// The datasets of the last evaluation compared (M ± 2 SD, M, the measured
// value), as eval --chart writes them.
NV_EXPORT const char* nv_comparison_chart() {
    return Return(ComparisonSvg(Page().Single));
}

// The Z-score profile of the whole heart's last passes, as case --chart
// writes it.
NV_EXPORT const char* nv_profile_chart() {
    return Return(ProfileSvg(Page().Heart));
}

// The same chart laid out for a picture Width pixels wide (a narrow screen
// draws it at its own size rather than scaled down), as high as ever.
NV_EXPORT const char* nv_row_chart_at(int Row, double Width) {
    const TPass& p = Page().Single;
    const TResRec* r = RowOf(&p, Row);
    if (!r)
        return Return({});
    // The layout raises a size below its least to that least.
    const double width = Width > 0 ? std::min(Width, RowChartWidth) : RowChartWidth;
    return Return(RowChartSvg(*r, p.Input(), p.Separator, width, RowChartHeight));
}

// The body-surface read-outs of the last evaluation: Du Bois (0), Haycock (1).
NV_EXPORT const char* nv_bsa_text(int Which) {
    const TSurfaceTexts& r = Page().Single.Readouts;
    return Return(Which == wrDuBois ? r.DuBois : Which == wrHaycock ? r.Haycock : std::string());
}

// The body surface areas behind the read-outs; NaN when there are none.
NV_EXPORT double nv_bsa_value(int Which) {
    const std::optional<TBodySurface>& s = Page().Single.Evaluation.Surface;
    if (!s)
        return std::nan("");
    return Which == wrDuBois ? s->DuBois : Which == wrHaycock ? s->Haycock : std::nan("");
}

// Why the last evaluation gave no rows, as the window's empty grid says it.
// Empty when there are rows.
NV_EXPORT const char* nv_empty_line() {
    return Return(Page().Single.NoRowsLine);
}

// The names of the years, months, days, height, body-mass and measured-value
// fields (InputFieldNames), one a line.
NV_EXPORT const char* nv_field_names() {
    const TFieldNames& n = InputFieldNames;
    std::string text;
    for (const std::string_view name : {n.Years, n.Months, n.Days, n.Height, n.Weight, n.Value}) {
        text += name;
        text += '\n';
    }
    return Return(text);
}

NV_EXPORT int nv_parameter_count() {
    return ParameterCount;
}

// The item text of parameter Index in the parameter list.
NV_EXPORT const char* nv_parameter_text(int Index) {
    if (Index < 0 || Index >= ParameterCount)
        return Return({});
    return Return(Parameters[static_cast<std::size_t>(Index)].Text);
}

// ---- The columns, from the one column table ---------------------------------

NV_EXPORT int nv_column_count() {
    return ColumnCount;
}

NV_EXPORT const char* nv_caption(int Column) {
    return Return(ValidColumn(Column) ? Columns[static_cast<std::size_t>(Column)].Caption
                                      : std::string_view());
}

// Whether a column's texts wrap between words (1) or stay on one line (0).
NV_EXPORT int nv_column_wraps(int Column) {
    return ValidColumn(Column) && Columns[static_cast<std::size_t>(Column)].Wraps ? 1 : 0;
}

// Whether a column's caption is centred (1) or left-aligned (0).
NV_EXPORT int nv_column_centred(int Column) {
    return ValidColumn(Column) &&
                   Columns[static_cast<std::size_t>(Column)].HeaderAlign == TColumnAlign::Centre
               ? 1
               : 0;
}

// The class name the page gives a column's cells.
NV_EXPORT const char* nv_column_class(int Column) {
    return Return(ValidColumn(Column) ? Columns[static_cast<std::size_t>(Column)].ClassName
                                      : std::string_view());
}

// A column's width in pixels before the grid's width rule.
NV_EXPORT int nv_column_width(int Column) {
    return ValidColumn(Column) ? Columns[static_cast<std::size_t>(Column)].InitialWidth : 0;
}

// The grid's width rule for a grid OuterWidth pixels wide: Widths holds one
// width per column, separated by blanks (those of wrapped columns are not
// read); returns every column's width in the same form, empty when Widths does
// not hold a number for every column.
NV_EXPORT const char* nv_fit_columns(int OuterWidth, const char* Widths) {
    std::array<int, ColumnCount> widths{};
    std::string_view text = View(Widths);
    for (int& w : widths) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), w);
        if (error != std::errc())
            return Return({});
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    FitWrappedColumns(Columns, OuterWidth, 1.0, widths);
    std::string out;
    for (const int w : widths) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(w);
    }
    return Return(out);
}

// Legend text of a kind of norm.
NV_EXPORT const char* nv_legend(int Kind) {
    return Return(Kind > 0 && Kind < 256 ? KindLegend(static_cast<std::uint8_t>(Kind))
                                         : std::string_view());
}

// The background of a kind's rows as "#rrggbb"; empty for no kind.
NV_EXPORT const char* nv_kind_colour(int Kind) {
    const TKindStyle* s =
        Kind > 0 && Kind < 256 ? KindStyleOf(static_cast<std::uint8_t>(Kind)) : nullptr;
    if (!s)
        return Return({});
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", s->Colour.Red, s->Colour.Green,
                  s->Colour.Blue);
    return Return(text);
}

// ---- The exported report ----------------------------------------------------

// Assembles the report of the last evaluation, as the window exports it, and
// returns its patient header (lines end with CR LF).
NV_EXPORT const char* nv_report() {
    TPage& page = Page();
    page.Report = MakeReport(page.Single);
    return Return(ReportHeaderText(page.Report));
}

NV_EXPORT int nv_report_row_count() {
    return static_cast<int>(Page().Report.Cells.size());
}

// Cell text (Row, Column) of the last report; empty outside it.
NV_EXPORT const char* nv_report_cell(int Row, int Column) {
    const TReport& r = Page().Report;
    if (Row < 0 || static_cast<std::size_t>(Row) >= r.Cells.size() || !ValidColumn(Column))
        return Return({});
    return Return(r.Cells[static_cast<std::size_t>(Row)][static_cast<std::size_t>(Column)]);
}

// The note below the table on row Row of the last report: its dataset's label
// (Part 0) or its basis paragraph (Part 1); empty outside it.
NV_EXPORT const char* nv_report_note(int Row, int Part) {
    const TReport& r = Page().Report;
    if (Row < 0 || static_cast<std::size_t>(Row) >= r.Notes.size())
        return Return({});
    const TReportNote& n = r.Notes[static_cast<std::size_t>(Row)];
    return Return(Part == wpLabel ? n.Label : Part == wpText ? n.Text : std::string());
}

// ---- The whole heart ----------------------------------------------------------

// The whole heart's measured values (CaseMeasures): each parameter, a
// vessel's levels in place of its one value.
NV_EXPORT int nv_case_measure_count() {
    return static_cast<int>(CaseMeasures().size());
}

// A measure's field label (CaseMeasureLabel), its full text (CaseMeasureText)
// and the heading above a vessel's first level (CaseMeasureHeading); empty
// for no measure.
NV_EXPORT const char* nv_case_measure_label(int Measure) {
    const TCaseMeasure* m = MeasureAt(Measure);
    return Return(m ? CaseMeasureLabel(*m) : std::string());
}
NV_EXPORT const char* nv_case_measure_text(int Measure) {
    const TCaseMeasure* m = MeasureAt(Measure);
    return Return(m ? CaseMeasureText(*m) : std::string());
}
NV_EXPORT const char* nv_case_measure_heading(int Measure) {
    const TCaseMeasure* m = MeasureAt(Measure);
    return Return(m ? CaseMeasureHeading(*m) : std::string());
}

// One measure's pass of the whole heart over the patient's fields and its
// measured value Value (a level's judged against that level's rows only); the
// page calls it alone after a keystroke in that value, the others keeping
// theirs. Returns its number of rows, -1 for no such measure.
NV_EXPORT int nv_case_evaluate_measure(const char* Years, const char* Months, const char* Days,
                                       int SexIndex, const char* Height, const char* Weight,
                                       int Fixed, int Separator, int Measure, const char* Value) {
    const TCaseMeasure* m = MeasureAt(Measure);
    if (!m)
        return -1;
    TPage& page = Page();
    page.Separator = SeparatorOf(Separator);
    const std::string name = CaseMeasureText(*m);
    TFieldNames names = InputFieldNames;
    names.Value = name;
    const TTypedFields typed =
        TypedOf(Years, Months, Days, SexIndex, Height, Weight, Value, m->ParamIndex, Fixed);
    TPass& pass = page.Heart[static_cast<std::size_t>(Measure)];
    pass = EvaluatePass(typed, page.Separator, names, m->Level);
    return pass.RowCount();
}

// One evaluation pass per measure over the patient's fields and that
// measure's value, as the whole-heart window evaluates them; Values holds
// the measured values' texts in the order of the measures, each ended by a
// line break (a measured value is named by its measure's text). Returns the
// number of rows of all measures.
NV_EXPORT int nv_case_evaluate(const char* Years, const char* Months, const char* Days,
                               int SexIndex, const char* Height, const char* Weight, int Fixed,
                               int Separator, const char* Values) {
    std::string_view values = View(Values);
    int total = 0;
    for (int i = 0; i < nv_case_measure_count(); ++i) {
        const std::string value(NextLine(values));
        total += nv_case_evaluate_measure(Years, Months, Days, SexIndex, Height, Weight, Fixed,
                                          Separator, i, value.c_str());
    }
    return total;
}

NV_EXPORT int nv_case_row_count(int Measure) {
    const TPass* p = HeartPass(Measure);
    return p ? p->RowCount() : 0;
}

NV_EXPORT const char* nv_case_cell(int Measure, int Row, int Column) {
    return CellOf(HeartPass(Measure), Row, Column);
}

NV_EXPORT int nv_case_kind(int Measure, int Row) {
    const TResRec* r = RowOf(HeartPass(Measure), Row);
    return r ? r->Kind : 0;
}

NV_EXPORT int nv_case_outside_limits(int Measure, int Row) {
    return OutsideLimitsOf(HeartPass(Measure), Row);
}

NV_EXPORT const char* nv_case_row_basis(int Measure, int Row) {
    return BasisOf(HeartPass(Measure), Row);
}

// The mark of a parameter whose values lie outside the normal limits, with
// its symbol ("\u26a0 outside the limits of 2 of 3 datasets"); empty when
// none does or when the numbers cannot be shown.
NV_EXPORT const char* nv_case_mark(int Measure) {
    const TPass* p = HeartPass(Measure);
    if (!p || !p->Problem.empty())
        return Return({});
    return Return(p->Findings.Mark);
}

NV_EXPORT const char* nv_case_problem(int Measure) {
    const TPass* p = HeartPass(Measure);
    return Return(p ? p->Problem : std::string());
}

NV_EXPORT const char* nv_case_empty_line(int Measure) {
    const TPass* p = HeartPass(Measure);
    return Return(p ? p->NoRowsLine : std::string());
}

NV_EXPORT const char* nv_case_missing_result_line(int Measure) {
    const TPass* p = HeartPass(Measure);
    return Return(p ? p->MissingResult : std::string());
}

// The whole heart's patient as the window shows it (CasePatientLines): age,
// sex, height, body mass, body surface and the preparation state.
NV_EXPORT const char* nv_case_patient_text() {
    return Return(CasePatientLines(Page().Heart[0]));
}

// ---- The case number and the examiner ------------------------------------------

// Why a case number (Kind 0) or an examiner (1), Size bytes of UTF-8 (a lone
// surrogate in its three-byte form), is refused by the text rule of every
// front end; empty when it is not.
NV_EXPORT const char* nv_label_problem(int Kind, const char* Text, int Size) {
    const TLabelKind kind = Kind == 0 ? TLabelKind::CaseNumber : TLabelKind::Examiner;
    const std::string_view text = Text && Size > 0
                                      ? std::string_view(Text, static_cast<std::size_t>(Size))
                                      : std::string_view();
    return Return(LabelProblemText(CheckLabel(text, kind), kind));
}

// ---- The document -------------------------------------------------------------

// Writes the Word document (.docx) of the last single evaluation (WholeHeart
// 0) or of the last whole-heart evaluation (1), headed by CaseId and Examiner
// where they are not blank, as the command line's --docx writes it for the
// same fields. CaseId and Examiner are bytes with their counts (UTF-8, a lone
// surrogate in its three-byte form; a NUL is a byte like any other), checked
// by the text rule as every front end checks them. Returns the address of its
// bytes (nv_document_size of them, valid until the next nv_document), or 0
// when there is none: a refused case number or examiner, a number that cannot
// be shown, or the package could not be built (nv_document_error says why).
NV_EXPORT const char* nv_document(int WholeHeart, const char* CaseId, int CaseIdSize,
                                  const char* Examiner, int ExaminerSize) {
    TPage& page = Page();
    page.Document.clear();
    page.DocumentError.clear();
    auto bytes = [](const char* Text, int Size) {
        return Text && Size > 0 ? std::string_view(Text, static_cast<std::size_t>(Size))
                                : std::string_view();
    };
    const TLabelCheck caseId = CheckLabel(bytes(CaseId, CaseIdSize), TLabelKind::CaseNumber);
    const TLabelCheck examiner = CheckLabel(bytes(Examiner, ExaminerSize), TLabelKind::Examiner);
    if (caseId.Problem != TLabelProblem::None || examiner.Problem != TLabelProblem::None) {
        page.DocumentError = caseId.Problem != TLabelProblem::None
                                 ? LabelProblemText(caseId, TLabelKind::CaseNumber)
                                 : LabelProblemText(examiner, TLabelKind::Examiner);
        return nullptr;
    }
    TWordOptions options;
    options.Program = "normvals " NORMVALS_VERSION;
    options.Exported = std::time(nullptr);
    if (WholeHeart) {
        for (const TPass& p : page.Heart)
            if (page.DocumentError.empty())
                page.DocumentError = p.Problem;
        if (page.DocumentError.empty()) {
            TCaseReport report = CaseReportOfPasses(page.Heart);
            report.Fields.CaseId = caseId.Text;
            report.Fields.Examiner = examiner.Text;
            page.Document = CaseWordDocumentBytes(report, options, &page.DocumentError);
        }
    } else {
        page.DocumentError = page.Single.Problem;
        if (page.DocumentError.empty()) {
            TReport report = MakeReport(page.Single);
            report.Fields.CaseId = caseId.Text;
            report.Fields.Examiner = examiner.Text;
            page.Document = WordDocumentBytes(report, options, &page.DocumentError);
        }
    }
    return page.Document.empty() ? nullptr : page.Document.data();
}

NV_EXPORT int nv_document_size() {
    return static_cast<int>(Page().Document.size());
}

NV_EXPORT const char* nv_document_error() {
    return Return(Page().DocumentError);
}

// ---- Batch --------------------------------------------------------------------
//
// A batch fed in pieces, for the page's worker: nv_batch_begin, then for each
// piece of the file nv_batch_input and nv_batch_feed, taking the output and the
// messages after each feed, until it reports the end. The bytes are those of
// `normvals batch` on one thread: the same evaluator writes them.

namespace {

struct TBatchRun {
    std::optional<TBatchFeed> Feed;
    std::string Input;   // the piece being passed in
    TBatchPiece Piece;   // what the last feed gave
    TBatchCounts Counts; // every feed so far
};

TBatchRun& BatchRun() {
    static TBatchRun run;
    return run;
}

} // namespace

// Starts a batch over input called InputName (for messages) with the decimal
// separator Separator (a text, as the command line's option takes it) and
// JSON lines (Jsonl 1) or CSV. 0 when started; otherwise the separator is
// refused and nv_batch_separator_rule says why.
NV_EXPORT int nv_batch_begin(const char* Separator, int Jsonl, const char* InputName) {
    TBatchRun& run = BatchRun();
    run.Feed.reset();
    run.Input = std::string();
    run.Piece = TBatchPiece();
    run.Counts = {};
    const std::optional<char> sep = DecimalSeparatorFromText(View(Separator));
    if (!sep)
        return -1;
    TBatchOptions options;
    options.Format = Jsonl ? TBatchFormat::Jsonl : TBatchFormat::Csv;
    options.DecimalSeparator = *sep;
    options.InputName = std::string(View(InputName));
    run.Feed.emplace(options);
    return 0;
}

// The input columns as the command line's help lists them.
NV_EXPORT const char* nv_batch_columns() {
    return Return(BatchInputColumnsHelp());
}

// The end of the summary line of a batch that took Seconds, from its counts.
NV_EXPORT const char* nv_batch_outcome(double Seconds, double Ok, double NoNorm, double Failed) {
    TBatchCounts counts;
    counts.Ok = static_cast<std::int64_t>(Ok);
    counts.NoNorm = static_cast<std::int64_t>(NoNorm);
    counts.Failed = static_cast<std::int64_t>(Failed);
    return Return(BatchOutcomeText(Seconds, counts));
}

// What the decimal separator must be.
NV_EXPORT const char* nv_batch_separator_rule() {
    return Return(DecimalSeparatorRuleText);
}

// Evaluates only share Index of Count (see TBatchFeed::SetShare): for one of
// Count workers that read the same file side by side. Call after
// nv_batch_begin, before the first feed.
NV_EXPORT void nv_batch_share(int Index, int Count) {
    TBatchRun& run = BatchRun();
    if (run.Feed)
        run.Feed->SetShare(Index, Count);
}

// A buffer of Size bytes for the next piece of input.
NV_EXPORT char* nv_batch_input(int Size) {
    std::string& in = BatchRun().Input;
    in.resize(static_cast<std::size_t>(std::max(Size, 0)));
    return in.data();
}

// Evaluates the piece in nv_batch_input's buffer (its first Size bytes; 0 to
// go on with what was fed before), at most MaxCases cases of it (no limit when
// negative); End 1 says the input ends after it. Returns 0 when the next piece
// is wanted, 3 when the input fed holds more cases (feed 0 bytes), 4 when a
// chunk of the share is complete (feed 0 bytes), 1 at the end, 2 when the
// header row cannot be used (the messages say why), -1 without a batch. The
// output of a feed belongs to one chunk, nv_batch_count(7).
NV_EXPORT int nv_batch_feed(int Size, int End, int MaxCases) {
    TBatchRun& run = BatchRun();
    if (!run.Feed)
        return wfNoBatch;
    run.Piece.Clear();
    const std::size_t n = std::min(run.Input.size(), static_cast<std::size_t>(std::max(Size, 0)));
    if (n)
        run.Feed->Add(std::string_view(run.Input.data(), n));
    if (End)
        run.Feed->End();
    const TBatchFeed::TState state = run.Feed->Run(run.Piece, MaxCases);
    run.Counts += run.Piece.Counts;
    switch (state) {
    case TBatchFeed::TState::NeedInput:
        return wfNeedInput;
    case TBatchFeed::TState::Done:
        return wfDone;
    case TBatchFeed::TState::HeaderFailed:
        return wfHeaderFailed;
    case TBatchFeed::TState::More:
        return wfMore;
    case TBatchFeed::TState::ChunkDone:
        return wfChunkDone;
    }
    return wfNoBatch;
}

// The output lines and the messages of the last feed: address and size.
NV_EXPORT const char* nv_batch_output() {
    return BatchRun().Piece.Lines.data();
}
NV_EXPORT int nv_batch_output_size() {
    return static_cast<int>(BatchRun().Piece.Lines.size());
}
NV_EXPORT const char* nv_batch_messages() {
    return BatchRun().Piece.Messages.data();
}
NV_EXPORT int nv_batch_messages_size() {
    return static_cast<int>(BatchRun().Piece.Messages.size());
}

// The counts so far: 0 cases, 1 ok, 2 no norm, 3 failed, 4 output lines, 5 the
// input line the reader is on, 6 bytes read, 7 the chunk of the last feed's
// output, 8 the cases read (every share's).
NV_EXPORT double nv_batch_count(int Which) {
    const TBatchRun& run = BatchRun();
    const TBatchCounts& c = run.Counts;
    switch (Which) {
    case wcCases:
        return static_cast<double>(c.Cases);
    case wcOk:
        return static_cast<double>(c.Ok);
    case wcNoNorm:
        return static_cast<double>(c.NoNorm);
    case wcFailed:
        return static_cast<double>(c.Failed);
    case wcOutputLines:
        return static_cast<double>(c.OutputLines);
    case wcLine:
        return run.Feed ? static_cast<double>(run.Feed->CurrentLine()) : 0;
    case wcBytesRead:
        return run.Feed ? static_cast<double>(run.Feed->BytesRead()) : 0;
    case wcChunk:
        return run.Feed ? static_cast<double>(run.Feed->Chunk()) : 0;
    case wcCasesRead:
        return run.Feed ? static_cast<double>(run.Feed->CasesRead()) : 0;
    default:
        return 0;
    }
}

// Ends the batch and frees its buffers.
NV_EXPORT void nv_batch_end() {
    TBatchRun& run = BatchRun();
    run.Feed.reset();
    run.Input = std::string();
    run.Piece = TBatchPiece();
}
