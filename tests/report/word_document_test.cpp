#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <vector>

#include "docx_reader.h"
#include "report/word_document.h"
#include "report/xml_writer.h"
#include "report_test_data.h"

namespace normvals {
namespace {

using test::GridCaptionTexts;
using test::TDocx;
using test::TypicalReport;

TDocx Read(const TReport& d, TWordPackage Kind = TWordPackage::Document, TPageSize Page = PageA4) {
    std::string error;
    const std::string bytes = WordDocumentBytes(d, test::TypicalOptions(Kind, Page), &error);
    EXPECT_FALSE(bytes.empty()) << error;
    TDocx doc;
    QString readError;
    EXPECT_TRUE(test::ReadDocx(test::Bytes(bytes), doc, readError)) << readError.toStdString();
    return doc;
}

QStringList CellTexts(const QList<test::TDocxCell>& Row) {
    QStringList out;
    for (const auto& c : Row)
        out << c.Text;
    return out;
}

struct PackageCase {
    const char* Name;
    TWordPackage Kind;
    const char* MainType;
};

void PrintTo(const PackageCase& Case, std::ostream* Os) {
    *Os << Case.Name;
}

class WordPackage : public testing::TestWithParam<PackageCase> {};

// Every part the content types and relationships name is in the archive, and
// only the main part's content type tells a template from a document.
TEST_P(WordPackage, PartsAndContentTypes) {
    const TDocx d = Read(TypicalReport(), GetParam().Kind);
    EXPECT_EQ(d.Parts.keys(),
              QStringList({"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                           "word/_rels/document.xml.rels", "word/document.xml", "word/footer1.xml",
                           "word/header1.xml", "word/settings.xml", "word/styles.xml"}));
    EXPECT_EQ(d.CorePart, "docProps/core.xml");
    EXPECT_EQ(d.OverrideTypes.value("/docProps/core.xml"),
              "application/vnd.openxmlformats-package.core-properties+xml");
    EXPECT_EQ(d.MainPart, "word/document.xml");
    EXPECT_EQ(d.OverrideTypes.value("/word/document.xml"), GetParam().MainType);
    EXPECT_EQ(d.DefaultTypes.value("rels"),
              "application/vnd.openxmlformats-package.relationships+xml");
    for (auto it = d.OverrideTypes.cbegin(); it != d.OverrideTypes.cend(); ++it)
        EXPECT_TRUE(d.Parts.contains(it.key().mid(1))) << it.key().toStdString();
    EXPECT_EQ(d.DocumentRelTargets, QStringList({"word/styles.xml", "word/settings.xml",
                                                 "word/footer1.xml", "word/header1.xml"}));
    for (const QString& target : d.DocumentRelTargets)
        EXPECT_TRUE(d.Parts.contains(target)) << target.toStdString();
    // The parts are UTF-8 XML.
    EXPECT_TRUE(d.Parts["word/document.xml"].startsWith(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WordPackage,
    testing::Values(PackageCase{"Document", TWordPackage::Document, DocumentMainContentType},
                    PackageCase{"Template", TWordPackage::Template, TemplateMainContentType}),
    [](const auto& Case) { return std::string(Case.param.Name); });

TEST(WordDocument, TypicalPatientOnA4) {
    const TDocx d = Read(TypicalReport());
    // The header's lines are paragraphs; the table follows the last line.
    EXPECT_EQ(
        d.ParagraphsBefore,
        QStringList({"Normal values: Aortic valve diameter (mm)",
                     "Patients age: 45 years   Gender: M", "Height: 175 cm;  Body mass: 80 kg",
                     "Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)",
                     "Preparation: fresh (not fixed)", "", "Aortic valve diameter (mm): 20"}));
    EXPECT_EQ(d.Tables, 1);
    // An empty paragraph after the table, the note on the row with its label
    // in bold, the key under its bold heading, and the closing line with the
    // time's offset from UTC.
    const std::vector<std::string> legend = ReportLegend();
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(d.ParagraphsAfter,
              QStringList({"", "S.B.Capps et al., 2000: Percentile 6.31.", "", "Key",
                           QString::fromStdString(legend[0]), QString::fromStdString(legend[1]), "",
                           "Exported by normvals 1.0.0 on 2024-05-06 at 14:30 (UTC+00:00)."}));
    EXPECT_EQ(d.BoldRunsAfter, QList<int>({0, 1, 0, 1, 0, 0, 0, 0}));
    // The properties: a title and the program as creator; the time in UTC.
    EXPECT_EQ(d.Title, "Normal values: Aortic valve diameter (mm)");
    EXPECT_EQ(d.Creator, "normvals 1.0.0");
    EXPECT_EQ(d.Created, QDateTime(QDate(2024, 5, 6), QTime(14, 30)).toUTC().toString(Qt::ISODate));
    // Only the caption row repeats on every page.
    EXPECT_EQ(d.RowRepeats, QList<bool>({true, false}));

    EXPECT_EQ(d.PageWidth, 11906);
    EXPECT_EQ(d.PageHeight, 16838);
    EXPECT_EQ(d.MarginLeft, 1000); // 50 pt
    EXPECT_EQ(d.MarginRight, 1000);

    // 119.06 pt and 178.59 pt to the nearest twip; the middle columns share
    // the rest of the 495.3 pt text width (3953 twips) in proportion to what
    // they need in 11-point Calibri, each with 2 x 108 twips of margins and
    // 60 of slack: "22.60 ± 1.70" 5003/1000 em = 55.033 pt = 1101 twips, so
    // 1377; bold "Z-score" 2997/1000 em = 659 twips, so 935; bold "% of norm"
    // 4278/1000 em = 941 twips, so 1217; together 3529. 3953 x 1377 / 3529 =
    // 1542.5, x 935 / 3529 = 1047.3, x 1217 / 3529 = 1363.2; the twip left over
    // goes to the first of them.
    EXPECT_EQ(d.GridTwips, QList<int>({2381, 1543, 1047, 1363, 3572}));
    EXPECT_EQ(std::accumulate(d.GridTwips.begin(), d.GridTwips.end(), 0), 11906 - 2000);
    EXPECT_EQ(d.TableWidthTwips, 9906);
    EXPECT_EQ(d.TableIndentTwips, 0);
    EXPECT_EQ(d.Layout, "fixed");
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        EXPECT_EQ(d.BorderValues.value(side), "single") << side;

    ASSERT_EQ(d.Rows.size(), 2);
    EXPECT_EQ(CellTexts(d.Rows[0]), GridCaptionTexts());
    EXPECT_EQ(CellTexts(d.Rows[1]), test::Texts(TypicalReport().Cells[0]));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < ColumnCount; ++c) {
            const test::TDocxCell& cell = d.Rows[r][c];
            EXPECT_EQ(cell.WidthTwips, d.GridTwips[c]) << r << "," << c;
            if (r == 0) {
                EXPECT_EQ(cell.Runs, 1) << c;
                EXPECT_EQ(cell.BoldRuns, 1) << c;
            } else {
                EXPECT_EQ(cell.BoldRuns, 0) << c;
            }
        }
    // The empty commentary stays empty: one paragraph without text.
    const int commentary = ColumnPosition(TColumnRole::Commentary);
    EXPECT_EQ(d.Rows[1][commentary].Runs, 0);
    EXPECT_EQ(d.Rows[1][commentary].Paragraphs, 1);
}

TEST(WordDocument, ColumnWidthsInSinglePrecision) {
    EXPECT_EQ(FirstColumnPoints(595.3f), 119.06f);
    EXPECT_EQ(CommentaryColumnPoints(595.3f), 178.59f);
    EXPECT_EQ(FirstColumnPoints(612.0f), 122.4f);
    EXPECT_EQ(CommentaryColumnPoints(612.0f), 183.6f);
}

TEST(WordDocument, LetterPageWhereTheLocaleMeasuresInUsUnits) {
    EXPECT_EQ(PageSizeFor(true).WidthTwips, PageLetter.WidthTwips);
    EXPECT_EQ(PageSizeFor(false).WidthTwips, PageA4.WidthTwips);

    const TDocx d = Read(TypicalReport(), TWordPackage::Document, PageLetter);
    EXPECT_EQ(d.PageWidth, 12240);
    EXPECT_EQ(d.PageHeight, 15840);
    EXPECT_EQ(d.MarginLeft, 1000);
    EXPECT_EQ(d.MarginRight, 1000);
    // The rest is 12240 - 2000 - 2448 - 3672 = 4120 twips: 4120 x 1377 / 3529
    // = 1607.6, x 935 / 3529 = 1091.6, x 1217 / 3529 = 1420.8, and the two
    // twips left over to the first two.
    EXPECT_EQ(d.GridTwips, QList<int>({2448, 1608, 1092, 1420, 3672}));
    EXPECT_EQ(std::accumulate(d.GridTwips.begin(), d.GridTwips.end(), 0), 12240 - 2000);
}

TEST(WordDocument, RowsInGridOrderAndEmptyCellsStayEmpty) {
    TReport r = TypicalReport();
    r.Fields.Fixed = true;
    r.Fields.Value.clear();
    r.Cells = {{"W.G.Zeek et al., 1985", "20.10 \u00b1 1.10", "", "", "fixed"},
               {"Second", "22.00", "", "", ""},
               {"Third", "1.00 \u00b1 2.00", "-0.50", "", "last"}};
    const TDocx d = Read(r);
    // A fixed preparation's header ends with a line break; the table follows it.
    EXPECT_EQ(d.ParagraphsBefore.back(),
              "Aortic valve diameter (mm): not measured  (fixed preparation)");
    EXPECT_EQ(d.ParagraphsBefore.size(), 7);
    ASSERT_EQ(d.Rows.size(), 4);
    EXPECT_EQ(CellTexts(d.Rows[0]), GridCaptionTexts());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CellTexts(d.Rows[i + 1]), test::Texts(r.Cells[static_cast<std::size_t>(i)])) << i;
        for (int c = 0; c < ColumnCount; ++c)
            EXPECT_EQ(d.Rows[i + 1][c].Runs,
                      r.Cells[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)].empty() ? 0
                                                                                                : 1)
                << i << "," << c;
    }
}

