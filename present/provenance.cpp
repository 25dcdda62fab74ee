/*
 * Builds provenance texts: the version, the program's name with it, the data version with the
 * catalogue's entry count, and a row's dataset identifier.
 */
#include "present/provenance.h"

#include "norms/catalogue.h"
#include "norms/data_version.h"

namespace normvals {

std::string_view ProgramVersion() {
    return NORMVALS_VERSION;
}

std::string_view ProgramText() {
    static const std::string text = std::string(ProgramName) + " " + NORMVALS_VERSION;
    return text;
}

std::string DataVersionText() {
    return "data version " + std::string(DataVersion) + " (" + std::to_string(CalcRecs.size()) +
           " normative datasets)";
}

// A negative or out-of-range entry gives an empty identifier.
std::string_view RowDatasetId(const TResRec& Row) {
    return Row.Entry >= 0 && static_cast<std::size_t>(Row.Entry) < CalcRecs.size()
               ? DatasetId(Row.Entry)
               : std::string_view();
}

} // namespace normvals
