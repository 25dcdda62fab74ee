// Files are never lost: full disks, devices, FIFOs, the input as the output,
// standard streams that fail or are closed, signals and killed runs, names
// that are not UTF-8. Every case runs the real program in a child process.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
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
// The chart of the same patient's row.
const std::vector<std::string> Chart = {"chart",   "--row",   "0",        "--parameter", "0",
                                        "--years", "45",      "--height", "175",         "--weight",
                                        "80",      "--value", "20"};

std::string Cases(int n) {
    std::string s = Header;
    for (int i = 0; i < n; ++i)
        s += OneCase;
    return s;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct stat StatOf(const std::string& Path) {
    struct stat st {};
    EXPECT_EQ(lstat(Path.c_str(), &st), 0) << Path << ": " << std::strerror(errno);
    return st;
}

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

// A PID that belonged to a process that has ended.
pid_t GonePid() {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

class FileSafety : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        WriteBytes(In(), Cases(1));
    }
    std::string Path(const std::string& Name) const {
        return dir_.path().toStdString() + "/" + Name;
    }
    std::string In() const { return Path("in.csv"); }
    // What the batch writes for in.csv on standard output.
    std::string Expected() {
        const TChildResult r = RunChild({"batch", In()});
        EXPECT_EQ(r.Code, 0) << r.Err;
        return r.Out;
    }

    QTemporaryDir dir_;
};

