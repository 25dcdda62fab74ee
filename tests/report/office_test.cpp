// The written packages opened by a real word processor: LibreOffice converts
// them to plain text, where the header lines and every cell come out in order.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "files/save_file.h"
#include "norms/parameters.h"
#include "report/word_document.h"
#include "report_test_data.h"
#include "run_normvals.h"

namespace normvals {
namespace {

using test::TypicalReport;

// The lines of a converted text file (each paragraph, also each cell's, ends
// with a line break), without the byte order mark.
QStringList TextLines(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return {"<missing " + Path + ">"};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace("\r\n", "\n");
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// The converted text of a document: its header lines, then every table cell
// as a paragraph of its own, row by row, then the empty paragraph that ends
// the document. Written out by hand, not derived from the data written.
const QStringList TypicalLines = {
    "Normal values: Aortic valve diameter (mm)",
    "Patients age: 45 years   Gender: M",
    "Height: 175 cm;  Body mass: 80 kg",
    "Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)",
    "Preparation: fresh (not fixed)",
    "",
    "Aortic valve diameter (mm): 20",
    "Normative database",
    "M \u00b1 SD",
    "Z-score",
    "% of norm",
    "Commentary",
    "S.B.Capps et al., 2000",
    "22.60 \u00b1 1.70",
    "-1.53",
    "88.50",
    "",
    "",
    "S.B.Capps et al., 2000: Percentile 6.31.",
    "",
    "Key",
    "\u26a0 before a parameter's mark: its measured value lies outside the normal limits (M \u00b1 "
    "2 SD, as printed in the notes) of the datasets counted; the Z-score of each such row is "
    "bold. A value on a printed limit lies inside.",
    "Each row is one published dataset. Light blue rows: Equation calculation (the norm from the "
    "dataset's regression equation). Light pink rows: Morphometric data (the norm from the "
    "dataset's table of measured hearts).",
    "",
    "Exported by normvals 1.0.0 on 2024-05-06 at 14:30 (UTC+00:00).",
};

// The lines of TypicalLines after the notes: the key and the closing line.
constexpr qsizetype TypicalTailLines = 6;

class WordProcessor : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    void Write(const QString& Name, const TReport& d, TWordPackage Kind) {
        std::string built;
        const std::string bytes = WordDocumentBytes(d, test::TypicalOptions(Kind), &built);
        ASSERT_FALSE(bytes.empty()) << built;
        QString error;
        ASSERT_TRUE(SaveFileAtomically(Dir.filePath(Name), test::Bytes(bytes), error))
            << error.toStdString();
        Files << Dir.filePath(Name);
    }

    // Converts every written file in one run with a private profile, so that
    // parallel runs do not share LibreOffice's user installation.
    void Convert(const QString& Filter = "txt:Text (encoded):UTF8") {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args = {"--headless",
                            "--norestore",
                            "-env:UserInstallation=" +
                                QUrl::fromLocalFile(Dir.filePath("profile")).toString(),
                            "--convert-to",
                            Filter,
                            "--outdir",
                            Dir.filePath("out")};
        args += Files;
        p.start(NORMVALS_SOFFICE, args);
        ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
        ASSERT_TRUE(p.waitForFinished(240000)) << "soffice did not finish";
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }

    QStringList Converted(const QString& Name) {
        return TextLines(Dir.filePath("out/" + QFileInfo(Name).completeBaseName() + ".txt"));
    }

    QTemporaryDir Dir;
    QStringList Files;
};

TEST_F(WordProcessor, OpensDocumentTemplateAndCommandLineOutput) {
    const TReport typical = TypicalReport();
    Write("typical.docx", typical, TWordPackage::Document);
    Write("typical-template.dotx", typical, TWordPackage::Template);

    TReport special = TypicalReport();
    special.Fields.Fixed = true;
    special.Parameter = "\u041c\u0430\u0441\u0441\u0430 \U0001F600";
    special.Fields.Value = "<&>\"'\x01x";
    special.Cells = {{"a<b>&c", "22.00", "", "", "\"quoted\" 'single'"},
                     {"Second row", "1.00 \u00b1 2.00", "-0.50", "", ""},
                     {"Third", "", "", "101.00", "two\r\nparagraphs"}};
    Write("special.docx", special, TWordPackage::Document);

    // The command line writes the same document for the typical patient.
    const QString cliFile = Dir.filePath("cli.docx");
    const test::TCliRun run =
        test::RunCli({"eval", "--parameter", "aortic-valve", "--years", "45", "--sex", "M",
                      "--height", "175", "--weight", "80", "--value", "20", "--docx", cliFile});
    ASSERT_EQ(run.Code, 0) << run.Err;
    Files << cliFile;

    Convert();

    EXPECT_EQ(Converted("typical.docx"), TypicalLines);
    EXPECT_EQ(Converted("typical-template.dotx"), TypicalLines);
    // The command line's document has the whole basis paragraph and the time of
    // its own export.
    const QStringList cliLines = Converted("cli.docx");
    ASSERT_EQ(cliLines.size(), TypicalLines.size());
    const qsizetype note = TypicalLines.size() - TypicalTailLines - 1;
    EXPECT_EQ(cliLines.mid(0, note), TypicalLines.mid(0, note));
    // The note headed by its parameter.
    EXPECT_TRUE(cliLines[note].startsWith(
        "Aortic valve diameter (mm) \u2014 S.B.Capps et al., 2000: Norm from a table by Haycock "
        "body surface area (male): this patient's Haycock body surface area 1.987 m\u00b2 lies "
        "in the row over 1.9 to 2 m\u00b2;"))
        << cliLines[note].toStdString();
    EXPECT_EQ(cliLines.mid(note + 1, TypicalTailLines - 1),
              TypicalLines.mid(note + 1, TypicalTailLines - 1));
    EXPECT_TRUE(QRegularExpression("^Exported by normvals " NORMVALS_VERSION
                                   " on \\d{4}-\\d\\d-\\d\\d at \\d\\d:\\d\\d "
                                   "\\(UTC[+-]\\d\\d:\\d\\d\\)\\.$")
                    .match(cliLines.back())
                    .hasMatch())
        << cliLines.back().toStdString();

    QStringList specialLines = {
        "Normal values: " + QString::fromUtf16(u"\u041c\u0430\u0441\u0441\u0430 \U0001F600"),
        "Patients age: 45 years   Gender: M",
        "Height: 175 cm;  Body mass: 80 kg",
        "Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)",
        "Preparation: fixed",
        "",
        QString::fromUtf16(
            u"\u041c\u0430\u0441\u0441\u0430 \U0001F600: <&>\"'x  (fixed preparation)"),
        "Normative database",
        "M \u00b1 SD",
        "Z-score",
        "% of norm",
        "Commentary",
        "a<b>&c",
        "22.00",
        "",
        "",
        "\"quoted\" 'single'",
        "Second row",
        "1.00 \u00b1 2.00",
        "-0.50",
        "",
        "",
        "Third",
        "",
        "",
        "101.00",
        "two",
        "paragraphs",
        "",
        "S.B.Capps et al., 2000: Percentile 6.31.",
    };
    specialLines += TypicalLines.mid(TypicalLines.size() - TypicalTailLines);
    EXPECT_EQ(Converted("special.docx"), specialLines);
}

} // namespace
} // namespace normvals

