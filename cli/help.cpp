#include "cli/help.h"

#include <algorithm>

#include "norms/parameters.h"
#include "present/batch_schema.h"

namespace normvals {

std::string ParameterListHelp() {
    constexpr int Rows = 3;
    std::size_t width = 0;
    for (int i = 0; i < ParameterCount; ++i)
        width = std::max(width, Parameters[static_cast<std::size_t>(i)].Name.size() + 2);
    width += 2;
    std::string s;
    for (int r = 0; r < Rows; ++r) {
        std::string line;
        for (int i = r; i < ParameterCount; i += Rows) {
            line.resize(2 + static_cast<std::size_t>(i / Rows) * width, ' ');
            line +=
                std::to_string(i) + " " + std::string(Parameters[static_cast<std::size_t>(i)].Name);
        }
        s += line + "\n";
    }
    return s;
}

std::string BatchHelpTail() {
    constexpr std::size_t Width = 78;
    std::string s = R"(
Input: a CSV file (RFC 4180, UTF-8, optional byte order mark) whose header row
names the columns, in any order and any letter case:
)";
    s += BatchInputColumnsHelp();
    s += R"(An empty field counts as 0, as in eval (sex: M, fixed: not fixed; parameter
has no default and fails its line when empty); a field that does not parse
or is negative fails its line, and so does a result that is not a finite
number. Whole numbers take decimal digits only. sex: M or F; parameter: index
0 to 8 or a name as in eval; fixed: 1/0, yes/no or true/false, any case.

)";
    s +=
        FillText("Output: one line per norm row, and one line for a case without norms or with "
                 "an error: " +
                     BatchOutputColumnsHelp() +
                     ". \"line\" is the physical line of the input the case starts on (the "
                     "header is line 1). A Z-score or percentage that was not computed is an empty "
                     "field (null in JSON lines, which end with the cells array of the displayed "
                     "texts). An output file is written whole or not at all (a device or FIFO, "
                     "such as /dev/stdout, is written directly).",
                 Width);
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
