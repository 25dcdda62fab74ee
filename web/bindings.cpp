// The web page's entry points: plain C functions over the input fields' texts,
// called from JavaScript. Texts in and out are UTF-8; a returned text stays
// valid until the next call that returns a text.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/bsa.h"
#include "core/cells.h"
#include "core/evaluate.h"
#include "core/text.h"
#include "core/types.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define NV_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define NV_EXPORT extern "C"
#endif

using namespace normvals;

namespace {

// The state of the last evaluation, as the window keeps it.
struct TPage {
    TResRecs Rows{};
    std::int32_t RowCount = 0;
    char Separator = '.';
    TBsaReadouts Readouts;
    double DuBois = std::numeric_limits<double>::quiet_NaN();
    double Haycock = std::numeric_limits<double>::quiet_NaN();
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

// A decimal separator the number rules can use: one printable ASCII character
// that is not a digit, sign, blank or exponent letter; "." otherwise.
char UsableSeparator(int Code) {
    if (Code <= 32 || Code >= 127 || (Code >= '0' && Code <= '9') || Code == '+' || Code == '-' ||
        Code == 'e' || Code == 'E')
        return '.';
    return static_cast<char>(Code);
}

} // namespace

// The decimal separator for the character the browser's language uses.
NV_EXPORT int nv_separator_of(int Code) {
    return UsableSeparator(Code);
}

// The keystroke filter of the edits: the character to insert for the typed
// character Key (a Unicode code point), or 0 to swallow it. "," and "." become
// the decimal separator once per field (the whole Text counts) and never in an
// age field; digits and backspace pass; everything else is swallowed.
NV_EXPORT int nv_filter_key(int Key, int AgeField, const char* Text, int Separator) {
    if (Key == ',' || Key == '.') {
        if (AgeField)
            return 0;
        const char sep = UsableSeparator(Separator);
        if (View(Text).find(sep) != std::string_view::npos)
            return 0;
        return sep;
    }
    if (Key == '\b' || (Key >= '0' && Key <= '9'))
        return Key;
    return 0;
}

// One evaluation pass over the fields' texts; returns the number of rows.
NV_EXPORT int nv_evaluate(const char* Years, const char* Months, const char* Days, int SexIndex,
                          const char* Height, const char* Weight, const char* Value, int ParamIndex,
                          int Fixed, int Separator) {
    TPage& p = Page();
    p.Separator = UsableSeparator(Separator);
    TPatientTexts texts;
    texts.Years = View(Years);
    texts.Months = View(Months);
    texts.Days = View(Days);
    texts.SexIndex = SexIndex;
    texts.Height = View(Height);
    texts.Weight = View(Weight);
    texts.Value = View(Value);
    texts.ParamIndex = ParamIndex;
    texts.Fixed = Fixed != 0;
    const TPatientInput input = ReadPatientInput(texts, p.Separator);
    p.Readouts = BsaReadouts(texts.Weight, texts.Height, p.Separator);
    const bool bsa = input.Weight > 0 && input.Height > 0;
    p.DuBois = bsa ? BsaDuBois(input.Weight, input.Height) : std::nan("");
    p.Haycock = bsa ? BsaHaycock(input.Weight, input.Height) : std::nan("");
    p.RowCount = EvaluateNorms(input, p.Rows);
    return p.RowCount;
}

// Text of cell (Row, Column) of the last evaluation; empty outside it.
NV_EXPORT const char* nv_cell(int Row, int Column) {
    if (!ValidRow(Row) || Column < 0 || Column >= GridColumnCount)
        return Return({});
    std::string s;
    AppendCellText(s, Page().Rows[static_cast<std::size_t>(Row)], Column, Page().Separator);
    return Return(s);
}

// Kind of a row (1 equation, 2 morphometric); 0 outside the last evaluation.
NV_EXPORT int nv_kind(int Row) {
    return ValidRow(Row) ? Page().Rows[static_cast<std::size_t>(Row)].Kind : 0;
}

// M (0), SD (1), Z-score (2) or percentage of norm (3) of a row; NaN outside.
NV_EXPORT double nv_number(int Row, int Field) {
    if (!ValidRow(Row))
        return std::nan("");
    const TResRec& r = Page().Rows[static_cast<std::size_t>(Row)];
    switch (Field) {
    case 0:
        return r.M;
    case 1:
        return r.SD;
    case 2:
        return r.ZScore;
    case 3:
        return r.PctOfNorm;
    default:
        return std::nan("");
    }
}

// The body-surface read-outs of the last evaluation: Du Bois (0), Haycock (1).
NV_EXPORT const char* nv_bsa_text(int Which) {
    const TBsaReadouts& r = Page().Readouts;
    return Return(Which == 0 ? r.DuBois : Which == 1 ? r.Haycock : std::string());
}

// The body surface areas behind the read-outs; NaN when they are empty.
NV_EXPORT double nv_bsa_value(int Which) {
    return Which == 0 ? Page().DuBois : Which == 1 ? Page().Haycock : std::nan("");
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

NV_EXPORT int nv_column_count() {
    return GridColumnCount;
}

NV_EXPORT const char* nv_caption(int Column) {
    if (Column < 0 || Column >= GridColumnCount)
        return Return({});
    return Return(GridCaptions[static_cast<std::size_t>(Column)]);
}

// Legend text of a kind of norm.
NV_EXPORT const char* nv_legend(int Kind) {
    return Return(Kind == nkEquation       ? EquationLegend
                  : Kind == nkMorphometric ? MorphometricLegend
                                           : std::string_view());
}

// The patient header of an exported result, from the fields as shown; lines
// end with CR LF.
NV_EXPORT const char* nv_header(const char* Years, const char* Months, const char* Days,
                                const char* Sex, const char* Height, const char* Weight,
                                const char* DuBois, const char* Haycock, const char* Parameter,
                                const char* Value, int Fixed) {
    constexpr std::string_view br = "\r\n";
    std::string s = "Patients age: ";
    if (!View(Years).empty())
        s.append(View(Years)).append(" years ");
    if (!View(Months).empty())
        s.append(View(Months)).append(" months ");
    if (!View(Days).empty())
        s.append(View(Days)).append(" days; ");
    s.append("  Gender: ").append(View(Sex)).append(br);
    s.append("Height: ").append(View(Height)).append(" cm;  Body mass: ").append(View(Weight));
    s.append(" kg ").append(br);
    s.append("Body surface: ").append(View(DuBois)).append(" m\u00b2 (D.Du Bois);  ");
    s.append(View(Haycock)).append(" m\u00b2 (G.B.Haycock)").append(br);
    s.append(br);
    s.append(View(Parameter)).append(": ").append(View(Value));
    if (Fixed)
        s.append("  (fixed preparation)").append(br);
    return Return(s);
}