namespace normvals {
namespace {

// Laid out by the word processor in its default font, the widest texts of the
// middle columns and their captions stay on one line: a cell that wrapped
// would come out of the page as two lines.
TEST_F(WordProcessor, MiddleColumnsDoNotWrap) {
    TReport d = test::TypicalReport();
    d.Parameter = "Heart mass (g)";
    d.Cells = {{"D.W.Kitzman et al., 1988", "375.00 \u00b1 17.00", "-12.34", "104.17", ""},
               {"U.F.Rowlatt et al., 1963", "1375.00 \u00b1 117.00", "-1.53", "1100.00", ""}};
    Write("wide.docx", d, TWordPackage::Document);
    Convert("pdf");
    QProcess p;
    p.start("pdftotext", {Dir.filePath("out/wide.pdf"), Dir.filePath("out/wide.txt")});
    ASSERT_TRUE(p.waitForFinished(60000)) << "pdftotext did not finish";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = TextLines(Dir.filePath("out/wide.txt"));
    for (const QString& text :
         QStringList{"M \u00b1 SD", "Z-score", "% of norm", "375.00 \u00b1 17.00",
                     "1375.00 \u00b1 117.00", "-12.34", "1100.00"}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
            return l.contains(text);
        })) << lines.join("\n").toStdString();
    }
}

} // namespace
} // namespace normvals