TEST(WordDocument, NoRowsGivesTheCaptionRowOnly) {
    TReport r = TypicalReport();
    r.Cells.clear();
    const TDocx d = Read(r);
    ASSERT_EQ(d.Rows.size(), 1);
    EXPECT_EQ(CellTexts(d.Rows[0]), GridCaptionTexts());
}

// Markup characters arrive unchanged, characters XML 1.0 forbids are left out,
// tabs and line breaks inside a field become the document's own.
TEST(WordDocument, TextsArriveUnchangedExceptForbiddenCharacters) {
    TReport r = TypicalReport();
    r.Fields.Value = "<&>\"' \x01x\x1b\xef\xbf\xbf";
    r.Parameter = "\u041c\u0430\u0441\u0441\u0430 \U0001F600 \u00e9";
    r.Fields.Weight = "8\t0";
    r.Fields.Months = "a\nb";
    // A lone surrogate encoded as UTF-8 (not valid UTF-8) shows as U+FFFD.
    const std::string loneHigh = "\xed\xa0\x80";
    r.Cells = {{"a<b>&c", "\"q\" 'a'" + loneHigh, std::string(1, '\0') + "\x07", "x\r\ny", "  "}};
    const TDocx d = Read(r);
    ASSERT_EQ(d.ParagraphsBefore.size(), 7);
    EXPECT_EQ(d.ParagraphsBefore[1], "Patients age: 45 years a\nb months   Gender: M");
    EXPECT_EQ(d.ParagraphsBefore[2], "Height: 175 cm;  Body mass: 8\t0 kg");
    EXPECT_EQ(d.ParagraphsBefore[6],
              QString::fromUtf16(u"\u041c\u0430\u0441\u0441\u0430 \U0001F600 \u00e9: <&>\"' x"));
    ASSERT_EQ(d.Rows.size(), 2);
    EXPECT_EQ(CellTexts(d.Rows[1]),
              QStringList({"a<b>&c", QString::fromUtf16(u"\"q\" 'a'\ufffd\ufffd\ufffd"), "",
                           "x\r\ny", "  "}));
    EXPECT_EQ(d.Rows[1][2].Runs, 0);
    EXPECT_EQ(d.Rows[1][3].Paragraphs, 2);
}

