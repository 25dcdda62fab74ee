// The evaluation pass and the normal distribution of its Z-scores.
#pragma once

#include <cstdint>
#include <span>

#include "core/types.h"

namespace normvals {

// Runs every catalogue entry whose parameter and fixed flag match Input, in
// catalogue order, and writes one row per entry that returns M > 0; each row
// records the index of its entry in Catalogue. Returns the number of rows
// written (ResCount); rows from ResCount on are left untouched. The pass stops
// when ResRecs is full: it never writes past the span's size, and entries after
// that point are not called.
std::int32_t EvaluateNorms(std::span<const TCalcRec> Catalogue, const TPatientInput& Input,
                           std::span<TResRec> ResRecs);

// The standard normal distribution function, Phi(z) = erfc(-z / sqrt 2) / 2,
// accurate to a few units in the last place also far out in the tails. NaN
// gives NaN.
double NormalCdf(double z);

// The percentile of a Z-score: 100 x Phi(Z).
double Percentile(double ZScore);

// The Z-score at a percentile, the inverse of Percentile: -inf at 0, +inf at
// 100, NaN outside [0, 100] and for NaN.
double ZAtPercentile(double Percentile);

} // namespace normvals
