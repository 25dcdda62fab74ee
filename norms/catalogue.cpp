#include "norms/catalogue.h"

#include "core/evaluate.h"

namespace normvals {

// Tables of one family share their key column across the parameters.
static_assert(SameKeys(AoVSchulzRows, PuVSchulzRows, MiVSchulzRows, TrVSchulzRows, HmSchulzRows,
                       LvwSchulzRows, RvwSchulzRows));
static_assert(SameKeys(AoVScholzRows, PuVScholzRows, MiVScholzRows, TrVScholzRows, LvwScholzRows,
                       RvwScholzRows));
static_assert(SameKeys(AoVKitzmanRows, PuVKitzmanRows, MiVKitzmanRows, TrVKitzmanRows, LvwKitzman,
                       RvwKitzman));
static_assert(SameKeys(AoVSairanen, PuVSairanen, MiVSairanen, TrVSairanen));
static_assert(SameKeys(AoVKirklin, PuVKirklin, MiVKirklin, TrVKirklin));
static_assert(SameKeys(AoVCappsMale, PuVCappsMale));
static_assert(SameKeys(AoVCappsFemale, PuVCappsFemale));

// Every table of the catalogue is well formed, and every entry has a sound rule
// (an entry without one fails to compile here: a null rule cannot be read in a
// constant expression).
static_assert([] {
    for (const TNamedTable& t : CatalogueTables)
        if (!IsWellFormedTable(t.Rows))
            return false;
    for (const TCalcRec& e : CalcRecs)
        if (!IsSoundRule(*e.Rule) || e.ParamIndex < 0 || e.ParamIndex >= ParameterCount)
            return false;
    return true;
}());

std::int32_t EvaluateNorms(const TPatientInput& Input, std::span<TResRec> ResRecs) {
    return EvaluateNorms(CalcRecs, Input, ResRecs);
}

} // namespace normvals