namespace normvals {
namespace {

// The whole heart's document for an adult with four measured parameters: the
// patient's lines once, then each parameter's line and table in parameter
// order (written out by hand), then the notes and the closing line.
TEST_F(WordProcessor, WholeHeartDocument) {
    const QString file = Dir.filePath("heart.docx");
    const test::TCliRun run =
        test::RunCli({"case", "--years", "45", "--sex", "M", "--height", "175", "--weight", "80",
                      "--measure", "rv-wall=5", "--measure", "heart-mass=420", "--measure",
                      "aortic-valve=20", "--measure", "lv-wall=17", "--docx", file});
    ASSERT_EQ(run.Code, 0) << run.Err;
    Files << file;
    Convert();

    const QStringList captions = {"Normative database", "M \u00b1 SD", "Z-score", "% of norm",
                                  "Commentary"};
    const QString halfway = "At one half distance from the base to the apex";
    QStringList expected = {
        "Normal values: whole heart",
        "Patients age: 45 years   Gender: M",
        "Height: 175 cm;  Body mass: 80 kg",
        "Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)",
        "Preparation: fresh (not fixed)",
        "",
        "Aortic valve diameter (mm): 20",
    };
    expected += captions;
    expected += QStringList{"S.B.Capps et al., 2000",
                            "22.60 \u00b1 1.70",
                            "-1.53",
                            "88.50",
                            "",
                            "",
                            "Heart mass (g): 420   \u26a0 outside the limits of 1 of 1 dataset"};
    expected += captions;
    expected += QStringList{"G.Olivetti et al., 1995",
                            "375.00 \u00b1 17.00",
                            "2.65",
                            "112.00",
                            "",
                            "",
                            "Left ventricular wall thickness (mm): 17   \u26a0 outside the limits "
                            "of 1 of 1 dataset"};
    expected += captions;
    expected += QStringList{"G.Olivetti et al., 1995",
                            "13.60 \u00b1 1.36",
                            "2.50",
                            "125.00",
                            halfway,
                            "J.C.Huhta et al., 1982",
                            "14.86",
                            "",
                            "114.42",
                            "Lateral wall, the level of heads of papillary muscles",
                            "",
                            "Right ventricular wall thickness (mm): 5"};
    expected += captions;
    expected +=
        QStringList{"G.Olivetti et al., 1995", "4.90 \u00b1 0.50", "0.20", "102.04", halfway};

    const QStringList lines = Converted("heart.docx");
    // The notes follow each table directly: without them the document reads
    // as written out above.
    const QRegularExpression note(R"(, \d{4}(, [^:]*)?: )");
    QStringList withoutNotes;
    for (const QString& l : lines)
        if (!note.match(l).hasMatch())
            withoutNotes << l;
    ASSERT_GT(withoutNotes.size(), expected.size());
    EXPECT_EQ(withoutNotes.mid(0, expected.size()), expected);
    // Then the key and the closing line.
    const QStringList tail = TypicalLines.mid(TypicalLines.size() - TypicalTailLines, 5);
    EXPECT_EQ(withoutNotes.mid(expected.size(), 5), tail);
    EXPECT_EQ(withoutNotes.size(), expected.size() + TypicalTailLines);
    EXPECT_EQ(lines.count(expected[1]), 1);
    // The first note after each parameter's line is on its first row, headed
    // by the parameter.
    for (const auto& [line, label] :
         {std::pair{"Aortic valve diameter (mm): 20",
                    "Aortic valve diameter (mm) \u2014 S.B.Capps et al., 2000: "},
          {"Heart mass (g): 420", "Heart mass (g) \u2014 G.Olivetti et al., 1995: "},
          {"Left ventricular wall thickness (mm): 17",
           "Left ventricular wall thickness (mm) \u2014 G.Olivetti et al., 1995, at one half "
           "distance from the base to the apex: "},
          {"Right ventricular wall thickness (mm): 5",
           "Right ventricular wall thickness (mm) \u2014 G.Olivetti et al., 1995: "}}) {
        SCOPED_TRACE(line);
        const qsizetype at = lines.indexOf(QRegularExpression(
            "^" + QRegularExpression::escape(QString::fromUtf8(line)) + "( .*)?$"));
        ASSERT_GE(at, 0);
        qsizetype first = at + 1;
        while (first < lines.size() && !note.match(lines[first]).hasMatch())
            ++first;
        ASSERT_LT(first, lines.size());
        EXPECT_TRUE(lines[first].startsWith(QString::fromUtf8(label)))
            << lines[first].toStdString();
    }
    EXPECT_TRUE(lines.back().startsWith("Exported by ")) << lines.back().toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^Exported by ")).size(), 1);
}

} // namespace
} // namespace normvals

