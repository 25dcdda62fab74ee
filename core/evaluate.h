// The evaluation pass and the reading of the input fields' texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// The texts and selections of the input fields, as the window holds them.
struct TPatientTexts {
    std::string_view Years;
    std::string_view Months;
    std::string_view Days;
    int SexIndex = 0; // 0 is "M"; anything else (also -1, nothing selected) is "F"
    std::string_view Weight;
    std::string_view Height;
    std::string_view Value;
    std::int32_t ParamIndex = 0;
    bool Fixed = false;
};

// Reads the fields leniently (text that does not parse counts as 0).
TPatientInput ReadPatientInput(const TPatientTexts& Texts, char DecimalSeparator);

// The two body-surface read-outs for the weight and height texts: "#0.00" of
// Du Bois and Haycock when both parse to > 0, otherwise both empty.
struct TBsaReadouts {
    std::string DuBois;
    std::string Haycock;
};
TBsaReadouts BsaReadouts(std::string_view WeightText, std::string_view HeightText,
                         char DecimalSeparator);

} // namespace normvals