struct SafeCase {
    const char16_t* In;
    const char16_t* Out;
};

TEST(WordDocument, XmlSafeText) {
    const SafeCase cases[] = {
        {u"plain", u"plain"},
        {u"\u0001\u0008\u000b\u000c\u001f", u""},
        {u"a\tb\nc\rd", u"a\tb\nc\rd"},
        {u"\u007f\u0085\u00a0", u"\u007f\u0085\u00a0"}, // allowed, if discouraged
        {u"\ufffd\ufffe\uffff", u"\ufffd"},
        {u"\U0001F600", u"\U0001F600"},
    };
    for (const SafeCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.In).toStdString());
        EXPECT_EQ(XmlSafeText(QString::fromUtf16(c.In).toStdString()),
                  QString::fromUtf16(c.Out).toStdString());
    }
    // Unpaired surrogates, at either end and in the middle: each byte U+FFFD,
    // as any other byte that is not UTF-8.
    EXPECT_EQ(XmlSafeText("\xed\xb0\x80"
                          "a"
                          "\xed\xa0\x80"
                          "b"
                          "\xed\xa0\xbd"),
              "\ufffd\ufffd\ufffda\ufffd\ufffd\ufffdb\ufffd\ufffd\ufffd");
    // Bytes that are not UTF-8: each becomes U+FFFD; an overlong form too.
    EXPECT_EQ(XmlSafeText("a\xff"
                          "b\xc3"),
              "a\ufffd"
              "b\ufffd");
    EXPECT_EQ(XmlSafeText("\xc0\xaf"), "\ufffd\ufffd");
}

} // namespace
} // namespace normvals

