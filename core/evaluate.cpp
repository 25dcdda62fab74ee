/*
 * Evaluates a patient against a catalogue of norms and converts between Z-scores and percentiles.
 * EvaluateNorms fills caller-owned result rows with each matching norm's mean, SD, Z-score and
 * percentage. The distribution helpers share TwiceNormalCdf, which computes 2 Phi(z): NormalCdf
 * halves it and Percentile scales it by 50.
 */
#include "core/evaluate.h"

#include <cmath>
#include <limits>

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
        // M and SD start at 0, so an entry whose Calc leaves them untouched, or yields a
        // non-positive or NaN mean, gives no row.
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
        // For Value 30, M 25 and SD 2.5, Z = (30 - 25) / 2.5 = 2 and the percentage is 120. A
        // Value of 0 gives no Z-score, stored as 0, and a percentage of 0.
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

double ZAtPercentile(double P) {
    if (!(P >= 0 && P <= 100))
        return std::numeric_limits<double>::quiet_NaN();
    if (P == 0)
        return -std::numeric_limits<double>::infinity();
    if (P == 100)
        return std::numeric_limits<double>::infinity();
    // Acklam's rational approximation (relative error below 1.2e-9), then
    // Halley steps on the distribution function in extended precision. The
    // tail nearer to the percentile is solved, so that 1 - p does not cancel.
    const long double q = static_cast<long double>(P) / 100;
    const bool upper = q > 0.5L;
    // For P = 97.5, q = 0.975 is in the upper half and t is about 0.025, so the central branch
    // below gives x near -1.96 and the result is about +1.96.
    const long double t = upper ? 1 - q : q; // the smaller tail, (0, 0.5]
    constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                            1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                            6.680131188771972e+01, -1.328068155288572e+01};
    constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                            -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                            3.754408661907416e+00};
    const double tp = static_cast<double>(t);
    double x;
    // Below t = 0.02425 the tail formula in r = sqrt(-2 ln t) is used; otherwise the central
    // formula in u = t - 0.5.
    if (tp < 0.02425) {
        const double r = std::sqrt(-2 * std::log(tp));
        x = (((((c[0] * r + c[1]) * r + c[2]) * r + c[3]) * r + c[4]) * r + c[5]) /
            ((((d[0] * r + d[1]) * r + d[2]) * r + d[3]) * r + 1);
    } else {
        const double u = tp - 0.5;
        const double r = u * u;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * u /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
    }
    // x solves Phi(x) = t, x <= 0.
    const long double Sqrt2Pi = 2.506628274631000502415765284811045253L;
    long double z = x;
    // Each pass is a Halley step: u is the error e divided by the normal density
    // exp(-z^2/2)/sqrt(2 pi), and dividing by 1 + z u / 2 adds the second-order correction.
    for (int i = 0; i < 3; ++i) {
        const long double e = TwiceNormalCdf(static_cast<double>(z)) / 2 - t;
        const long double u = e * Sqrt2Pi * std::exp(z * z / 2);
        z -= u / (1 + z * u / 2);
    }
    const double r = static_cast<double>(z);
    // The lower-tail root is mirrored for the upper half, by the symmetry of the normal
    // distribution.
    return upper ? -r : r;
}

} // namespace normvals
