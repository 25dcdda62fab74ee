// Cost of one evaluation pass.
#include <benchmark/benchmark.h>

#include "norms/catalogue.h"

namespace {

using namespace normvals;

// The typical event: age 45, male, 175 cm, 80 kg, aortic valve, not fixed, value 20.
void BM_EvaluateAorticValve(benchmark::State& state) {
    TPatientInput in;
    in.Age = 45;
    in.Sex = "M";
    in.Height = 175;
    in.Weight = 80;
    in.Value = 20;
    in.ParamIndex = 0;
    TResRecs recs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateNorms(in, recs));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EvaluateAorticValve);

} // namespace

BENCHMARK_MAIN();
