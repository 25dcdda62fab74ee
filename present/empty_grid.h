// The line the grid shows while it has no rows: why there are none.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/types.h"

namespace normvals {

// A field whose text decides whether rows exist.
struct TNumberField {
    std::string_view Name; // as the line names it, "Height (cm)"
    std::string_view Text; // as the field holds it
    bool Whole = false;    // a whole number (the age fields), else a real number
};

// Why a pass over these fields gave no rows, as one line: the catalogue has no
// dataset for the parameter in this preparation state; or a field holds a text
// that is not a number (the first such, named with its text); or a size
// field (not Whole) is blank (the first such, named); or no dataset applies
// to this age and size. The measured value is not among Fields: it
// never decides whether a row exists. With a vessel Level, the datasets of
// that level alone count.
std::string EmptyGridLine(std::int32_t ParamIndex, bool Fixed, std::span<const TNumberField> Fields,
                          char DecimalSeparator, TLevel Level = TLevel::None);

// The line of a grid without rows: EmptyLine (why there are none, as
// EmptyGridLine says it), then the plausibility warnings about the values
// given (an age, height or body mass beyond what a human body can have), as
// the command line gives them. The newborn assumption is left out: no row
// rests on it.
std::string NoRowsLine(std::string EmptyLine, const TPatientInput& Input, char DecimalSeparator);

// Why rows exist but show no Z-score and no % of norm: the measured value
// holds no number, is negative or is 0, as one line naming the field with
// Value.Name. Empty when the field is blank (nothing measured) or holds a
// number above 0.
std::string MissingResultLine(const TNumberField& Value, char DecimalSeparator);

// The line below the rows: the input's plausibility warnings, as the command
// line gives them, and why the Z-scores are missing where the measured value
// (named ValueName, its text ValueText) gives none, as MissingResultLine says
// it. Empty when there is nothing to say. AgeGiven is false when
// every age field is blank.
std::string RowsNoteLine(const TPatientInput& Input, bool AgeGiven, std::string_view ValueName,
                         std::string_view ValueText, char DecimalSeparator);

} // namespace normvals
