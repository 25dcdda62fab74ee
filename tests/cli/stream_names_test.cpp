// An output name that leads to the standard output or error is that stream,
// whatever its spelling: written in place, never replaced; one that leads to
// the standard error's file, a deleted file or a file in memory is refused.
// Every case runs the real program in a child process.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "child_process.h"
#include "file_bytes.h"

namespace normvals {
namespace {

using test::RunChild;
using test::TChildResult;
using test::TChildSetup;
using test::TStream;

const std::string Header = "id,years,months,days,sex,height,weight,parameter,value,fixed\n";
const std::vector<std::string> Eval = {"eval", "--parameter", "0",  "--years", "45", "--height",
                                       "175",  "--weight",    "80", "--value", "20"};
const std::vector<std::string> Chart = {"chart",   "--row",   "0",        "--parameter", "0",
                                        "--years", "45",      "--height", "175",         "--weight",
                                        "80",      "--value", "20"};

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

ino_t InodeOf(const std::string& Path) {
    struct stat st {};
    EXPECT_EQ(stat(Path.c_str(), &st), 0) << Path;
    return st.st_ino;
}

// Runs a command line of /bin/sh; its exit status, -1 when it did not exit.
int Shell(const std::string& Command) {
    const int status = std::system(Command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& S) {
    return "'" + S + "'";
}

std::string CommandLine(const std::vector<std::string>& Args) {
    std::string s = Quoted(test::Executable());
    for (const std::string& a : Args)
        s += " " + Quoted(a);
    return s;
}

class StreamNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        WriteBytes(In(), Header + "x,45,0,0,M,175,80,0,20,0\n");
    }
    std::string Dir() const { return dir_.path().toStdString(); }
    std::string Path(const std::string& Name) const { return Dir() + "/" + Name; }
    std::string In() const { return Path("in.csv"); }
    // What a command writes on a plain standard output.
    std::string Plain(const std::vector<std::string>& Args) {
        const TChildResult r = RunChild(Args);
        EXPECT_EQ(r.Code, 0) << r.Err;
        return r.Out;
    }

    QTemporaryDir dir_;
};

// The shell writes a line before and after the run into the same redirection:
// both stay, with the results between them, and the file keeps its inode,
// for every name of the standard output, truncating or appending.
TEST_F(StreamNames, StandardOutputUnderAnyNameIsWrittenInPlace) {
    const std::string report = Path("report.txt");
    const std::vector<std::string> names = {
        "/dev/stdout",     "/dev/./stdout",          "//dev/stdout", "/dev/fd/1",
        "/proc/self/fd/1", "/proc/thread-self/fd/1", report, // the file's own name
    };
    const std::vector<std::vector<std::string>> writers = {
        {"batch", In(), "-o"},
        {"batch", In(), "--jobs", "8", "-o"},
        Chart + std::vector<std::string>{"-o"},
    };
    for (const std::vector<std::string>& writer : writers) {
        const std::string results =
            Plain(std::vector<std::string>(writer.begin(), writer.end() - 1));
        for (const std::string& name : names)
            for (const char* redirection : {">", ">>"}) {
                SCOPED_TRACE(writer.front() + " -o " + name + " " + redirection + " report.txt");
                WriteBytes(report, "earlier\n");
                const ino_t inode = InodeOf(report);
                const int code =
                    Shell("{ echo HEADER; " + CommandLine(writer + std::vector<std::string>{name}) +
                          "; echo \"status $?\"; echo FOOTER; } " + redirection + " " +
                          Quoted(report) + " 2>" + Quoted(Path("err")));
                EXPECT_EQ(code, 0);
                const std::string before = *redirection == '>' && redirection[1] == '>'
                                               ? std::string("earlier\n")
                                               : std::string();
                EXPECT_EQ(ReadBytes(report), before + "HEADER\n" + results + "status 0\nFOOTER\n")
                    << ReadBytes(Path("err"));
                EXPECT_EQ(InodeOf(report), inode) << "the file was replaced";
                EXPECT_EQ(Entries(Dir()),
                          (std::vector<std::string>{"err", "in.csv", "report.txt"}));
            }
    }
}

// A pipe or a socket on the standard output takes the results under any of
// its names; nothing is made in the working folder.
TEST_F(StreamNames, PipeAndSocketUnderAnyNameGetTheResults) {
    const std::string results = Plain({"batch", In()});
    for (const char* name : {"/dev/./stdout", "//dev/stdout", "/proc/thread-self/fd/1"}) {
        SCOPED_TRACE(name);
        const TChildResult piped = RunChild({"batch", In(), "-o", name});
        EXPECT_EQ(piped.Code, 0) << piped.Err;
        EXPECT_EQ(piped.Out, results);

        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
        TChildSetup s;
        s.Out = TStream::Descriptor(sv[1]);
        test::TChild child({"batch", In(), "-o", name}, std::move(s));
        close(sv[1]);
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = read(sv[0], buf, sizeof buf)) > 0;)
            got.append(buf, static_cast<std::size_t>(n));
        close(sv[0]);
        const TChildResult r = child.Wait();
        EXPECT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(got, results);
    }
    EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"in.csv"});
}

