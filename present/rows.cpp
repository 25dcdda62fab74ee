/*
 * Turns evaluated rows into each output form: CSV and JSON records, a plain-text terminal table
 * and the catalogue listing. It also holds the helpers for printed normal limits and for values at
 * chosen Z-scores or percentiles. EvaluatePatient runs the norms for one input;
 * FormatEvaluationJson, FormatEvaluationCsv and FormatEvaluationTable then walk the same
 * TEvaluation. A row's record is built from parts in a fixed order: values, basis, provenance. A
 * null row writes the same keys as nulls, or the same fields empty, so blank lines keep the layout
 * of filled ones. Cell texts come from AppendCellText and CellText by column role.
 */
#include "present/rows.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/evaluate.h"
#include "core/text.h"
#include "norms/basis.h"
#include "norms/catalogue.h"
#include "norms/levels.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/provenance.h"
#include "text/fill_text.h"

namespace normvals {
namespace {

void AppendInteger(std::string& Out, long long v) {
    char buf[24];
    // A 24-byte buffer holds any long long (at most 20 characters with the sign), so to_chars
    // cannot run out of room and r.ptr marks the end of the digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    Out.append(buf, r.ptr);
}

// A CSV number: round-trip with ".", empty when not finite.
void AppendCsvNumber(std::string& Out, double d) {
    // A NaN or infinite value leaves the field empty.
    if (std::isfinite(d))
        AppendRoundTrip(Out, d);
}

// Display width of a UTF-8 text: one column per code point.
std::size_t DisplayWidth(std::string_view s) {
    // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so "m²" is 2
    // columns although it is 3 bytes. Wide or combining characters still count as one column each.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

const TParameter* ParameterOf(std::int32_t Index) {
    // An index outside the table gives nullptr; callers then print the bare index or empty names.
    return Index >= 0 && Index < ParameterCount ? &Parameters[static_cast<std::size_t>(Index)]
                                                : nullptr;
}

// The basis paragraph under a row of the terminal table.
constexpr std::size_t BasisIndent = 4;
// The paragraph is filled to 78 − 4 = 74 columns and indented by 4, so no line passes column 78.
constexpr std::size_t BasisTextWidth = 78;

} // namespace

std::optional<TNormalLimits> PrintedLimits(const TResRec& Row) {
    // An SD of 0, below 0 or NaN gives no limits. Otherwise M ± 2 SD is read back to two decimals.
    // With M 20 and SD 2.004 the limits are 15.99 and 24.01, not 15.992 and 24.008, so the test
    // below agrees with the printed notes.
    if (!(Row.SD > 0))
        return std::nullopt;
    // The limits as printed, read back.
    return TNormalLimits{Fixed2Value(Row.M - 2 * Row.SD), Fixed2Value(Row.M + 2 * Row.SD)};
}

bool ZScoreOutsideLimits(const TResRec& Row) {
    // Without a computed Z-score there is no finding, even when limits exist.
    if (!ZScoreComputed(Row))
        return false;
    const std::optional<TNormalLimits> l = PrintedLimits(Row);
    // The comparisons are strict, so a value equal to a printed limit counts as inside.
    return l && (Row.Value < l->Lower || Row.Value > l->Upper);
}

TEvaluation EvaluatePatient(const TPatientInput& Input) {
    TEvaluation e;
    e.Input = Input;
    e.Surface = BodySurfaceOf(Input.Weight, Input.Height);
    TResRecs recs;
    // EvaluateNorms returns how many records it filled; only that many are copied into Rows.
    const std::int32_t n = EvaluateNorms(Input, recs);
    e.Rows.assign(recs.begin(), recs.begin() + n);
    return e;
}

std::string NonFiniteProblem(const TPatientInput& Input, const std::optional<TBodySurface>& Surface,
                             std::span<const TResRec> Rows) {
    // The checks run in a fixed order and only the first problem is reported: age, then height and
    // body mass, then the surface, then the rows one by one.
    if (!std::isfinite(Input.Age))
        return "the age is not a finite number";
    if (!std::isfinite(Input.Height) || !std::isfinite(Input.Weight))
        return "the height or the body mass is not a finite number";
    // A missing surface is not a problem here; only a surface with a non-finite area is.
    if (Surface && !(std::isfinite(Surface->DuBois) && std::isfinite(Surface->Haycock)))
        return "the body surface area is not a finite number for this height and body mass";
    for (const TResRec& r : Rows) {
        const bool norm = std::isfinite(r.M) && std::isfinite(r.SD);
        if (norm && std::isfinite(r.ZScore) && std::isfinite(r.PctOfNorm))
            continue;
        // A non-finite M or SD is blamed on the norm itself. A finite norm with a non-finite
        // Z-score or % of norm is blamed on the size of the measured value.
        std::string s = norm ? "the Z-score or % of norm of \"" : "the norm \"";
        s += r.DbName;
        s += norm ? "\" is not a finite number: the measured value is too large"
                  : "\" is not a finite number for this patient";
        return s;
    }
    return {};
}

namespace {

// Whether a CSV field must be quoted: it holds a comma, quote, CR or LF.
bool CsvFieldNeedsQuotes(std::string_view s) {
    // This 256-entry table is built once at compile time. Bytes index it through unsigned char, so
    // UTF-8 bytes above 127 never give a negative index.
    static constexpr std::array<bool, 256> Quoted = [] {
        std::array<bool, 256> q{};
        for (const char c : {',', '"', '\r', '\n'})
            q[static_cast<unsigned char>(c)] = true;
        return q;
    }();
    for (char c : s)
        if (Quoted[static_cast<unsigned char>(c)])
            return true;
    return false;
}

// Appends the field quoted, its quotes doubled.
void AppendQuotedCsvField(std::string& Out, std::string_view s) {
    Out += '"';
    // Each step copies up to and including the next quote, then adds a second quote, so a"b
    // becomes "a""b".
    for (std::size_t q = s.find('"'); q != std::string_view::npos; q = s.find('"')) {
        Out.append(s.data(), q + 1);
        Out += '"';
        s.remove_prefix(q + 1);
    }
    Out += s;
    Out += '"';
}

// Appends a cell's text as a CSV field, without a copy when it needs no quotes.
void AppendCellCsv(std::string& Out, const TResRec& Row, TColumnRole Role, char Sep) {
    // begin marks where this cell starts, so the quoting test sees only this cell and not the
    // record already in Out.
    const std::size_t begin = Out.size();
    AppendCellText(Out, Row, Role, Sep);
    if (CsvFieldNeedsQuotes(std::string_view(Out).substr(begin))) {
        const std::string text = Out.substr(begin);
        Out.resize(begin);
        AppendQuotedCsvField(Out, text);
    }
}

} // namespace

void AppendCsvField(std::string& Out, std::string_view s) {
    if (CsvFieldNeedsQuotes(s))
        AppendQuotedCsvField(Out, s);
    else
        Out += s;
}

void AppendRowCsv(std::string& Out, const TResRec* Row, double Value, char Sep) {
    if (!Row) {
        // A null row writes only the separators, RowKeyCount − 1 commas, so the blank line keeps
        // the same field count as a filled one.
        Out.append(RowKeyCount - 1, ',');
        return;
    }
    AppendCsvField(Out, Row->DbName);
    Out += ',';
    AppendCsvField(Out, Row->Comment);
    Out += ',';
    AppendInteger(Out, Row->Kind);
    Out += ',';
    AppendCsvNumber(Out, Row->M);
    Out += ',';
    AppendCsvNumber(Out, Row->SD);
    Out += ',';
    // The Z-score field stays empty unless computed. The % of norm depends only on the measured
    // value, through PctOfNormComputed.
    if (ZScoreComputed(*Row))
        AppendCsvNumber(Out, Row->ZScore);
    Out += ',';
    if (PctOfNormComputed(Value))
        AppendCsvNumber(Out, Row->PctOfNorm);
    // Only columns with a text key join the CSV, in Columns order, each quoted when needed.
    for (const TColumn& c : Columns) {
        if (c.TextKey.empty())
            continue;
        Out += ',';
        AppendCellCsv(Out, *Row, c.Role, Sep);
    }
}

void WriteRowJson(JsonWriter& W, const TResRec* Row, double Value, char Sep, TRowJsonParts Parts) {
    if (!Row) {
        // A null row still writes every key, as null, so objects for present and absent rows carry
        // the same keys for the same parts.
        for (std::string_view k : RowValueKeys)
            W.Key(k).Null();
        if (Parts.TextKeys)
            for (const TColumn& c : Columns)
                if (!c.TextKey.empty())
                    W.Key(c.TextKey).Null();
        if (Parts.Cells)
            W.Key(CellsKey).Null();
        return;
    }
    W.Key("database").String(Row->DbName);
    W.Key("commentary").String(Row->Comment);
    W.Key("kind").Integer(Row->Kind);
    W.Key("m").Number(Row->M);
    W.Key("sd").Number(Row->SD);
    if (ZScoreComputed(*Row))
        W.Key("z").Number(Row->ZScore);
    else
        W.Key("z").Null();
    if (PctOfNormComputed(Value))
        W.Key("pct").Number(Row->PctOfNorm);
    else
        W.Key("pct").Null();
    // Without text keys and without cells, the numeric keys are the whole record and no cell text
    // is built.
    if (!Parts.TextKeys && !Parts.Cells)
        return;
    // Every cell's text once, back to back, for both parts. (Not a
    // thread_local: its destructor's registration at a worker's first use
    // aborts the program when memory is exhausted.)
    std::string texts;
    // Column i's text lies between ends[i] and ends[i+1], and ends[0] is 0. Every view is taken
    // only after all texts are appended, because a later append could reallocate and invalidate an
    // earlier view.
    std::array<std::size_t, Columns.size() + 1> ends{};
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        AppendCellText(texts, *Row, Columns[i].Role, Sep);
        ends[i + 1] = texts.size();
    }
    auto text = [&](std::size_t i) {
        return std::string_view(texts).substr(ends[i], ends[i + 1] - ends[i]);
    };
    if (Parts.TextKeys)
        for (std::size_t i = 0; i < Columns.size(); ++i)
            if (!Columns[i].TextKey.empty())
                W.Key(Columns[i].TextKey).String(text(i));
    if (Parts.Cells) {
        // Unlike the text keys, the cells array holds every column in Columns order, including
        // those without a text key.
        W.Key(CellsKey).BeginArray();
        for (std::size_t i = 0; i < Columns.size(); ++i)
            W.String(text(i));
        W.EndArray();
    }
}

void AppendRowBasisCsv(std::string& Out, const TResRec* Row, const TPatientInput& Input) {
    if (!Row) {
        // Each field of this part begins with its own comma, because the part follows the row
        // part; a null row writes one comma per basis key.
        Out.append(RowBasisCsvKeys.size(), ',');
        return;
    }
    auto number = [&Out](std::optional<double> v) {
        Out += ',';
        if (v)
            AppendCsvNumber(Out, *v);
    };
    number(RowPercentile(*Row));
    const std::optional<TNormalLimits> limits = RowLimits(*Row);
    number(limits ? std::optional(limits->Lower) : std::nullopt);
    number(limits ? std::optional(limits->Upper) : std::nullopt);
    Out += ',';
    // The flag is empty when there is no Z-score and "true" or "false" otherwise, so "no finding"
    // and "no Z-score" stay distinct.
    if (ZScoreComputed(*Row))
        Out += ZScoreOutsideLimits(*Row) ? "true" : "false";
    const std::optional<TRowBasis> b = RowBasis(*Row, Input);
    Out += ',';
    // With a basis, the variable name is written even when the variable is None, since
    // BasisVarName is called unconditionally here.
    if (b)
        Out += BasisVarName(b->Var);
    number(b ? std::optional(b->Value) : std::nullopt);
    number(b && b->Interval ? std::optional(b->Interval->Lower) : std::nullopt);
    number(b && b->Interval ? std::optional(b->Interval->Upper) : std::nullopt);
}

void WriteRowBasisJson(JsonWriter& W, const TResRec* Row, const TPatientInput& Input) {
    if (!Row) {
        for (std::string_view k : RowBasisJsonKeys)
            W.Key(k).Null();
        return;
    }
    // A bound that is not finite (an open end) is written as null.
    auto pair = [&W](double Lo, double Hi) {
        W.BeginArray();
        W.Number(Lo);
        W.Number(Hi);
        W.EndArray();
    };
    W.Key("percentile");
    if (const std::optional<double> p = RowPercentile(*Row))
        W.Number(*p);
    else
        W.Null();
    W.Key("limits");
    if (const std::optional<TNormalLimits> l = RowLimits(*Row))
        pair(l->Lower, l->Upper);
    else
        W.Null();
    W.Key("outside_limits");
    // outside_limits is null without a Z-score, so readers can tell "no Z-score" apart from false.
    if (ZScoreComputed(*Row))
        W.Bool(ZScoreOutsideLimits(*Row));
    else
        W.Null();
    W.Key("basis");
    const std::optional<TRowBasis> b = RowBasis(*Row, Input);
    // The basis key is the last key of this part, so returning after a null leaves the object well
    // formed.
    if (!b) {
        W.Null();
        return;
    }
    auto name = [&W](TBasisVar V) {
        if (V == TBasisVar::None)
            W.Null();
        else
            W.String(BasisVarName(V));
    };
    W.BeginObject();
    W.Key("variable");
    name(b->Var);
    W.Key("value").Number(b->Value);
    W.Key("interval");
    if (b->Interval)
        pair(b->Interval->Lower, b->Interval->Upper);
    else
        W.Null();
    W.Key("range");
    // The range is null only when both ends are open; with one open end it is still written as a
    // pair.
    if (b->Range.LowerOpen() && b->Range.UpperOpen())
        W.Null();
    else
        pair(b->Range.Lower, b->Range.Upper);
    W.Key("rule").String(RuleKindName(b->Kind));
    W.Key("range_variable");
    name(b->RangeVar);
    W.EndObject();
}

void AppendRowProvenanceCsv(std::string& Out, const TResRec* Row) {
    // Both fields are led by a comma. A null row leaves the dataset id empty but still writes the
    // program text.
    Out += ',';
    if (Row)
        AppendCsvField(Out, RowDatasetId(*Row));
    Out += ',';
    Out += ProgramText();
}

void WriteRowProvenanceJson(JsonWriter& W, const TResRec* Row, bool Program) {
    // This is called with Program false from WriteRowsJson, because the evaluation object carries
    // "program" once at its top level.
    if (Row)
        W.Key("dataset_id").String(RowDatasetId(*Row));
    else
        W.Key("dataset_id").Null();
    if (Program)
        W.Key("program").String(ProgramText());
}

void WritePatientJson(JsonWriter& W, const TPatientInput& In, bool Measurement) {
    W.Key("age").Number(In.Age);
    W.Key("sex").String(In.Sex);
    W.Key("height").Number(In.Height);
    W.Key("weight").Number(In.Weight);
    // Without a measurement the value and parameter keys are left out entirely rather than written
    // as null.
    if (Measurement) {
        W.Key("value").Number(In.Value);
        W.Key("parameter").Integer(In.ParamIndex);
    }
    W.Key("fixed").Bool(In.Fixed);
}

void WriteBodySurfaceJson(JsonWriter& W, const std::optional<TBodySurface>& Surface, char Sep) {
    if (Surface) {
        W.Key("du_bois").Number(Surface->DuBois);
        W.Key("haycock").Number(Surface->Haycock);
    } else {
        W.Key("du_bois").Null();
        W.Key("haycock").Null();
    }
    // Without a surface, the numbers are null and their texts are empty strings.
    W.Key("du_bois_text").String(Surface ? FormatFixed2(Surface->DuBois, Sep) : "");
    W.Key("haycock_text").String(Surface ? FormatFixed2(Surface->Haycock, Sep) : "");
}

TValueAt RowValueAt(const TResRec& Row, const TValuePoints& At, std::size_t I) {
    const double p = At.Points[I];
    return At.Percentiles ? ValueAtPercentile(Row.M, Row.SD, p) : ValueAtZ(Row.M, Row.SD, p);
}

std::string ValueAtColumnName(const TValuePoints& At, std::size_t I) {
    // The point is always written with "." whatever the separator, so the column names are the
    // same in every locale.
    return (At.Percentiles ? "value_at_percentile_" : "value_at_z_") +
           NumberText(At.Points[I], '.');
}

TValuesAtZTable DetailsValuesAtZ(const TResRec& Row, char Sep) {
    TValuesAtZTable t;
    for (std::size_t i = 0; i < DetailsZScores.size(); ++i) {
        const int z = DetailsZScores[i];
        // A negative Z takes the Unicode minus, a positive one takes "+", and zero takes no sign:
        // −2 gives "−2", 0 gives "0" and 2 gives "+2".
        t.Z[i] = z < 0 ? "\u2212" + std::to_string(-z) : (z > 0 ? "+" : "") + std::to_string(z);
        const TValueAt v = ValueAtZ(Row.M, Row.SD, z);
        // The first problem stops the table. Reason is set and every Value is cleared, including
        // those already formatted, so the table shows all its values or none.
        if (v.Problem != TValueAtProblem::None) {
            t.Reason = ValueAtProblemText(v.Problem);
            t.Value = {};
            break;
        }
        t.Value[i] = FormatFixed2(v.Value, Sep);
    }
    return t;
}

namespace {

// The row's values at the points, in the open object of W.
void WriteValuesAtJson(JsonWriter& W, const TResRec& Row, const TValuePoints& At) {
    W.Key("values_at").BeginArray();
    for (std::size_t i = 0; i < At.Points.size(); ++i) {
        const double p = At.Points[i];
        W.BeginObject();
        // Each point writes both its Z-score and its percentile, converting whichever one was not
        // given.
        W.Key("z").Number(At.Percentiles ? ZAtPercentile(p) : p);
        W.Key("percentile").Number(At.Percentiles ? p : Percentile(p));
        const TValueAt v = RowValueAt(Row, At, i);
        W.Key("value");
        if (v.Problem == TValueAtProblem::None)
            W.Number(v.Value);
        else
            W.Null();
        W.Key("problem");
        if (v.Problem == TValueAtProblem::None)
            W.Null();
        else
            W.String(ValueAtProblemText(v.Problem));
        W.EndObject();
    }
    W.EndArray();
}

} // namespace

void WriteRowsJson(JsonWriter& W, const TEvaluation& E, char Sep) {
    W.BeginArray();
    for (const TResRec& r : E.Rows) {
        W.BeginObject();
        // Rows carry the cells array but not the per-column text keys, and the values at points
        // only when points were asked for.
        WriteRowJson(W, &r, E.Input.Value, Sep, {.TextKeys = false, .Cells = true});
        WriteRowBasisJson(W, &r, E.Input);
        if (!E.At.Points.empty())
            WriteValuesAtJson(W, r, E.At);
        WriteRowProvenanceJson(W, &r, false);
        W.EndObject();
    }
    W.EndArray();
}

std::string FormatEvaluationJson(const TEvaluation& E, char Sep) {
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    w.Key("input").BeginObject();
    WritePatientJson(w, E.Input, true);
    w.EndObject();
    w.Key("bsa").BeginObject();
    WriteBodySurfaceJson(w, E.Surface, Sep);
    w.EndObject();
    w.Key("rows");
    WriteRowsJson(w, E, Sep);
    w.Key("program").String(ProgramText());
    w.EndObject();
    // The output ends with a newline after the single JSON object.
    out += '\n';
    return out;
}

void AppendEvaluationCsvHeader(std::string& Out) {
    for (std::size_t k = 0; k < RowKeys.size(); ++k) {
        if (k)
            Out += ',';
        Out += RowKeys[k];
    }
    for (std::string_view k : RowBasisCsvKeys) {
        Out += ',';
        Out += k;
    }
    for (std::string_view k : RowProvenanceKeys) {
        Out += ',';
        Out += k;
    }
}

void AppendEvaluationCsvRow(std::string& Out, const TResRec* Row, const TPatientInput& Input,
                            char Sep) {
    AppendRowCsv(Out, Row, Input.Value, Sep);
    AppendRowBasisCsv(Out, Row, Input);
    AppendRowProvenanceCsv(Out, Row);
}

std::string FormatEvaluationCsv(const TEvaluation& E, char Sep) {
    std::string out;
    AppendEvaluationCsvHeader(out);
    // The value-at columns go after the fixed header and in each row, one per requested point, in
    // the same order.
    for (std::size_t i = 0; i < E.At.Points.size(); ++i) {
        out += ',';
        AppendCsvField(out, ValueAtColumnName(E.At, i));
    }
    // Records end with CR LF, as CSV conventionally does.
    out += "\r\n";
    for (const TResRec& r : E.Rows) {
        AppendEvaluationCsvRow(out, &r, E.Input, Sep);
        for (std::size_t i = 0; i < E.At.Points.size(); ++i) {
            out += ',';
            const TValueAt v = RowValueAt(r, E.At, i);
            // A point with a problem leaves its field empty; its comma is still written so the
            // columns stay aligned.
            if (v.Problem == TValueAtProblem::None)
                AppendCsvNumber(out, v.Value);
        }
        out += "\r\n";
    }
    return out;
}

void AppendBodySurfaceLine(std::string& Out, const std::optional<TBodySurface>& Surface, char Sep) {
    Out += "Body surface area (m\u00b2): Du Bois ";
    Out += Surface ? FormatFixed2(Surface->DuBois, Sep) : "-";
    Out += ", Haycock ";
    Out += Surface ? FormatFixed2(Surface->Haycock, Sep) : "-";
    Out += "\n";
}

void AppendRowsTable(std::string& Out, std::span<const TResRec> Rows, const TPatientInput& In,
                     char Sep, const TValuePoints* At) {
    if (Rows.empty()) {
        // An empty row list gives this one line and no header.
        Out += "No normative data for this patient.\n";
        return;
    }
    // The grid's columns plus the kind, which the window shows as the row colour.
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> header;
    for (const TColumn& c : Columns)
        header.emplace_back(c.Caption);
    header.emplace_back("Kind");
    // The header is cells[0] and takes part in the width calculation; a line at i > 0 therefore
    // belongs to Rows[i − 1].
    cells.push_back(header);
    for (const TResRec& r : Rows) {
        std::vector<std::string> line;
        for (const TColumn& c : Columns)
            line.push_back(CellText(r, c.Role, Sep));
        line.emplace_back(KindLegend(r.Kind));
        cells.push_back(std::move(line));
    }
    std::vector<std::size_t> width(header.size(), 0);
    for (const auto& line : cells)
        for (std::size_t c = 0; c < line.size(); ++c)
            width[c] = std::max(width[c], DisplayWidth(line[c]));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::vector<std::string>& line = cells[i];
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            text += line[c];
            if (c + 1 < line.size())
                text.append(width[c] - DisplayWidth(line[c]) + 2, ' ');
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        Out += text + "\n";
        // The row's basis below it.
        if (i > 0) {
            const std::string filled =
                FillText(BasisParagraph(Rows[i - 1], In, Sep), BasisTextWidth - BasisIndent);
            std::size_t at = 0;
            // The filled paragraph is split at its newlines and each line is indented by
            // BasisIndent. A final newline ends the loop with no extra empty line.
            while (at < filled.size()) {
                std::size_t end = filled.find('\n', at);
                if (end == std::string::npos)
                    end = filled.size();
                Out.append(BasisIndent, ' ');
                Out.append(filled, at, end - at);
                Out += '\n';
                at = end + 1;
            }
            if (At && !At->Points.empty()) {
                // "Values at Z -2: 12.34; 2: 20.10" (or at percentiles), or why none.
                std::string points = At->Percentiles ? "Values at percentile " : "Values at Z ";
                for (std::size_t p = 0; p < At->Points.size(); ++p) {
                    const TValueAt v = RowValueAt(Rows[i - 1], *At, p);
                    // BadZ and BadPercentile concern one point only: that point shows "-" and the
                    // others still print. Any other problem replaces the whole line with its
                    // reason.
                    if (v.Problem != TValueAtProblem::None && v.Problem != TValueAtProblem::BadZ &&
                        v.Problem != TValueAtProblem::BadPercentile) {
                        points = "No values at points: ";
                        points += ValueAtProblemText(v.Problem);
                        break;
                    }
                    points += p ? "; " : "";
                    points += NumberText(At->Points[p], Sep) + ": ";
                    points += v.Problem == TValueAtProblem::None ? FormatFixed2(v.Value, Sep) : "-";
                }
                points += '.';
                const std::string filledAt = FillText(points, BasisTextWidth - BasisIndent);
                for (std::size_t a = 0; a < filledAt.size();) {
                    std::size_t e = filledAt.find('\n', a);
                    if (e == std::string::npos)
                        e = filledAt.size();
                    Out.append(BasisIndent, ' ');
                    Out.append(filledAt, a, e - a);
                    Out += '\n';
                    a = e + 1;
                }
            }
        }
    }
}

