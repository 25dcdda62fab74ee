/*
 * Matches header names to input columns, builds the help and error texts from the
 * BatchInputColumns and BatchOutputColumns tables, and writes batch output lines as CSV or JSON
 * lines. Each line is the case's fields followed by the status and one row or none;
 * AppendBatchLines writes the case's fields once and copies those bytes for every further row. CSV
 * lines end in CRLF, JSON lines in a line feed.
 */
#include "batch/batch_schema.h"

#include <charconv>
#include <cmath>

#include "core/text.h"

namespace normvals {
namespace {

// Folds only ASCII A to Z; every other byte must match exactly, so non-ASCII names compare as they
// are.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Twenty-four bytes hold any long long with its sign, so r.ptr always marks the end of the digits.
void AppendInteger(std::string& Out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    Out.append(buf, r.ptr);
}

} // namespace

// The first table entry whose name matches, ignoring case and surrounding space, wins.
std::optional<TBatchColumn> BatchColumnFromName(std::string_view Name) {
    Name = TrimText(Name);
    for (const TBatchInputColumn& c : BatchInputColumns)
        if (EqualsNoCase(Name, c.Name))
            return c.Column;
    return std::nullopt;
}

// The required or the optional columns, in table order, separated by ", ".
std::string BatchColumnList(bool Required) {
    std::string s;
    for (const TBatchInputColumn& c : BatchInputColumns) {
        if (c.Required != Required)
            continue;
        if (!s.empty())
            s += ", ";
        s += c.Name;
    }
    return s;
}

// Missing is already a comma-separated list; the text adds both full lists so that the user sees
// what the header may hold.
std::string MissingColumnsText(std::string_view Missing) {
    return "the header row lacks the column(s) " + std::string(Missing) +
           " (needed: " + BatchColumnList(true) + "; optional: " + BatchColumnList(false) + ")";
}

// The output columns joined by commas and ended with CRLF, like every CSV line after it.
std::string BatchCsvHeader() {
    std::string s;
    for (std::size_t k = 0; k < BatchOutputColumns.size(); ++k) {
        if (k)
            s += ',';
        s += BatchOutputColumns[k];
    }
    s += "\r\n";
    return s;
}

namespace {

// The fields that describe the case, the same on each of its lines: CSV up to
// and including the comma before the status, JSON from the opening brace up to
// the last value before the status.
void AppendCaseFields(std::string& Out, TBatchFormat Format, const TBatchCase& Case) {
    // The JSON object is left open after its last value; AppendStatusAndRow adds the comma, the
    // rest and the closing brace.
    if (Format == TBatchFormat::Jsonl) {
        JsonWriter w(Out);
        w.BeginObject();
        w.Key("line").Integer(Case.Line);
        if (Case.Id)
            w.Key("id").String(*Case.Id);
        else
            w.Key("id").Null();
        if (Case.Parameter)
            w.Key("parameter").Integer(*Case.Parameter);
        else
            w.Key("parameter").Null();
        if (Case.Surface) {
            w.Key("bsa_du_bois").Number(Case.Surface->DuBois);
            w.Key("bsa_haycock").Number(Case.Surface->Haycock);
        } else {
            w.Key("bsa_du_bois").Null();
            w.Key("bsa_haycock").Null();
        }
        return;
    }
    AppendInteger(Out, Case.Line);
    Out += ',';
    if (Case.Id)
        AppendCsvField(Out, *Case.Id);
    Out += ',';
    if (Case.Parameter)
        AppendInteger(Out, *Case.Parameter);
    Out += ',';
    if (Case.Surface) {
        // A non-finite surface value is left as an empty field in CSV.
        if (std::isfinite(Case.Surface->DuBois))
            AppendRoundTrip(Out, Case.Surface->DuBois);
        Out += ',';
        if (std::isfinite(Case.Surface->Haycock))
            AppendRoundTrip(Out, Case.Surface->Haycock);
    } else {
        Out += ',';
    }
    Out += ',';
}

// The rest of the line after the case's fields: the status and the row.
void AppendStatusAndRow(std::string& Out, TBatchFormat Format, const TBatchCase& Case,
                        std::string_view Status, const TResRec* Row, char Sep) {
    // The comma joins the status to the last value that AppendCaseFields wrote.
    if (Format == TBatchFormat::Jsonl) {
        Out += ',';
        JsonWriter w(Out);
        w.Key("status").String(Status);
        WriteRowJson(w, Row, Case.Input.Value, Sep, {.TextKeys = true, .Cells = true});
        WriteRowBasisJson(w, Row, Case.Input);
        WriteRowProvenanceJson(w, Row, true);
        Out += "}\n";
        return;
    }
    AppendCsvField(Out, Status);
    Out += ',';
    AppendRowCsv(Out, Row, Case.Input.Value, Sep);
    AppendRowBasisCsv(Out, Row, Case.Input);
    AppendRowProvenanceCsv(Out, Row);
    Out += "\r\n";
}

} // namespace

void AppendBatchLine(std::string& Out, TBatchFormat Format, const TBatchCase& Case,
                     std::string_view Status, const TResRec* Row, char Sep) {
    AppendCaseFields(Out, Format, Case);
    AppendStatusAndRow(Out, Format, Case, Status, Row, Sep);
}

void AppendBatchLines(std::string& Out, TBatchFormat Format, const TBatchCase& Case,
                      std::string_view Status, std::span<const TResRec> Rows, char Sep) {
    // begin and length mark the case's fields on the first line, to be copied for each further
    // row.
    const std::size_t begin = Out.size();
    AppendCaseFields(Out, Format, Case);
    const std::size_t length = Out.size() - begin;
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        if (i > 0) {
            // The case's fields again, copied from the first line.
            Out.reserve(Out.size() + length);
            Out.append(Out.data() + begin, length);
        }
        AppendStatusAndRow(Out, Format, Case, Status, &Rows[i], Sep);
    }
}

// Pads each list to the longer one plus three spaces so that the notes line up: lists of 20 and 12
// characters get 3 and 11 spaces.
std::string BatchInputColumnsHelp() {
    const std::string required = BatchColumnList(true);
    const std::string optional = BatchColumnList(false);
    const std::size_t width = std::max(required.size(), optional.size()) + 3;
    std::string s;
    for (const auto& [list, note] : {std::pair{required, "(required)"}, {optional, "(optional)"}}) {
        s += "  " + list;
        s.append(width - list.size(), ' ');
        s += note;
        s += '\n';
    }
    return s;
}

// Only the status column gets a note, listing its possible values.
std::string BatchOutputColumnsHelp() {
    std::string s;
    for (std::string_view k : BatchOutputColumns) {
        if (!s.empty())
            s += ", ";
        s += k;
        if (k == "status")
            s += " (ok, no norm, error: ...)";
    }
    return s;
}

} // namespace normvals