// The file or pipe the standard error writes to is refused as an output under
// any name: the messages would be lost in it or mixed into the results.
TEST_F(StreamNames, StandardErrorsFileOrPipeIsRefused) {
    const std::string log = Path("log");
    const std::vector<std::vector<std::string>> writers = {
        {"batch", In(), "-o"},
        Chart + std::vector<std::string>{"-o"},
    };
    for (const std::vector<std::string>& writer : writers)
        for (const std::string& name : {std::string("/dev//stderr"), std::string("/dev/fd/2"),
                                        std::string("/proc/thread-self/fd/2"), log}) {
            SCOPED_TRACE(writer.front() + " -o " + name);
            WriteBytes(log, "earlier\n");
            const int code = Shell(CommandLine(writer + std::vector<std::string>{name}) +
                                   " >/dev/null 2>>" + Quoted(log));
            EXPECT_EQ(code, 2);
            const std::string got = ReadBytes(log);
            EXPECT_EQ(got.substr(0, 8), "earlier\n");
            EXPECT_TRUE(Contains(got, "is the file the standard error writes to")) << got;
            EXPECT_EQ(Lines(got), 2u) << got;

            // On a pipe.
            const TChildResult r = RunChild(writer + std::vector<std::string>{"/dev//stderr"});
            EXPECT_EQ(r.Code, 2);
            EXPECT_TRUE(Contains(r.Err, "is the pipe the standard error writes to")) << r.Err;
            EXPECT_EQ(r.Out, "");
        }
    EXPECT_EQ(Entries(Dir()), (std::vector<std::string>{"in.csv", "log"}));
}

// A name that leads to a file no folder holds (deleted while open, or made
// in memory) is refused; no file named after it ("x (deleted)") appears.
TEST_F(StreamNames, DeletedOrAnonymousFileIsRefused) {
    const std::string gone = Path("gone.txt");
    const int deleted = open(gone.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(deleted, 0);
    ASSERT_EQ(unlink(gone.c_str()), 0);
    const int memory = memfd_create("results", MFD_CLOEXEC);
    ASSERT_GE(memory, 0);
    const std::string self = "/proc/" + std::to_string(getpid()) + "/fd/";
    const std::vector<std::vector<std::string>> writers = {
        {"batch", In(), "-o"},
        Chart + std::vector<std::string>{"-o"},
        Eval + std::vector<std::string>{"--docx"},
    };
    for (const std::vector<std::string>& writer : writers)
        for (int fd : {deleted, memory}) {
            SCOPED_TRACE(writer.front() + (fd == deleted ? ", deleted file" : ", memfd"));
            // Reached through the test's descriptor, and as the child's
            // standard output.
            const TChildResult r =
                RunChild(writer + std::vector<std::string>{self + std::to_string(fd)});
            EXPECT_NE(r.Code, 0);
            EXPECT_TRUE(Contains(r.Err, "a deleted file or a file in memory only")) << r.Err;
            EXPECT_EQ(Lines(r.Err), 1u) << r.Err;
            if (writer.front() != "eval") {
                TChildSetup s;
                s.Out = TStream::Descriptor(fd);
                const TChildResult out =
                    RunChild(writer + std::vector<std::string>{"/dev/stdout"}, std::move(s));
                EXPECT_NE(out.Code, 0);
                EXPECT_TRUE(Contains(out.Err, "a deleted file or a file in memory only"))
                    << out.Err;
            }
            struct stat st {};
            ASSERT_EQ(fstat(fd, &st), 0);
            EXPECT_EQ(st.st_size, 0);
        }
    close(deleted);
    close(memory);
    EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"in.csv"});
}

