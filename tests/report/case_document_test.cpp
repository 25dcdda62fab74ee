// The whole heart's package as a word processor lays it out: rows that never
// split, lines kept with their tables, one column grid, findings in bold.
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <array>
#include <optional>

#include "docx_reader.h"
#include "present/case.h"
#include "report/word_document.h"
#include "report_test_data.h"

namespace normvals {
namespace {

// What the layout depends on, read from word/document.xml.
struct TLayout {
    QList<QList<int>> Grids;    // each table's gridCol widths
    int Rows = 0;               // table rows
    int RowsThatMaySplit = 0;   // rows without cantSplit
    QStringList KeptParagraphs; // texts of paragraphs with keepNext
    QStringList BoldZScores;    // bold texts in the Z-score column
    QStringList PlainZScores;   // other texts in the Z-score column
    QStringList CentredTexts;   // texts of centred cell paragraphs
    QStringList Paragraphs;     // body paragraph texts (not in tables)
    QStringList BodyKinds;      // "p" or "tbl" in body order
};

TLayout ReadLayout(const std::string& Package) {
    const QMap<QString, QByteArray> parts = test::ReadZip(test::Bytes(Package));
    QXmlStreamReader r(parts.value("word/document.xml"));
    TLayout l;
    int depth = 0, tableDepth = 0, cell = -1;
    bool rowCantSplit = false, keep = false, centre = false, bold = false;
    QString paragraph;
    while (!r.atEnd()) {
        r.readNext();
        const QStringView n = r.name();
        if (r.isStartElement()) {
            ++depth;
            if (n == u"tbl") {
                ++tableDepth;
                l.Grids.append(QList<int>());
                l.BodyKinds << "tbl";
            } else if (n == u"gridCol") {
                l.Grids.back() << r.attributes().value("w:w").toInt();
            } else if (n == u"tr") {
                ++l.Rows;
                rowCantSplit = false;
                cell = -1;
            } else if (n == u"cantSplit") {
                rowCantSplit = true;
            } else if (n == u"tc") {
                ++cell;
                if (!rowCantSplit) {
                    ++l.RowsThatMaySplit;
                    rowCantSplit = true;
                }
            } else if (n == u"p") {
                paragraph.clear();
                keep = centre = false;
            } else if (n == u"keepNext") {
                keep = true;
            } else if (n == u"jc") {
                centre = r.attributes().value("w:val") == u"center";
            } else if (n == u"r") {
                bold = false;
            } else if (n == u"b") {
                bold = true;
            } else if (n == u"t") {
                const QString t = r.readElementText();
                --depth;
                paragraph += t;
                if (tableDepth > 0 && cell == ColumnPosition(TColumnRole::ZScore))
                    (bold ? l.BoldZScores : l.PlainZScores) << t;
            }
        } else if (r.isEndElement()) {
            --depth;
            if (n == u"tbl") {
                --tableDepth;
            } else if (n == u"p") {
                if (keep)
                    l.KeptParagraphs << paragraph;
                if (tableDepth > 0 && centre)
                    l.CentredTexts << paragraph;
                if (tableDepth == 0) {
                    l.Paragraphs << paragraph;
                    l.BodyKinds << "p";
                }
            }
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return l;
}

TCaseReport CaseOf(double Years, const char* Sex, double Height, double Weight,
                   const std::array<std::optional<double>, ParameterCount>& Values) {
    TCase c;
    c.Patient.Age = Years;
    c.Patient.Sex = Sex;
    c.Patient.Height = Height;
    c.Patient.Weight = Weight;
    c.Values = Values;
    std::array<std::string, ParameterCount> texts;
    for (std::size_t i = 0; i < ParameterCount; ++i)
        if (Values[i])
            texts[i] = std::to_string(static_cast<int>(*Values[i]));
    TTypedFields typed;
    typed.CaseId = "A-2026-117";
    return MakeCaseReport(typed, texts, EvaluateCase(c), '.');
}

// A 5-year-old girl with all nine parameters, six of them outside the limits;
// an adult with four, mitral valve without norms and heart mass outside.
struct TCaseCase {
    const char* Name;
    TCaseReport Report;
    int Tables;
    int Marked;
};

TEST(CaseDocument, LayoutKeepsEachParameterTogether) {
    const TCaseCase cases[] = {
        {"Child", CaseOf(5, "F", 110, 18, {14, 18, 10, 12, 90, 5, 4, 6, 13}), 9, 6},
        {"Adult", CaseOf(45, "M", 175, 80, {{20, {}, 25, {}, 420, 13}}), 3, 1},
    };
    for (const TCaseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TLayout l = ReadLayout(CaseWordDocumentBytes(c.Report, test::TypicalOptions()));
        ASSERT_EQ(l.Grids.size(), c.Tables);
        // One column grid for the whole document.
        for (const QList<int>& g : l.Grids)
            EXPECT_EQ(g, l.Grids.front());
        // No row splits across pages.
        EXPECT_GT(l.Rows, 2 * c.Tables);
        EXPECT_EQ(l.RowsThatMaySplit, 0);
        // Every parameter's line is kept with what follows it, and besides
        // them only the key's heading and its paragraphs but the last.
        ASSERT_EQ(l.KeptParagraphs.size(),
                  static_cast<qsizetype>(c.Report.Sections.size() + ReportLegend().size()));
        EXPECT_EQ(l.KeptParagraphs[static_cast<qsizetype>(c.Report.Sections.size())], "Key");
        int marked = 0;
        for (std::size_t i = 0; i < c.Report.Sections.size(); ++i) {
            const TCaseSection& s = c.Report.Sections[i];
            const QString kept = l.KeptParagraphs[static_cast<qsizetype>(i)];
            EXPECT_TRUE(kept.startsWith(QString::fromStdString(s.Line))) << kept.toStdString();
            const bool outside =
                std::find(s.Findings.OutsideLimits.begin(), s.Findings.OutsideLimits.end(), true) !=
                s.Findings.OutsideLimits.end();
            // The symbol first, then each level's count (the aorta's name their level).
            EXPECT_EQ(kept.contains(u"   \u26a0 ") && kept.contains(u"outside the limits of "),
                      outside)
                << kept.toStdString();
            marked += outside ? 1 : 0;
        }
        EXPECT_EQ(marked, c.Marked);
        // Bold exactly the Z-scores beyond ±2 (the caption is bold too).
        ASSERT_FALSE(l.BoldZScores.isEmpty());
        EXPECT_EQ(l.BoldZScores.count("Z-score"), c.Tables);
        for (const QString& z : l.BoldZScores) {
            if (z != "Z-score") {
                EXPECT_GT(std::abs(z.toDouble()), 2.0) << z.toStdString();
            }
        }
        for (const QString& z : l.PlainZScores)
            EXPECT_LE(std::abs(z.toDouble()), 2.0) << z.toStdString();
        EXPECT_EQ(l.BoldZScores.size() - c.Tables, [&] {
            qsizetype n = 0;
            for (const TCaseSection& s : c.Report.Sections)
                n += std::count(s.Findings.OutsideLimits.begin(), s.Findings.OutsideLimits.end(),
                                true);
            return n;
        }());
        // The M ± SD and Z-score captions are centred, the others are not.
        EXPECT_EQ(l.CentredTexts.count("M \u00b1 SD"), c.Tables);
        EXPECT_EQ(l.CentredTexts.count("Z-score"), c.Tables);
        EXPECT_EQ(l.CentredTexts.count("Commentary"), 0);
        EXPECT_EQ(l.CentredTexts.count("Normative database"), 0);
    }
}

// A parameter without norms: its line, then the reason, and no table.
TEST(CaseDocument, NoRowsGiveTheReasonInsteadOfATable) {
    const TCaseReport report = CaseOf(45, "M", 175, 80, {{20, {}, 25}});
    ASSERT_EQ(report.Sections.size(), 2u);
    ASSERT_TRUE(report.Sections[1].Cells.empty());
    const TLayout l = ReadLayout(CaseWordDocumentBytes(report, test::TypicalOptions()));
    EXPECT_EQ(l.Grids.size(), 1);
    const qsizetype line = l.Paragraphs.indexOf("Mitral valve diameter (mm): 25");
    ASSERT_GE(line, 0);
    EXPECT_EQ(l.Paragraphs.value(line + 1),
              "No normative dataset applies to this age and body size.");
}

} // namespace
} // namespace normvals