// A small tmpfs in a temporary folder, for as long as the object lives.
class TSmallDisk {
public:
    explicit TSmallDisk(const std::string& Dir) : dir_(Dir) {
        mkdir(dir_.c_str(), 0755);
        mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_)
            why_ = std::strerror(errno);
    }
    ~TSmallDisk() {
        if (mounted_)
            umount2(dir_.c_str(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    // Fills the disk with a file until about Free bytes are left.
    void LeaveFree(std::size_t Free) const {
        struct statvfs vfs {};
        ASSERT_EQ(statvfs(dir_.c_str(), &vfs), 0);
        const std::size_t avail = static_cast<std::size_t>(vfs.f_bavail) * vfs.f_frsize;
        std::string filler(avail > Free ? avail - Free : 0, 'f');
        std::FILE* f = std::fopen((dir_ + "/filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(filler.data(), 1, filler.size(), f);
        std::fclose(f);
    }

private:
    std::string dir_;
    bool mounted_ = false;
    std::string why_;
};

// A full disk is an error with the system's reason, and the file that was
// there stays as it was; a write that fits still succeeds on the same disk.
TEST_F(FileSafety, FullDiskFailsAndKeepsThePreviousFile) {
    WriteBytes(Path("big.csv"), Cases(2000));   // about 300 KB of output
    WriteBytes(Path("medium.csv"), Cases(200)); // about 30 KB
    struct Case {
        const char* name;
        std::vector<std::string> args; // the output name is appended
        std::size_t free;
        bool fits;
    };
    const Case cases[] = {
        {"batch, output far beyond the disk", {"batch", Path("big.csv"), "-o"}, 1 << 20, false},
        {"batch, the last part does not fit", {"batch", Path("medium.csv"), "-o"}, 20000, false},
        {"batch, fits", {"batch", In(), "-o"}, 1 << 20, true},
        {"docx, disk full", Eval + std::vector<std::string>{"--docx"}, 0, false},
        {"docx, fits", Eval + std::vector<std::string>{"--docx"}, 1 << 20, true},
        {"chart, disk full", Chart + std::vector<std::string>{"-o"}, 0, false},
        {"chart, fits", Chart + std::vector<std::string>{"-o"}, 1 << 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mountPoint = Path("disk");
        TSmallDisk disk(mountPoint);
        if (!disk.Mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.Why()
                         << "); run as root to test a full disk";
        const std::string out = mountPoint + "/out";
        WriteBytes(out, "earlier results\n");
        disk.LeaveFree(c.free);
        const TChildResult r = RunChild(c.args + std::vector<std::string>{out});
        ASSERT_TRUE(r.Finished);
        if (c.fits) {
            EXPECT_EQ(r.Code, 0) << r.Err;
            EXPECT_NE(ReadBytes(out), "earlier results\n");
        } else {
            EXPECT_NE(r.Code, 0);
            EXPECT_TRUE(Contains(r.Err, "No space left on device")) << r.Err;
            EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << "one line: " << r.Err;
            EXPECT_EQ(ReadBytes(out), "earlier results\n");
        }
        EXPECT_EQ(Entries(mountPoint), (std::vector<std::string>{"filler", "out"}));
    }
}

// Devices and FIFOs are written into, never replaced by a regular file.
TEST_F(FileSafety, DevNullStaysADevice) {
    for (const auto& args : {std::vector<std::string>{"batch", In(), "-o", "/dev/null"},
                             Eval + std::vector<std::string>{"--docx", "/dev/null"}}) {
        SCOPED_TRACE(args.back());
        const TChildResult r = RunChild(args);
        EXPECT_EQ(r.Code, 0) << r.Err;
        const struct stat st = StatOf("/dev/null");
        if (!S_ISCHR(st.st_mode) && geteuid() == 0) {
            // Replaced: put the device back at once, the whole system needs it.
            unlink("/dev/null");
            mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3));
            chmod("/dev/null", 0666);
            FAIL() << "/dev/null was replaced by a regular file (now restored)";
        }
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
    }
}

TEST_F(FileSafety, DeviceNodeStaysADevice) {
    const std::string node = Path("null");
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno)
                     << "); run as root to test it";
    for (const auto& args : {std::vector<std::string>{"batch", In(), "-o", node},
                             Eval + std::vector<std::string>{"--docx", node}}) {
        SCOPED_TRACE(args.front());
        const TChildResult r = RunChild(args);
        EXPECT_EQ(r.Code, 0) << r.Err;
        const struct stat st = StatOf(node);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
        EXPECT_EQ(Entries(dir_.path().toStdString()), (std::vector<std::string>{"in.csv", "null"}));
    }
}

TEST_F(FileSafety, FifoGetsTheOutputAndStaysAFifo) {
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string docx = Path("reference.docx");
    ASSERT_EQ(RunChild(Eval + std::vector<std::string>{"--docx", docx}).Code, 0);
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"batch", In(), "-o", fifo}, Expected()},
        {Eval + std::vector<std::string>{"--docx", fifo}, ReadBytes(docx)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        // Reads until the program is done and has closed its end; never
        // blocks, so that a program that does not open the FIFO (or replaces
        // it) cannot hang the test.
        std::atomic<bool> done{false};
        auto reader = std::async(std::launch::async, [&] {
            std::string got;
            const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            for (char buf[4096]; fd >= 0;) {
                const bool last = done.load();
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, static_cast<std::size_t>(n));
                else if (last)
                    break;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (fd >= 0)
                close(fd);
            return got;
        });
        const TChildResult r = RunChild(c.args);
        done = true;
        EXPECT_EQ(r.Code, 0) << r.Err;
        const std::string got = reader.get();
        if (c.args.front() == "batch") {
            EXPECT_EQ(got, c.expected);
        } else {
            // The document carries the time of its export, to the second, so
            // its compressed size may differ slightly from the reference's:
            // the FIFO must get a whole package, from its first local header
            // to the end record of its central directory.
            EXPECT_NEAR(static_cast<double>(got.size()), static_cast<double>(c.expected.size()),
                        64);
            EXPECT_EQ(got.substr(0, 4), std::string("PK\x03\x04", 4));
            ASSERT_GE(got.size(), 22u);
            EXPECT_EQ(got.substr(got.size() - 22, 4), std::string("PK\x05\x06", 4));
        }
        EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
        EXPECT_EQ(Entries(dir_.path().toStdString()),
                  (std::vector<std::string>{"fifo", "in.csv", "reference.docx"}));
    }
}

// /dev/stdout is the standard output as the shell set it up: a pipe, or a
// file being appended to (which is extended, not replaced).
TEST_F(FileSafety, DevStdoutIsTheStandardOutput) {
    const std::string expected = Expected();
    const TChildResult piped = RunChild({"batch", In(), "-o", "/dev/stdout"});
    EXPECT_EQ(piped.Code, 0) << piped.Err;
    EXPECT_EQ(piped.Out, expected);

    const std::string log = Path("log.csv");
    WriteBytes(log, "previous\n");
    const ino_t inode = StatOf(log).st_ino;
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        TChildSetup s;
        s.Out = TStream::WriteTo(log, O_WRONLY | O_APPEND);
        const TChildResult r = RunChild({"batch", In(), "-o", name}, s);
        EXPECT_EQ(r.Code, 0) << r.Err;
    }
    EXPECT_EQ(ReadBytes(log), "previous\n" + expected + expected + expected);
    EXPECT_EQ(StatOf(log).st_ino, inode);
}

