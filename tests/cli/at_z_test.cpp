// eval --at-z and --at-percentile: every format gives each row's value at the
// points (M + Z SD; at a percentile through its Z-score), with the reason
// where the row has no SD; lists that do not read are refused.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <string>

#include "core/evaluate.h"
#include "run_normvals.h"

namespace normvals {
namespace {

// Arguments shared by the tests, for an adult of 45 years, 175 cm and 80 kg; each test adds a
// parameter.
const QStringList Adult = {"eval", "--years", "45", "--height", "175", "--weight", "80"};

// The exit code is checked with EXPECT, since a helper that returns a value cannot ASSERT; output
// that does not parse gives an empty array.
QJsonArray JsonRows(const QStringList& Args) {
    const test::TCliRun r = test::RunCli(Args + QStringList{"--format", "json"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object()["rows"].toArray();
}

// Every row of every parameter, both preparation states: the JSON values are
// M + Z SD, the points as given; a row without SD says so.
TEST(EvalAtZ, JsonGivesMPlusZSdForEveryRow) {
    int rows = 0;
    // Parameters 0 to 8, given by their indexes.
    for (int param = 0; param <= 8; ++param)
        for (bool fixed : {false, true}) {
            QStringList args =
                Adult + QStringList{"--parameter", QString::number(param), "--at-z", "-2,0.5,3"};
            if (fixed)
                args << "--fixed";
            for (const QJsonValue& row : JsonRows(args)) {
                const double m = row["m"].toDouble(), sd = row["sd"].toDouble();
                const QJsonArray at = row["values_at"].toArray();
                ASSERT_EQ(at.size(), 3);
                const double zs[] = {-2, 0.5, 3};
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(at[i]["z"].toDouble(), zs[i]);
                    // The percentile is Percentile(z) for each point.
                    EXPECT_DOUBLE_EQ(at[i]["percentile"].toDouble(), Percentile(zs[i]));
                    if (sd > 0) {
                        // For example, M 22.6 and SD 1.7 at Z -2 give 19.2.
                        EXPECT_DOUBLE_EQ(at[i]["value"].toDouble(), m + zs[i] * sd);
                        EXPECT_TRUE(at[i]["problem"].isNull());
                    } else {
                        EXPECT_TRUE(at[i]["value"].isNull());
                        EXPECT_EQ(at[i]["problem"].toString(),
                                  "the dataset gives no SD for this patient (M alone)");
                    }
                }
                ++rows;
            }
        }
    // More than 20 rows, so an empty output cannot pass the loop above.
    EXPECT_GT(rows, 20);
    // Without the option the rows have no such key.
    for (const QJsonValue& row : JsonRows(Adult + QStringList{"--parameter", "4"}))
        EXPECT_FALSE(row.toObject().contains("values_at"));
}

TEST(EvalAtZ, PercentilesGoThroughTheirZScores) {
    const QJsonArray rows = JsonRows(
        Adult + QStringList{"--parameter", "heart-mass", "--at-percentile", "2.5,50,97.5"});
    ASSERT_FALSE(rows.isEmpty());
    for (const QJsonValue& row : rows) {
        const QJsonArray at = row["values_at"].toArray();
        ASSERT_EQ(at.size(), 3);
        // A percentile of 2.5 goes through the Z-score -1.95996…, to 1e-14.
        EXPECT_NEAR(at[0]["z"].toDouble(), -1.959963984540054, 1e-14);
        EXPECT_EQ(at[1]["z"].toDouble(), 0);
        EXPECT_EQ(at[2]["percentile"].toDouble(), 97.5);
        if (row["sd"].toDouble() > 0) {
            EXPECT_NEAR(at[2]["value"].toDouble(),
                        row["m"].toDouble() + 1.959963984540054 * row["sd"].toDouble(), 1e-9);
        }
    }
}

TEST(EvalAtZ, CsvAndTableCarryThePoints) {
    const test::TCliRun csv = test::RunCli(
        Adult + QStringList{"--parameter", "heart-mass", "--at-z", "-2,3", "--format", "csv"});
    ASSERT_EQ(csv.Code, 0) << csv.Err;
    // CSV rows end in "\r\n", so the header is everything before the first one.
    const std::string header = csv.Out.substr(0, csv.Out.find("\r\n"));
    // One column is added per point, named by its Z-score.
    EXPECT_TRUE(header.ends_with(",interval_high,dataset_id,program,value_at_z_-2,value_at_z_3"))
        << header;
    // Olivetti's table for a man of 45: 375 +- 17 g.
    EXPECT_NE(csv.Out.find(",341,426\r\n"), std::string::npos) << csv.Out;

    // With ',' as the decimal separator, the points are separated by ';'; 341 and 426 are 375 - 2
    // × 17 and 375 + 3 × 17.
    const test::TCliRun table =
        test::RunCli(Adult + QStringList{"--parameter", "heart-mass", "--at-z", "-2;3",
                                         "--decimal-separator", ","});
    ASSERT_EQ(table.Code, 0) << table.Err;
    EXPECT_NE(table.Out.find("    Values at Z -2: 341,00; 3: 426,00.\n"), std::string::npos)
        << table.Out;
}

// Each refusal exits with code 2, names the fault on stderr and writes nothing to stdout.
TEST(EvalAtZ, ListsThatDoNotReadAreRefused) {
    struct TCase {
        QStringList Args;
        const char* Message;
    };
    // Empty items, infinity, and the percentile limits 0 and 100 themselves are all refused; with
    // ',' as the separator, "1,5" reads as one point and "x" fails.
    const TCase cases[] = {
        {{"--at-z", "1,x"},
         "--at-z: \"x\" is not a Z-score (a finite number) (points separated by \",\")"},
        {{"--at-z", "1,,2"}, "--at-z: \"\" is not a Z-score"},
        {{"--at-z", "inf"}, "is not a Z-score"},
        {{"--at-percentile", "0"}, "\"0\" is not a percentile above 0 and below 100"},
        {{"--at-percentile", "100"}, "is not a percentile above 0 and below 100"},
        {{"--at-z", "1", "--at-percentile", "50"}, "give --at-z or --at-percentile, not both"},
        {{"--at-z", "1,5;x", "--decimal-separator", ","},
         "\"x\" is not a Z-score (a finite number) (points separated by \";\")"},
    };
    for (const TCase& c : cases) {
        const test::TCliRun r = test::RunCli(Adult + QStringList{"--parameter", "4"} + c.Args);
        EXPECT_EQ(r.Code, 2) << c.Args.join(' ').toStdString();
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
        EXPECT_TRUE(r.Out.empty());
    }
}

} // namespace
} // namespace normvals
