/*
 * Runs the eval and catalogue commands through RunCli and checks their output exactly where layout
 * matters: JSON values and key order, the text table, the CSV header and rows, and the rounding
 * and decimal separator of numbers. Usage errors must exit with 2, leave standard output empty and
 * name the argument at fault, with bytes that are not printable UTF-8 shown as \xNN escapes. The
 * last test starts the built executable with QProcess instead, so exit codes and --version are
 * checked as a shell would see them.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <sstream>

#include "cli/options.h"
#include "files/save_file.h"
#include "run_normvals.h"

namespace normvals {
namespace {

using CliRun = test::TCliRun;
using test::RunCli;

// A parse failure is recorded as a non-fatal failure that shows the raw output; the returned
// object is then empty, so later field checks fail on their own.
QJsonObject Json(const CliRun& r) {
    QJsonParseError e{};
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out), &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << r.Out;
    return doc.object();
}

// The last two entries select JSON; the table test drops them by keeping the first 13 elements.
const QStringList Typical = {"eval",  "--parameter", "aortic-valve", "--years",  "45",
                             "--sex", "M",           "--height",     "175",      "--weight",
                             "80",    "--value",     "20",           "--format", "json"};

TEST(EvalCommand, TypicalEventAsJson) {
    const CliRun r = RunCli(Typical);
    ASSERT_EQ(r.Code, 0) << r.Err;
    const QJsonObject o = Json(r);
    const QJsonObject in = o["input"].toObject();
    EXPECT_EQ(in["age"].toDouble(), 45);
    EXPECT_EQ(in["sex"].toString(), "M");
    EXPECT_EQ(in["height"].toDouble(), 175);
    EXPECT_EQ(in["weight"].toDouble(), 80);
    EXPECT_EQ(in["value"].toDouble(), 20);
    EXPECT_EQ(in["parameter"].toInt(), 0);
    EXPECT_EQ(in["fixed"].toBool(), false);
    const QJsonObject bsa = o["bsa"].toObject();
    EXPECT_NEAR(bsa["du_bois"].toDouble(), 1.95620, 5e-6);
    EXPECT_NEAR(bsa["haycock"].toDouble(), 1.98735, 5e-6);
    // Surface areas are shown with two decimals: 1.95620 gives "1.96" and 1.98735 gives "1.99".
    EXPECT_EQ(bsa["du_bois_text"].toString(), "1.96");
    EXPECT_EQ(bsa["haycock_text"].toString(), "1.99");
    const QJsonArray rows = o["rows"].toArray();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row["database"].toString(), "S.B.Capps et al., 2000");
    EXPECT_EQ(row["commentary"].toString(), "");
    EXPECT_EQ(row["kind"].toInt(), 2);
    EXPECT_EQ(row["m"].toDouble(), 22.6);
    EXPECT_EQ(row["sd"].toDouble(), 1.7);
    // Round-trip precision: the JSON number is the exact double of the pass.
    EXPECT_EQ(row["z"].toDouble(), static_cast<double>((20.0L - static_cast<long double>(22.6)) /
                                                       static_cast<long double>(1.7)));
    EXPECT_NEAR(row["z"].toDouble(), -1.5294117647, 1e-9);
    // This equals 20 / 22.6 × 100 = 88.4955752212..., which the cells round to "88.50".
    EXPECT_NEAR(row["pct"].toDouble(), 88.4955752212, 1e-9);
    const QStringList cells = {"S.B.Capps et al., 2000", "22.60 \u00b1 1.70", "-1.53", "88.50", ""};
    EXPECT_EQ(row["cells"].toArray().toVariantList(), QVariant(cells).toList());
    // Keys in the documented order.
    EXPECT_EQ(r.Out.rfind(R"({"input":{"age":45,"sex":"M","height":175,"weight":80,"value":20,)"
                          R"("parameter":0,"fixed":false},"bsa":{"du_bois":)",
                          0),
              0u)
        << r.Out;
}

// The fixed-preparation row has sd 0, so its z cell is empty and the mean stands alone as "22.00";
// 20 / 22 × 100 = 90.909... gives "90.91".
TEST(EvalCommand, FixedPreparationAsJson) {
    QStringList args = Typical;
    args << "--fixed";
    const QJsonArray rows = Json(RunCli(args))["rows"].toArray();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row["database"].toString(), "D.W.Kitzman et al., 1988");
    EXPECT_EQ(row["m"].toDouble(), 22);
    EXPECT_EQ(row["sd"].toDouble(), 0);
    const QStringList cells = {"D.W.Kitzman et al., 1988", "22.00", "", "90.91", ""};
    EXPECT_EQ(row["cells"].toArray().toVariantList(), QVariant(cells).toList());
}

// isNull holds only for a key that is present with a JSON null, since a missing key reads as
// undefined; the raw-text check confirms both nulls are written side by side.
TEST(EvalCommand, NoHeightOrWeightGivesNullSurfaceAreas) {
    const CliRun r = RunCli({"eval", "--parameter", "0", "--years", "45", "--format", "json"});
    ASSERT_EQ(r.Code, 0);
    const QJsonObject bsa = Json(r)["bsa"].toObject();
    EXPECT_TRUE(bsa["du_bois"].isNull());
    EXPECT_TRUE(bsa["haycock"].isNull());
    EXPECT_EQ(bsa["du_bois_text"].toString(), "");
    EXPECT_NE(r.Out.find(R"("du_bois":null,"haycock":null)"), std::string::npos);
}

TEST(EvalCommand, SexAndDecimalSeparator) {
    auto rowsFor = [](QStringList extra) {
        QStringList a = {"eval", "--parameter", "0",  "--years",  "45",  "--height",
                         "175",  "--weight",    "80", "--format", "json"};
        a << extra;
        return Json(RunCli(a))["rows"].toArray();
    };
    // Sex is accepted in lower case and picks the row's mean: 22.6 for m, 21.5 for f.
    EXPECT_EQ(rowsFor({"--sex", "m"})[0].toObject()["m"].toDouble(), 22.6);
    EXPECT_EQ(rowsFor({"--sex", "f"})[0].toObject()["m"].toDouble(), 21.5);
    // With the comma separator, "20,5" parses as 20.5, and the mean and SD cells are written with
    // commas too.
    const QJsonObject row = rowsFor({"--value", "20,5", "--decimal-separator", ","})[0].toObject();
    EXPECT_EQ(Json(RunCli({"eval", "--parameter", "0", "--value", "20,5", "--decimal-separator",
                           ",", "--format", "json"}))["input"]
                  .toObject()["value"]
                  .toDouble(),
              20.5);
    EXPECT_EQ(row["cells"].toArray()[1].toString(), "22,60 \u00b1 1,70");
}

struct ErrorCase {
    QStringList args;
    const char* message;
};

TEST(EvalCommand, UsageErrorsExitWithTwo) {
    // Messages are matched by substring; "9" is refused because parameter indices stop at 8, and
    // "20.5" is refused once the separator is a comma.
    const ErrorCase cases[] = {
        {{"eval", "--parameter", "aortic"}, "unknown parameter"},
        {{"eval", "--parameter", "9"}, "unknown parameter"},
        {{"eval"}, "--parameter is required"},
        {{"eval", "--parameter", "0", "--sex", "X"}, "--sex takes M or F"},
        {{"eval", "--parameter", "0", "--height", "17o"}, "--height \"17o\" is not a number"},
        {{"eval", "--parameter", "0", "--value", "20.5", "--decimal-separator", ","},
         "is not a number"},
        {{"eval", "--parameter", "0", "--years", "4.5"}, "not a whole number"},
        {{"eval", "--parameter", "0", "--bogus"}, "Unknown option"},
        {{"eval", "--parameter", "0", "--format", "xml"}, "unknown format"},
        {{"eval", "--parameter", "0", "--decimal-separator", "5"}, "--decimal-separator"},
        {{"frobnicate"}, "unknown command"},
        {{}, "a command is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

// Arguments arrive as bytes (main reads them with FileNameFromBytes): a value
// or an option name that is not UTF-8, or that holds a CSI, is shown escaped.
TEST(EvalCommand, MessagesShowTheArgumentsBytesEscaped) {
    // The CSI case is valid UTF-8, yet the expected message escapes it byte by byte, so no control
    // sequence reaches the terminal.
    const auto arg = [](const char* Bytes) { return FileNameFromBytes(Bytes); };
    const ErrorCase cases[] = {
        {{"eval", "--parameter", arg("aorta\xff")}, "unknown parameter \"aorta\\xFF\""},
        {{"eval", "--parameter", "0", "--height",
          arg("1\xc2\x9b"
              "2J")},
         "--height \"1\\xC2\\x9B2J\" is not a number"},
        {{"eval", "--parameter", "0", "--sex", arg("\xe9")}, "not \"\\xE9\""},
        {{"eval", "--parameter", "0", "--decimal-separator", arg("\xff")}, "--decimal-separator"},
        {{"eval", "--parameter", "0", arg("--b\xffx")}, "Unknown option 'b\\xFFx'"},
    };
    for (const auto& c : cases) {
        // The trace text is escaped too, so the test's own failure output never prints the raw
        // bytes.
        SCOPED_TRACE(Escaped(ToStd(c.args.join(' '))));
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

// An empty --height counts as not given; a patient without enough data gets zero rows and still
// exits with 0.
TEST(EvalCommand, EmptyFieldsAndNoRowsAreNotErrors) {
    const CliRun r = RunCli({"eval", "--parameter", "0", "--height", "", "--format", "json"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(Json(r)["rows"].toArray().size(), 0);
}

TEST(EvalCommand, TableAndCsvFormats) {
    QStringList table = Typical.mid(0, 13);
    const CliRun t = RunCli(table);
    ASSERT_EQ(t.Code, 0);
    EXPECT_NE(t.Out.find("Du Bois 1.96, Haycock 1.99"), std::string::npos) << t.Out;
    EXPECT_NE(t.Out.find("Normative database"), std::string::npos);
    // Table cells are separated by two spaces.
    EXPECT_NE(t.Out.find("S.B.Capps et al., 2000  22.60 \u00b1 1.70  -1.53"), std::string::npos)
        << t.Out;
    QStringList csv = table;
    csv << "--format"
        << "csv";
    const CliRun c = RunCli(csv);
    ASSERT_EQ(c.Code, 0);
    // CSV lines end with CRLF; the whole header is compared, so adding, renaming or reordering a
    // column changes this expectation.
    EXPECT_EQ(c.Out.substr(0, c.Out.find("\r\n")),
              "database,commentary,kind,m,sd,z,pct,m_sd_text,z_text,pct_text,percentile,"
              "lower_limit,upper_limit,outside_limits,basis_variable,basis_value,interval_low,"
              "interval_high,dataset_id,program");
    // Text fields are quoted, an empty commentary leaves nothing between the commas, and numbers
    // are written plain as 22.6 and 1.7.
    EXPECT_NE(c.Out.find("\"S.B.Capps et al., 2000\",,2,22.6,1.7,"), std::string::npos) << c.Out;
    // Each row ends with the dataset id and the program name with its build version.
    EXPECT_NE(c.Out.find(",aortic-valve/capps-2000,normvals " NORMVALS_VERSION "\r\n"),
              std::string::npos)
        << c.Out;
}

TEST(CatalogueCommand, JsonListsEveryEntryInOrder) {
    const CliRun r = RunCli({"catalogue", "--format", "json"});
    ASSERT_EQ(r.Code, 0);
    const auto arr = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).array();
    // Only a lower bound on the count is checked; positions must run 0, 1, 2, ... in array order
    // with no gaps.
    ASSERT_GE(arr.size(), 7);
    const QJsonObject first = arr[0].toObject();
    EXPECT_EQ(first["position"].toInt(), 0);
    EXPECT_EQ(first["parameter"].toInt(), 0);
    EXPECT_EQ(first["parameter_name"].toString(), "aortic-valve");
    EXPECT_EQ(first["parameter_text"].toString(), "Aortic valve diameter (mm)");
    EXPECT_EQ(first["database"].toString(),
              "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002");
    EXPECT_EQ(first["fixed"].toBool(), false);
    EXPECT_EQ(first["kind"].toInt(), 1);
    for (int i = 0; i < arr.size(); ++i)
        EXPECT_EQ(arr[i].toObject()["position"].toInt(), i);
}

TEST(Executable, PrintsTheTypicalEventAndExitCodes) {
    QProcess p;
    // Starts the executable named at build time directly rather than through RunCli; the one
    // QProcess is reused for each start once the previous run has finished.
    p.start(NORMVALS_EXE, Typical);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    const auto doc = QJsonDocument::fromJson(p.readAllStandardOutput());
    EXPECT_EQ(doc["rows"].toArray().size(), 1);
    // An unknown parameter exits with 2 and writes nothing to standard output.
    p.start(NORMVALS_EXE, {"eval", "--parameter", "nope"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(p.readAllStandardOutput(), "");
    EXPECT_TRUE(p.readAllStandardError().contains("unknown parameter"));
    p.start(NORMVALS_EXE, {"--version"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The program's version, then the data's.
    EXPECT_EQ(p.readAllStandardOutput(),
              "normvals " NORMVALS_VERSION "\ndata version 1 (66 normative datasets)\n");
}

} // namespace
} // namespace normvals
