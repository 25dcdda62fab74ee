// Cost of one evaluation pass.
#include <benchmark/benchmark.h>

#include "norms/basis.h"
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
    in.ParamIndex = ParamIndexOf(TParam::AorticValve);
    TResRecs recs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateNorms(in, recs));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EvaluateAorticValve);

// The basis of the typical event's one row (the Capps table, Haycock area).
void BM_RowBasis(benchmark::State& state) {
    TPatientInput in;
    in.Age = 45;
    in.Sex = "M";
    in.Height = 175;
    in.Weight = 80;
    in.Value = 20;
    in.ParamIndex = ParamIndexOf(TParam::AorticValve);
    TResRecs recs;
    EvaluateNorms(in, recs);
    for (auto _ : state)
        benchmark::DoNotOptimize(RowBasis(recs[0], in));
}
BENCHMARK(BM_RowBasis);

// One pass for each parameter (0..8), preparation state (0 not fixed, 1 fixed)
// and patient (0 the typical adult, 1 a child of 1.5 years), so that the
// equations and tables for children are reached as well.
void BM_EvaluateNorms(benchmark::State& state) {
    TPatientInput in;
    const bool child = state.range(2) != 0;
    in.Age = child ? 1.5 : 45;
    in.Sex = child ? "F" : "M";
    in.Height = child ? 80 : 175;
    in.Weight = child ? 11 : 80;
    in.Value = child ? 12 : 20;
    in.ParamIndex = static_cast<std::int32_t>(state.range(0));
    in.Fixed = state.range(1) != 0;
    TResRecs recs;
    std::int32_t rows = 0;
    for (auto _ : state) {
        rows = EvaluateNorms(in, recs);
        benchmark::DoNotOptimize(rows);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_EvaluateNorms)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {0, 1}, {0, 1}})
    ->ArgNames({"parameter", "fixed", "child"});

} // namespace

BENCHMARK_MAIN();