namespace normvals {
namespace {

// Widths in 11-point Calibri, from its advance widths in thousandths of an em.
TEST(WordDocument, TextWidthsInCalibri) {
    struct Case {
        const char* text;
        bool bold;
        double points;
    };
    const Case cases[] = {
        // 2 + 2 + 6 + 0 + 1 + 7 + 0 (7 x 507), 2 points (2 x 252), 2 blanks
        // (2 x 226) and ± (498): 5003.
        {"22.60 \u00b1 1.70", false, 5003 * 0.011},
        // 9 digits, 2 points, 2 blanks and ±: 6017.
        {"375.00 \u00b1 17.00", false, 6017 * 0.011},
        // Bold M 874, blank 226, ± 498, blank 226, S 473, D 630.
        {"M \u00b1 SD", true, 2927 * 0.011},
        {"% of norm", true, 4278 * 0.011},
        {"% of norm", false, (715 + 226 + 527 + 305 + 226 + 525 + 527 + 349 + 799) * 0.011},
        // The widest line counts.
        {"ab\r\nabc", false, (479 + 525 + 423) * 0.011},
        // A character without a known width is taken wide.
        {"\u0416", false, 900 * 0.011},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(TextPoints(c.text, c.bold), c.points, 1e-9);
    }
}

TEST(WordDocument, MiddleColumnsShareTheRestByWhatTheyNeed) {
    const QStringList captions = test::GridCaptionTexts();
    struct Case {
        const char* name;
        TPageSize page;
        std::vector<TReportRow> cells;
        bool fits; // every middle column gets at least what it needs
    };
    const Case cases[] = {
        {"heart mass on A4", PageA4, {{"x", "375.00 \u00b1 17.00", "-12.34", "104.17", "y"}}, true},
        {"no rows", PageA4, {}, true},
        {"wide texts on a narrow page",
         {6000, 8000},
         {{"x", "123456.00 \u00b1 123456.00", "-123456.00", "123456.00", "y"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> w = TableColumnTwips(c.page, c.cells);
        ASSERT_EQ(w.size(), std::size_t(ColumnCount));
        // The table spans the text width.
        EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), c.page.WidthTwips - 2000);
        for (int col = 0; col < ColumnCount; ++col) {
            const TColumnRole role = ColumnRoleAt(col);
            if (role == TColumnRole::Database || role == TColumnRole::Commentary)
                continue; // a share of the page
            double need = TextPoints(captions[col].toStdString(), true);
            for (const TReportRow& row : c.cells)
                need = std::max(need, TextPoints(row[static_cast<std::size_t>(col)], false));
            const double needTwips = need * 20 + 2 * 108;
            if (c.fits) {
                EXPECT_GE(w[static_cast<std::size_t>(col)], needTwips) << col;
            } else {
                EXPECT_LT(w[static_cast<std::size_t>(col)], needTwips) << col;
                EXPECT_GT(w[static_cast<std::size_t>(col)], 0) << col;
            }
        }
    }
}

} // namespace
} // namespace normvals
