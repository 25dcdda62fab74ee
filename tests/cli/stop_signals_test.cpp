// Every signal whose default ends a program ends a run in every phase, with
// the conventional status and without a temporary; one ignored at start stays
// ignored; resource limits are the program's own message and status 2. Every
// case runs the real program in a child process.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QTemporaryDir>

#include "child_process.h"
#include "file_bytes.h"

namespace normvals {
namespace {

using test::RunChild;
using test::TChild;
using test::TChildResult;
using test::TChildSetup;
using test::TStream;

const std::string Header = "id,years,months,days,sex,height,weight,parameter,value,fixed\n";
const std::string OneCase = "x,45,0,0,M,175,80,0,20,0\n";
const std::vector<std::string> Eval = {"eval", "--parameter", "0",  "--years", "45", "--height",
                                       "175",  "--weight",    "80", "--value", "20"};
const int EverySignal[] = {SIGTERM, SIGINT,  SIGHUP,  SIGQUIT, SIGPIPE,
                           SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

std::size_t Lines(const std::string& Text) {
    return static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n'));
}

std::string Cases(int N) {
    std::string s = Header;
    for (int i = 0; i < N; ++i)
        s += OneCase;
    return s;
}

bool HaveProgram(const std::string& Name) {
    return std::system(("command -v " + Name + " >/dev/null 2>&1").c_str()) == 0;
}

class StopSignals : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Path(const std::string& Name) const {
        return dir_.path().toStdString() + "/" + Name;
    }
    // A folder holding only out.csv with earlier results.
    std::string OutputFolder() {
        const std::string dir = Path("out");
        mkdir(dir.c_str(), 0755);
        WriteBytes(dir + "/out.csv", "earlier\n");
        return dir;
    }
    // The earlier results are there, and nothing else.
    static void ExpectUntouched(const std::string& Dir) {
        EXPECT_EQ(Entries(Dir), std::vector<std::string>{"out.csv"});
        EXPECT_TRUE(ReadBytes(Dir + "/out.csv") == "earlier\n") << "out.csv was replaced";
    }
    static bool WaitFor(const std::function<bool()>& Ready) {
        for (int i = 0; i < 1000; ++i) {
            if (Ready())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    static bool HasTemporary(const std::string& Dir) {
        for (const std::string& name : Entries(Dir))
            if (Contains(name, ".normvals-tmp-"))
                return true;
        return false;
    }

    QTemporaryDir dir_;
};

// A batch on standard input with its output open, in one of two phases:
// waiting for more input (blank lines trickle in), or evaluating and writing
// (cases pour in as fast as it takes them).
TChildSetup BatchInput(bool Evaluating) {
    TChildSetup s;
    // A bad first case: its message shows that the header is read.
    s.Input = Header + "bad,x\n";
    s.Feed = [Evaluating] {
        if (Evaluating)
            return Cases(2000).substr(Header.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::string("\n");
    };
    return s;
}

TEST_F(StopSignals, EverySignalEndsABatchWhileReadingOrEvaluating) {
    for (bool evaluating : {false, true})
        for (const char* jobs : {"1", "8"})
            for (int sig : EverySignal) {
                SCOPED_TRACE(std::string(evaluating ? "evaluating" : "reading") + ", --jobs " +
                             jobs + ", " + strsignal(sig));
                const std::string dir = OutputFolder();
                TChild child({"batch", "-", "--jobs", jobs, "-o", dir + "/out.csv"},
                             BatchInput(evaluating));
                ASSERT_TRUE(WaitFor([&] {
                    return Contains(child.ErrSoFar(), "line 2:") && HasTemporary(dir);
                })) << child.ErrSoFar();
                if (evaluating) {
                    ASSERT_TRUE(WaitFor([&] { return child.Fed() > 1000000; }));
                }
                child.Signal(sig);
                const TChildResult r = child.Wait(std::chrono::seconds(10));
                ASSERT_TRUE(r.Finished);
                EXPECT_EQ(r.Signal, sig) << r.Err;
                EXPECT_TRUE(Contains(r.Err, std::string("interrupted at line ")) &&
                            Contains(r.Err, std::string("by SIG") + sigabbrev_np(sig)) &&
                            Contains(r.Err, "out.csv not written"))
                    << r.Err;
                EXPECT_EQ(Lines(r.Err), 2u) << r.Err; // the bad case's, and the stop's
                ExpectUntouched(dir);
            }
}

// Runs Args under strace, which holds every fsync up for a second: the
// temporary is whole and being made durable when the signal comes. False
// when the program could not be traced here.
bool SignalDuringFsync(const std::vector<std::string>& Args, const std::string& Dir, int Signal,
                       int& Status, const std::string& ErrFile) {
    std::string command = "exec strace -f -qq -o /dev/null -e trace=fsync "
                          "-e inject=fsync:delay_enter=1000000 '" +
                          test::Executable() + "'";
    for (const std::string& a : Args)
        command += " '" + a + "'";
    command += " 2>'" + ErrFile + "'";
    const pid_t tracer = fork();
    if (tracer == 0) {
        for (int s : EverySignal)
            signal(s, SIG_DFL);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool writing = false;
    for (int i = 0; i < 1000 && !writing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const std::string& name : Entries(Dir))
            writing = writing || Contains(name, ".normvals-tmp-");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pid_t program = 0;
    if (std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" +
                               std::to_string(tracer) + "/children");
        children)
        children >> program;
    if (program > 0)
        kill(program, Signal);
    waitpid(tracer, &Status, 0);
    return writing && program > 0;
}

// While the finished temporary is flushed to the disk: the batch's and a
// document's.
TEST_F(StopSignals, EverySignalDuringTheFinalWriteLeavesNoTemporary) {
    if (!HaveProgram("strace"))
        GTEST_SKIP() << "strace is not installed; it holds the write up";
    WriteBytes(Path("in.csv"), Cases(20000));
    for (int sig : EverySignal) {
        const std::vector<std::vector<std::string>> writers = {
            {"batch", Path("in.csv"), "--jobs", "1", "-o", Path("out/out.csv")},
            {"batch", Path("in.csv"), "--jobs", "8", "-o", Path("out/out.csv")},
            Eval + std::vector<std::string>{"--docx", Path("out/out.csv")},
        };
        for (const std::vector<std::string>& writer : writers) {
            SCOPED_TRACE(writer.front() + " " + writer[writer.size() - 3] + ", " + strsignal(sig));
            const std::string dir = OutputFolder();
            int status = 0;
            if (!SignalDuringFsync(writer, dir, sig, status, Path("err")))
                GTEST_SKIP() << "the program could not be traced here";
            // strace ends as its program ended.
            EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 128 + sig) << status;
            const std::string err = ReadBytes(Path("err"));
            EXPECT_TRUE(Contains(err, "out.csv not written")) << err;
            EXPECT_EQ(Lines(err), 1u) << err;
            ExpectUntouched(dir);
        }
    }
}

// nohup and background jobs: a signal ignored at start ends nothing, and the
// run writes its whole output.
TEST_F(StopSignals, IgnoredSignalsStayIgnored) {
    const std::string reference = [&] {
        WriteBytes(Path("in.csv"), Header + "bad,x\n" + Cases(100).substr(Header.size()));
        return RunChild({"batch", Path("in.csv")}).Out;
    }();
    for (const char* jobs : {"1", "8"})
        for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGALRM}) {
            SCOPED_TRACE(std::string("--jobs ") + jobs + ", " + strsignal(sig));
            const std::string dir = OutputFolder();
            TChildSetup s;
            s.Input = Header + "bad,x\n" + Cases(100).substr(Header.size());
            int blank = 0;
            s.Feed = [&blank] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return ++blank < 25 ? std::string("\n") : std::string();
            };
            s.Ignored = {sig};
            TChild child({"batch", "-", "--jobs", jobs, "-o", dir + "/out.csv"}, std::move(s));
            ASSERT_TRUE(WaitFor([&] { return Contains(child.ErrSoFar(), "line 2:"); }));
            child.Signal(sig);
            const TChildResult r = child.Wait(std::chrono::seconds(20));
            EXPECT_EQ(r.Signal, 0);
            EXPECT_EQ(r.Code, 1) << r.Err; // one bad case
            EXPECT_EQ(ReadBytes(dir + "/out.csv"), reference);
            EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.csv"});
        }
}

// A standard error that nobody reads (a pager not scrolled) holds the batch in
// a write of its messages: the first signal still ends it at once.
TEST_F(StopSignals, StalledStandardErrorStillEndsAtTheFirstSignal) {
    std::string bad = Header;
    for (int i = 0; i < 20000; ++i)
        bad += "bad,x\n";
    WriteBytes(Path("bad.csv"), bad);
    for (const char* jobs : {"1", "8"})
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string("--jobs ") + jobs + ", " + strsignal(sig));
            const std::string dir = OutputFolder();
            int stalled[2];
            ASSERT_EQ(pipe2(stalled, O_CLOEXEC), 0);
            TChildSetup s;
            s.Err = TStream::Descriptor(stalled[1]);
            TChild child({"batch", Path("bad.csv"), "--jobs", jobs, "-o", dir + "/out.csv"},
                         std::move(s));
            close(stalled[1]);
            // The pipe fills (64 KiB of messages) and the batch waits in a write.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const auto start = std::chrono::steady_clock::now();
            child.Signal(sig);
            const TChildResult r = child.Wait(std::chrono::seconds(10));
            const auto took = std::chrono::steady_clock::now() - start;
            close(stalled[0]);
            ASSERT_TRUE(r.Finished);
            EXPECT_EQ(r.Signal, sig);
            EXPECT_LT(took, std::chrono::seconds(2));
            ExpectUntouched(dir);
        }
}

