// --chart of eval and case: the datasets compared and the Z-score profile as
// SVG files, the same bytes as the chart room gives for the same passes, and
// the names the command line refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "chart/heart_charts.h"
#include "norms/parameters.h"
#include "present/pass.h"
#include "run_normvals.h"

namespace normvals {
namespace {

using test::RunCli;

// Gives "<missing>" when the file cannot be opened, so a chart that was never written fails the
// comparisons with a readable marker instead of matching an empty expectation.
std::string ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

// Builds the fields EvaluatePass takes for the patient that the command lines describe (years 45,
// height 175, weight 80, no sex); they must match those arguments, or the expected SVG bytes
// differ.
TTypedFields Patient(std::int32_t Param, const char* Value) {
    TTypedFields f;
    f.Years = "45";
    f.Height = "175";
    f.Weight = "80";
    f.ParamIndex = Param;
    f.Value = Value;
    return f;
}

// The expected pictures come from ComparisonSvg and ProfileSvg applied to passes built in-process,
// so the files written by --chart must be byte-identical to what those functions give for the same
// inputs.
TEST(ChartOption, EvalAndCaseWriteTheChartsOfTheirPasses) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString compared = dir.filePath("compared.svg");
    const test::TCliRun eval =
        RunCli({"eval", "--parameter", "lv-wall", "--years", "45", "--height", "175", "--weight",
                "80", "--value", "14", "--chart", compared});
    ASSERT_EQ(eval.Code, 0) << eval.Err;
    EXPECT_EQ(eval.Err, "");
    EXPECT_NE(eval.Out.find("Patient:"), std::string::npos); // the table still goes out
    EXPECT_EQ(ReadAll(compared),
              ComparisonSvg(EvaluatePass(Patient(ParamIndexOf(TParam::LvWall), "14"), '.')));

    // The upper-case extension is deliberate: the run must still succeed, so the check for an .svg
    // name ignores letter case.
    const QString profile = dir.filePath("profile.SVG");
    const test::TCliRun c = RunCli({"case", "--years", "45", "--height", "175", "--weight", "80",
                                    "--measure", "heart-mass=620", "--measure", "aortic-valve=20",
                                    "--measure", "aorta=30", "--chart", profile});
    ASSERT_EQ(c.Code, 0) << c.Err;
    std::vector<TPass> passes;
    // The passes are listed aortic valve, heart mass, aorta, which differs from the --measure
    // order on the command line, so the profile does not simply follow argument order.
    for (auto [param, value] :
         {std::pair{TParam::AorticValve, "20"}, std::pair{TParam::HeartMass, "620"},
          std::pair{TParam::Aorta, "30"}})
        passes.push_back(EvaluatePass(Patient(ParamIndexOf(param), value), '.'));
    const std::string svg = ReadAll(profile);
    EXPECT_EQ(svg, ProfileSvg(passes));
    EXPECT_NE(svg.find("Heart mass (g)"), std::string::npos);
}

// Each refusal exits with 2 before any results reach standard output and leaves the files as they
// were.
TEST(ChartOption, RefusesOtherPicturesStandardOutputAndTheDocumentsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // kept.png holds "old" beforehand, so the test can show that refusing a name that is not SVG
    // never truncates or replaces an existing file.
    const QString kept = dir.filePath("kept.png");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const QString both = dir.filePath("both.svg");
    const QStringList eval = {"eval", "--parameter", "0",  "--years", "45", "--height",
                              "175",  "--weight",    "80", "--value", "20"};
    struct Case {
        const char* what;
        QStringList args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"png", eval + QStringList{"--chart", kept},
         "normvals eval: cannot write the chart \"" + kept.toStdString() +
             "\": the chart is an SVG picture: give a name ending in .svg\n"},
        {"standard output", eval + QStringList{"--chart", "-"},
         "normvals eval: --chart needs a file name (the results go to the standard output)\n"},
        {"same as the document", eval + QStringList{"--chart", both, "--docx", both},
         "normvals eval: --chart and --docx name the same file \"" + both.toStdString() + "\"\n"},
        {"case pdf",
         QStringList{"case", "--years", "45", "--measure", "0=20", "--chart",
                     dir.filePath("p.pdf")},
         "normvals case: cannot write the chart \"" + dir.filePath("p.pdf").toStdString() +
             "\": the chart is an SVG picture: give a name ending in .svg\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TCliRun r = RunCli(c.args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Err, c.message);
        EXPECT_EQ(r.Out, "");
    }
    EXPECT_EQ(ReadAll(kept), "old");
    // When --chart and --docx name one path, no file is created.
    EXPECT_FALSE(QFile::exists(both));
    EXPECT_FALSE(QFile::exists(dir.filePath("p.pdf")));

    // A folder that does not exist: exit 1 after the results, no file.
    const QString missing = dir.filePath("no/such/c.svg");
    const test::TCliRun r = RunCli(eval + QStringList{"--chart", missing});
    EXPECT_EQ(r.Code, 1);
    // Only the start of the message is checked here.
    EXPECT_NE(r.Err.find("normvals eval: cannot write the chart \""), std::string::npos) << r.Err;
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
} // namespace normvals
