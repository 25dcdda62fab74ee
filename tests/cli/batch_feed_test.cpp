// The batch fed in pieces, as the web page's worker runs it: the same output
// lines, messages and counts as the command line's batch, however the input
// is cut, and the same refusals of a header row.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "batch/batch_eval.h"
#include "batch_cases.h"
#include "cli/batch.h"

namespace normvals {
namespace {

struct TOutcome {
    bool HeaderOk = false;
    std::string Lines;
    std::string Messages;
    TBatchCounts Counts;
};

TOutcome ByCommandLine(const std::string& Input, const TBatchOptions& Options) {
    TStringSource source(Input);
    std::ostringstream err;
    TBatch batch(source, Options, err);
    TOutcome r;
    r.HeaderOk = batch.ReadHeader();
    if (r.HeaderOk) {
        TStringSink sink;
        EXPECT_TRUE(batch.Run(sink));
        r.Lines = sink.Text;
        r.Counts = batch.Counts();
    }
    r.Messages = err.str();
    return r;
}

// Feeds Input in pieces of Step bytes, the last one with the end, evaluating
// at most MaxCases cases a call.
TOutcome ByFeed(const std::string& Input, const TBatchOptions& Options, std::size_t Step,
                std::int64_t MaxCases = -1) {
    TBatchFeed feed(Options);
    TOutcome r;
    TBatchPiece piece;
    std::size_t at = 0;
    for (;;) {
        const std::size_t n = std::min(Step, Input.size() - at);
        feed.Add(std::string_view(Input).substr(at, n));
        at += n;
        if (at == Input.size())
            feed.End();
        TBatchFeed::TState state;
        do {
            state = feed.Run(piece, MaxCases);
            EXPECT_LE(piece.Counts.Cases, MaxCases < 0 ? piece.Counts.Cases : MaxCases);
            r.Lines += piece.Lines;
            r.Messages += piece.Messages;
            r.Counts += piece.Counts;
            piece.Clear();
        } while (state == TBatchFeed::TState::More);
        if (state == TBatchFeed::TState::HeaderFailed)
            return r;
        if (state == TBatchFeed::TState::Done) {
            r.HeaderOk = true;
            EXPECT_EQ(at, Input.size()) << "done before the input ended";
            return r;
        }
        EXPECT_LT(at, Input.size()) << "asks for input after its end";
        if (at == Input.size())
            return r;
    }
}

void ExpectSame(const TOutcome& Fed, const TOutcome& Expected) {
    EXPECT_EQ(Fed.HeaderOk, Expected.HeaderOk);
    EXPECT_TRUE(Fed.Lines == Expected.Lines) << "the output lines differ";
    EXPECT_EQ(Fed.Messages, Expected.Messages);
    EXPECT_EQ(Fed.Counts.Cases, Expected.Counts.Cases);
    EXPECT_EQ(Fed.Counts.Ok, Expected.Counts.Ok);
    EXPECT_EQ(Fed.Counts.NoNorm, Expected.Counts.NoNorm);
    EXPECT_EQ(Fed.Counts.Failed, Expected.Counts.Failed);
    EXPECT_EQ(Fed.Counts.OutputLines, Expected.Counts.OutputLines);
}

// Cases of every kind, a byte order mark, a last line without its end and a
// record over the length limit, cut anywhere (also inside the byte order mark
// and inside a quoted field over lines): the bytes of the command line.
TEST(BatchFeed, SameAsTheCommandLineHoweverCut) {
    struct Case {
        const char* name;
        TBatchFormat format;
        char separator;
    };
    for (const Case c :
         {Case{"csv", TBatchFormat::Csv, '.'}, Case{"jsonl", TBatchFormat::Jsonl, '.'},
          Case{"decimal comma", TBatchFormat::Csv, ','}}) {
        SCOPED_TRACE(c.name);
        std::string input = "\xEF\xBB\xBF" + test::MixedCases(3000, 23, c.separator);
        input += "x,45,0,0,M,175,80,0,\"" + std::string(70000, '1') + "\",0\n";
        input += "last,45,0,0,F,160,60,2,20,0"; // no line end
        TBatchOptions options;
        options.Format = c.format;
        options.DecimalSeparator = c.separator;
        options.InputName = "cases.csv";
        options.ReadBufferBytes = 4096;
        const TOutcome expected = ByCommandLine(input, options);
        ASSERT_TRUE(expected.HeaderOk);
        ASSERT_GT(expected.Counts.Failed, 50);
        ASSERT_GT(expected.Counts.Ok, 2000);
        for (const std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{1000},
                                       std::size_t{65537}, input.size()}) {
            SCOPED_TRACE("pieces of " + std::to_string(step));
            ExpectSame(ByFeed(input, options, step), expected);
        }
        SCOPED_TRACE("at most 7 cases a call");
        ExpectSame(ByFeed(input, options, 65536, 7), expected);
    }
}

// Header rows the batch cannot use, and short inputs: the command line's
// messages, nothing evaluated.
TEST(BatchFeed, HeaderRefusalsAsOnTheCommandLine) {
    const char* inputs[] = {
        "",
        "\xEF\xBB",
        "  \n\n",
        "id,years,months\n1,2,3\n",
        "\"id,years\n",
        "years,months,days,sex,height,weight,parameter,fixed,years\n",
        "x,years,months,days,sex,height,weight,parameter,fixed\n",
    };
    TBatchOptions options;
    options.InputName = "in.csv";
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const TOutcome expected = ByCommandLine(input, options);
        for (const std::size_t step : {std::size_t{1}, std::size_t{4096}})
            ExpectSame(ByFeed(input, options, step), expected);
    }
}

} // namespace
} // namespace normvals
