#include "core/evaluate.h"

#include <cmath>

namespace normvals {

std::int32_t EvaluateNorms(std::span<const TCalcRec> Catalogue, const TPatientInput& Input,
                           std::span<TResRec> ResRecs) {
    std::int32_t ResCount = 0;
    for (std::size_t i = 0; i < Catalogue.size(); ++i) {
        if (static_cast<std::size_t>(ResCount) == ResRecs.size())
            break;
        const TCalcRec& E = Catalogue[i];
        if (E.ParamIndex != Input.ParamIndex)
            continue;
        if (E.Fixed != Input.Fixed)
            continue;
        double M = 0;
        double SD = 0;
        E.Calc(Input.Sex, M, SD, Input.Age, Input.Height, Input.Weight);
        if (!(M > 0))
            continue;
        TResRec& R = ResRecs[static_cast<std::size_t>(ResCount)];
        R.DbName = E.DbName;
        R.Comment = E.Comment;
        R.Kind = E.Kind;
        R.M = M;
        R.SD = SD;
        R.Entry = static_cast<std::int32_t>(i);
        R.Value = Input.Value;
        const long double value = Input.Value;
        R.HasZScore = Input.Value > 0 && SD > 0;
        R.ZScore =
            R.HasZScore ? static_cast<double>((value - M) / static_cast<long double>(SD)) : 0;
        R.PctOfNorm = static_cast<double>(value * 100.0L / static_cast<long double>(M));
        ++ResCount;
    }
    return ResCount;
}

namespace {

// erfc(-z / sqrt 2) in extended precision. erfc keeps its relative accuracy for
// large arguments, so the lower tail does not cancel as 1 - Phi(-z) would.
long double TwiceNormalCdf(double z) {
    const long double InvSqrt2 = 0.707106781186547524400844362104849039L;
    return std::erfc(-static_cast<long double>(z) * InvSqrt2);
}

} // namespace

double NormalCdf(double z) {
    return static_cast<double>(TwiceNormalCdf(z) / 2);
}

double Percentile(double ZScore) {
    return static_cast<double>(TwiceNormalCdf(ZScore) * 50);
}

} // namespace normvals
