// The batch path in process: CSV text of generated cases in, output bytes out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "cli/batch.h"

namespace {

using namespace normvals;

// Cases spread over every parameter, both preparation states, both sexes and
// the whole range of age and size, measured to one decimal as in practice.
std::string GenerateCases(int Count, unsigned Seed) {
    // The fixed seed makes the CSV the same on every run (BM_Batch passes 1), so timings always
    // measure the same cases.
    std::mt19937 rng(Seed);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    // below(n) draws from 0 to n-1, so below(9) gives parameter indices 0 to 8 and below(2) picks
    // the sex and the fixed flag.
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::string csv = "id,years,months,days,sex,height,weight,parameter,value,fixed\n";
    char line[160];
    for (int i = 1; i <= Count; ++i) {
        const int n =
            std::snprintf(line, sizeof line, "case-%d,%d,%d,%d,%s,%.1f,%.1f,%d,%.1f,%d\n", i,
                          below(90), below(12), below(31), below(2) ? "M" : "F", uniform(50, 200),
                          uniform(3, 120), below(9), uniform(5, 40), below(2));
        csv.append(line, static_cast<std::size_t>(n));
    }
    return csv;
}

// Counts the output bytes without keeping them, so the timing covers producing output but not
// storing it.
class TCountingSink final : public TByteSink {
public:
    bool Write(std::string_view Bytes) override {
        bytes += Bytes.size();
        return true;
    }
    std::size_t bytes = 0;
};

// range(0) is the number of cases, and range(1) chooses JSONL (1) or CSV (0).
void BM_Batch(benchmark::State& state) {
    const int cases = static_cast<int>(state.range(0));
    const std::string csv = GenerateCases(cases, 1);
    TBatchOptions options;
    options.Format = state.range(1) ? TBatchFormat::Jsonl : TBatchFormat::Csv;
    std::size_t out = 0;
    for (auto _ : state) {
        // Each iteration builds its own source, error stream, batch and sink, starting from the
        // CSV's first byte.
        TStringSource in(csv);
        std::ostringstream err;
        TBatch batch(in, options, err);
        TCountingSink sink;
        // The run stops with an error if a step fails or fewer or more cases are counted than were
        // generated, so a wrong result is never reported as a time.
        if (!batch.ReadHeader() || !batch.Run(sink) || batch.Counts().Cases != cases) {
            state.SkipWithError("the batch did not account for every case");
            break;
        }
        out = sink.bytes;
    }
    // The items are cases and the bytes are input CSV bytes; output_MB is the last iteration's
    // output in millions of bytes.
    state.SetItemsProcessed(state.iterations() * cases);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(csv.size()));
    state.counters["output_MB"] = static_cast<double>(out) / 1e6;
}
BENCHMARK(BM_Batch)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->ArgNames({"cases", "jsonl"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
