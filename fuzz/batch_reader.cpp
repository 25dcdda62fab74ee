// The batch reader and evaluation on any bytes: nothing crashes, every case
// gets at least one output line, line numbers are physical lines in order, the
// output reads back as well-formed CSV or one JSON object per line, and the
// result does not depend on how the input arrives in pieces.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_reader.h"
#include "cli/batch.h"

using namespace normvals;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

class TDripSource final : public TByteSource {
public:
    TDripSource(std::string_view Text, std::size_t Step) : text_(Text), step_(Step) {}
    std::ptrdiff_t Read(char* Buffer, std::size_t Size) override {
        const std::size_t n = std::min({Size, step_, text_.size()});
        std::memcpy(Buffer, text_.data(), n);
        text_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view text_;
    std::size_t step_;
};

struct TResult {
    bool header = false;
    std::string out;
    TBatchCounts counts;
};

TResult RunBatch(TByteSource& in, const TBatchOptions& options) {
    std::ostringstream err;
    TBatch batch(in, options, err);
    TResult r;
    r.header = batch.ReadHeader();
    if (!r.header)
        return r;
    TStringSink sink;
    if (!batch.Run(sink))
        Fail("Run failed on a string source");
    r.out = std::move(sink.Text);
    r.counts = batch.Counts();
    return r;
}

// Physical lines: LF, CR LF or a lone CR end one.
std::int64_t PhysicalLines(std::string_view s) {
    std::int64_t lines = 1;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')))
            ++lines;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    TBatchOptions options;
    options.ReadBufferBytes = 4096; // small reads: more boundaries, less to allocate
    options.Format = (data[0] & 1) ? TBatchFormat::Jsonl : TBatchFormat::Csv;
    options.DecimalSeparator = (data[0] & 2) ? ',' : '.';
    std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Most inputs should get past the header: lend them one unless the first
    // byte asks for the raw bytes.
    if (data[0] & 4)
        input.insert(0, "id,years,months,days,sex,height,weight,parameter,value,fixed\n");

    TStringSource whole(input);
    const TResult r = RunBatch(whole, options);
    if (!r.header)
        return 0;
    const TBatchCounts& c = r.counts;
    if (c.Cases != c.Ok + c.NoNorm + c.Failed)
        Fail("cases are not ok + no norm + failed");
    if (c.OutputLines < c.Cases)
        Fail("a case without an output line");

    // Line numbers, read back from the output.
    std::vector<std::int64_t> lines;
    if (options.Format == TBatchFormat::Jsonl) {
        std::size_t begin = 0;
        while (begin < r.out.size()) {
            const std::size_t end = r.out.find('\n', begin);
            if (end == std::string::npos)
                Fail("a JSON line without its end");
            const std::string_view line(r.out.data() + begin, end - begin);
            if (!line.starts_with("{\"line\":") || !line.ends_with('}'))
                Fail("a JSON line of the wrong shape");
            lines.push_back(std::strtoll(line.data() + 8, nullptr, 10));
            begin = end + 1;
        }
    } else {
        TStringSource out(r.out);
        TCsvReader reader(out, 4096);
        TCsvRecord rec;
        bool first = true;
        while (reader.Next(rec) == TCsvReader::TStatus::Record) {
            if (!rec.Error.empty() || rec.Fields.size() != BatchOutputColumns.size())
                Fail("the CSV output does not read back");
            if (first) {
                first = false;
                continue;
            }
            lines.push_back(std::strtoll(std::string(rec.Fields[0]).c_str(), nullptr, 10));
        }
    }
    if (static_cast<std::int64_t>(lines.size()) != c.OutputLines)
        Fail("output lines differ from the count");
    const std::int64_t physical = PhysicalLines(input);
    std::int64_t distinct = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] < 2 || lines[i] > physical)
            Fail("a line number outside the input");
        if (i > 0 && lines[i] < lines[i - 1])
            Fail("line numbers out of order");
        if (i == 0 || lines[i] != lines[i - 1])
            ++distinct;
    }
    if (distinct != c.Cases)
        Fail("cases and distinct line numbers differ");

    // The same output whatever the read sizes (small inputs only: slow).
    if (input.size() <= 2048) {
        for (std::size_t step : {1u, 5u}) {
            TDripSource drip(input, step);
            const TResult d = RunBatch(drip, options);
            if (!d.header || d.out != r.out)
                Fail("the output depends on the read sizes");
        }
    }
    return 0;
}
