/*
 * BatchHelpTail builds the batch command's help text shown after its options: input columns, field
 * rules, output columns, exit status and examples. The two prose paragraphs are wrapped by
 * FillText at one width. The raw literals keep their own line breaks. ParameterIndexRange,
 * MaxRecordText and the column lists are joined into the text when it is built, so the help
 * follows their values.
 */
#include "cli/help.h"

#include <string>

#include "batch/batch_schema.h"
#include "batch/csv_reader.h"
#include "norms/parameters.h"
#include "text/fill_text.h"

namespace normvals {

std::string BatchHelpTail() {
    // The wrapping width for both filled paragraphs.
    constexpr std::size_t Width = 78;
    std::string s = R"(
Input: a CSV file (RFC 4180, UTF-8, optional byte order mark) whose header row
names the columns, in any order and any letter case:
)";
    // The column list comes from the batch schema, so the help lists the same columns the reader
    // accepts.
    s += BatchInputColumnsHelp();
    s += FillText("An empty field counts as 0, as in eval (sex: M, fixed: not fixed; parameter "
                  "has no default and fails its line when empty); a field that does not parse or "
                  "is negative fails its line, and so does a result that is not a finite number. "
                  "Whole numbers take decimal digits only. sex: M or F; parameter: " +
                      std::string(ParameterIndexRange) +
                      " or a name as in eval; fixed: 1/0, yes/no or true/false, any case. A "
                      "record may be " +
                      std::string(MaxRecordText) +
                      " long (from its first character to the line end that ends it, its quoted "
                      "line breaks included); a longer one is one error line for the whole "
                      "record, and reading goes on after its end.",
                  Width);
    // Two line breaks between the two filled paragraphs.
    s += "\n\n";
    s +=
        FillText("Output: one line per norm row, and one line for a case without norms or with "
                 "an error: " +
                     BatchOutputColumnsHelp() +
                     ". \"line\" is the physical line of the input the case starts on (the "
                     "header is line 1). A Z-score or percentage that was not computed is an empty "
                     "field (null in JSON lines, which then have the cells array of the displayed "
                     "texts and, in place of the seven columns from percentile to interval_high, "
                     "the percentile, limits and basis as in eval --format json). dataset_id is "
                     "the stable identifier of the row's dataset, program the program and its "
                     "version that wrote the line. With --format fhir-ndjson each case is one "
                     "line instead: a FHIR R4 Bundle with the id line-N (N its input line) as "
                     "eval --format fhir gives it, or an OperationOutcome for a case that "
                     "failed. An output file is written whole or not at "
                     "all (a device or FIFO is written directly, and any name of the standard "
                     "output, such as /dev/stdout, is the standard output, written in place); it "
                     "may not be the input, the file behind the standard input or the file the "
                     "standard error writes to.",
                 Width);
    // The literal opens with its own line breaks, so it starts below the last wrapped line of the
    // output paragraph.
    s += R"(

Exit status: 0 every case evaluated, 1 some lines failed (each is reported on
standard error), 2 nothing written (bad option, unreadable input, missing
column, write failure).

Examples:
  normvals batch cases.csv -o results.csv
  normvals batch cases.csv --format jsonl -o results.jsonl
  normvals batch - --decimal-separator , < cases.csv > results.csv
)";
    return s;
}

} // namespace normvals