// "normvals batch ... -o out.csv 2>&1 | head -3": the reader of the messages
// goes; the run ends by SIGPIPE (status 141 in a shell) without a temporary.
TEST_F(StopSignals, ReaderOfTheMessagesGoingEndsTheRunWithoutATemporary) {
    std::string bad = Header;
    for (int i = 0; i < 20000; ++i)
        bad += "bad,x\n";
    WriteBytes(Path("bad.csv"), bad);
    for (const char* jobs : {"1", "8"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        const std::string dir = OutputFolder();
        int messages[2];
        ASSERT_EQ(pipe2(messages, O_CLOEXEC), 0);
        TChildSetup s;
        s.Err = TStream::Descriptor(messages[1]);
        TChild child({"batch", Path("bad.csv"), "--jobs", jobs, "-o", dir + "/out.csv"},
                     std::move(s));
        close(messages[1]);
        char some[256];
        EXPECT_GT(read(messages[0], some, sizeof some), 0);
        close(messages[0]);
        const TChildResult r = child.Wait(std::chrono::seconds(10));
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.Signal, SIGPIPE);
        ExpectUntouched(dir);
    }
}

// A file-size limit (ulimit -f) is a write error of its own: one line that
// says so, status 2, the earlier file kept.
TEST_F(StopSignals, FileSizeLimitIsAWriteErrorWithStatusTwo) {
    WriteBytes(Path("in.csv"), Cases(2000));
    struct TCase {
        const char* name;
        std::vector<std::string> args;
        bool toStdout;
    };
    const TCase cases[] = {
        {"batch -o, --jobs 1",
         {"batch", Path("in.csv"), "--jobs", "1", "-o", Path("out/out.csv")},
         false},
        {"batch -o, --jobs 8",
         {"batch", Path("in.csv"), "--jobs", "8", "-o", Path("out/out.csv")},
         false},
        {"batch > file", {"batch", Path("in.csv")}, true},
        {"eval --docx", Eval + std::vector<std::string>{"--docx", Path("out/out.csv")}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = OutputFolder();
        TChildSetup s;
        s.Limits = {{RLIMIT_FSIZE, 1024}}; // below a document's 3 KiB
        if (c.toStdout)
            s.Out = TStream::WriteTo(Path("stdout.csv"));
        const TChildResult r = RunChild(c.args, s);
        EXPECT_EQ(r.Signal, 0);
        EXPECT_EQ(r.Code, 2) << r.Err;
        EXPECT_TRUE(Contains(r.Err, "File too large")) << r.Err;
        EXPECT_EQ(Lines(r.Err), 1u) << r.Err;
        ExpectUntouched(dir);
    }
}

// However little memory the system gives (ulimit -v), with 64 threads: a
// complete output, or the program's own message with status 2 and no
// temporary; never an abort.
TEST_F(StopSignals, MemoryExhaustionOnAnyThreadIsStatusTwo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any address-space limit";
#endif
    WriteBytes(Path("in.csv"), Cases(60000));
    const TChildResult full = RunChild({"batch", Path("in.csv"), "--jobs", "64"});
    ASSERT_EQ(full.Code, 0);
    int failed = 0;
    for (rlim_t mib : {80, 100, 150, 200, 300, 400, 500, 700, 1000}) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        const std::string dir = OutputFolder();
        TChildSetup s;
        s.Limits = {{RLIMIT_AS, mib << 20}};
        const TChildResult r =
            RunChild({"batch", Path("in.csv"), "--jobs", "64", "-o", dir + "/out.csv"}, s);
        EXPECT_EQ(r.Signal, 0) << r.Err;
        EXPECT_FALSE(Contains(r.Err, "terminate called")) << r.Err;
        if (r.Code == 0) {
            EXPECT_EQ(ReadBytes(dir + "/out.csv"), full.Out);
            EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.csv"});
        } else {
            ++failed;
            EXPECT_EQ(r.Code, 2);
            // The batch's own line, or the program's when the toolkit's start
            // ran out first.
            EXPECT_TRUE(r.Err ==
                            "normvals batch: out of memory; " + dir + "/out.csv not written\n" ||
                        r.Err.rfind("normvals: out of memory;", 0) == 0)
                << r.Err;
            EXPECT_EQ(Lines(r.Err), 1u);
            ExpectUntouched(dir);
        }
    }
    EXPECT_GT(failed, 0) << "no limit was tight enough to test";
}

// A stack limit too small for the program is refused at start; 64 KiB is
// enough for every command, also on 8 threads.
TEST_F(StopSignals, SmallStackLimit) {
    WriteBytes(Path("in.csv"), Cases(5000));
    TChildSetup tiny;
    tiny.Limits = {{RLIMIT_STACK, 32 * 1024}};
    const TChildResult refused = RunChild({"--version"}, tiny);
    EXPECT_EQ(refused.Code, 2);
    EXPECT_EQ(refused.Err, "normvals: the stack limit (ulimit -s) is 32 KiB; the program needs at "
                           "least 64 KiB\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"},
          std::vector<std::string>{"batch", Path("in.csv"), "--jobs", "8", "-o", Path("r.csv")},
          Eval + std::vector<std::string>{"--docx", Path("r.docx")}}) {
        SCOPED_TRACE(args.front());
        TChildSetup s;
        s.Limits = {{RLIMIT_STACK, 64 * 1024}};
        const TChildResult r = RunChild(args, s);
        EXPECT_EQ(r.Signal, 0);
        EXPECT_EQ(r.Code, 0) << r.Err;
    }
}

} // namespace
} // namespace normvals
