// The command line and batch against careless and hostile input: numbers that
// were not computed, impossible and implausible values, hexadecimal whole
// numbers, repeated options, forged error lines, closed standard input.
//
// These tests run the executable, so that the environment (a closed standard
// input) is real. NORMVALS_TEST_EXE names another build to run them against.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "child_process.h"

namespace normvals {
namespace {

struct TRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

QString Executable() {
    const QString other = qEnvironmentVariable("NORMVALS_TEST_EXE");
    return other.isEmpty() ? QStringLiteral(NORMVALS_EXE) : other;
}

TRun RunProgram(const QString& Program, const QStringList& Args) {
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(Program, Args);
    TRun r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.Code = p.exitCode();
    r.Out = p.readAllStandardOutput().toStdString();
    r.Err = p.readAllStandardError().toStdString();
    return r;
}

TRun Normvals(const QStringList& Args) {
    return RunProgram(Executable(), Args);
}

std::string Show(const QStringList& Args) {
    return Args.join(QStringLiteral(" | ")).toStdString();
}

std::size_t Lines(const std::string& Text) {
    return static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n'));
}

// The status of the first line of a batch run in JSON lines.
std::string FirstStatus(const TRun& R) {
    const QByteArray line = QByteArray::fromStdString(R.Out.substr(0, R.Out.find('\n')));
    return QJsonDocument::fromJson(line)["status"].toString().toStdString();
}

QJsonObject FirstRow(const TRun& R) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(R.Out))["rows"][0].toObject();
}

const QStringList Adult = {"eval",     "--parameter", "aortic-valve", "--years", "45",
                           "--height", "175",         "--weight",     "80"};

class HostileInput : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString Write(const QString& Name, const std::string& Bytes) {
        QFile f(Dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes.data(), static_cast<qint64>(Bytes.size()));
        return f.fileName();
    }
    // Runs batch on a file with the typical header and the given case lines.
    TRun Batch(const std::string& Cases, const QStringList& Extra = {}) {
        const QString in = Write(
            "in.csv", "id,years,months,days,sex,height,weight,parameter,value,fixed\n" + Cases);
        return Normvals(QStringList{"batch", in} + Extra);
    }
    QTemporaryDir Dir;
};

