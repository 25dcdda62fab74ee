// Messages name the real cause in one line, and no text follows the process's
// locale. Every command case runs the real program in a child process.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "batch/batch_eval.h"
#include "child_process.h"
#include "file_bytes.h"

namespace normvals {
namespace {

using test::RunChild;
using test::TChildResult;
using test::TChildSetup;

const std::string Header = "id,years,months,days,sex,height,weight,parameter,value,fixed\n";
const std::string OneCase = "x,45,0,0,M,175,80,0,20,0\n";

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

std::size_t Lines(const std::string& Text) {
    return static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n'));
}

// UTF-16 as a text editor saves it: each character in two bytes.
std::string Utf16(const std::string& Ascii, bool BigEndian, bool Mark) {
    std::string s;
    if (Mark)
        s = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : Ascii) {
        if (BigEndian)
            s += '\0';
        s += c;
        if (!BigEndian)
            s += '\0';
    }
    return s;
}

TEST(MessageLines, EncodingAndOverlongLinesAreNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string in = dir.path().toStdString() + "/in.csv";
    std::string wide;
    for (int i = 0; i < 1000000; ++i)
        wide += (i ? ",c" : "c") + std::to_string(i);
    struct TCase {
        const char* name;
        std::string input;
        const char* said;
    };
    const TCase cases[] = {
        {"UTF-16 LE with its mark", Utf16(Header + OneCase, false, true), "UTF-16"},
        {"UTF-16 BE with its mark", Utf16(Header + OneCase, true, true), "UTF-16"},
        {"UTF-16 LE without a mark", Utf16(Header + OneCase, false, false), "UTF-16"},
        {"a header of a million columns", wide + "\n" + OneCase,
         "the header row: the record is longer than 64 KiB (line too long)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(in, c.input);
        const TChildResult r = RunChild({"batch", in});
        EXPECT_EQ(r.Code, 2);
        EXPECT_TRUE(Contains(r.Err, c.said)) << r.Err;
        EXPECT_FALSE(Contains(r.Err, "NUL byte")) << r.Err;
        EXPECT_FALSE(Contains(r.Err, "quote")) << r.Err;
        EXPECT_EQ(Lines(r.Err), 1u) << r.Err;
    }
    // A case line of 32 MiB without a quote: its own line says so, and the
    // next case is read.
    WriteBytes(in, Header + "x," + std::string(32 << 20, 'y') + "\n" + OneCase);
    const TChildResult r = RunChild({"batch", in});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "normvals batch: line 2: the record is longer than 64 KiB (line too long)\n");
    EXPECT_TRUE(Contains(r.Out, "\n3,x,0,")) << "the case after it is read";
}

// A de_DE locale, made from the system's sources in a folder of its own; empty
// when it cannot be made here.
class GermanLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        const std::string path = dir_->path().toStdString();
        if (std::system(("localedef -i de_DE -f UTF-8 '" + path + "/de_DE.UTF-8' >/dev/null 2>&1")
                            .c_str()) == 0)
            path_ = path;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QTemporaryDir* dir_;
    static std::string path_;
};
QTemporaryDir* GermanLocale::dir_ = nullptr;
std::string GermanLocale::path_;

// Under a locale whose decimal separator is a comma, every command writes
// exactly what it writes under C: the program's separator, "." by default.
TEST_F(GermanLocale, NoTextFollowsTheLocale) {
    if (path_.empty())
        GTEST_SKIP() << "localedef cannot make de_DE here";
    QTemporaryDir dir;
    const std::string in = dir.path().toStdString() + "/in.csv";
    WriteBytes(in, Header + OneCase + "y,3,0,0,F,95,14,5,60,1\n");
    const std::vector<std::vector<std::string>> commands = {
        {"eval", "--parameter", "0", "--years", "45", "--height", "175", "--weight", "80",
         "--value", "20"},
        {"eval", "--parameter", "0", "--years", "45", "--height", "175", "--weight", "80",
         "--value", "20", "--format", "json"},
        {"case", "--years", "45", "--height", "175", "--weight", "80", "--measure", "0=20",
         "--measure", "5=400", "--format", "csv"},
        {"batch", in, "--format", "jsonl"},
        {"chart", "--row", "0", "--parameter", "0", "--years", "45", "--height", "175", "--weight",
         "80", "--value", "20"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args.front());
        const TChildResult c = RunChild(args);
        TChildSetup s;
        s.Env = {"LOCPATH=" + path_, "LC_ALL=de_DE.UTF-8"};
        const TChildResult de = RunChild(args, std::move(s));
        EXPECT_EQ(de.Code, c.Code);
        EXPECT_TRUE(de.Out == c.Out) << "the output differs under de_DE";
        EXPECT_EQ(de.Err, c.Err);
        if (args.front() == "eval" && args.size() == 11) {
            // The basis paragraph is filled into lines: read it as one line.
            std::string flat = de.Out;
            for (std::size_t i; (i = flat.find("\n    ")) != std::string::npos;)
                flat.replace(i, 5, " ");
            EXPECT_TRUE(Contains(flat, "(1.984 instead of 1.987 m\u00b2 for 175 cm and 80 kg)"))
                << de.Out;
        }
    }
    // The batch summary (shown on a terminal) in this process, under the locale.
    ASSERT_EQ(setenv("LOCPATH", path_.c_str(), 1), 0);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::string summary = BatchOutcomeText(2.5, TBatchCounts{});
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    EXPECT_EQ(summary.substr(0, 6), "2.5 s:") << summary;
}

} // namespace
} // namespace normvals