// The output is compared with the input by device and inode, whatever names,
// links or redirections lead to them.
TEST_F(FileSafety, OutputThatIsTheInputIsRefused) {
    const std::string input = ReadBytes(In());
    ASSERT_EQ(link(In().c_str(), Path("hard.csv").c_str()), 0);
    ASSERT_EQ(symlink("in.csv", Path("soft.csv").c_str()), 0);
    const std::string stdoutMessage = "the standard output is the input file";
    const std::string fileMessage = "is the input file; it would be replaced";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        TStream in;
        TStream out;
        std::string message;
    };
    const Case cases[] = {
        {"hard link as the output",
         {"batch", Path("hard.csv"), "-o", In()},
         TStream::Pipe(),
         TStream::Pipe(),
         fileMessage},
        {"symbolic link as the output",
         {"batch", In(), "-o", Path("soft.csv")},
         TStream::Pipe(),
         TStream::Pipe(),
         fileMessage},
        {"standard input is the output",
         {"batch", "-", "-o", Path("hard.csv")},
         TStream::ReadFrom(In()),
         TStream::Pipe(),
         fileMessage},
        {"batch in.csv >> in.csv",
         {"batch", In()},
         TStream::Pipe(),
         TStream::WriteTo(In(), O_WRONLY | O_APPEND),
         stdoutMessage},
        {"batch - < in.csv >> hard.csv",
         {"batch", "-"},
         TStream::ReadFrom(In()),
         TStream::WriteTo(Path("hard.csv"), O_WRONLY | O_APPEND),
         stdoutMessage},
        {"-o /dev/stdout >> in.csv",
         {"batch", In(), "-o", "/dev/stdout"},
         TStream::Pipe(),
         TStream::WriteTo(In(), O_WRONLY | O_APPEND),
         fileMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChildSetup s;
        s.In = c.in;
        s.Out = c.out;
        const TChildResult r = RunChild(c.args, s);
        EXPECT_EQ(r.Code, 2);
        EXPECT_TRUE(Contains(r.Err, c.message)) << r.Err;
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(ReadBytes(In()), input);
        EXPECT_EQ(StatOf(In()).st_nlink, 2u); // still the same file as hard.csv
    }
    // Streams are not files: /dev/null in and out is only an empty input.
    const TChildResult r = RunChild({"batch", "/dev/null", "-o", "/dev/null"});
    EXPECT_EQ(r.Code, 2);
    EXPECT_TRUE(Contains(r.Err, "has no header row")) << r.Err;
}

