// The page's C interface: the entry points web/page/app.js calls through
// cwrap, and the named constants that cross it. The script takes the
// constants from nv_constants, never as bare numbers.
#pragma once

#include "core/types.h"

namespace normvals {

// A row's kind (nv_kind, nv_case_kind, nv_legend, the page's "kind-N" rows):
// TNormKind, 0 outside the rows.

// The numbers of a row (nv_number).
enum TWebRowNumber : int { wnM, wnSD, wnZScore, wnPctOfNorm };

// The body-surface read-outs (nv_bsa_text, nv_bsa_value).
enum TWebReadout : int { wrDuBois, wrHaycock };

// The age fields whose length is limited (nv_field_max_length).
enum TWebAgeField : int { waYears, waMonths, waDays };

// The parts of a report's note (nv_report_note).
enum TWebNotePart : int { wpLabel, wpText };

// What nv_batch_feed reports.
enum TWebFeedState : int {
    wfNoBatch = -1,
    wfNeedInput = 0,    // the next piece is wanted
    wfDone = 1,         // the input has ended and every case is written
    wfHeaderFailed = 2, // the header row cannot be used (the messages say why)
    wfMore = 3,         // the input fed holds more cases: feed 0 bytes
    wfChunkDone = 4,    // a chunk of the share is complete: feed 0 bytes
};

// The counts of a batch (nv_batch_count), in order.
enum TWebBatchCount : int {
    wcCases,
    wcOk,
    wcNoNorm,
    wcFailed,
    wcOutputLines,
    wcLine, // the input line the reader is on
    wcBytesRead,
    wcChunk,     // the chunk the last feed's output belongs to
    wcCasesRead, // the cases read, every share's
    WebBatchCountCount
};

} // namespace normvals

extern "C" {

// The named constants above as one JSON object: {"kind":{"equation":1,...},
// "feed":{...}, "count":{...}, "number":{...}, "readout":{...},
// "ageField":{...}, "notePart":{...}}.
const char* nv_constants();

int nv_separator_of(int Code);
int nv_filter_key(int Key, int AgeField, const char* Text, const char* Selected, int Separator);
const char* nv_pasted_text(const char* Pasted, int AgeField, const char* Text, const char* Selected,
                           int MaxLength, int Separator);
const char* nv_paste_refused(const char* Name, const char* Pasted);
int nv_evaluate(const char* Years, const char* Months, const char* Days, int SexIndex,
                const char* Height, const char* Weight, const char* Value, int ParamIndex,
                int Fixed, int Separator);
const char* nv_problem();
const char* nv_warnings();
const char* nv_missing_result_line();
int nv_field_max_length(int Field);
const char* nv_cell(int Row, int Column);
int nv_kind(int Row);
int nv_outside_limits(int Row);
const char* nv_finding_words();
int nv_entry(int Row);
const char* nv_entry_label(int Entry);
double nv_number(int Row, int Field);
const char* nv_row_basis(int Row);
const char* nv_row_values_at_z(int Row);
const char* nv_row_chart(int Row);
const char* nv_row_chart_at(int Row, double Width);
const char* nv_comparison_chart();
const char* nv_profile_chart();
const char* nv_bsa_text(int Which);
double nv_bsa_value(int Which);
const char* nv_empty_line();
const char* nv_field_names();
int nv_parameter_count();
const char* nv_parameter_text(int Index);
int nv_column_count();
const char* nv_caption(int Column);
int nv_column_wraps(int Column);
int nv_column_centred(int Column);
const char* nv_column_class(int Column);
int nv_column_width(int Column);
const char* nv_fit_columns(int OuterWidth, const char* Widths);
const char* nv_legend(int Kind);
const char* nv_kind_colour(int Kind);
const char* nv_report();
int nv_report_row_count();
const char* nv_report_cell(int Row, int Column);
const char* nv_report_note(int Row, int Part);
int nv_case_measure_count();
const char* nv_case_measure_label(int Measure);
const char* nv_case_measure_text(int Measure);
const char* nv_case_measure_heading(int Measure);
int nv_case_evaluate_measure(const char* Years, const char* Months, const char* Days, int SexIndex,
                             const char* Height, const char* Weight, int Fixed, int Separator,
                             int Measure, const char* Value);
int nv_case_evaluate(const char* Years, const char* Months, const char* Days, int SexIndex,
                     const char* Height, const char* Weight, int Fixed, int Separator,
                     const char* Values);
int nv_case_row_count(int Measure);
const char* nv_case_cell(int Measure, int Row, int Column);
int nv_case_kind(int Measure, int Row);
int nv_case_outside_limits(int Measure, int Row);
const char* nv_case_row_basis(int Measure, int Row);
const char* nv_case_mark(int Measure);
const char* nv_case_problem(int Measure);
const char* nv_case_empty_line(int Measure);
const char* nv_case_missing_result_line(int Measure);
const char* nv_case_patient_text();
const char* nv_label_problem(int Kind, const char* Text, int Size);
const char* nv_document(int WholeHeart, const char* CaseId, int CaseIdSize, const char* Examiner,
                        int ExaminerSize);
int nv_document_size();
const char* nv_document_error();
int nv_batch_begin(const char* Separator, int Jsonl, const char* InputName);
const char* nv_batch_columns();
const char* nv_batch_outcome(double Seconds, double Ok, double NoNorm, double Failed);
const char* nv_batch_separator_rule();
void nv_batch_share(int Index, int Count);
char* nv_batch_input(int Size);
int nv_batch_feed(int Size, int End, int MaxCases);
const char* nv_batch_output();
int nv_batch_output_size();
const char* nv_batch_messages();
int nv_batch_messages_size();
double nv_batch_count(int Which);
void nv_batch_end();

} // extern "C"
