#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>

#include "docx_reader.h"
#include "run_normvals.h"

namespace normvals {
namespace {

using DocxRun = test::TCliRun;
using test::RunCli;

test::TDocx ReadFile(const QString& Path) {
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path.toStdString();
    test::TDocx d;
    QString error;
    EXPECT_TRUE(test::ReadDocx(f.readAll(), d, error)) << error.toStdString();
    return d;
}

QStringList Texts(const QList<test::TDocxCell>& Row) {
    QStringList out;
    for (const auto& c : Row)
        out << c.Text;
    return out;
}

TEST(EvalDocx, WritesTheWindowsDocumentForTheSameInputs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("result.docx");
    const DocxRun r =
        RunCli({"eval", "--parameter", "aortic-valve", "--years", "45", "--sex", "M", "--height",
                "175", "--weight", "80", "--value", "20", "--docx", path});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("S.B.Capps et al., 2000"), std::string::npos); // the usual output too
    const test::TDocx d = ReadFile(path);
    EXPECT_EQ(d.OverrideTypes.value("/word/document.xml"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    EXPECT_EQ(
        d.ParagraphsBefore,
        QStringList({"Patients age: 45 years   Gender: M", "Height: 175 cm;  Body mass: 80 kg ",
                     "Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)", "",
                     "Aortic valve diameter (mm): 20"}));
    ASSERT_EQ(d.Rows.size(), 2);
    EXPECT_EQ(Texts(d.Rows[0]), QStringList({"Normative database", "M \u00b1 SD", "Z-score",
                                             "% of norm", "Commentary"}));
    EXPECT_EQ(Texts(d.Rows[1]),
              QStringList({"S.B.Capps et al., 2000", "22.60 \u00b1 1.70", "-1.53", "88.50", ""}));
}

// Field texts as typed (not the parsed numbers), the decimal separator of the
// command line in the read-outs and cells, empty read-outs without a size, and
// the list texts of sex and parameter.
TEST(EvalDocx, HeaderFromTheTextsAsGiven) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.docx");
    DocxRun r = RunCli({"eval", "--parameter", "0", "--months", "06", "--days", "3", "--sex", "f",
                        "--height", "175,0", "--weight", "80", "--decimal-separator", ",",
                        "--fixed", "--docx", path});
    ASSERT_EQ(r.Code, 0) << r.Err;
    test::TDocx d = ReadFile(path);
    EXPECT_EQ(d.ParagraphsBefore,
              QStringList({"Patients age: 06 months 3 days;   Gender: F",
                           "Height: 175,0 cm;  Body mass: 80 kg ",
                           "Body surface: 1,96 m\u00b2 (D.Du Bois);  1,99 m\u00b2 (G.B.Haycock)",
                           "", "Aortic valve diameter (mm):   (fixed preparation)"}));

    r = RunCli({"eval", "--parameter", "aortic-valve", "--years", "45", "--docx", path});
    ASSERT_EQ(r.Code, 0) << r.Err;
    d = ReadFile(path);
    // No norm without height and weight: the reason as a sentence, no table.
    EXPECT_EQ(d.Tables, 0);
    ASSERT_GE(d.ParagraphsBefore.size(), 6);
    EXPECT_EQ(d.ParagraphsBefore[1], "Height:  cm;  Body mass:  kg ");
    EXPECT_EQ(d.ParagraphsBefore[2], "Body surface:  m\u00b2 (D.Du Bois);   m\u00b2 (G.B.Haycock)");
    EXPECT_EQ(d.ParagraphsBefore[4], "Aortic valve diameter (mm): ");
    EXPECT_EQ(d.ParagraphsBefore[5], "No normative dataset applies to this age and body size.");
}

TEST(EvalDocx, WriteFailureIsAnErrorAndLeavesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("missing-folder/result.docx");
    const DocxRun r = RunCli({"eval", "--parameter", "0", "--years", "45", "--docx", path});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("cannot write the document"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("missing-folder/result.docx"), std::string::npos) << r.Err;
    EXPECT_TRUE(r.Out.empty());
    EXPECT_FALSE(QFileInfo::exists(path));

    const DocxRun empty = RunCli({"eval", "--parameter", "0", "--docx", ""});
    EXPECT_EQ(empty.Code, 2);
    EXPECT_NE(empty.Err.find("--docx needs a file name"), std::string::npos) << empty.Err;
}

} // namespace
} // namespace normvals
