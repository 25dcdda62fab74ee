// Who produced a result: the program's name and version and the version of
// its normative data, for every output to carry beside each row's dataset
// identifier.
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

namespace normvals {

inline constexpr std::string_view ProgramName = "normvals";

// The program's version, "1.0.0".
std::string_view ProgramVersion();

// "normvals 1.0.0": the program field of JSON, CSV and FHIR outputs.
std::string_view ProgramText();

// "data version 1 (66 normative datasets)": what --version adds.
std::string DataVersionText();

// The stable identifier of the dataset that gave a row ("aortic-valve/capps-2000");
// empty for a row whose entry is not one of the catalogue's.
std::string_view RowDatasetId(const TResRec& Row);

} // namespace normvals
