// The basis, percentile and normal limits of eval's JSON rows, for the typical
// case and for entries of every rule kind and every index variable. Expected
// values from the published tables and equations: M and SD of the row, the
// table's keys, the surface areas from the formulas, and percentiles as
// 100 x Phi(Z) worked out independently (Python's statistics.NormalDist).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "run_normvals.h"

namespace normvals {
namespace {

constexpr double None = std::numeric_limits<double>::quiet_NaN(); // null in the JSON
constexpr double Open = std::numeric_limits<double>::infinity();  // an open end: null

struct BasisJsonCase {
    const char* name;
    QStringList args;     // eval options
    const char* database; // the row, by its label (the first row with it)
    double m;
    double sd;
    double percentile;
    double lower;
    double upper;
    const char* variable; // nullptr: null
    double value;
    double intervalLow; // None: no interval
    double intervalHigh;
    double rangeLow; // Open: null
    double rangeHigh;
    const char* rule;
    const char* rangeVariable;
};

void PrintTo(const BasisJsonCase& c, std::ostream* os) {
    *os << c.name;
}

// Mitral valve, a girl of 6 months, 50 cm, 3.5 kg, 12 mm: a height equation,
// the age table and the body-mass table in one evaluation.
const QStringList Infant = {"--parameter", "mitral-valve", "--months", "6",   "--sex",   "F",
                            "--height",    "50",           "--weight", "3.5", "--value", "12"};
// A fixed mitral valve of a child of 5 years, 110 cm, 20 kg.
const QStringList FixedChild = {"--parameter", "mitral-valve", "--years", "5",  "--height", "110",
                                "--weight",    "20",           "--value", "17", "--fixed"};

const BasisJsonCase Cases[] = {
    // The typical case: Haycock 1.98735 m2 in the row 1.9 < x <= 2.0 of the
    // male table (0.2 to 2.7): 22.6 +- 1.7; Z = -2.6 / 1.7.
    {"typical_Capps_haycock_table",
     {"--parameter", "aortic-valve", "--years", "45", "--sex", "M", "--height", "175", "--weight",
      "80", "--value", "20"},
     "S.B.Capps et al., 2000",
     22.6,
     1.7,
     6.308119887124086,
     19.2,
     26.0,
     "bsa_haycock",
     1.9873542347651758,
     1.9,
     2.0,
     0.2,
     2.7,
     "table",
     "bsa_haycock"},
    // The female mitral polynomial at 50 cm: M = 9.9420375, SD = M / 10.
    {"height_equation_Center", Infant,
     "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", 9.9420375, 0.99420375,
     98.07719786053879, 7.95363, 11.930445, "height", 50, None, None, 0, Open, "equation",
     "height"},
    // Age 0.5 in the row 0.4167 < age <= 0.5 of the female table (0 to 16): 12.4 +- 1.3.
    {"age_table_Schulz", Infant, "D.M.Schulz, D.A.Giordano, 1962", 12.4, 1.3, 37.91582367631451,
     9.8, 15.0, "age", 0.5, 0.4167, 0.5, 0, 16, "table", "age"},
    // 3.5 kg in the row 3 < x <= 4 (0.67 to 70): 11.4 +- 1.17.
    {"weight_table_Sairanen", Infant, "H.Sairanen, I.Louhimo, 1992", 11.4, 1.17, 69.59615602670385,
     9.06, 13.74, "weight", 3.5, 3, 4, 0.67, 70, "table", "weight"},
    // Du Bois 0.77508 m2 in the row 0.7 < x <= 0.8 (0.25 to 2.1): 17.9 +- 1.6.
    {"du_bois_table_Kirklin", FixedChild, "J.W.Kirklin et al., 1993", 17.9, 1.6, 28.688770181636553,
     14.7, 21.1, "bsa_du_bois", 0.7750754730148506, 0.7, 0.8, 0.25, 2.1, "table", "bsa_du_bois"},
    // The adult value from 20 years on: 29.3 +- 3.5.
    {"constant_Ralf",
     {"--parameter", "mitral-valve", "--years", "45", "--height", "175", "--weight", "80",
      "--value", "30", "--fixed"},
     "G.Ralf, 1981",
     29.3,
     3.5,
     57.9259709439103,
     22.3,
     36.3,
     nullptr,
     None,
     None,
     None,
     20,
     Open,
     "constant",
     "age"},
    // Height 100 cm in the row 95 < x <= 100 of the trunk's table (40 to 145): 17 +- 1.6.
    {"height_table_VanMeurs",
     {"--parameter", "pulmonary-artery", "--years", "3", "--height", "100", "--weight", "15",
      "--value", "15"},
     "H.Van Meurs-Van Woezik, P.Kredit, 1982",
     17,
     1.6,
     10.564977366685529,
     13.8,
     20.2,
     "height",
     100,
     95,
     100,
     40,
     145,
     "table",
     "height"},
    // Age 10: M = 11.2 without a spread: no percentile, no limits.
    {"age_equation_Huhta",
     {"--parameter", "lv-wall", "--years", "10", "--height", "140", "--weight", "30", "--value",
      "10"},
     "J.C.Huhta et al., 1982",
     11.2,
     0,
     None,
     None,
     None,
     "age",
     10,
     None,
     None,
     0,
     Open,
     "equation",
     "age"},
    // Du Bois area of 70 kg and 175 cm, 1.84827 m2: M about 250.15 g, SD 0.
    {"du_bois_equation_Rowlatt",
     {"--parameter", "heart-mass", "--years", "45", "--height", "175", "--weight", "70", "--value",
      "300", "--fixed"},
     "U.F.Rowlatt et al., 1963",
     250.15,
     0,
     None,
     None,
     None,
     "bsa_du_bois",
     1.848271647228955,
     None,
     None,
     0,
     Open,
     "equation",
     "bsa_du_bois"},
};

class BasisJson : public ::testing::TestWithParam<BasisJsonCase> {};

// Null for NaN, otherwise a number near the expected one.
void ExpectNumber(const QJsonValue& v, double want, const char* what) {
    SCOPED_TRACE(what);
    if (std::isnan(want) || std::isinf(want)) {
        EXPECT_TRUE(v.isNull()) << v.toDouble();
        return;
    }
    ASSERT_TRUE(v.isDouble());
    EXPECT_NEAR(v.toDouble(), want, 1e-12 * std::max(1.0, std::fabs(want)));
}

TEST_P(BasisJson, PercentileLimitsAndBasis) {
    const BasisJsonCase& c = GetParam();
    QStringList args = {"eval", "--format", "json"};
    args << c.args;
    const test::TCliRun r = test::RunCli(args);
    ASSERT_EQ(r.Code, 0) << r.Err;
    const QJsonArray rows =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object()["rows"].toArray();
    std::optional<QJsonObject> row;
    for (const QJsonValue& v : rows)
        if (!row && v["database"].toString() == QString::fromUtf8(c.database))
            row = v.toObject();
    ASSERT_TRUE(row) << c.database << " in " << r.Out;

    // The row's own norm, to within the published rounding of M.
    EXPECT_NEAR((*row)["m"].toDouble(), c.m, 0.006);
    EXPECT_NEAR((*row)["sd"].toDouble(), c.sd, 1e-12);
    ExpectNumber((*row)["percentile"], c.percentile, "percentile");
    if (std::isnan(c.lower)) {
        EXPECT_TRUE((*row)["limits"].isNull());
    } else {
        const QJsonArray limits = (*row)["limits"].toArray();
        ASSERT_EQ(limits.size(), 2);
        ExpectNumber(limits[0], c.lower, "lower limit");
        ExpectNumber(limits[1], c.upper, "upper limit");
    }

    const QJsonObject b = (*row)["basis"].toObject();
    EXPECT_EQ(b.keys(),
              QStringList({"interval", "range", "range_variable", "rule", "value", "variable"}));
    if (c.variable)
        EXPECT_EQ(b["variable"].toString().toStdString(), c.variable);
    else
        EXPECT_TRUE(b["variable"].isNull());
    ExpectNumber(b["value"], c.value, "value");
    if (std::isnan(c.intervalLow)) {
        EXPECT_TRUE(b["interval"].isNull());
    } else {
        const QJsonArray iv = b["interval"].toArray();
        ASSERT_EQ(iv.size(), 2);
        EXPECT_EQ(iv[0].toDouble(), c.intervalLow);
        EXPECT_EQ(iv[1].toDouble(), c.intervalHigh);
    }
    const QJsonArray range = b["range"].toArray();
    ASSERT_EQ(range.size(), 2);
    ExpectNumber(range[0], c.rangeLow, "range low");
    ExpectNumber(range[1], c.rangeHigh, "range high");
    EXPECT_EQ(b["rule"].toString().toStdString(), c.rule);
    EXPECT_EQ(b["range_variable"].toString().toStdString(), c.rangeVariable);
}

INSTANTIATE_TEST_SUITE_P(Rows, BasisJson, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<BasisJsonCase>& Info) {
                             return std::string(Info.param.name);
                         });

// Every rule kind and every variable occurs among the cases.
TEST(BasisJsonCases, CoverEveryRuleKindAndVariable) {
    std::set<std::string> rules, variables;
    for (const BasisJsonCase& c : Cases) {
        rules.insert(c.rule);
        variables.insert(c.variable ? c.variable : "null");
    }
    EXPECT_EQ(rules, (std::set<std::string>{"constant", "equation", "table"}));
    EXPECT_EQ(variables, (std::set<std::string>{"age", "bsa_du_bois", "bsa_haycock", "height",
                                                "null", "weight"}));
}

// The catalogue names each entry's basis with its ranges per sex.
TEST(CatalogueBasis, VariableRuleAndRangesPerSex) {
    const test::TCliRun r = test::RunCli({"catalogue", "--format", "json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const QJsonArray entries = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).array();
    ASSERT_EQ(entries.size(), 66);
    struct Case {
        int position;
        const char* variable; // nullptr: null
        const char* rule;
        double maleLow, maleHigh, femaleLow, femaleHigh; // Open: null
    };
    // Capps: the female table ends at 2.5 m2; Kitzman heart mass starts at
    // 1.5 (male) and 1.29 (female); Wright's adult value from 25 years on.
    const Case cases[] = {
        {2, "bsa_haycock", "table", 0.2, 2.7, 0.2, 2.5},
        {32, "bsa_du_bois", "table", 1.5, 100, 1.29, 100},
        {54, nullptr, "constant", 25, Open, 25, Open},
        {0, "height", "equation", 0, Open, 0, Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const QJsonObject e = entries[c.position].toObject();
        if (c.variable)
            EXPECT_EQ(e["variable"].toString().toStdString(), c.variable);
        else
            EXPECT_TRUE(e["variable"].isNull());
        EXPECT_EQ(e["rule"].toString().toStdString(), c.rule);
        const QJsonObject range = e["range"].toObject();
        ExpectNumber(range["male"].toArray()[0], c.maleLow, "male low");
        ExpectNumber(range["male"].toArray()[1], c.maleHigh, "male high");
        ExpectNumber(range["female"].toArray()[0], c.femaleLow, "female low");
        ExpectNumber(range["female"].toArray()[1], c.femaleHigh, "female high");
    }
    for (const QJsonValue& v : entries) {
        SCOPED_TRACE(v["position"].toInt());
        EXPECT_TRUE(v["rule"].isString());
        EXPECT_TRUE(v["range_variable"].isString());
    }
}

} // namespace
} // namespace normvals