void AppendPatientLine(std::string& Out, const TPatientInput& In, char Sep) {
    // The line is not ended here, so FormatEvaluationTable can append the measured value to it.
    Out += "Patient: age " + NumberText(In.Age, Sep) + " years, sex " + In.Sex + ", height " +
           NumberText(In.Height, Sep) + " cm, weight " + NumberText(In.Weight, Sep) + " kg";
}

std::string FormatEvaluationTable(const TEvaluation& E, char Sep) {
    const TPatientInput& in = E.Input;
    std::string out;
    AppendPatientLine(out, in, Sep);
    out += ", measured value " + NumberText(in.Value, Sep) + "\n";
    out += "Parameter: ";
    const TParameter* par = ParameterOf(in.ParamIndex);
    // A parameter index outside the table is shown as its number.
    out += par ? std::string(par->Text) : std::to_string(in.ParamIndex);
    out += ", ";
    out += PreparationText(in.Fixed);
    out += "\n";
    AppendBodySurfaceLine(out, E.Surface, Sep);
    out += "\n";
    AppendRowsTable(out, E.Rows, in, Sep, &E.At);
    return out;
}

std::string FormatCatalogueJson() {
    std::string out;
    JsonWriter w(out);
    w.BeginArray();
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        w.BeginObject();
        // position is the entry's index in CalcRecs, the same index RowDatasetId checks.
        w.Key("position").Integer(static_cast<long long>(i));
        w.Key("dataset_id").String(DatasetId(static_cast<std::int32_t>(i)));
        w.Key("parameter").Integer(e.ParamIndex);
        const TParameter* par = ParameterOf(e.ParamIndex);
        w.Key("parameter_name").String(par ? par->Name : "");
        w.Key("parameter_text").String(par ? par->Text : "");
        w.Key("database").String(e.DbName);
        w.Key("commentary").String(e.Comment);
        w.Key("fixed").Bool(e.Fixed);
        w.Key("kind").Integer(e.Kind);
        // level is null for an entry without a vessel level, otherwise its name.
        if (e.Level == TLevel::None)
            w.Key("level").Null();
        else
            w.Key("level").String(LevelName(e.Level));
        // The basis keys appear only for an entry that has a basis; other entries' objects end
        // after "level".
        if (const std::optional<TEntryBasis> b = EntryBasis(e)) {
            auto name = [&w](TBasisVar V) {
                if (V == TBasisVar::None)
                    w.Null();
                else
                    w.String(BasisVarName(V));
            };
            auto range = [&w](const TRange& r) {
                w.BeginArray();
                w.Number(r.Lower);
                w.Number(r.Upper);
                w.EndArray();
            };
            w.Key("variable");
            name(b->Var);
            w.Key("rule").String(RuleKindName(b->Kind));
            w.Key("range_variable");
            name(b->RangeVar);
            w.Key("range").BeginObject();
            w.Key("male");
            range(b->Male);
            w.Key("female");
            range(b->Female);
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();
    out += '\n';
    return out;
}

std::string FormatCatalogueTable() {
    std::string out;
    // Starting at −1 makes the first entry open a group. A heading is printed each time ParamIndex
    // changes, so one parameter's entries share one heading only while they are adjacent.
    std::int32_t last = -1;
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        if (e.ParamIndex != last) {
            last = e.ParamIndex;
            const TParameter* par = ParameterOf(last);
            // A blank line separates groups but does not precede the first one.
            out += (i ? "\n" : "") + std::to_string(last) + " " +
                   std::string(par ? par->Name : "") + ": " + std::string(par ? par->Text : "") +
                   "\n";
        }
        // The index is padded so that one- and two-digit indices align: "  3   " and "  12  ".
        // Longer indices shift the line.
        out += "  " + std::to_string(i) + (i < 10 ? "   " : "  ");
        out += e.Fixed ? "fixed      " : "not fixed  ";
        // Any kind other than nkEquation is printed as "morphometric".
        out += e.Kind == nkEquation ? "equation      " : "morphometric  ";
        out += e.DbName;
        if (!e.Comment.empty())
            out += " \u2014 " + std::string(e.Comment);
        out += "  [";
        out += e.Id;
        out += "]\n";
    }
    return out;
}

} // namespace normvals
