// The output file writer: names as bytes, links, refusals, temporaries.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "file_bytes.h"
#include "files/save_file.h"
#include "text/message_text.h"

namespace normvals {
namespace {

TEST(FileNames, BytesSurviveTheTripThroughAString) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"ASCII", "results.csv", true},
        {"two-byte letter", "r\xc3\xa9sultats.csv", true},
        {"four-byte letter", "\xf0\x9f\x98\x80.csv", true},
        {"stray byte", "in\xff.csv", false},
        {"cut sequence", "in\xc3.csv", false},
        {"sequence cut at the end", "in\xe2\x82", false},
        {"overlong slash",
         "a\xc0\xaf"
         "b",
         false},
        {"encoded surrogate",
         "a\xed\xa0\x80"
         "b",
         false},
        {"beyond U+10FFFF", "a\xf4\x90\x80\x80", false},
        {"Latin-1 text", "M\xfcller.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString s = FileNameFromBytes(c.bytes);
        EXPECT_EQ(FileNameBytes(s), c.bytes);
        const QString qt =
            QString::fromUtf8(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()));
        if (c.utf8) {
            EXPECT_EQ(s, qt);
        } else {
            EXPECT_NE(qt.toUtf8().toStdString(), c.bytes) << "Qt's own decoding loses it";
        }
    }
    // A name typed in the window (a QString) is written as UTF-8.
    EXPECT_EQ(FileNameBytes(QStringLiteral("Bericht f\u00fcr M\u00fcller.docx")),
              "Bericht f\xc3\xbcr M\xc3\xbcller.docx");
}

// File names in messages are escaped as every quoted text (the cases are the
// escaper's); a name with a CSI, a stray byte and a line feed shows this.
TEST(FileNames, MessagesUseTheOneEscaper) {
    const std::string name = "out\xc2\x9b"
                             "2J\xff\n.csv";
    EXPECT_EQ(FileNameForMessage(name), "out\\xC2\\x9B2J\\xFF\\n.csv");
    EXPECT_EQ(FileNameForMessage(name), Escaped(name));
}

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Dir() const { return dir_.path().toStdString(); }
    std::string Path(const std::string& Name) const { return Dir() + "/" + Name; }
    QTemporaryDir dir_;
};

TEST_F(OutputFile, TemporaryIsNamedAfterTheFileAndGoesOnDiscard) {
    const std::string out = Path("out.csv");
    WriteBytes(out, "earlier");
    {
        TOutputFile f;
        ASSERT_TRUE(f.Open(out)) << f.ErrorText();
        EXPECT_FALSE(f.Direct());
        ASSERT_TRUE(f.Write("new"));
        const std::vector<std::string> during = Entries(Dir());
        ASSERT_EQ(during.size(), 2u);
        EXPECT_EQ(during[0].substr(0, during[0].size() - 6),
                  ".out.csv.normvals-tmp-" + std::to_string(getpid()) + "-");
        f.Discard();
        EXPECT_EQ(ReadBytes(out), "earlier");
        EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"out.csv"});
    }
    {
        TOutputFile f; // dropped without Commit: the same
        ASSERT_TRUE(f.Open(out));
        ASSERT_TRUE(f.Write("new"));
    }
    EXPECT_EQ(ReadBytes(out), "earlier");
    EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"out.csv"});
}

TEST_F(OutputFile, LongNameStillGetsATemporary) {
    const std::string out = Path(std::string(250, 'n'));
    TOutputFile f;
    ASSERT_TRUE(f.Open(out)) << f.ErrorText();
    ASSERT_TRUE(f.Write("x"));
    ASSERT_TRUE(f.Commit()) << f.ErrorText();
    EXPECT_EQ(ReadBytes(out), "x");
    EXPECT_EQ(Entries(Dir()).size(), 1u);
}

