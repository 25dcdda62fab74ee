// The value at a Z-score: M + Z x SD of a norm, the reverse of the Z-score.
// The library, the command line's --at-z, the window's and the page's details
// all take it from here.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/types.h"

namespace normvals {

enum class TValueAtProblem : std::uint8_t {
    None,
    NoNorm,       // the dataset gives no norm for this patient
    NoSd,         // the dataset gives M alone, no SD
    BadZ,         // the Z-score is not a finite number
    BadPercentile // the percentile is not above 0 and below 100
};

// Why there is no value, one phrase; empty for None.
std::string_view ValueAtProblemText(TValueAtProblem Problem);

struct TValueAt {
    double Value = std::numeric_limits<double>::quiet_NaN();
    TValueAtProblem Problem = TValueAtProblem::None;
};

// M + Z x SD, computed in extended precision as the Z-score is, so that a
// measured value's Z-score gives the value back. Needs SD > 0 and a finite Z.
TValueAt ValueAtZ(double M, double SD, double Z);

// The same at a percentile (0 < P < 100).
TValueAt ValueAtPercentile(double M, double SD, double Percentile);

// The Z-scores of the details' small table: -3 to +3.
inline constexpr std::array<int, 7> DetailsZScores = {-3, -2, -1, 0, 1, 2, 3};

// A catalogue entry's norm for one patient and its value at Z (or at a
// percentile): the norm as the evaluation pass computes it for the entry.
struct TEntryValueAt {
    double M = 0;
    double SD = 0;
    TValueAt At;
};
TEntryValueAt EntryValueAtZ(const TCalcRec& Entry, const TPatientInput& Input, double Z);
TEntryValueAt EntryValueAtPercentile(const TCalcRec& Entry, const TPatientInput& Input,
                                     double Percentile);

} // namespace normvals