// The document never goes into a stream that the table or the messages use,
// nor onto a terminal or a socket; "-" is no name for it.
TEST_F(StreamNames, DocumentIntoAStreamIsRefused) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
    const std::string log = Path("log");
    struct TCase {
        const char* name;
        std::string docx;
        TStream out;
        TStream err;
        const char* reason;
    };
    const TCase cases[] = {
        {"--docx -", "-", TStream::Pipe(), TStream::Pipe(), "--docx needs a file name"},
        {"standard output a socket", "/dev/stdout", TStream::Descriptor(sv[1]), TStream::Pipe(),
         "is the standard output"},
        {"standard output a socket, another name", "/proc/thread-self/fd/1",
         TStream::Descriptor(sv[1]), TStream::Pipe(), "is the standard output"},
        {"standard error a pipe", "/dev/stderr", TStream::Pipe(), TStream::Pipe(),
         "is the standard error"},
        {"standard error a file", "/dev/./stderr", TStream::Pipe(),
         TStream::WriteTo(log, O_WRONLY | O_CREAT | O_APPEND), "is the standard error"},
    };
    for (const std::vector<std::string>& command :
         {Eval, std::vector<std::string>{"case", "--years", "45", "--height", "175", "--weight",
                                         "80", "--measure", "0=20"}})
        for (const TCase& c : cases) {
            SCOPED_TRACE(command.front() + ", " + c.name);
            WriteBytes(log, "");
            TChildSetup s;
            s.Out = c.out;
            s.Err = c.err;
            const TChildResult r =
                RunChild(command + std::vector<std::string>{"--docx", c.docx}, s);
            EXPECT_EQ(r.Code, 2);
            const std::string err = c.err.Kind == TStream::TKind::File ? ReadBytes(log) : r.Err;
            EXPECT_TRUE(Contains(err, c.reason)) << err;
            EXPECT_EQ(Lines(err), 1u) << err;
        }
    close(sv[0]);
    close(sv[1]);
    EXPECT_EQ(Entries(Dir()), (std::vector<std::string>{"in.csv", "log"}));
}

// The chart is SVG: a name that promises another format is refused, and no
// file appears; .svg, no extension and streams take it.
TEST_F(StreamNames, ChartNameMustBeSvg) {
    const std::string svg = Plain(Chart);
    for (const char* name : {"x.png", "x.PNG", "x.pdf", "x.svg.png"}) {
        SCOPED_TRACE(name);
        const TChildResult r = RunChild(Chart + std::vector<std::string>{"-o", Path(name)});
        EXPECT_EQ(r.Code, 2);
        EXPECT_TRUE(Contains(r.Err, "the chart is an SVG picture")) << r.Err;
        EXPECT_EQ(Lines(r.Err), 1u);
    }
    EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"in.csv"});
    for (const char* name : {"x.svg", "x.SVG", "chart"}) {
        SCOPED_TRACE(name);
        const TChildResult r = RunChild(Chart + std::vector<std::string>{"-o", Path(name)});
        EXPECT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(ReadBytes(Path(name)), svg);
    }
}

// A closed standard stream is "closed" in every message, whatever the name
// that leads to it.
TEST_F(StreamNames, ClosedStreamsSayItIsClosed) {
    struct TCase {
        const char* name;
        std::vector<std::string> args;
        TStream in;
        TStream out;
        const char* message;
    };
    const TCase cases[] = {
        {"batch > closed",
         {"batch", In()},
         TStream::Pipe(),
         TStream::Closed(),
         "cannot write the standard output: it is closed"},
        {"batch -o /dev/stdout > closed",
         {"batch", In(), "-o", "/dev/stdout"},
         TStream::Pipe(),
         TStream::Closed(),
         "cannot write \"/dev/stdout\": it is closed"},
        {"batch -o /dev/./stdout > closed",
         {"batch", In(), "-o", "/dev/./stdout"},
         TStream::Pipe(),
         TStream::Closed(),
         "cannot write \"/dev/./stdout\": it is closed"},
        {"chart -o /dev/fd/1 > closed", Chart + std::vector<std::string>{"-o", "/dev/fd/1"},
         TStream::Pipe(), TStream::Closed(), "cannot write \"/dev/fd/1\": it is closed"},
        {"batch - < closed",
         {"batch", "-"},
         TStream::Closed(),
         TStream::Pipe(),
         "cannot read the standard input: it is closed"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChildSetup s;
        s.In = c.in;
        s.Out = c.out;
        const TChildResult r = RunChild(c.args, s);
        EXPECT_NE(r.Code, 0);
        EXPECT_TRUE(Contains(r.Err, c.message)) << r.Err;
        EXPECT_EQ(Lines(r.Err), 1u) << r.Err;
        EXPECT_FALSE(Contains(r.Err, "Bad file descriptor")) << r.Err;
    }
    EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"in.csv"});
}

} // namespace
} // namespace normvals