// Issue item: a Z-score or percentage that was not computed is null in JSON
// and an empty CSV field, never 0; the cell texts stay as the grid shows them.
TEST_F(HostileInput, NumbersNotComputedAreNullOrEmpty) {
    struct Case {
        const char* name;
        QStringList extra;
        bool zComputed;
        bool pctComputed;
    };
    const Case cases[] = {
        {"measured value given", {"--value", "20"}, true, true},
        {"no measured value", {}, false, false},
        {"SD 0", {"--value", "20", "--fixed"}, false, true},
        {"SD 0 and no measured value", {"--fixed"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun json = Normvals(Adult + c.extra + QStringList{"--format", "json"});
        ASSERT_EQ(json.Code, 0) << json.Err;
        const QJsonObject row = FirstRow(json);
        EXPECT_EQ(row["z"].isNull(), !c.zComputed) << json.Out;
        EXPECT_EQ(row["pct"].isNull(), !c.pctComputed) << json.Out;
        EXPECT_TRUE(row["m"].isDouble());

        const TRun csv = Normvals(Adult + c.extra + QStringList{"--format", "csv"});
        ASSERT_EQ(csv.Code, 0) << csv.Err;
        const std::string line = csv.Out.substr(csv.Out.find("\r\n") + 2);
        // database,commentary,kind,m,sd,z,pct,...: the z and pct fields.
        std::size_t at = line.find(",2,") + 3; // after the kind
        for (int skip = 0; skip < 2; ++skip)
            at = line.find(',', at) + 1;
        const std::size_t zEnd = line.find(',', at);
        const std::size_t pctEnd = line.find(',', zEnd + 1);
        EXPECT_EQ(zEnd == at, !c.zComputed) << line;
        EXPECT_EQ(pctEnd == zEnd + 1, !c.pctComputed) << line;
    }

    const TRun jsonl =
        Batch("a,45,,,M,175,80,0,,0\nb,45,,,M,175,80,0,20,1\n", {"--format", "jsonl"});
    ASSERT_EQ(jsonl.Code, 0) << jsonl.Err;
    const QList<QByteArray> lines = QByteArray::fromStdString(jsonl.Out).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(QJsonDocument::fromJson(lines[0])["z"].isNull());
    EXPECT_TRUE(QJsonDocument::fromJson(lines[0])["pct"].isNull());
    EXPECT_TRUE(QJsonDocument::fromJson(lines[1])["z"].isNull());
    EXPECT_NEAR(QJsonDocument::fromJson(lines[1])["pct"].toDouble(), 90.909, 1e-3);
    const TRun csv = Batch("a,45,,,M,175,80,0,,0\n");
    // Without a measured value no percentile either; the limits and the basis follow.
    EXPECT_NE(csv.Out.find(",ok,\"S.B.Capps et al., 2000\",,2,22.6,1.7,,,22.60 \u00b1 1.70,,,,"
                           "19.200000000000003,26,,bsa_haycock,"),
              std::string::npos)
        << csv.Out;
}

// A measured value equal to the mean gives a computed Z-score of 0: its cell
// reads "0.00" in every output, as the percentile beside it says 50; only a
// Z-score that was not computed leaves the cell empty.
TEST_F(HostileInput, AComputedZScoreOfZeroIsShown) {
    struct Case {
        const char* name;
        QStringList value;
        const char* meanSd;
        const char* zText;
    };
    const Case cases[] = {
        {"the mean", {"--value", "22.6"}, "22.60 \u00b1 1.70", "0.00"},
        {"the mean, comma",
         {"--value", "22,6", "--decimal-separator", ","},
         "22,60 \u00b1 1,70",
         "0,00"},
        {"no measured value", {}, "22.60 \u00b1 1.70", ""},
    };
    // The Z-score's cell among a JSON row's cell texts.
    auto zCell = [](const QJsonObject& Row) { return Row["cells"][2].toString().toStdString(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun json = Normvals(Adult + c.value + QStringList{"--format", "json"});
        ASSERT_EQ(json.Code, 0) << json.Err;
        EXPECT_EQ(zCell(FirstRow(json)), c.zText) << json.Out;

        const TRun table = Normvals(Adult + c.value);
        ASSERT_EQ(table.Code, 0) << table.Err;
        const std::string expected = std::string(c.meanSd) + "  " + c.zText;
        EXPECT_NE(table.Out.find(expected + (*c.zText ? "  " : "       ")), std::string::npos)
            << table.Out;

        const QStringList measure = {"--measure", c.value.isEmpty() ? "0=0" : "0=" + c.value[1]};
        const TRun caseRun = Normvals(QStringList{"case", "--years", "45", "--height", "175",
                                                  "--weight", "80", "--format", "json"} +
                                      measure + c.value.mid(2));
        ASSERT_EQ(caseRun.Code, 0) << caseRun.Err;
        const QJsonObject caseRow = QJsonDocument::fromJson(QByteArray::fromStdString(
            caseRun.Out))["parameters"][0]["rows"][0]
                                        .toObject();
        EXPECT_EQ(zCell(caseRow), c.zText) << caseRun.Out;
    }
    const TRun jsonl = Batch("a,45,,,M,175,80,0,22.6,0\n", {"--format", "jsonl"});
    ASSERT_EQ(jsonl.Code, 0) << jsonl.Err;
    const QJsonDocument line = QJsonDocument::fromJson(QByteArray::fromStdString(jsonl.Out));
    EXPECT_EQ(line["z"].toDouble(-1), 0.0) << jsonl.Out;
    EXPECT_EQ(line["z_text"].toString().toStdString(), "0.00") << jsonl.Out;
}

// Odd inputs each get one line that names the real cause, or are accepted
// with a warning where that is right. The arguments go as raw bytes.
TEST_F(HostileInput, OddInputsSayWhatIsWrong) {
    const std::vector<std::string> adult = {"eval",     "--parameter", "0",        "--years", "45",
                                            "--height", "175",         "--weight", "80"};
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        int code;
        const char* said;
    };
    const Case cases[] = {
        {"a separator byte that is not UTF-8",
         {"--decimal-separator", "\xff"},
         2,
         "--decimal-separator takes one ASCII character"},
        {"a % of norm beyond a double", {"--value", "1e308"}, 2, "the measured value is too large"},
        {"a value below a double's smallest",
         {"--value", "1e-400"},
         2,
         "is too small to be told from 0"},
        {"a long 0.000...1",
         {"--value", "0." + std::string(131000, '0') + "1"},
         2,
         "is too small to be told from 0"},
        {"0 written at length is 0", {"--value", "0.000e-400"}, 0, ""},
        {"a folder that is not there",
         {"--value", "20", "--docx", "no-such-folder/"},
         1,
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = adult;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const test::TChildResult r = test::RunChild(args);
        EXPECT_EQ(r.Code, c.code) << r.Err.substr(0, 500);
        EXPECT_NE(r.Err.find(c.said), std::string::npos) << r.Err.substr(0, 500);
        if (c.code == 2) {
            EXPECT_EQ(Lines(r.Err), 1u) << r.Err.substr(0, 500);
        }
    }

    const std::string header = "id,years,months,days,sex,height,weight,parameter,value,fixed\n";
    // A doubled byte order mark: the id column is still the id column.
    const TRun bom = Normvals({"batch", Write("bom.csv", "\xEF\xBB\xBF\xEF\xBB\xBF" + header +
                                                             "p1,45,,,M,175,80,0,20,0\n")});
    EXPECT_EQ(bom.Code, 0) << bom.Err;
    EXPECT_NE(bom.Err.find("more than one byte order mark"), std::string::npos) << bom.Err;
    EXPECT_NE(bom.Out.find("\n2,p1,"), std::string::npos) << bom.Out;
    // A NUL inside a field is said to be one.
    constexpr char withNul[] = "p\0q,45,,,M,175,80,0,20,0\nok,45,,,M,175,80,0,20,0\n";
    const TRun nul = Batch(std::string(withNul, sizeof withNul - 1));
    EXPECT_EQ(nul.Code, 1) << nul.Err;
    EXPECT_NE(nul.Err.find("line 2: the record holds a NUL byte"), std::string::npos) << nul.Err;
    EXPECT_NE(nul.Out.find("\n3,ok,"), std::string::npos) << nul.Out;
}

// A record over the length limit is one error line, whatever the lines of its
// long quoted field look like; they never pass for cases of their own.
TEST_F(HostileInput, LinesOfALongQuotedFieldAreNoCases) {
    std::string id = "\"";
    for (int i = 0; i < 3000; ++i)
        id += "x" + std::to_string(i) + ",45,,,M,175,80,0,20,0\n";
    id += "\"";
    const TRun r = Batch(id + ",45,,,M,175,80,0,20,0\nnext,45,,,M,175,80,0,20,0\n");
    EXPECT_EQ(r.Code, 1) << r.Err;
    EXPECT_EQ(Lines(r.Out), 3u) << r.Out.substr(0, 2000); // header, the error, the next case
    EXPECT_NE(r.Out.find("longer than 64 KiB"), std::string::npos);
    EXPECT_EQ(Lines(r.Err), 1u) << r.Err.substr(0, 2000);
}

// Issue item: negative and non-finite inputs and results are refused with a
// one-line reason: exit 2 for eval, an error line for batch.
TEST_F(HostileInput, ImpossibleValuesAreRefused) {
    struct Case {
        QStringList args;
        const char* reason;
        const char* batchLine; // the same case in a batch file
    };
    const Case cases[] = {
        {{"--years", "-45"}, "--years \"-45\" is negative", "-45,,,M,175,80,0,20,0"},
        {{"--months", "-600"}, "--months \"-600\" is negative", "45,-600,,M,175,80,0,20,0"},
        {{"--days", "-1"}, "--days \"-1\" is negative", "45,,-1,M,175,80,0,20,0"},
        {{"--weight", "-20"}, "--weight \"-20\" is negative", "45,,,M,175,-20,0,20,0"},
        {{"--height", "-175"}, "--height \"-175\" is negative", "45,,,M,-175,80,0,20,0"},
        {{"--value", "-20"}, "--value \"-20\" is negative", "45,,,M,175,80,0,-20,0"},
        {{"--parameter", "heart-mass", "--fixed", "--height", "1e300", "--weight", "1e300"},
         "the body surface area is not a finite number",
         "45,,,M,1e300,1e300,heart-mass,20,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.args));
        QStringList args = Adult;
        for (qsizetype i = 0; i < c.args.size(); ++i) {
            const qsizetype at = args.indexOf(c.args[i]);
            if (c.args[i].startsWith("--") && at >= 0 && i + 1 < c.args.size() &&
                !c.args[i + 1].startsWith("--"))
                args[at + 1] = c.args[++i]; // replace the typical value
            else
                args << c.args[i];
        }
        const TRun r = Normvals(args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_NE(r.Err.find(c.reason), std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.find("inf"), std::string::npos) << r.Err;

        const TRun b = Batch(std::string("x,") + c.batchLine + "\n");
        EXPECT_EQ(b.Code, 1) << b.Err;
        const std::string reason = std::string(c.reason).substr(c.reason[0] == '-' ? 2 : 0);
        EXPECT_EQ(b.Out.find("inf"), std::string::npos) << b.Out;
        EXPECT_EQ(b.Out.find("nan"), std::string::npos) << b.Out;
        const TRun j = Batch(std::string("x,") + c.batchLine + "\n", {"--format", "jsonl"});
        EXPECT_EQ(FirstStatus(j).rfind("error: " + reason, 0), 0u) << j.Out;
    }
}

// Issue item: values a human body cannot have are warned about on standard
// error, and so is an absent age; the result is still given.
TEST_F(HostileInput, ImplausibleValuesAreWarnedAbout) {
    struct Case {
        QStringList args;
        const char* warning; // empty: no warning
    };
    const Case cases[] = {
        {Adult, ""},
        {{"eval", "--parameter", "0", "--years", "130", "--height", "175", "--weight", "80"},
         "warning: age 130 years lies beyond 125 years"},
        {{"eval", "--parameter", "0", "--years", "45", "--height", "300", "--weight", "80"},
         "warning: height 300 cm lies outside 20 to 250 cm"},
        {{"eval", "--parameter", "0", "--years", "45", "--height", "175", "--weight", "500"},
         "warning: body mass 500 kg lies outside 0.2 to 400 kg"},
        {{"eval", "--parameter", "0", "--days", "3", "--height", "50", "--weight", "0.1"},
         "warning: body mass 0.1 kg lies outside 0.2 to 400 kg"},
        {{"eval", "--parameter", "0", "--height", "50", "--weight", "3.5"},
         "warning: no age given (years, months or days): a newborn is assumed"},
        {{"eval", "--parameter", "0", "--years", "", "--height", "50", "--weight", "3.5"},
         "warning: no age given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.args));
        const TRun r = Normvals(c.args);
        EXPECT_EQ(r.Code, 0) << r.Err;
        EXPECT_NE(r.Out.find("Patient:"), std::string::npos);
        if (*c.warning) {
            EXPECT_NE(r.Err.find("normvals eval: " + std::string(c.warning)), std::string::npos)
                << r.Err;
            EXPECT_EQ(Lines(r.Err), 1u) << r.Err;
        } else {
            EXPECT_EQ(r.Err, "");
        }
    }
    const TRun b = Batch("old,130,,,M,175,80,0,20,0\nnewborn,,,,M,50,3.5,0,,0\n");
    EXPECT_EQ(b.Code, 0) << b.Err;
    EXPECT_NE(b.Err.find("normvals batch: line 2: warning: age 130 years"), std::string::npos)
        << b.Err;
    EXPECT_NE(b.Err.find("normvals batch: line 3: warning: no age given"), std::string::npos)
        << b.Err;
}

// Issue item: whole numbers on the command line and in batch are decimal
// digits only; the window's hexadecimal forms are refused.
TEST_F(HostileInput, HexadecimalWholeNumbersAreRefused) {
    for (const char* text : {"x10", "$10", "0x10", "$FFFFFFFF", "X1F"}) {
        for (const char* option : {"--years", "--months", "--days"}) {
            SCOPED_TRACE(std::string(option) + " " + text);
            const TRun r = Normvals({"eval", "--parameter", "0", option, text});
            EXPECT_EQ(r.Code, 2);
            EXPECT_NE(r.Err.find(std::string(option) + " \"" + text + "\" is not a whole number"),
                      std::string::npos)
                << r.Err;
        }
        SCOPED_TRACE(text);
        const TRun b =
            Batch(std::string("x,") + text + ",,,M,175,80,0,20,0\n", {"--format", "jsonl"});
        EXPECT_EQ(FirstStatus(b),
                  std::string("error: years \"") + text + "\" is not a whole number")
            << b.Out;
    }
}

// Issue item: an option given twice is a usage error, whatever its spelling.
TEST_F(HostileInput, RepeatedOptionsAreUsageErrors) {
    const QString a = Dir.filePath("a.csv");
    const QString b = Dir.filePath("b.csv");
    const QString in = Write("cases.csv", "years,months,days,sex,height,weight,parameter,fixed\n"
                                          "45,,,M,175,80,0,0\n");
    struct Case {
        QStringList args;
        const char* option;
    };
    const Case cases[] = {
        {Adult + QStringList{"--value", "20", "--value", "25"}, "--value"},
        {Adult + QStringList{"--fixed", "--fixed"}, "--fixed"},
        {Adult + QStringList{"--format", "json", "--format", "csv"}, "--format"},
        {Adult + QStringList{"--years", "45"}, "--years"},
        {{"catalogue", "--format", "json", "--format", "table"}, "--format"},
        {{"batch", in, "-o", a, "-o", b}, "--output"},
        {{"batch", in, "-o", a, "--output", b}, "--output"},
        {{"batch", in, "--decimal-separator", ",", "--decimal-separator", "."},
         "--decimal-separator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.args));
        const TRun r = Normvals(c.args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_NE(r.Err.find(std::string(c.option) + " is given more than once"), std::string::npos)
            << r.Err;
        EXPECT_FALSE(QFile::exists(a));
        EXPECT_FALSE(QFile::exists(b));
    }
}

// Issue item: a bad option value cannot forge a second line or drive the
// terminal: its control characters are escaped as in batch.
TEST_F(HostileInput, ErrorLinesEscapeControlCharacters) {
    const QString forged = QStringLiteral("1\nnormvals eval: all fine\x1b[2J");
    const QStringList cases[] = {
        {"eval", "--parameter", "0", "--height", forged},
        {"eval", "--parameter", "0", "--years", forged},
        {"eval", "--parameter", forged},
        {"eval", "--parameter", "0", "--sex", forged},
        {"eval", "--parameter", "0", "--format", forged},
        {"eval", "--parameter", "0", "--" + forged},
        {"eval", "--parameter", "0", forged},
        {"catalogue", "--format", forged},
        {"batch", "-", "--format", forged},
        {forged},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(Show(args));
        const TRun r = Normvals(args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(Lines(r.Err), 1u) << r.Err;
        EXPECT_EQ(r.Err.find('\x1b'), std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.back(), '\n');
    }
}

// Issue item: --help-all, listed in every command's help, shows that help.
TEST_F(HostileInput, HelpAllShowsTheHelp) {
    for (const char* command : {"eval", "batch", "catalogue"}) {
        SCOPED_TRACE(command);
        const TRun help = Normvals({command, "--help"});
        const TRun all = Normvals({command, "--help-all"});
        EXPECT_EQ(help.Code, 0);
        EXPECT_NE(help.Out.find("--help-all"), std::string::npos);
        EXPECT_EQ(all.Code, 0) << all.Err;
        EXPECT_EQ(all.Out, help.Out);
        EXPECT_EQ(all.Err, "");
    }
}

// Issue item: a closed standard input is named as such.
TEST_F(HostileInput, ClosedStandardInput) {
    const TRun r = RunProgram("/bin/sh", {"-c", "exec \"$0\" batch - <&-", Executable()});
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "normvals batch: cannot read the standard input: it is closed\n");
}

// Issue items: the separator option names its rule; the terminal table's
// patient line uses the separator.
TEST_F(HostileInput, DecimalSeparatorMessagesAndPatientLine) {
    for (const char* sep : {"\u00e9", ",,", "5", "\x7f"}) {
        SCOPED_TRACE(sep);
        for (const QStringList& command :
             {QStringList{"eval", "--parameter", "0"}, QStringList{"batch", "-"}}) {
            const TRun r = Normvals(command + QStringList{"--decimal-separator", sep});
            EXPECT_EQ(r.Code, 2);
            EXPECT_NE(r.Err.find("--decimal-separator takes one ASCII character"),
                      std::string::npos)
                << r.Err;
        }
    }
    const TRun r = Normvals({"eval", "--parameter", "0", "--years", "45", "--height", "175,5",
                             "--weight", "80,25", "--value", "20,5", "--decimal-separator", ","});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(
        r.Out.substr(0, r.Out.find('\n')),
        "Patient: age 45 years, sex M, height 175,5 cm, weight 80,25 kg, measured value 20,5");
}

} // namespace
} // namespace normvals