// A symbolic link stays a link; the file it leads to gets the bytes, also when
// it does not exist yet.
TEST_F(OutputFile, SymbolicLinksAreFollowed) {
    ASSERT_EQ(mkdir(Path("real").c_str(), 0755), 0);
    WriteBytes(Path("real/target.csv"), "earlier");
    ASSERT_EQ(symlink("real/target.csv", Path("link.csv").c_str()), 0);
    ASSERT_EQ(symlink("real/new.csv", Path("dangling.csv").c_str()), 0);
    for (const char* name : {"link.csv", "dangling.csv"}) {
        SCOPED_TRACE(name);
        QString error;
        ASSERT_TRUE(SaveFileAtomically(QString::fromStdString(Path(name)), "written", error))
            << error.toStdString();
        struct stat st {};
        ASSERT_EQ(lstat(Path(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(ReadBytes(Path(name)), "written");
    }
    EXPECT_EQ(Entries(Path("real")), (std::vector<std::string>{"new.csv", "target.csv"}));
}

mode_t ModeOf(const std::string& Path) {
    struct stat st {};
    EXPECT_EQ(stat(Path.c_str(), &st), 0) << Path;
    return st.st_mode & 07777;
}

// The one temporary in Dir.
std::string TemporaryIn(const std::string& Dir) {
    for (const std::string& name : Entries(Dir))
        if (name.find(".normvals-tmp-") != std::string::npos)
            return Dir + "/" + name;
    return {};
}

// A temporary holds patient results: only its owner may read it until the
// rename gives it the final mode (a new file's, or the replaced file's).
TEST_F(OutputFile, TemporaryIsPrivateUntilTheRename) {
    const mode_t mask = umask(022);
    struct TCase {
        const char* name;
        bool replaces;
        mode_t mode; // of the replaced file
        mode_t final;
    };
    const TCase cases[] = {{"new file", false, 0, 0644}, {"replaced file", true, 0664, 0664}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = Path("out.csv");
        unlink(out.c_str());
        if (c.replaces) {
            WriteBytes(out, "earlier");
            ASSERT_EQ(chmod(out.c_str(), c.mode), 0);
        }
        TOutputFile f;
        ASSERT_TRUE(f.Open(out)) << f.ErrorText();
        ASSERT_TRUE(f.Write("new"));
        const std::string temp = TemporaryIn(Dir());
        ASSERT_FALSE(temp.empty());
        EXPECT_EQ(ModeOf(temp), 0600u);
        ASSERT_TRUE(f.Commit()) << f.ErrorText();
        EXPECT_EQ(ModeOf(out), c.final);
        EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"out.csv"});
    }
    umask(mask);
}

// The folder is moved while the file is written: the temporary goes from
// where the folder now is, and a commit puts the file there.
TEST_F(OutputFile, FolderMovedDuringTheWriteKeepsNothingBehind) {
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        ASSERT_EQ(mkdir(Path("a").c_str(), 0755), 0);
        TOutputFile f;
        ASSERT_TRUE(f.Open(Path("a/out.csv"))) << f.ErrorText();
        ASSERT_TRUE(f.Write("results"));
        ASSERT_EQ(rename(Path("a").c_str(), Path("b").c_str()), 0);
        if (commit) {
            ASSERT_TRUE(f.Commit()) << f.ErrorText();
            EXPECT_EQ(Entries(Path("b")), std::vector<std::string>{"out.csv"});
            EXPECT_EQ(ReadBytes(Path("b/out.csv")), "results");
        } else {
            f.Discard();
            EXPECT_EQ(Entries(Path("b")), std::vector<std::string>{});
        }
        EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"b"});
        ASSERT_EQ(system(("rm -rf '" + Path("b") + "'").c_str()), 0);
    }
}

// A name that leads to a file no folder holds (deleted while open, made in
// memory) is refused: no file named "... (deleted)" appears anywhere, and the
// open file is not written.
TEST_F(OutputFile, DeletedOrAnonymousFileIsRefused) {
    const int deleted = open(Path("gone.txt").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(deleted, 0);
    ASSERT_EQ(unlink(Path("gone.txt").c_str()), 0);
    const int memory = memfd_create("results", MFD_CLOEXEC);
    ASSERT_GE(memory, 0);
    for (int fd : {deleted, memory})
        for (const char* prefix : {"/proc/self/fd/", "/dev/fd/"}) {
            SCOPED_TRACE(prefix + std::to_string(fd));
            TOutputFile f;
            EXPECT_FALSE(f.Open(std::string(prefix) + std::to_string(fd)));
            EXPECT_EQ(f.ErrorText(),
                      "it is a deleted file or a file in memory only, which no folder holds");
            struct stat st {};
            ASSERT_EQ(fstat(fd, &st), 0);
            EXPECT_EQ(st.st_size, 0);
        }
    close(deleted);
    close(memory);
    EXPECT_EQ(Entries(Dir()), std::vector<std::string>{});
}

TEST_F(OutputFile, RefusalsLeaveEverythingAsItWas) {
    WriteBytes(Path("readonly.csv"), "keep");
    ASSERT_EQ(chmod(Path("readonly.csv").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    struct Case {
        std::string path;
        const char* error;
        bool asRootToo;
    };
    const Case cases[] = {
        {Path("folder"), "Is a directory", true},
        {Path("new/"), "No such file or directory", true}, // a folder that is not there
        {Path("missing/out.csv"), "No such file or directory", true},
        {Path("readonly.csv"), "Permission denied", false},
        {"/dev/fd/987", "Bad file descriptor", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.asRootToo && geteuid() == 0)
            continue; // root may write anything
        TOutputFile f;
        EXPECT_FALSE(f.Open(c.path));
        EXPECT_EQ(f.ErrorText(), c.error);
    }
    EXPECT_EQ(ReadBytes(Path("readonly.csv")), "keep");
    EXPECT_EQ(Entries(Dir()), (std::vector<std::string>{"folder", "readonly.csv"}));
}

} // namespace
} // namespace normvals
