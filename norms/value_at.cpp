/*
 * Turns a dataset's mean and SD into the measurement at a requested Z-score or percentile, M + Z ×
 * SD, or reports why no value exists. The entry functions first run the entry's calculator for the
 * patient and stop with NoNorm unless M is positive. The percentile path converts to a Z-score
 * first.
 */
#include "norms/value_at.h"

#include <cmath>

#include "core/evaluate.h"

namespace normvals {

std::string_view ValueAtProblemText(TValueAtProblem Problem) {
    switch (Problem) {
    case TValueAtProblem::None:
        return {};
    case TValueAtProblem::NoNorm:
        return "the dataset gives no norm for this patient";
    case TValueAtProblem::NoSd:
        return "the dataset gives no SD for this patient (M alone)";
    case TValueAtProblem::BadZ:
        return "the Z-score is not a finite number";
    case TValueAtProblem::BadPercentile:
        return "the percentile is not above 0 and below 100";
    }
    return {};
}

TValueAt ValueAtZ(double M, double SD, double Z) {
    // Written as !(SD > 0) so that a NaN SD also counts as missing; tables with SD 0 land here.
    if (!(SD > 0))
        return {.Problem = TValueAtProblem::NoSd};
    if (!std::isfinite(Z))
        return {.Problem = TValueAtProblem::BadZ};
    // Summed in long double. For example, M 30, SD 3 and Z -2 give 24.
    const long double v = static_cast<long double>(M) + static_cast<long double>(Z) * SD;
    return {.Value = static_cast<double>(v)};
}

TValueAt ValueAtPercentile(double M, double SD, double Percentile) {
    if (!(Percentile > 0 && Percentile < 100))
        return {.Problem = TValueAtProblem::BadPercentile};
    return ValueAtZ(M, SD, ZAtPercentile(Percentile));
}

namespace {

template <class F>
TEntryValueAt EntryValueAt(const TCalcRec& Entry, const TPatientInput& Input, F At) {
    TEntryValueAt r;
    Entry.Calc(Input.Sex, r.M, r.SD, Input.Age, Input.Height, Input.Weight);
    // A NaN or non-positive M from the calculator means no norm, so the Z or percentile is never
    // applied.
    if (!(r.M > 0)) {
        r.At.Problem = TValueAtProblem::NoNorm;
        return r;
    }
    r.At = At(r.M, r.SD);
    return r;
}

} // namespace

TEntryValueAt EntryValueAtZ(const TCalcRec& Entry, const TPatientInput& Input, double Z) {
    return EntryValueAt(Entry, Input, [Z](double M, double SD) { return ValueAtZ(M, SD, Z); });
}

TEntryValueAt EntryValueAtPercentile(const TCalcRec& Entry, const TPatientInput& Input,
                                     double Percentile) {
    return EntryValueAt(Entry, Input, [Percentile](double M, double SD) {
        return ValueAtPercentile(M, SD, Percentile);
    });
}

} // namespace normvals