TEST_F(FileSafety, OutputThroughABindMountOfTheInputFolderIsRefused) {
    const std::string a = Path("a"), b = Path("b");
    ASSERT_EQ(mkdir(a.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(b.c_str(), 0755), 0);
    WriteBytes(a + "/in.csv", Cases(1));
    if (mount(a.c_str(), b.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here (" << std::strerror(errno)
                     << "); run as root to test it";
    const TChildResult r = RunChild({"batch", a + "/in.csv", "-o", b + "/in.csv"});
    umount2(b.c_str(), MNT_DETACH);
    EXPECT_EQ(r.Code, 2);
    EXPECT_TRUE(Contains(r.Err, "is the input file")) << r.Err;
    EXPECT_EQ(ReadBytes(a + "/in.csv"), Cases(1));
}

// A standard output that cannot be written fails every command, with a reason.
TEST_F(FileSafety, StandardOutputErrorsFailEveryCommand) {
    const std::vector<std::vector<std::string>> commands = {
        Eval,
        Eval + std::vector<std::string>{"--format", "json"},
        {"catalogue"},
        {"catalogue", "--format", "json"},
        {"batch", In()},
        {"batch", Path("many.csv")}, // more than one buffer of output
        {"eval", "--help"},
        Chart,
        {"--help"},
        {"--version"},
    };
    WriteBytes(Path("many.csv"), Cases(3000));
    struct Target {
        const char* name;
        TStream out;
        const char* reason;
    };
    const Target targets[] = {
        {"> /dev/full", TStream::WriteTo("/dev/full"), "No space left on device"},
        {">&-", TStream::Closed(), "it is closed"},
    };
    for (const Target& t : targets) {
        for (const auto& args : commands) {
            SCOPED_TRACE(args.front() + " " + (args.size() > 1 ? args[1] : "") + " " + t.name);
            TChildSetup s;
            s.Out = t.out;
            const TChildResult r = RunChild(args, s);
            EXPECT_NE(r.Code, 0);
            EXPECT_TRUE(
                Contains(r.Err, std::string("cannot write the standard output: ") + t.reason))
                << r.Err;
        }
    }
}

// Replacing a file keeps its mode and owner; a new file gets the usual mode.
TEST_F(FileSafety, ReplacedFileKeepsModeAndOwner) {
    const bool root = geteuid() == 0;
    for (const auto& args : {std::vector<std::string>{"batch", In(), "-o"},
                             Eval + std::vector<std::string>{"--docx"}}) {
        SCOPED_TRACE(args.front());
        const std::string out = Path("out");
        WriteBytes(out, "earlier");
        ASSERT_EQ(chmod(out.c_str(), 0604), 0);
        if (root) {
            ASSERT_EQ(chown(out.c_str(), 1234, 2345), 0);
        }
        const TChildResult r = RunChild(args + std::vector<std::string>{out});
        EXPECT_EQ(r.Code, 0) << r.Err;
        EXPECT_NE(ReadBytes(out), "earlier");
        const struct stat st = StatOf(out);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
        if (root) {
            EXPECT_EQ(st.st_uid, 1234u);
            EXPECT_EQ(st.st_gid, 2345u);
        }
        // A new file: what the umask lets through (the child inherits it).
        ASSERT_EQ(unlink(out.c_str()), 0);
        const mode_t mask = umask(027);
        const TChildResult fresh = RunChild(args + std::vector<std::string>{out});
        umask(mask);
        EXPECT_EQ(fresh.Code, 0) << fresh.Err;
        EXPECT_EQ(StatOf(out).st_mode & 07777, 0640u);
        EXPECT_EQ(StatOf(out).st_uid, geteuid());
        ASSERT_EQ(unlink(out.c_str()), 0);
    }
}

// A batch that has its output open and waits for more input.
struct TRunningBatch {
    TRunningBatch(const std::string& Out) {
        TChildSetup s;
        // A bad first case: its message shows that the batch is past its
        // header and has its output open.
        s.Input = Cases(0) + "bad,x\n" + Cases(100).substr(Header.size());
        s.Feed = [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return std::string("\n"); // blank lines: the input stays open
        };
        child.emplace(std::vector<std::string>{"batch", "-", "-o", Out}, std::move(s));
    }
    bool WaitUntilWriting() {
        for (int i = 0; i < 3000 && !Contains(child->ErrSoFar(), "line 2:"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Contains(child->ErrSoFar(), "line 2:");
    }
    std::optional<TChild> child;
};

TEST_F(FileSafety, SignalsStopTheRunAndLeaveNoFile) {
    const std::string dir = Path("out");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        TRunningBatch batch(dir + "/results.csv");
        ASSERT_TRUE(batch.WaitUntilWriting()) << batch.child->ErrSoFar();
        batch.child->Signal(sig);
        const TChildResult r = batch.child->Wait();
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.Signal, sig);
        EXPECT_TRUE(Contains(r.Err, "interrupted at line")) << r.Err;
        EXPECT_TRUE(Contains(r.Err, "results.csv not written")) << r.Err;
        EXPECT_EQ(Entries(dir), std::vector<std::string>{});
    }
}

TEST_F(FileSafety, KilledRunLeavesOneTemporaryThatTheNextRunRemoves) {
    const std::string dir = Path("out");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    pid_t pid = 0;
    {
        TRunningBatch batch(dir + "/results.csv");
        ASSERT_TRUE(batch.WaitUntilWriting()) << batch.child->ErrSoFar();
        pid = batch.child->Pid();
        batch.child->Signal(SIGKILL);
        EXPECT_EQ(batch.child->Wait().Signal, SIGKILL);
    }
    const std::vector<std::string> left = Entries(dir);
    ASSERT_LE(left.size(), 1u);
    for (const std::string& name : left)
        EXPECT_EQ(name.substr(0, name.size() - 6),
                  ".results.csv.normvals-tmp-" + std::to_string(pid) + "-");
    const TChildResult next = RunChild({"batch", In(), "-o", dir + "/other.csv"});
    EXPECT_EQ(next.Code, 0) << next.Err;
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"other.csv"});
}

// Only temporaries that no process holds are removed, whatever the PID in
// their name: a run in another PID namespace (a container sharing the folder)
// has a PID that is gone here.
TEST_F(FileSafety, StaleTemporariesAreRecognisedByNameAndLock) {
    const std::string dir = Path("out");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(getpid());
    struct Case {
        std::string name;
        bool old; // last changed two days ago
        bool directory;
        bool held; // a process holds its lock, as a run writing it does
        bool removed;
    };
    const Case cases[] = {
        {".results.csv.normvals-tmp-" + gone + "-aB3xYz", false, false, false, true},
        {".other name.docx.normvals-tmp-" + gone + "-000000", false, false, false, true},
        {".results.csv.normvals-tmp-" + alive + "-aB3xYz", false, false, false, true},
        {".results.csv.normvals-tmp-" + alive + "-held00", false, false, true, false},
        {".results.csv.normvals-tmp-" + gone + "-held01", false, false, true, false},
        {".results.csv.normvals-tmp-" + gone + "-held02", true, false, true, false},
        {".results.csv.normvals-tmp-" + alive + "-old000", true, false, false, true},
        {"results.csv.normvals-tmp-" + gone + "-aB3xYz", false, false, false, false}, // no dot
        {".results.csv.normvals-tmp-" + gone + "-aB3xY", false, false, false, false}, // short
        {".results.csv.normvals-tmp-" + gone + "-aB3x.z", false, false, false, false},
        {".results.csv.normvals-tmp-x" + gone + "-aB3xYz", false, false, false, false},
        {".results.csv.normvals-tmp-" + gone, false, false, false, false},
        {".results.csv.normvals-tmp-" + gone + "-dir000", false, true, false, false},
        {".results.csv.keep-" + gone + "-aB3xYz", true, false, false, false},
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        const std::string p = dir + "/" + c.name;
        if (c.directory)
            ASSERT_EQ(mkdir(p.c_str(), 0755), 0);
        else
            WriteBytes(p, "partial");
        if (c.held) {
            const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(flock(fd, LOCK_EX), 0);
            locks.push_back(fd);
        }
        if (c.old) {
            const timespec times[2] = {{std::time(nullptr) - 2 * 86400, 0},
                                       {std::time(nullptr) - 2 * 86400, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
        }
    }
    const TChildResult r = RunChild({"batch", In(), "-o", dir + "/results.csv"});
    for (int fd : locks)
        close(fd);
    EXPECT_EQ(r.Code, 0) << r.Err;
    const std::vector<std::string> left = Entries(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::count(left.begin(), left.end(), c.name), c.removed ? 0 : 1);
    }
    EXPECT_EQ(std::count(left.begin(), left.end(), "results.csv"), 1);
}

// The first SIGINT stops a batch whatever it is reading, also input that never
// makes a record and never makes the read wait.
TEST_F(FileSafety, InterruptStopsWhateverTheInput) {
    const std::string start = Header + "bad,x\n"; // past the header: "line 2:"
    // Header and a bad case, then 64 GiB of zero bytes that take no disk space.
    const std::string sparse = Path("zeros.csv");
    WriteBytes(sparse, start);
    ASSERT_EQ(truncate(sparse.c_str(), 64LL << 30), 0);
    struct Case {
        const char* name;
        std::string input; // a file, or "-" with Feed
        char fill;
    };
    const Case cases[] = {
        {"a file of zero bytes", sparse, 0},
        {"a pipe of zero bytes", "-", '\0'},
        {"a pipe of blank lines (yes '')", "-", '\n'},
        {"a pipe of one endless line of commas", "-", ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChildSetup s;
        if (c.input == "-") {
            s.Input = start;
            s.Feed = [fill = c.fill] { return std::string(1 << 20, fill); };
        }
        TChild child({"batch", c.input}, std::move(s));
        for (int i = 0; i < 3000 && !Contains(child.ErrSoFar(), "line 2:"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(Contains(child.ErrSoFar(), "line 2:")) << child.ErrSoFar();
        const std::size_t fedBefore = child.Fed();
        for (int i = 0; i < 3000 && c.input == "-" && child.Fed() < fedBefore + (4 << 20); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        child.Signal(SIGINT);
        const TChildResult r = child.Wait(std::chrono::seconds(30));
        EXPECT_TRUE(r.Finished) << "still running long after SIGINT";
        EXPECT_EQ(r.Signal, SIGINT);
        EXPECT_TRUE(Contains(r.Err, "interrupted at line")) << r.Err;
    }
}

// The record limit and its message are the same whether the input comes from
// a file or, in small pieces, from a pipe.
TEST_F(FileSafety, LongRecordSameFromAFileAndAPipe) {
    std::string input = Header;
    for (std::size_t length : {std::size_t{70000}, std::size_t{100000}, std::size_t{130000}}) {
        input += "long," + std::string(length, '4') + ",0,0,M,175,80,0,20,0\n";
        input += OneCase;
    }
    WriteBytes(Path("long.csv"), input);
    const TChildResult file = RunChild({"batch", Path("long.csv")});
    TChildSetup s;
    s.Input = input.substr(0, 1000);
    s.Feed = [rest = input.substr(1000)]() mutable {
        std::string piece = rest.substr(0, 4099);
        rest.erase(0, piece.size());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        return piece;
    };
    const TChildResult pipe = RunChild({"batch", "-"}, std::move(s));
    EXPECT_EQ(file.Code, 1);
    EXPECT_EQ(pipe.Code, file.Code);
    EXPECT_EQ(pipe.Out, file.Out);
    EXPECT_EQ(pipe.Err, file.Err);
    EXPECT_EQ(std::count(file.Err.begin(), file.Err.end(), '\n'), 3) << file.Err;
    EXPECT_TRUE(Contains(file.Err, "line 2: the record is longer than 64 KiB")) << file.Err;
}

// File names are bytes: a name that is not UTF-8 is opened and written as it
// is, and shown escaped in messages.
TEST_F(FileSafety, NamesThatAreNotUtf8AreUsedAsGiven) {
    const std::string dir = Path("names");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    WriteBytes(dir + "/in\xff.csv", Cases(1));
    const TChildResult batch =
        RunChild({"batch", dir + "/in\xff.csv", "-o", dir + "/out\xfe\xe9.csv"});
    EXPECT_EQ(batch.Code, 0) << batch.Err;
    EXPECT_EQ(ReadBytes(dir + "/out\xfe\xe9.csv"), Expected());
    const TChildResult docx =
        RunChild(Eval + std::vector<std::string>{"--docx", dir + "/d\xff.docx"});
    EXPECT_EQ(docx.Code, 0) << docx.Err;
    EXPECT_EQ(Entries(dir),
              (std::vector<std::string>{"d\xff.docx", "in\xff.csv", "out\xfe\xe9.csv"}));

    const TChildResult missing = RunChild({"batch", dir + "/no\xff\x1b[31m.csv"});
    EXPECT_EQ(missing.Code, 2);
    EXPECT_TRUE(Contains(missing.Err, "/no\\xFF\\x1B[31m.csv: No such file")) << missing.Err;
    // QTemporaryDir cannot remove names that are not UTF-8.
    for (const std::string& name : Entries(dir))
        unlink((dir + "/" + name).c_str());
}

TEST_F(FileSafety, ClosedStandardInputIsSaidPlainly) {
    TChildSetup s;
    s.In = TStream::Closed();
    const TChildResult r = RunChild({"batch", "-", "-o", Path("out.csv")}, s);
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Err, "normvals batch: cannot read the standard input: it is closed\n");
    EXPECT_EQ(Entries(dir_.path().toStdString()), std::vector<std::string>{"in.csv"});
}

} // namespace
} // namespace normvals

namespace normvals {
namespace {

const std::vector<std::string> Case = {"case",     "--years", "45",        "--height", "175",
                                       "--weight", "80",      "--measure", "0=20"};

// No command writes into the file or pipe behind its standard input, under
// any name: a file would be replaced by the output, a pipe would swallow it.
TEST_F(FileSafety, OutputThatIsTheStandardInputIsRefused) {
    const std::string data = Path("data.csv");
    ASSERT_EQ(link(In().c_str(), data.c_str()), 0);
    const std::string input = ReadBytes(In());
    WriteBytes(Path("cases.csv"), input);
    const std::vector<std::vector<std::string>> writers = {
        Chart + std::vector<std::string>{"-o"},
        Eval + std::vector<std::string>{"--docx"},
        Case + std::vector<std::string>{"--docx"},
        {"batch", Path("cases.csv"), "-o"},
    };
    struct TAlias {
        const char* name;
        std::string output;
        bool pipe; // the standard input is a pipe, not in.csv
    };
    const TAlias aliases[] = {
        {"/dev/stdin on a file", "/dev/stdin", false},
        {"/proc/self/fd/0 on a file", "/proc/self/fd/0", false},
        {"another name of the file", data, false},
        {"/dev/stdin on a pipe", "/dev/stdin", true},
    };
    for (const std::vector<std::string>& writer : writers)
        for (const TAlias& a : aliases) {
            SCOPED_TRACE(writer.front() + ", " + a.name);
            TChildSetup s;
            if (a.pipe)
                s.Input = input;
            else
                s.In = TStream::ReadFrom(In());
            const TChildResult r = RunChild(writer + std::vector<std::string>{a.output}, s);
            EXPECT_EQ(r.Code, 2) << r.Err;
            EXPECT_TRUE(Contains(r.Err, a.pipe ? "is the pipe on the standard input"
                                               : "is the file on the standard input"))
                << r.Err;
            EXPECT_EQ(ReadBytes(In()), input);
            EXPECT_EQ(StatOf(In()).st_nlink, 2u); // still the same file as data.csv
        }
}

// A FIFO that is both the input and the output would be read back for ever.
TEST_F(FileSafety, SameFifoAsInputAndOutputIsRefused) {
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Something writes the cases into the FIFO and keeps it open. The program may
    // refuse before it opens the FIFO, or close it before the cases arrive: the
    // writer then gives up waiting, or its write fails with EPIPE.
    auto writer = std::async(std::launch::async, [&] {
        int fd = -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (fd < 0)
            return;
        const std::string cases = Cases(3);
        const ssize_t n = write(fd, cases.data(), cases.size());
        EXPECT_TRUE(n == static_cast<ssize_t>(cases.size()) || (n < 0 && errno == EPIPE))
            << std::strerror(errno);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        close(fd);
    });
    TChild child({"batch", fifo, "-o", fifo}, {});
    const TChildResult r = child.Wait(std::chrono::seconds(20));
    writer.get();
    ASSERT_TRUE(r.Finished) << "still running: it reads its own output";
    EXPECT_EQ(r.Code, 2) << r.Err;
    EXPECT_TRUE(Contains(r.Err, "is the input FIFO")) << r.Err;
}

// The document and the table do not share one stream; a device such as
// /dev/null takes both.
TEST_F(FileSafety, DocumentIntoTheStandardOutputIsRefused) {
    const std::string out = Path("out.txt");
    for (const auto& command : {Eval, Case}) {
        SCOPED_TRACE(command.front());
        for (const char* name : {"/dev/stdout", "/dev/fd/1"}) {
            TChildSetup s;
            s.Out = TStream::WriteTo(out);
            const TChildResult r = RunChild(command + std::vector<std::string>{"--docx", name}, s);
            EXPECT_EQ(r.Code, 2) << r.Err;
            EXPECT_TRUE(Contains(r.Err, "is the standard output")) << r.Err;
            EXPECT_EQ(ReadBytes(out), "");
        }
        TChildSetup s;
        s.Out = TStream::WriteTo("/dev/null");
        EXPECT_EQ(RunChild(command + std::vector<std::string>{"--docx", "/dev/null"}, s).Code, 0);
    }
}

// Runs a shell command line; its exit status, -1 when it did not exit.
int RunShell(const std::string& Command) {
    const int status = std::system(Command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a program is on the PATH.
bool HaveProgram(const std::string& Name) {
    return RunShell("command -v " + Name + " >/dev/null 2>&1") == 0;
}

// An interrupt while eval, case or chart writes its file leaves no temporary.
// The write is held up in its flush to the disk (strace delays fsync), so that
// the signal comes while the temporary exists.
TEST_F(FileSafety, SignalsDuringASaveLeaveNoTemporary) {
    if (!HaveProgram("strace"))
        GTEST_SKIP() << "strace is not installed; it holds the write up";
    const std::string dir = Path("out");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::vector<std::vector<std::string>> writers = {
        Eval + std::vector<std::string>{"--docx", dir + "/r.docx"},
        Case + std::vector<std::string>{"--docx", dir + "/r.docx"},
        Chart + std::vector<std::string>{"-o", dir + "/r.svg"},
    };
    for (const std::vector<std::string>& writer : writers)
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(writer.front() + ", " + strsignal(sig));
            std::string command = "exec strace -f -qq -o /dev/null -e trace=fsync "
                                  "-e inject=fsync:delay_enter=1500000 '" +
                                  test::Executable() + "'";
            for (const std::string& a : writer)
                command += " '" + a + "'";
            const pid_t tracer = fork();
            if (tracer == 0) {
                execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            ASSERT_GT(tracer, 0);
            // The temporary appears, then the program is held in its fsync.
            bool writing = false;
            for (int i = 0; i < 1000 && !writing; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                writing = !Entries(dir).empty();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            pid_t program = 0;
            if (std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" +
                                       std::to_string(tracer) + "/children");
                children)
                children >> program;
            if (program > 0)
                kill(program, sig);
            int status = 0;
            waitpid(tracer, &status, 0);
            if (!writing || program <= 0)
                GTEST_SKIP() << "the program could not be traced here";
            EXPECT_EQ(Entries(dir), std::vector<std::string>{});
        }
}

// The lock on a temporary is held until its rename is done: another run that
// cleans the folder up just then leaves it alone. The rename is held up by
// strace so that the test can look at the lock meanwhile.
TEST_F(FileSafety, TemporaryStaysLockedUntilItsRename) {
    if (!HaveProgram("strace"))
        GTEST_SKIP() << "strace is not installed; it holds the rename up";
    const std::string dir = Path("out");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string svg = RunChild(Chart).Out;
    // The leak checker of a sanitizer build cannot run under ptrace.
    std::string command = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                          "exec strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 "
                          "-e inject=rename,renameat,renameat2:delay_enter=1500000 '" +
                          test::Executable() + "'";
    for (const std::string& a : Chart + std::vector<std::string>{"-o", dir + "/c.svg"})
        command += " '" + a + "'";
    const pid_t tracer = fork();
    if (tracer == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(tracer, 0);
    std::string temp;
    for (int i = 0; i < 1000 && temp.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const std::string& name : Entries(dir))
            if (Contains(name, ".normvals-tmp-"))
                temp = dir + "/" + name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // in the rename by now
    bool locked = false;
    if (const int fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        close(fd);
    }
    // Another run cleans the folder up meanwhile.
    const TChildResult other = RunChild({"batch", In(), "-o", dir + "/other.csv"});
    int status = 0;
    waitpid(tracer, &status, 0);
    if (temp.empty())
        GTEST_SKIP() << "the program could not be traced here";
    EXPECT_TRUE(locked) << "the temporary was not locked before its rename";
    EXPECT_EQ(other.Code, 0) << other.Err;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadBytes(dir + "/c.svg"), svg);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"c.svg", "other.csv"}));
}

// TERM ends a batch whose output is a pipe or FIFO that its reader has
// stopped reading, to a file or to the standard output, on one thread or more.
TEST_F(FileSafety, TermEndsABatchHeldUpByAStalledReader) {
    WriteBytes(In(), Cases(50000));
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const char* jobs : {"1", "2"})
        for (bool toStdout : {false, true}) {
            SCOPED_TRACE(std::string("--jobs ") + jobs + (toStdout ? ", > fifo" : ", -o fifo"));
            // The reader opens the FIFO and never reads it.
            const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            TChildSetup s;
            std::vector<std::string> args = {"batch", In(), "--jobs", jobs};
            if (toStdout)
                s.Out = TStream::WriteTo(fifo, O_WRONLY);
            else
                args.insert(args.end(), {"-o", fifo});
            TChild child(args, std::move(s));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            child.Signal(SIGTERM);
            const TChildResult r = child.Wait(std::chrono::seconds(10));
            close(reader);
            EXPECT_TRUE(r.Finished) << "TERM did not end it";
            EXPECT_EQ(r.Signal, SIGTERM) << r.Err;
            EXPECT_TRUE(Contains(r.Err, "interrupted at line")) << r.Err;
        }
}

// Replacing a file keeps its mode, owner, group and extended attributes where
// permitted; what it cannot keep (another user's ownership, hard links) is
// said in one warning line, and the run still succeeds.
TEST_F(FileSafety, ReplacementSaysWhatItCouldNotKeep) {
    if (geteuid() != 0 || !HaveProgram("setpriv"))
        GTEST_SKIP() << "needs root and setpriv to act as another user";
    const std::string dir = Path("shared");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir_.path().toStdString().c_str(), 0755), 0);
    const std::string out = dir + "/out";
    struct TCase {
        const char* name;
        bool otherUser;   // run as uid 4321: the file belongs to 1234
        bool hardLink;    // the file has a second name
        const char* said; // in the warning line; empty: no warning
    };
    const TCase cases[] = {
        {"own file", false, false, ""},
        {"another user's file", true, false, "its owner (uid 1234, now 4321)"},
        {"a second name", false, true, "its 1 other hard link (it keeps the old content)"},
    };
    const std::vector<std::vector<std::string>> writers = {
        {"batch", In(), "-o", out},
        Eval + std::vector<std::string>{"--docx", out},
        Chart + std::vector<std::string>{"-o", out},
    };
    for (const TCase& c : cases)
        for (const std::vector<std::string>& writer : writers) {
            SCOPED_TRACE(std::string(c.name) + ", " + writer.front());
            WriteBytes(out, "earlier");
            ASSERT_EQ(chown(out.c_str(), 1234, 1234), 0);
            ASSERT_EQ(chmod(out.c_str(), 0666), 0);
            if (c.hardLink) {
                ASSERT_EQ(link(out.c_str(), (dir + "/second").c_str()), 0);
            }
            std::string command;
            if (c.otherUser)
                command = "exec setpriv --reuid=4321 --regid=4321 --clear-groups";
            else
                command = "exec";
            command += " '" + test::Executable() + "'";
            for (const std::string& a : writer)
                command += " '" + a + "'";
            command += " </dev/null >/dev/null 2>'" + Path("err") + "'";
            EXPECT_EQ(RunShell(command), 0) << ReadBytes(Path("err"));
            const std::string err = ReadBytes(Path("err"));
            EXPECT_NE(ReadBytes(out), "earlier");
            const struct stat st = StatOf(out);
            EXPECT_EQ(st.st_mode & 07777, 0666u);
            EXPECT_EQ(st.st_uid, c.otherUser ? 4321u : 1234u);
            if (*c.said) {
                EXPECT_TRUE(Contains(err, "warning: ")) << err;
                EXPECT_TRUE(Contains(err, c.said)) << err;
                EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            } else {
                EXPECT_FALSE(Contains(err, "warning")) << err;
            }
            if (c.hardLink) {
                EXPECT_EQ(ReadBytes(dir + "/second"), "earlier");
                ASSERT_EQ(unlink((dir + "/second").c_str()), 0);
            }
            ASSERT_EQ(unlink(out.c_str()), 0);
        }
}

// Extended attributes (here a trusted one, as an access list would be) go
// over to the replacing file.
TEST_F(FileSafety, ReplacementKeepsExtendedAttributes) {
    const std::string out = Path("out.svg");
    WriteBytes(out, "earlier");
    if (setxattr(out.c_str(), "trusted.normvals-test", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no extended attributes here (" << std::strerror(errno) << ")";
    const TChildResult r = RunChild(Chart + std::vector<std::string>{"-o", out});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    char value[16] = {};
    EXPECT_EQ(getxattr(out.c_str(), "trusted.normvals-test", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), "kept");
}

// Two runs in different PID namespaces (containers sharing a folder): the
// second run's cleanup leaves the first run's temporary alone, and the first
// run writes its file.
TEST_F(FileSafety, RunInAnotherPidNamespaceKeepsItsTemporary) {
    if (geteuid() != 0 || !HaveProgram("unshare"))
        GTEST_SKIP() << "needs root and unshare for a PID namespace";
    if (RunShell("unshare --pid --fork true 2>/dev/null") != 0)
        GTEST_SKIP() << "PID namespaces cannot be made here";
    const std::string dir = Path("shared");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    // The first run reads its cases from a FIFO that is fed later, so that
    // its temporary exists while the second run starts.
    const std::string fifo = Path("cases.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Each run in a PID namespace of its own: the first is not PID 1 in its
    // own (a shell and a program ran before it), and its PID is none in the
    // second's, where only the second run itself is PID 1.
    const std::string first = "exec unshare --pid --fork sh -c \"/bin/true; '" +
                              test::Executable() + "' batch '" + fifo + "' -o '" + dir +
                              "/first.csv'; exit \\$?\" 2>'" + Path("first.err") + "'";
    auto run = std::async(std::launch::async, [&] { return RunShell(first); });
    const int feed = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    const std::string header = Cases(0);
    ASSERT_EQ(write(feed, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    bool writing = false;
    for (int i = 0; i < 1000 && !writing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        writing = !Entries(dir).empty();
    }
    const int second = RunShell("unshare --pid --fork '" + test::Executable() + "' batch '" + In() +
                                "' -o '" + dir + "/second.csv' 2>'" + Path("second.err") + "'");
    const std::string rest = OneCase;
    EXPECT_EQ(write(feed, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    close(feed);
    EXPECT_TRUE(writing);
    EXPECT_EQ(second, 0) << ReadBytes(Path("second.err"));
    EXPECT_EQ(run.get(), 0) << ReadBytes(Path("first.err"));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"first.csv", "second.csv"}));
}
} // namespace
} // namespace normvals
