#include "norms/catalogue.h"

#include <vector>

#include "core/evaluate.h"

namespace normvals {

std::span<const TNamedTable> AllTables() {
    static const std::vector<TNamedTable> all = [] {
        std::vector<TNamedTable> v;
        using Part = std::span<const TNamedTable>;
        for (Part part :
             {Part(AorticValveTables), Part(PulmonaryValveTables), Part(MitralValveTables),
              Part(TricuspidValveTables), Part(HeartMassTables), Part(LvWallTables),
              Part(RvWallTables), Part(AortaTables), Part(PulmonaryArteryTables)})
            v.insert(v.end(), part.begin(), part.end());
        return v;
    }();
    return all;
}

std::int32_t EvaluateNorms(const TPatientInput& Input, std::span<TResRec> ResRecs) {
    return EvaluateNorms(CalcRecs, Input, ResRecs);
}

} // namespace normvals
