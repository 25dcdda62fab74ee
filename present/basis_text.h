// The basis of a result row in words and numbers: what the norm is indexed by,
// this patient's value of it, the table interval or equation that gave the
// norm, the range the dataset covers, the percentile and the normal limits.
// One paragraph serves the window's tooltip and details, the document and the
// web page; the numbers serve the command line's JSON and CSV.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "norms/basis.h"
#include "present/rows.h"

namespace normvals {

// ---- Numbers ----------------------------------------------------------------

// 100 x Phi(Z), where the row's Z-score was computed (a measured value > 0 and
// SD > 0); nullopt otherwise.
std::optional<double> RowPercentile(const TResRec& Row);

// M - 2 SD and M + 2 SD, where SD > 0; nullopt otherwise.
std::optional<TNormalLimits> RowLimits(const TResRec& Row);

// ---- Names --------------------------------------------------------------------

// An axis title: the words with a capital and the unit, "Age (years)",
// "Haycock body surface area (m²)"; empty for None.
std::string BasisVarTitle(TBasisVar Var);

// The exact surface-area formula for a surface-area variable, and how far the
// commonly published constants differ for this patient (Weight in kg, Height
// in cm), numbers with DecimalSeparator; empty for the other variables.
std::string SurfaceFormulaText(TBasisVar Var, char DecimalSeparator, double Weight, double Height);

// ---- Texts --------------------------------------------------------------------

// The patient's value of a variable as the basis shows it: 2 decimals for age
// and body mass, 1 for height, 3 for a surface area, trailing zeros dropped;
// more decimals where fewer would make it equal to one of the bounds it is
// compared with (Bound1, Bound2; NaN for none) without being equal.
std::string BasisValueText(TBasisVar Var, double Value, char DecimalSeparator,
                           double Bound1 = std::numeric_limits<double>::quiet_NaN(),
                           double Bound2 = std::numeric_limits<double>::quiet_NaN());

// A range in words with its unit: "over 0.2 to 2.7 m²", "from 16 to 95 years",
// "from 20 years", "up to 16 years"; a bound is "from"/"to" when included and
// "over"/"below" when not. Empty for a range open at both ends.
std::string RangeText(const TRange& Range, std::string_view Unit, char DecimalSeparator);

// The percentile as the texts show it: two decimals, "below 0.01" and
// "above 99.99" in the far tails.
std::string PercentileText(double Percentile, char DecimalSeparator);

// The limits sentence of a row with an SD: "Normal limits (M ± 2 SD): 19.20 to
// 26.00 mm." (a lower limit below 0 as "up to 4.73 mm (lower limit below 0:
// none)."), then with a Z-score where the measured value lies by
// ZScoreOutsideLimits: within them, below the lower or above the upper limit.
// Empty without an SD. Unit follows each limit's number when not empty.
std::string LimitsSentence(const TResRec& Row, std::string_view Unit, char DecimalSeparator);

// One short paragraph on a result row of the pass for Input: its basis (the
// variable and this patient's value, the table interval or equation, the range
// of the dataset for the patient's sex, other limits of the dataset), the
// percentile and the normal limits (M ± 2 SD), and for a surface area the
// formula used. Numbers with DecimalSeparator. Empty for a row whose entry is
// not one of the catalogue's.
std::string BasisParagraph(const TResRec& Row, const TPatientInput& Input, char DecimalSeparator);

} // namespace normvals