namespace normvals {
namespace {

// A whole-heart document as LibreOffice pages it (pdftotext -layout, pages
// split at form feeds): the marks, the reason instead of an empty table, no
// parameter line left at the foot of a page, each parameter's notes on the
// page of its table or the next, every page headed by the title and who the
// patient is and footed by "Page N of M", every page beginning with something
// that says what it belongs to, the key, the warnings, no negative limit.
struct TPagedCase {
    const char* Name;
    QStringList Args;
    int Marks;
    bool Reason;
    QString CaseId;
    QString Who = {};     // the page head's patient without a case number
    QString Warning = {}; // a warning the document must hold
};

TEST_F(WordProcessor, WholeHeartPages) {
    const TPagedCase cases[] = {
        {"child",
         {"--years",   "5",         "--sex",     "F",         "--height",  "110",       "--weight",
          "18",        "--measure", "0=14",      "--measure", "1=18",      "--measure", "2=10",
          "--measure", "3=12",      "--measure", "4=90",      "--measure", "5=5",       "--measure",
          "6=4",       "--measure", "7=6",       "--measure", "8=13"},
         6,
         false,
         "",
         "5 years, F"},
        {"adult",
         {"--years",    "45",
          "--sex",      "M",
          "--height",   "175",
          "--weight",   "80",
          "--measure",  "aortic-valve=20",
          "--measure",  "heart-mass=420",
          "--measure",  "mitral-valve=25",
          "--measure",  "lv-wall=13",
          "--case-id",  "A-2026-117",
          "--examiner", "Dr. Jane Roe"},
         1,
         true,
         "A-2026-117"},
        // A lower limit below 0 (Mitrofanov's Malmo row) and a value on a
        // printed limit (Capps: 20.20 to 27.40 mm), not marked.
        {"malmo",
         {"--years", "60", "--sex", "M", "--height", "180", "--weight", "100", "--measure",
          "rv-wall=3", "--measure", "aortic-valve=20.2"},
         1,
         false,
         "",
         "60 years, M"},
        // No age: the newborn assumed, said in the document.
        {"ageless",
         {"--sex", "F", "--height", "50", "--weight", "3.5", "--measure", "heart-mass=20"},
         0,
         false,
         "",
         "age not given, F",
         "Warning: No age given (years, months or days): a newborn is assumed."},
    };
    for (const TPagedCase& c : cases) {
        const QString file = Dir.filePath(QString(c.Name) + ".docx");
        const test::TCliRun run =
            test::RunCli(QStringList{"case"} + c.Args + QStringList{"--docx", file});
        ASSERT_EQ(run.Code, 0) << run.Err;
        Files << file;
    }
    Convert("pdf");

    QStringList parameterLines;
    for (const TParameter& p : Parameters)
        parameterLines << QString::fromUtf8(p.Text.data(), static_cast<qsizetype>(p.Text.size())) +
                              ": ";
    auto isParameterLine = [&](const QString& Line) {
        return std::any_of(parameterLines.begin(), parameterLines.end(),
                           [&](const QString& p) { return Line.startsWith(p); });
    };
    const QRegularExpression noteLine(R"(, \d{4}(-\d{4})?(, [^:]*)?: )");
    const QRegularExpression pageLine(R"(Page (\d+) of (\d+)\s*$)");

    for (const TPagedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString pdf = Dir.filePath(QString("out/") + c.Name + ".pdf");
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(60000)) << "pdftotext did not finish";
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        while (!pages.isEmpty() && pages.back().trimmed().isEmpty())
            pages.pop_back();
        ASSERT_FALSE(pages.isEmpty());
        if (QString(c.Name) == "child") {
            EXPECT_GE(pages.size(), 2); // enough to page
        }
        const QString head =
            c.CaseId.isEmpty()
                ? QString::fromUtf16(u"Normal values: whole heart \u2014 ") + c.Who + ", exported "
                : QString::fromUtf16(u"Normal values: whole heart \u2014 Case ") + c.CaseId;
        // What may begin a page's body: a parameter's line, a note headed by
        // its parameter, a table's repeated caption row, the key, the close.
        QStringList heads = {"Normative database", "Key", "Exported by "};
        for (const TParameter& par : Parameters)
            heads << QString::fromUtf8(par.Text.data(), static_cast<qsizetype>(par.Text.size()));

        // Every line with its page, the footers apart.
        struct TLine {
            int Page;
            QString Text;
        };
        QList<TLine> lines;
        int marks = 0;
        for (int i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            QStringList texts = pages[i].split(u'\n');
            for (QString& t : texts)
                t = t.trimmed();
            texts.removeAll(QString());
            ASSERT_FALSE(texts.isEmpty());
            // The footer: the case number when given and "Page N of M".
            const QRegularExpressionMatch m = pageLine.match(texts.back());
            ASSERT_TRUE(m.hasMatch()) << texts.back().toStdString();
            EXPECT_EQ(m.captured(1).toInt(), i + 1);
            EXPECT_EQ(m.captured(2).toInt(), pages.size());
            EXPECT_EQ(texts.back().startsWith("Case: " + c.CaseId), !c.CaseId.isEmpty())
                << texts.back().toStdString();
            texts.pop_back();
            ASSERT_FALSE(texts.isEmpty());
            // The head: the title and who the patient is.
            EXPECT_TRUE(texts.front().startsWith(head)) << texts.front().toStdString();
            texts.pop_front();
            ASSERT_FALSE(texts.isEmpty());
            // The first line after it says what it belongs to.
            if (i > 0) {
                EXPECT_TRUE(std::any_of(heads.begin(), heads.end(), [&](const QString& h) {
                    return texts.front().startsWith(h);
                })) << texts.front().toStdString();
            }
            // No parameter line is the last line of a page.
            EXPECT_FALSE(isParameterLine(texts.back())) << texts.back().toStdString();
            for (const QString& t : texts) {
                lines.append({i, t});
                if (isParameterLine(t) && t.contains(u"\u26a0 ") &&
                    t.contains(u"outside the limits of "))
                    ++marks;
                // No limit is printed as a negative length or mass.
                EXPECT_FALSE(t.contains(u"(M \u00b1 2 SD): -")) << t.toStdString();
                // Every note is headed by its parameter ("... — label: ");
                // a note's further lines follow on its page (checked above).
                if (noteLine.match(t).hasMatch() && t.contains(u" \u2014 ")) {
                    EXPECT_TRUE(std::any_of(heads.begin() + 3, heads.end(), [&](const QString& h) {
                        return t.startsWith(h);
                    })) << t.toStdString();
                }
            }
        }
        EXPECT_EQ(marks, c.Marks);
        EXPECT_EQ(lines.front().Text, "Normal values: whole heart");
        if (!c.CaseId.isEmpty()) {
            EXPECT_EQ(lines[1].Text.simplified(), "Case: " + c.CaseId + " Examiner: Dr. Jane Roe");
        }
        auto has = [&](const QString& Text) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const TLine& l) { return l.Text.simplified() == Text; });
        };
        auto hasStart = [&](const QString& Text) {
            return std::any_of(lines.begin(), lines.end(), [&](const TLine& l) {
                return l.Text.simplified().startsWith(Text);
            });
        };
        EXPECT_TRUE(has("Key"));
        EXPECT_TRUE(hasStart(QString::fromUtf16(u"\u26a0 before a parameter's mark")));
        EXPECT_TRUE(hasStart("Each row is one published dataset."));
        EXPECT_TRUE(has("Preparation: fresh (not fixed)"));
        if (!c.Warning.isEmpty()) {
            EXPECT_TRUE(has(c.Warning)) << c.Warning.toStdString();
        }
        if (QString(c.Name) == "malmo") {
            const QString all = [&] {
                QString t;
                for (const TLine& l : lines)
                    t += l.Text + " ";
                return t.simplified();
            }();
            EXPECT_TRUE(all.contains(u"Normal limits (M \u00b1 2 SD): up to 4.73 mm (lower limit "
                                     u"below 0: none)."));
            EXPECT_TRUE(has("Aortic valve diameter (mm): 20.2")); // on its limit: no mark
        }
        const bool reason = std::any_of(lines.begin(), lines.end(), [](const TLine& l) {
            return l.Text == "No normative dataset applies to this age and body size.";
        });
        EXPECT_EQ(reason, c.Reason);

        // Each parameter's notes lie between its line and the next parameter's
        // (or the closing line), on the page of its table or the next.
        int parameters = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!isParameterLine(lines[i].Text))
                continue;
            ++parameters;
            const int page = lines[i].Page;
            for (qsizetype k = i + 1; k < lines.size() && !isParameterLine(lines[k].Text) &&
                                      !lines[k].Text.startsWith("Exported by ");
                 ++k) {
                if (noteLine.match(lines[k].Text).hasMatch()) {
                    EXPECT_LE(lines[k].Page, page + 1) << lines[k].Text.toStdString();
                    EXPECT_GE(lines[k].Page, page);
                }
            }
        }
        EXPECT_EQ(parameters, c.Args.count("--measure"));
    }
}

} // namespace
} // namespace normvals
