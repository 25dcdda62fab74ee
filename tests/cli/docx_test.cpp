/*
 * Runs the command line with --docx, reads the written document back with test::ReadDocx and
 * compares its paragraphs, table rows and package parts with the expected texts. The tests cover
 * the eval result, how given and missing fields are worded, and failed writes. They also check the
 * case number and examiner heading, with its XML escaping in header and footer, and the refusal of
 * bad heading texts before any file exists. Most runs go through RunCli with QString arguments;
 * one goes through RunChild so that raw bytes reach the program.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>

#include "child_process.h"
#include "docx_reader.h"
#include "run_normvals.h"

namespace normvals {
namespace {

using DocxRun = test::TCliRun;
using test::RunCli;

// Open and parse failures are non-fatal EXPECTs, so the caller still gets a TDocx (then
// default-built or partly filled) and its own checks report the mismatch instead of the test
// stopping here.
test::TDocx ReadFile(const QString& Path) {
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path.toStdString();
    test::TDocx d;
    QString error;
    EXPECT_TRUE(test::ReadDocx(f.readAll(), d, error)) << error.toStdString();
    return d;
}

// Reduces a table row to its cell texts so a whole row compares in one EXPECT_EQ.
QStringList Texts(const QList<test::TDocxCell>& Row) {
    QStringList out;
    for (const auto& c : Row)
        out << c.Text;
    return out;
}

// One eval run must both print its usual result and write the document: the main part's content
// type, the heading paragraphs, then a table of a heading row and one result row.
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
    // The empty string is an empty paragraph between the patient lines and the measured value.
    EXPECT_EQ(
        d.ParagraphsBefore,
        QStringList({"Normal values: Aortic valve diameter (mm)",
                     "Patients age: 45 years   Gender: M", "Height: 175 cm;  Body mass: 80 kg",
                     "Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)",
                     "Preparation: fresh (not fixed)", "", "Aortic valve diameter (mm): 20"}));
    ASSERT_EQ(d.Rows.size(), 2);
    EXPECT_EQ(Texts(d.Rows[0]), QStringList({"Normative database", "M \u00b1 SD", "Z-score",
                                             "% of norm", "Commentary"}));
    EXPECT_EQ(Texts(d.Rows[1]),
              QStringList({"S.B.Capps et al., 2000", "22.60 \u00b1 1.70", "-1.53", "88.50", ""}));
}

// Field texts as read ("06" months reads 6, "175,0" 175), the decimal separator
// of the command line in the read-outs and cells, missing fields said as
// such, the warning on a missing age, and the list texts of sex and parameter.
TEST(EvalDocx, HeaderFromTheTextsAsGiven) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.docx");
    // Parameter "0" names the same parameter as "aortic-valve", as the first paragraph shows;
    // --fixed without --value gives the "not measured (fixed preparation)" line and the sentence
    // on the missing Z-score.
    DocxRun r = RunCli({"eval", "--parameter", "0", "--months", "06", "--days", "3", "--sex", "f",
                        "--height", "175,0", "--weight", "80", "--decimal-separator", ",",
                        "--fixed", "--docx", path});
    ASSERT_EQ(r.Code, 0) << r.Err;
    test::TDocx d = ReadFile(path);
    EXPECT_EQ(d.ParagraphsBefore,
              QStringList({"Normal values: Aortic valve diameter (mm)",
                           "Patients age: 6 months 3 days   Gender: F",
                           "Height: 175 cm;  Body mass: 80 kg",
                           "Body surface: 1,96 m\u00b2 (D.Du Bois);  1,99 m\u00b2 (G.B.Haycock)",
                           "Preparation: fixed", "",
                           "Aortic valve diameter (mm): not measured  (fixed preparation)",
                           "No Z-score and no % of norm: no measured value above 0."}));

    // The same path is written again and read anew; "045" and "+80" must read as 45 and 80, and
    // without --sex the document shows M.
    r = RunCli({"eval", "--parameter", "aortic-valve", "--years", "045", "--weight", "+80",
                "--docx", path});
    ASSERT_EQ(r.Code, 0) << r.Err;
    d = ReadFile(path);
    // No norm without a height: the reason as a sentence, no table.
    EXPECT_EQ(d.Tables, 0);
    // Indices 6 and 7 follow the five heading lines and the empty paragraph, so at least eight
    // paragraphs are needed before indexing.
    ASSERT_GE(d.ParagraphsBefore.size(), 8);
    EXPECT_EQ(d.ParagraphsBefore[1], "Patients age: 45 years   Gender: M");
    EXPECT_EQ(d.ParagraphsBefore[2], "Height: not given;  Body mass: 80 kg");
    EXPECT_EQ(d.ParagraphsBefore[3],
              "Body surface: not computed (it needs the height and the body mass)");
    EXPECT_EQ(d.ParagraphsBefore[6], "Aortic valve diameter (mm): not measured");
    EXPECT_EQ(d.ParagraphsBefore[7], "No normative dataset applies to this age and body size.");

    // Without an age the document says what the terminal warns, beside the age.
    r = RunCli({"eval", "--parameter", "aortic-valve", "--height", "175", "--weight", "80",
                "--value", "20", "--docx", path});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The terminal warning on standard error and the document's warning line must carry the same
    // text.
    EXPECT_NE(r.Err.find("a newborn is assumed"), std::string::npos) << r.Err;
    d = ReadFile(path);
    ASSERT_GE(d.ParagraphsBefore.size(), 6);
    EXPECT_EQ(d.ParagraphsBefore[1], "Patients age: not given   Gender: M");
    EXPECT_EQ(d.ParagraphsBefore[5],
              "Warning: No age given (years, months or days): a newborn is assumed.");
}

// The folder in the path does not exist: exit code 1, the path named in the message, nothing on
// standard output and no file created.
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

    // An empty --docx is a usage error (code 2), separate from the write failure's code 1.
    const DocxRun empty = RunCli({"eval", "--parameter", "0", "--docx", ""});
    EXPECT_EQ(empty.Code, 2);
    EXPECT_NE(empty.Err.find("--docx needs a file name"), std::string::npos) << empty.Err;
}

} // namespace
} // namespace normvals

namespace normvals {
namespace {

// The case number and the examiner head the document, escaped as XML needs,
// and the case number is in the footer beside the page fields.
TEST(DocxHeading, CaseAndExaminerHeadTheDocumentOfEvalAndCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The case number holds each of the five XML-special characters plus a non-ASCII sign, and the
    // examiner is non-ASCII, so escaping and UTF-8 are checked in body, header and footer alike.
    const QString caseId = QString::fromUtf8("A<1>&\"2\" \u2116 7");
    const QString examiner = QString::fromUtf8("\u00d6. N\u00e4f");
    // Eval and case must produce the same heading; each run writes its own file named after the
    // command.
    for (const QStringList& command :
         {QStringList{"eval", "--parameter", "0", "--value", "20"},
          QStringList{"case", "--measure", "0=20", "--measure", "heart-mass=420"}}) {
        SCOPED_TRACE(command.first().toStdString());
        const QString path = dir.filePath(command.first() + ".docx");
        const DocxRun r = test::RunCli(
            command + QStringList{"--years", "45", "--height", "175", "--weight", "80", "--docx",
                                  path, "--case-id", caseId, "--examiner", examiner});
        ASSERT_EQ(r.Code, 0) << r.Err;
        const test::TDocx d = ReadFile(path);
        // The case line sits between the title and an empty paragraph, pushing the age line to
        // index 3.
        ASSERT_GE(d.Body.size(), 4);
        EXPECT_TRUE(d.Body[0].Text.startsWith("Normal values: ")) << d.Body[0].Text.toStdString();
        EXPECT_EQ(d.Body[1].Text, "Case: " + caseId + "   Examiner: " + examiner);
        EXPECT_EQ(d.Body[2].Text, "");
        EXPECT_TRUE(d.Body[3].Text.startsWith("Patients age: 45 years"))
            << d.Body[3].Text.toStdString();
        // Every page's head names the case.
        const QByteArray header = d.Parts.value("word/header1.xml");
        EXPECT_TRUE(header.contains("Case A&lt;1&gt;&amp;&quot;2&quot; \xe2\x84\x96 7"))
            << header.toStdString();
        const QByteArray footer = d.Parts.value("word/footer1.xml");
        QString error;
        // The footer mixes escaped case text with the PAGE and NUMPAGES fields, so it is first
        // checked to be well-formed XML.
        EXPECT_TRUE(test::IsWellFormedXml(footer, &error)) << error.toStdString();
        EXPECT_TRUE(footer.contains("Case: A&lt;1&gt;&amp;&quot;2&quot; \xe2\x84\x96 7   "))
            << footer.toStdString();
        EXPECT_TRUE(footer.contains(" PAGE ") && footer.contains(" NUMPAGES "))
            << footer.toStdString();
    }
}

// One refused heading: Name labels the trace, Args is the whole command line and Message is a part
// that standard error must contain.
struct THeadingRefusal {
    const char* Name;
    QStringList Args;
    const char* Message;
};

// Refused before anything is written, with the text rule's message: without
// --docx, holding a control character (C0, DEL or C1), a bidirectional
// control, a noncharacter, or too long. Blank means absent.
TEST(DocxHeading, RefusedTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("r.docx");
    const QStringList docx = {"--docx", path};
    // The first two cases lack --docx; the others append it, and the last three check only the
    // shared phrase, not the wording for each character.
    const THeadingRefusal cases[] = {
        {"EvalWithoutDocx",
         {"eval", "--parameter", "0", "--case-id", "A-1"},
         "--case-id needs --docx"},
        {"CaseWithoutDocx",
         {"case", "--measure", "0=20", "--examiner", "X"},
         "--examiner needs --docx"},
        {"Bell", QStringList{"eval", "--parameter", "0", "--examiner", "a\ab"} + docx,
         "--examiner: the examiner holds a control character (U+0007)"},
        {"RightToLeftOverride",
         QStringList{"eval", "--parameter", "0", "--case-id",
                     QString::fromUtf8("A-2026-\u202e711")} +
             docx,
         "--case-id: the case number holds a bidirectional control character (U+202E)"},
        {"Isolate",
         QStringList{"case", "--measure", "0=20", "--examiner", QString::fromUtf8("\u2067X")} +
             docx,
         "--examiner: the examiner holds a bidirectional control character (U+2067)"},
        {"Noncharacter",
         QStringList{"eval", "--parameter", "0", "--case-id", QString::fromUtf8("A\ufdd0")} + docx,
         "--case-id: the case number holds a noncharacter (U+FDD0)"},
        {"LongCaseNumber",
         QStringList{"eval", "--parameter", "0", "--case-id", QString(10000, u'x')} + docx,
         "--case-id: the case number is longer than 64 characters (10000)"},
        {"LongExaminer",
         QStringList{"case", "--measure", "0=20", "--examiner", QString(101, u'x')} + docx,
         "--examiner: the examiner is longer than 100 characters (101)"},
        {"Tab", QStringList{"case", "--measure", "0=20", "--case-id", "a\tb"} + docx,
         "holds a control character"},
        {"Delete", QStringList{"eval", "--parameter", "0", "--case-id", "a\x7f"} + docx,
         "holds a control character"},
        {"NextLine",
         QStringList{"eval", "--parameter", "0", "--examiner", QString::fromUtf8("a\u0085b")} +
             docx,
         "holds a control character"},
    };
    for (const THeadingRefusal& c : cases) {
        SCOPED_TRACE(c.Name);
        // "--years 45" is added to every case so that only the heading text can cause the refusal.
        const DocxRun r = test::RunCli(c.Args + QStringList{"--years", "45"});
        EXPECT_EQ(r.Code, 2);
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
        // The message names the character, never repeats the hostile text.
        EXPECT_EQ(r.Err.find("\u202e"), std::string::npos);
        EXPECT_TRUE(r.Out.empty());
        // All cases share one path, so a file left by any case would also make every later case
        // fail here.
        EXPECT_FALSE(QFile::exists(path));
    }
    // Bytes that are not UTF-8, as a shell passes them.
    const test::TChildResult bad =
        test::RunChild({"eval", "--parameter", "0", "--years", "45", "--docx", path.toStdString(),
                        "--case-id", "A-\xff\xfe-1"});
    EXPECT_EQ(bad.Code, 2);
    EXPECT_NE(bad.Err.find("--case-id: the case number is not valid UTF-8"), std::string::npos)
        << bad.Err;
    EXPECT_FALSE(QFile::exists(path));
    // Blank means absent: no case line, no case in the footer.
    const DocxRun blank = test::RunCli(
        {"eval", "--parameter", "0", "--years", "45", "--case-id", "  ", "--docx", path});
    ASSERT_EQ(blank.Code, 0) << blank.Err;
    const test::TDocx d = ReadFile(path);
    EXPECT_FALSE(d.Parts.value("word/footer1.xml").contains("Case"));
    EXPECT_FALSE(d.Body[1].Text.startsWith("Case"));
}

} // namespace
} // namespace normvals
