// The web page's entry points: plain C functions over the input fields' texts,
// called from JavaScript. Every rule, text and column comes from present/ and
// norms/, as the window takes them. Texts in and out are UTF-8; a returned text
// stays valid until the next call that returns a text.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/types.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/columns.h"
#include "present/empty_grid.h"
#include "present/fields.h"
#include "present/report.h"
#include "present/row_chart.h"
#include "present/rows.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define NV_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define NV_EXPORT extern "C"
#endif

using namespace normvals;

namespace {

// The fields as the last evaluation read them, kept for the report and the
// empty grid's line.
struct TTypedFields {
    std::string Years;
    std::string Months;
    std::string Days;
    std::string Height;
    std::string Weight;
    std::string Value;
};

// The state of the last evaluation, as the window keeps it.
struct TPage {
    TResRecs Rows{};
    std::int32_t RowCount = 0;
    char Separator = DefaultDecimalSeparator;
    TTypedFields Typed;
    TPatientInput Input;
    TSurfaceTexts Readouts;
    std::optional<TBodySurface> Surface;
    TReport Report;   // the last nv_report
    std::string Text; // the last returned text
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

bool ValidRow(int Row) {
    return Row >= 0 && Row < Page().RowCount;
}

const TResRec& RowAt(int Row) {
    return Page().Rows[static_cast<std::size_t>(Row)];
}

bool ValidColumn(int Column) {
    return Column >= 0 && Column < ColumnCount;
}

char SeparatorOf(int Code) {
    return DecimalSeparatorOr(Code > 0 ? static_cast<char32_t>(Code) : char32_t{0});
}

// The page's class name for the cells of a column role: styles that belong to
// one column (the commentary's grey) select it by its role, not its position.
std::string_view RoleClass(TColumnRole Role) {
    switch (Role) {
    case TColumnRole::Database:
        return "database";
    case TColumnRole::MeanSd:
        return "mean-sd";
    case TColumnRole::ZScore:
        return "z-score";
    case TColumnRole::PctOfNorm:
        return "pct-of-norm";
    case TColumnRole::Commentary:
        return "commentary";
    }
    return {};
}

} // namespace

// The decimal separator for the character the browser's language uses, by the
// rule of every front end: "." when that character cannot serve.
NV_EXPORT int nv_separator_of(int Code) {
    return SeparatorOf(Code);
}

// The keystroke filter of the edits (FilterKeystroke): the character to insert
// for the typed character Key (a Unicode code point), or 0 to swallow it.
NV_EXPORT int nv_filter_key(int Key, int AgeField, const char* Text, int Separator) {
    if (Key < 0)
        return 0;
    return static_cast<int>(FilterKeystroke(static_cast<char32_t>(Key), AgeField != 0, View(Text),
                                            SeparatorOf(Separator)));
}

// One evaluation pass over the fields' texts, read leniently as the window
// reads them; returns the number of rows.
NV_EXPORT int nv_evaluate(const char* Years, const char* Months, const char* Days, int SexIndex,
                          const char* Height, const char* Weight, const char* Value, int ParamIndex,
                          int Fixed, int Separator) {
    TPage& p = Page();
    p.Separator = SeparatorOf(Separator);
    p.Typed = {std::string(View(Years)),  std::string(View(Months)), std::string(View(Days)),
               std::string(View(Height)), std::string(View(Weight)), std::string(View(Value))};
    TFieldTexts texts;
    texts.Years = p.Typed.Years;
    texts.Months = p.Typed.Months;
    texts.Days = p.Typed.Days;
    texts.SexIndex = SexIndex;
    texts.Height = p.Typed.Height;
    texts.Weight = p.Typed.Weight;
    texts.Value = p.Typed.Value;
    texts.ParamIndex = ParamIndex;
    texts.Fixed = Fixed != 0;
    p.Input = ReadFieldsLeniently(texts, p.Separator);
    p.Readouts = SurfaceReadouts(texts.Weight, texts.Height, p.Separator);
    p.Surface = BodySurfaceOf(p.Input.Weight, p.Input.Height);
    p.RowCount = EvaluateNorms(p.Input, p.Rows);
    return p.RowCount;
}

// Text of cell (Row, Column) of the last evaluation; empty outside it.
NV_EXPORT const char* nv_cell(int Row, int Column) {
    if (!ValidRow(Row) || !ValidColumn(Column))
        return Return({});
    return Return(CellText(RowAt(Row), ColumnRoleAt(Column), Page().Separator));
}

// Kind of a row (1 equation, 2 morphometric); 0 outside the last evaluation.
NV_EXPORT int nv_kind(int Row) {
    return ValidRow(Row) ? RowAt(Row).Kind : 0;
}

// M (0), SD (1), Z-score (2) or percentage of norm (3) of a row; NaN outside
// the last evaluation and for a Z-score or percentage that was not computed.
NV_EXPORT double nv_number(int Row, int Field) {
    if (!ValidRow(Row))
        return std::nan("");
    const TResRec& r = RowAt(Row);
    const double value = Page().Input.Value;
    switch (Field) {
    case 0:
        return r.M;
    case 1:
        return r.SD;
    case 2:
        return ZScoreComputed(r, value) ? r.ZScore : std::nan("");
    case 3:
        return PctOfNormComputed(value) ? r.PctOfNorm : std::nan("");
    default:
        return std::nan("");
    }
}

// The basis of a row in one paragraph, as the window's tooltip and details
// give it: the variable and this patient's value, the table interval or
// equation, the dataset's range, the percentile and the normal limits. Empty
// outside the last evaluation.
NV_EXPORT const char* nv_row_basis(int Row) {
    if (!ValidRow(Row))
        return Return({});
    const TPage& p = Page();
    return Return(BasisParagraph(RowAt(Row), p.Input, p.Separator));
}

// The chart of a row's norm with the patient on it, a whole SVG document as
// the window's details show it; empty outside the last evaluation or for a
// row without a chart.
NV_EXPORT const char* nv_row_chart(int Row) {
    if (!ValidRow(Row))
        return Return({});
    const TPage& p = Page();
    return Return(RowChartSvg(RowAt(Row), p.Input, p.Separator));
}

// The body-surface read-outs of the last evaluation: Du Bois (0), Haycock (1).
NV_EXPORT const char* nv_bsa_text(int Which) {
    const TSurfaceTexts& r = Page().Readouts;
    return Return(Which == 0 ? r.DuBois : Which == 1 ? r.Haycock : std::string());
}

// The body surface areas behind the read-outs; NaN when there are none.
NV_EXPORT double nv_bsa_value(int Which) {
    const std::optional<TBodySurface>& s = Page().Surface;
    if (!s)
        return std::nan("");
    return Which == 0 ? s->DuBois : Which == 1 ? s->Haycock : std::nan("");
}

// Why the last evaluation gave no rows, as the window's empty grid says it;
// the arguments name the age (years, months, days), height and body-mass
// fields as the page labels them. Empty when there are rows.
NV_EXPORT const char* nv_empty_line(const char* YearsName, const char* MonthsName,
                                    const char* DaysName, const char* HeightName,
                                    const char* WeightName) {
    const TPage& p = Page();
    if (p.RowCount > 0)
        return Return({});
    const std::array<TNumberField, 5> fields = {{
        {View(YearsName), p.Typed.Years, true},
        {View(MonthsName), p.Typed.Months, true},
        {View(DaysName), p.Typed.Days, true},
        {View(HeightName), p.Typed.Height, false},
        {View(WeightName), p.Typed.Weight, false},
    }};
    return Return(EmptyGridLine(p.Input.ParamIndex, p.Input.Fixed, fields, p.Separator));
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

// The class name the page gives a column's cells, by its role.
NV_EXPORT const char* nv_column_class(int Column) {
    return Return(ValidColumn(Column) ? RoleClass(ColumnRoleAt(Column)) : std::string_view());
}

// Legend text of a kind of norm.
NV_EXPORT const char* nv_legend(int Kind) {
    return Return(Kind > 0 && Kind < 256 ? KindLegend(static_cast<std::uint8_t>(Kind))
                                         : std::string_view());
}

// ---- The exported report ----------------------------------------------------

// Assembles the report of the last evaluation, as the window exports it, and
// returns its patient header (lines end with CR LF).
NV_EXPORT const char* nv_report() {
    TPage& p = Page();
    TReportFields typed;
    typed.Years = p.Typed.Years;
    typed.Months = p.Typed.Months;
    typed.Days = p.Typed.Days;
    typed.Height = p.Typed.Height;
    typed.Weight = p.Typed.Weight;
    typed.Value = p.Typed.Value;
    p.Report = MakeReport(
        typed, p.Input,
        std::span<const TResRec>(p.Rows.data(), static_cast<std::size_t>(p.RowCount)), p.Separator);
    return Return(ReportHeaderText(p.Report.Fields));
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
    return Return(Part == 0 ? n.Label : Part == 1 ? n.Text : std::string());
}
