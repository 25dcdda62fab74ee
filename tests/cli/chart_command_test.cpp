// normvals chart: the chart of one row of eval as SVG, on standard output or
// in a file, and the command lines it refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include "run_normvals.h"

namespace normvals {
namespace {

using test::RunCli;

// The typical patient: one row (Capps).
const QStringList Typical = {"chart", "--parameter", "aortic-valve", "--years",  "45", "--sex",
                             "M",     "--height",    "175",          "--weight", "80", "--value",
                             "20"};

// Renders row 0 of the typical patient to standard output once and uses that text as the
// reference: a file under either option spelling, and "-o -", must give the same bytes.
TEST(ChartCommand, WritesTheRowsChartToStandardOutputOrAFile) {
    const test::TCliRun out = RunCli(Typical + QStringList{"--row", "0"});
    ASSERT_EQ(out.Code, 0) << out.Err;
    EXPECT_EQ(out.Err, "");
    // rfind from position 0 can only match at offset 0, so this asserts that the SVG begins with
    // the XML declaration.
    EXPECT_EQ(out.Out.rfind("<?xml", 0), 0u);
    EXPECT_NE(out.Out.find("<title id=\"chart-title\">S.B.Capps et al., 2000</title>"),
              std::string::npos);
    EXPECT_NE(out.Out.find("Haycock body surface area (m\u00b2)"), std::string::npos);
    EXPECT_NE(out.Out.find("Aortic valve diameter (mm)"), std::string::npos);
    // The last seven characters are "</svg>" and one newline, so nothing follows the root element
    // but a single line break.
    EXPECT_EQ(out.Out.substr(out.Out.size() - 7), "</svg>\n");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("capps.svg");
    for (const char* option : {"-o", "--output"}) {
        SCOPED_TRACE(option);
        // Both spellings write to the same path, so the file from the previous pass is removed
        // first; without this, a run that wrote nothing could still pass the comparison below.
        QFile::remove(path);
        const test::TCliRun file = RunCli(Typical + QStringList{"--row", "0", option, path});
        ASSERT_EQ(file.Code, 0) << file.Err;
        // With a file named, standard output stays empty.
        EXPECT_EQ(file.Out, "");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), out.Out);
    }
    // "-" is standard output.
    EXPECT_EQ(RunCli(Typical + QStringList{"--row", "0", "-o", "-"}).Out, out.Out);
    // The decimal separator reaches the chart's numbers.
    const test::TCliRun comma =
        RunCli(Typical + QStringList{"--row", "0", "--decimal-separator", ","});
    ASSERT_EQ(comma.Code, 0) << comma.Err;
    // The Haycock surface area 1.98735 appears in the chart with three decimals and a comma, as
    // 1,987.
    EXPECT_NE(comma.Out.find("1,987 m\u00b2"), std::string::npos);
}

// Every refusal exits with 2, writes only the message to standard error and nothing to standard
// output; the row messages also give how many rows eval would print, and their index range, for
// one row, no rows and four rows.
TEST(ChartCommand, RefusesRowsEvalWouldNotPrintAndBadOptions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* what;
        QStringList args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"one past the last row", Typical + QStringList{"--row", "1"}, 2,
         "normvals chart: there is no row 1: eval gives one row (0) for this patient\n"},
        {"no rows at all",
         {"chart", "--row", "0", "--parameter", "0", "--years", "45", "--height", "175"},
         2,
         "normvals chart: there is no row 0: eval gives no rows for this patient\n"},
        {"several rows",
         {"chart", "--row", "9", "--parameter", "lv-wall", "--years", "60", "--height", "175",
          "--weight", "80"},
         2,
         "normvals chart: there is no row 9: eval gives 4 rows (0 to 3) for this patient\n"},
        {"no --row", Typical, 2,
         "normvals chart: --row is required (0 for the first row eval prints)\n"},
        {"negative row", Typical + QStringList{"--row", "-1"}, 2,
         "normvals chart: --row \"-1\" is not a row number (0, 1, 2, ...)\n"},
        {"fractional row", Typical + QStringList{"--row", "0.5"}, 2,
         "normvals chart: --row \"0.5\" is not a row number (0, 1, 2, ...)\n"},
        {"empty row", Typical + QStringList{"--row", ""}, 2,
         "normvals chart: --row \"\" is not a row number (0, 1, 2, ...)\n"},
        {"repeated row", Typical + QStringList{"--row", "0", "--row", "0"}, 2,
         "normvals chart: --row is given more than once\n"},
        {"empty output name", Typical + QStringList{"--row", "0", "-o", ""}, 2,
         "normvals chart: --output needs a file name (- for standard output)\n"},
        {"unknown parameter",
         {"chart", "--row", "0", "--parameter", "liver"},
         2,
         "normvals chart: unknown parameter \"liver\" (index 0 to 8 or a name; see --help)\n"},
        {"no parameter",
         {"chart", "--row", "0"},
         2,
         "normvals chart: --parameter is required (index 0 to 8 or a name; see --help)\n"},
        {"bad number", QStringList{"chart", "--row", "0", "--parameter", "0", "--height", "1x"}, 2,
         "normvals chart: --height \"1x\" is not a number (decimal separator \".\")\n"},
        {"stray argument", Typical + QStringList{"--row", "0", "extra"}, 2,
         "normvals chart: unexpected argument \"extra\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TCliRun r = RunCli(c.args);
        EXPECT_EQ(r.Code, c.code);
        EXPECT_EQ(r.Err, c.message);
        EXPECT_EQ(r.Out, "");
    }
    // A file that cannot be written: exit 1, the reason, no file.
    const QString missing = dir.filePath("no/such/folder/c.svg");
    // A path under folders that do not exist passes the usage checks but fails at write time,
    // which exits with 1 rather than 2 and passes on the system's reason.
    const test::TCliRun r = RunCli(Typical + QStringList{"--row", "0", "-o", missing});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("normvals chart: cannot write \""), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("No such file or directory"), std::string::npos) << r.Err;
    // The failed write leaves no file at the requested path.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(ChartCommand, HelpNamesTheRowAndTheOutput) {
    const test::TCliRun r = RunCli({"chart", "--help"});
    EXPECT_EQ(r.Code, 0);
    // The help must start with the usage line and name the row option, both spellings of the
    // output option, the parameter option and at least one parameter name.
    EXPECT_EQ(r.Out.rfind("Usage: normvals chart [options]", 0), 0u) << r.Out;
    for (const char* s : {"--row <N>", "-o, --output <FILE>", "--parameter <P>", "aortic-valve"})
        EXPECT_NE(r.Out.find(s), std::string::npos) << s;
    // The top-level help lists chart in its command table; the run of spaces ties this check to
    // the column alignment.
    EXPECT_NE(RunCli({"--help"}).Out.find("chart       the chart of one row of eval"),
              std::string::npos);
}

} // namespace
} // namespace normvals
