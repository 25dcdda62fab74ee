// normvals batch on several threads: the same bytes on both outputs for any
// --jobs, failures and interrupts handled as on one thread.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "batch_cases.h"
#include "child_process.h"
#include "cli/batch.h"
#include "file_bytes.h"
#include "run_normvals.h"

namespace normvals {
namespace {

using test::RunChild;
using test::TChild;
using test::TChildResult;
using test::TChildSetup;

const std::string& Header = test::BatchHeader;

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

class BatchJobs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Path(const std::string& Name) const {
        return dir_.path().toStdString() + "/" + Name;
    }
    QTemporaryDir dir_;
};

// Many chunks of records, finished by the workers in any order: the output
// file and standard error are byte for byte those of one thread.
TEST_F(BatchJobs, SameBytesForAnyNumberOfJobs) {
    struct Case {
        const char* name;
        char separator;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"csv", '.', {}},
        {"jsonl", '.', {"--format", "jsonl"}},
        {"csv with a decimal comma", ',', {"--decimal-separator", ","}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = Path("cases.csv");
        WriteBytes(in, test::MixedCases(12000, 17, c.separator));
        auto run = [&](const std::vector<std::string>& jobs, const std::string& out) {
            std::vector<std::string> args = {"batch", in, "-o", out};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.insert(args.end(), jobs.begin(), jobs.end());
            return RunChild(args);
        };
        const TChildResult one = run({"--jobs", "1"}, Path("one.out"));
        ASSERT_EQ(one.Code, 1) << "bad lines make exit status 1";
        const std::string expected = ReadBytes(Path("one.out"));
        // Every case has its line: the failed ones on standard error too.
        EXPECT_GT(std::count(one.Err.begin(), one.Err.end(), '\n'), 300);
        EXPECT_TRUE(Contains(one.Err, "warning: ")) << one.Err.substr(0, 2000);
        EXPECT_TRUE(Contains(expected, "\"c11999\"") || Contains(expected, ",c11999,"));
        for (const std::vector<std::string>& jobs :
             {std::vector<std::string>{"--jobs", "4"}, {"--jobs", "2"}, {}}) {
            SCOPED_TRACE(jobs.empty() ? "default jobs" : "--jobs " + jobs[1]);
            const TChildResult many = run(jobs, Path("many.out"));
            EXPECT_EQ(many.Code, one.Code);
            EXPECT_TRUE(ReadBytes(Path("many.out")) == expected) << "the output files differ";
            EXPECT_EQ(many.Err, one.Err);
        }
    }
}

// The same through a pipe that delivers the input in small pieces, so that
// the reader pauses while workers hold chunks, on standard output.
TEST_F(BatchJobs, SameBytesFromATricklingPipe) {
    const std::string input = test::MixedCases(3000, 5);
    auto run = [&](const char* jobs) {
        TChildSetup s;
        std::size_t at = 0;
        s.Feed = [&input, at]() mutable {
            const std::string piece = input.substr(at, 4000);
            at += piece.size();
            return piece;
        };
        return RunChild({"batch", "-", "--jobs", jobs}, std::move(s));
    };
    const TChildResult one = run("1");
    ASSERT_EQ(one.Code, 1) << one.Err.substr(0, 2000);
    const TChildResult four = run("4");
    EXPECT_EQ(four.Code, 1);
    EXPECT_TRUE(four.Out == one.Out) << "the outputs differ";
    EXPECT_EQ(four.Err, one.Err);
}

// The first signal stops a run whose workers are busy; the output file is
// not written and nothing is left in its folder; the program ends by the
// signal, as on one thread.
TEST_F(BatchJobs, InterruptLeavesNoFile) {
    const std::string dir = Path("out");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string block;
    for (int i = 0; i < 20000; ++i)
        block += "x,45,0,0,M,175,80," + std::to_string(i % 9) + ",20,0\n";
    for (const char* jobs : {"4", "2"}) {
        for (int sig : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string("--jobs ") + jobs + ", " + strsignal(sig));
            TChildSetup s;
            s.Input = Header + "bad,x\n"; // its message: past the header, output open
            s.Feed = [&block] { return block; };
            TChild child({"batch", "-", "-o", dir + "/results.csv", "--jobs", jobs}, std::move(s));
            for (int i = 0; i < 3000 && !Contains(child.ErrSoFar(), "line 2:"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(Contains(child.ErrSoFar(), "line 2:")) << child.ErrSoFar();
            const std::size_t fed = child.Fed();
            for (int i = 0; i < 3000 && child.Fed() < fed + (8 << 20); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            child.Signal(sig);
            const TChildResult r = child.Wait(std::chrono::seconds(30));
            ASSERT_TRUE(r.Finished) << "still running long after the signal";
            EXPECT_EQ(r.Signal, sig);
            EXPECT_TRUE(Contains(r.Err, "interrupted at line")) << r.Err;
            EXPECT_TRUE(Contains(r.Err, "results.csv not written")) << r.Err;
            EXPECT_EQ(Entries(dir), std::vector<std::string>{});
        }
    }
}

TEST(BatchJobsOption, TakesAWholeNumberFromOneToTheLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("in.csv");
    WriteBytes(in.toStdString(), Header + "x,45,0,0,M,175,80,0,20,0\n");
    const std::string limit = std::to_string(MaxBatchJobs);
    for (const std::string& good :
         {std::string("1"), std::string("3"), limit, std::string("007")}) {
        SCOPED_TRACE("--jobs " + good);
        const test::TCliRun r = test::RunCli({"batch", in, "--jobs", QString::fromStdString(good)});
        EXPECT_EQ(r.Code, 0) << r.Err;
        EXPECT_TRUE(Contains(r.Out, "\r\n2,x,0,")) << r.Out;
    }
    for (const std::string& bad :
         {std::string("0"), std::string("-1"), std::string("+2"), std::string(" 2"),
          std::string("1.5"), std::string("2x"), std::string("0x4"), std::string(""),
          std::string("abc"), std::to_string(MaxBatchJobs + 1), std::string("99999999999")}) {
        SCOPED_TRACE("--jobs \"" + bad + "\"");
        const test::TCliRun r = test::RunCli({"batch", in, "--jobs", QString::fromStdString(bad)});
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "normvals batch: --jobs \"" + bad + "\" is not a whole number from 1 to " +
                             limit + "\n");
    }
    const test::TCliRun twice = test::RunCli({"batch", in, "--jobs", "2", "--jobs", "3"});
    EXPECT_EQ(twice.Code, 2);
    EXPECT_TRUE(Contains(twice.Err, "--jobs is given more than once")) << twice.Err;
    const test::TCliRun help = test::RunCli({"batch", "--help"});
    EXPECT_TRUE(Contains(help.Out, "--jobs <N>")) << help.Out;
}

// ---- The batch in this process ------------------------------------------------

// Input in pieces of a few bytes; every other read first says it would wait,
// as a pipe does between writes; optionally a read error after Limit bytes.
class TTrickle final : public TByteSource {
public:
    TTrickle(std::string_view Text, std::size_t Limit = std::string_view::npos)
        : text_(Text), limit_(Limit) {}
    std::ptrdiff_t Read(char* Buffer, std::size_t Size) override {
        if (read_ >= limit_)
            return -1;
        const std::size_t n = std::min({Size, text_.size(), std::size_t{37}, limit_ - read_});
        std::memcpy(Buffer, text_.data(), n);
        text_.remove_prefix(n);
        read_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    std::string ErrorText() const override { return "the disk is gone"; }
    bool WouldWait() const override { return (++asked_ % 2) == 0; }

private:
    std::string_view text_;
    std::size_t limit_;
    std::size_t read_ = 0;
    mutable unsigned asked_ = 0;
};

class TCollectingSink final : public TByteSink {
public:
    explicit TCollectingSink(int FailAt = -1) : failAt_(FailAt) {}
    bool Write(std::string_view Bytes) override {
        ++writes;
        if (writes == failAt_)
            return false;
        EXPECT_TRUE(failAt_ < 0 || writes < failAt_) << "a write after a failed one";
        text += Bytes;
        return true;
    }
    std::string text;
    int writes = 0;

private:
    int failAt_;
};

struct TInProcessRun {
    bool Done = false;
    std::string Out;
    std::string Err;
    TBatchCounts Counts;
    int Writes = 0;
};

TInProcessRun RunInProcess(TByteSource& In, int Jobs, int FailWriteAt = -1,
                           const std::function<bool()>& Tick = {}) {
    TBatchOptions options;
    options.Jobs = Jobs;
    options.InputName = "cases.csv";
    options.ReadBufferBytes = 1000; // many refills, many pauses
    std::ostringstream err;
    TBatch batch(In, options, err);
    TInProcessRun r;
    if (!batch.ReadHeader()) {
        r.Err = err.str();
        return r;
    }
    TCollectingSink sink(FailWriteAt);
    r.Done = batch.Run(sink, Tick);
    r.Out = sink.text;
    r.Err = err.str();
    r.Counts = batch.Counts();
    r.Writes = sink.writes;
    return r;
}

// A read error part way: every case before it is reported on standard error
// in input order, then the error, on any number of threads.
TEST(BatchJobsInProcess, ReadErrorAfterTheSameMessages) {
    const std::string input = test::MixedCases(4000, 9);
    for (std::size_t limit : {input.size() / 3, input.size() - 10, std::string::npos}) {
        SCOPED_TRACE("read error after " + std::to_string(limit) + " bytes");
        TTrickle one(input, limit);
        const TInProcessRun a = RunInProcess(one, 1);
        TTrickle four(input, limit);
        const TInProcessRun b = RunInProcess(four, 4);
        EXPECT_EQ(a.Done, limit == std::string::npos);
        EXPECT_EQ(b.Done, a.Done);
        EXPECT_EQ(b.Err, a.Err);
        EXPECT_EQ(Contains(b.Err, "cannot read cases.csv: the disk is gone\n"), !a.Done);
        if (a.Done) {
            EXPECT_TRUE(b.Out == a.Out) << "the outputs differ";
            EXPECT_EQ(b.Counts.Cases, 4000);
            EXPECT_EQ(b.Counts.OutputLines, a.Counts.OutputLines);
            EXPECT_EQ(b.Counts.Failed, a.Counts.Failed);
        } else {
            // One thread writes in large pieces; several write every finished
            // line: the same lines, as far as each got.
            EXPECT_EQ(b.Out.compare(0, a.Out.size(), a.Out), 0);
        }
    }
}

// A failed write ends the run at once, on any number of threads; nothing is
// written after it. The batch leaves the message to its caller, which says
// the reason and what was not written in one line.
TEST(BatchJobsInProcess, WriteFailureStopsTheRun) {
    std::string input = Header;
    for (int i = 0; i < 30000; ++i)
        input += "x,45,0,0,M,175,80,0,20,0\n";
    for (int jobs : {1, 3}) {
        for (int failAt : {1, 2, 3}) {
            SCOPED_TRACE("--jobs " + std::to_string(jobs) + ", write " + std::to_string(failAt) +
                         " fails");
            TStringSource in(input);
            const TInProcessRun r = RunInProcess(in, jobs, failAt);
            EXPECT_FALSE(r.Done);
            EXPECT_EQ(r.Writes, failAt);
            EXPECT_EQ(r.Err, "");
            EXPECT_LT(r.Counts.Cases, 30000);
        }
    }
}

// A tick that says stop ends a parallel run before the end of its input.
TEST(BatchJobsInProcess, TickStopsTheRun) {
    std::string input = Header;
    for (int i = 0; i < 100000; ++i)
        input += "x,45,0,0,M,175,80,0,20,0\n";
    for (int jobs : {1, 2, 4}) {
        SCOPED_TRACE("--jobs " + std::to_string(jobs));
        TStringSource in(input);
        int ticks = 0;
        const TInProcessRun r = RunInProcess(in, jobs, -1, [&] { return ++ticks < 3; });
        EXPECT_FALSE(r.Done);
        EXPECT_EQ(ticks, 3);
        EXPECT_LT(r.Counts.Cases, 100000);
        EXPECT_EQ(r.Err, "");
    }
}

} // namespace
} // namespace normvals
