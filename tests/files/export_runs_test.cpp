// The export folder's policy: run tokens and their locks, the templates of
// ended runs, old templates, and the end of a run by a stop signal. Runs are
// child processes, so that their locks and signals are real.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "files/export_runs.h"
#include "files/stop_signals.h"

namespace normvals {
namespace {

namespace fs = std::filesystem;

class ExportRuns : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/export-runs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Base = pattern;
        Dir = Base + "/normvals-0";
    }
    void TearDown() override { fs::remove_all(Base); }

    static void Write(const std::string& Path, std::time_t Age = 0) {
        std::ofstream(Path) << "x";
        if (Age > 0) {
            const std::time_t then = std::time(nullptr) - Age;
            const utimbuf times{then, then};
            ::utime(Path.c_str(), &times);
        }
    }

    std::string Base;
    std::string Dir;
};

// Waits up to five seconds for the child to end; its wait status, or -1.
int WaitFor(pid_t Child) {
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (::waitpid(Child, &status, WNOHANG) == Child)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

TEST_F(ExportRuns, TemplateNamesCarryTheirRunsToken) {
    const struct {
        const char* name;
        const char* token;
    } cases[] = {
        {"normvals-r0123456789abcdef-20260117-143000-1.dotx", "0123456789abcdef"},
        {"normvals-r0123456789abcdef-20260117-143000-1.dotx.tmp3", "0123456789abcdef"},
        {"normvals-r0123456789ABCDEF-20260117-143000-1.dotx", ""}, // not ours: capitals
        {"normvals-r0123456789abcde-20260117-143000-1.dotx", ""},  // a digit short
        {"normvals-20200101-000000-0000000f.dotx", ""},            // no token
        {"normvals-r0123456789abcdef-20260117-143000-1.docx", ""}, // not a template
        {"other-r0123456789abcdef-1.dotx", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenOfTemplate(c.name), c.token) << c.name;
    ASSERT_EQ(PrepareExportFolder(Dir), TFolderProblem::None);
    const std::string token = HeldRunToken(Dir);
    ASSERT_EQ(token.size(), 16u);
    EXPECT_EQ(HeldRunToken(Dir), token); // held: the same token
    const std::string path = NewTemplatePath(Dir, token, "20260117-143000");
    EXPECT_EQ(TokenOfTemplate(fs::path(path).filename().string()), token);
    EXPECT_TRUE(fs::is_regular_file(Dir + "/runs/" + token + ".lock"));
}

TEST_F(ExportRuns, TheFolderIsAPrivateFolderOfThisUser) {
    ASSERT_EQ(::mkdir(Dir.c_str(), 0755), 0);
    EXPECT_EQ(PrepareExportFolder(Dir), TFolderProblem::None);
    struct stat st {};
    ASSERT_EQ(::stat(Dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A link to a folder, or a file, is not the folder.
    const std::string link = Base + "/link";
    ASSERT_EQ(::symlink(Dir.c_str(), link.c_str()), 0);
    EXPECT_EQ(PrepareExportFolder(link), TFolderProblem::NotOwnFolder);
    Write(Base + "/file");
    EXPECT_EQ(PrepareExportFolder(Base + "/file"), TFolderProblem::NotOwnFolder);
    EXPECT_EQ(PrepareExportFolder(Base + "/none/below"), TFolderProblem::CannotCreate);
    // Nothing is cleaned through a link.
    Write(Dir + "/normvals-r0123456789abcdef-x-1.dotx");
    EXPECT_EQ(RemoveTemplatesOfEndedRuns(link), 0);
    EXPECT_TRUE(fs::exists(Dir + "/normvals-r0123456789abcdef-x-1.dotx"));
}

TEST_F(ExportRuns, OldTemplatesAndUnfinishedWritesGo) {
    ASSERT_EQ(PrepareExportFolder(Dir), TFolderProblem::None);
    Write(Dir + "/normvals-r0123456789abcdef-a-1.dotx", 2 * 3600);
    Write(Dir + "/normvals-r0123456789abcdef-a-2.dotx.tmp1", 2 * 3600);
    Write(Dir + "/normvals-r0123456789abcdef-a-3.dotx", 60);
    Write(Dir + "/notes.txt", 2 * 3600);
    RemoveOldTemplates(Dir);
    EXPECT_FALSE(fs::exists(Dir + "/normvals-r0123456789abcdef-a-1.dotx"));
    EXPECT_FALSE(fs::exists(Dir + "/normvals-r0123456789abcdef-a-2.dotx.tmp1"));
    EXPECT_TRUE(fs::exists(Dir + "/normvals-r0123456789abcdef-a-3.dotx"));
    EXPECT_TRUE(fs::exists(Dir + "/notes.txt"));
}

// A run that has ended leaves templates the next start removes; those of a
// run that still holds its lock stay, whatever their age.
TEST_F(ExportRuns, TemplatesOfEndedRunsGoThoseOfLivingRunsStay) {
    ASSERT_EQ(PrepareExportFolder(Dir), TFolderProblem::None);
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Two runs: the first ends at once, the second lives until released.
    pid_t runs[2];
    for (int r = 0; r < 2; ++r) {
        runs[r] = ::fork();
        ASSERT_GE(runs[r], 0);
        if (runs[r] == 0) {
            const std::string token = HeldRunToken(Dir);
            Write(NewTemplatePath(Dir, token, "20260117-143000"));
            const char byte = 'x';
            if (::write(ready[1], &byte, 1) != 1)
                std::_Exit(1);
            char got = 0;
            if (r == 1 && ::read(release[0], &got, 1) != 1)
                std::_Exit(1);
            std::_Exit(0);
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_TRUE(WIFEXITED(WaitFor(runs[0])));
    int templates = 0;
    for (const auto& e : fs::directory_iterator(Dir))
        templates += TokenOfTemplate(e.path().filename().string()).empty() ? 0 : 1;
    ASSERT_EQ(templates, 2);
    EXPECT_EQ(RemoveTemplatesOfEndedRuns(Dir), 1);
    int locks = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir + "/runs"))
        ++locks;
    EXPECT_EQ(locks, 1); // the ended run's lock file went with its template
    ASSERT_EQ(::write(release[1], &byte, 1), 1);
    ASSERT_TRUE(WIFEXITED(WaitFor(runs[1])));
    EXPECT_EQ(RemoveTemplatesOfEndedRuns(Dir), 1);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

// The end of a run by a stop signal: templates a minute old go at once; a
// younger one is waited for, and a second signal removes it at once and ends
// the program by that signal.
TEST_F(ExportRuns, AStopSignalEndsTheRunAndRemovesItsTemplates) {
    ASSERT_EQ(PrepareExportFolder(Dir), TFolderProblem::None);
    const std::string old = Dir + "/normvals-r0123456789abcdef-a-1.dotx";
    const std::string young = Dir + "/normvals-r0123456789abcdef-a-2.dotx";
    const std::string errPath = Dir + "/stderr.txt";
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "a second signal" : "waited for");
        Write(old, 61);
        Write(young);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (err < 0 || ::dup2(err, STDERR_FILENO) < 0)
                std::_Exit(5);
            const TStopSignals stops;
            NoteWrittenTemplate(old);
            NoteWrittenTemplate(young);
            std::raise(SIGTERM); // recorded, not ended
            if (StopSignalReceived() != SIGTERM)
                std::_Exit(3);
            // Without a second signal the young one is waited for two seconds.
            RemoveWrittenTemplatesWhenServed(std::chrono::seconds(second ? 60 : 2));
            std::signal(SIGTERM, SIG_DFL);
            std::raise(SIGTERM);
            std::_Exit(4);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_FALSE(fs::exists(old));
        EXPECT_TRUE(fs::exists(young)); // the word processor may still want it
        if (second)
            ::kill(child, SIGTERM);
        const int status = WaitFor(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_FALSE(fs::exists(young));
        // A template removed by the second signal is said to be removed, not
        // "not written": it was written and handed over.
        std::ifstream in(errPath);
        const std::string err((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        EXPECT_EQ(err.find("not written"), std::string::npos) << err;
        if (second) {
            EXPECT_NE(err.find("stopped by SIGTERM; template " + young + " removed\n"),
                      std::string::npos)
                << err;
        }
    }
}

// A stop signal that was ignored at the start stays ignored.
TEST_F(ExportRuns, AnIgnoredStopSignalStaysIgnored) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN);
        EndProgramOnStopSignals();
        std::raise(SIGHUP);
        {
            const TStopSignals stops;
            std::raise(SIGHUP);
            if (StopSignalReceived() != 0)
                std::_Exit(5);
        }
        std::_Exit(std::signal(SIGHUP, SIG_DFL) == SIG_IGN ? 0 : 6);
    }
    const int status = WaitFor(child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace normvals
