/*
 * Builds a Word document or template package in memory from report data. DocumentXml or
 * CaseDocumentXml writes the body through TWordXml; the other parts are fixed XML apart from the
 * title, creator and export time; Package zips them all in a set order. TableColumnTwips sizes the
 * grid: it fixes the database and commentary columns as shares of the page width and divides the
 * rest by text widths estimated from the Calibri metrics tables. Texts pass through XmlSafeText
 * before they reach the writer. BuildWordPackage and BuildCaseWordPackage take the export time
 * once, so the closing line and the core properties show the same moment.
 */
#include "previous/word_document.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "norms/parameters.h"
#include "present/columns.h"
#include "previous/report_header.h"
#include "report/zip_writer.h"

namespace normvals::previous {
namespace {

constexpr char WNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char RelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char TypesNs[] = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr char OfficeRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr char CoreRel[] =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr char CoreNs[] = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr char DcNs[] = "http://purl.org/dc/elements/1.1/";
constexpr char DcTermsNs[] = "http://purl.org/dc/terms/";
constexpr char XsiNs[] = "http://www.w3.org/2001/XMLSchema-instance";

// Advance widths of Calibri, the documents' font (and of Carlito, its metric
// twin), in thousandths of an em: printable ASCII from the blank on, then the
// few other characters the tables and notes use.
constexpr int CalibriAscii[2][95] = {
    {226, 326, 401, 498, 507, 715, 682, 221, 303, 303, 498, 498, 250, 306, 252, 386, 507, 507, 507,
     507, 507, 507, 507, 507, 507, 507, 268, 268, 498, 498, 498, 463, 894, 579, 544, 533, 615, 488,
     459, 631, 623, 252, 319, 520, 420, 855, 646, 662, 517, 673, 543, 459, 487, 642, 567, 890, 519,
     487, 468, 307, 386, 307, 498, 498, 291, 479, 525, 423, 525, 498, 305, 471, 525, 229, 239, 455,
     229, 799, 525, 527, 525, 525, 349, 391, 335, 525, 452, 715, 433, 453, 395, 314, 460, 314, 498},
    {226, 326, 438, 498, 507, 729, 705, 233, 312, 312, 498, 498, 258, 306, 267, 430, 507, 507, 507,
     507, 507, 507, 507, 507, 507, 507, 276, 276, 498, 498, 498, 463, 898, 606, 561, 529, 630, 488,
     459, 637, 631, 267, 331, 547, 423, 874, 659, 676, 532, 686, 563, 473, 495, 653, 591, 906, 551,
     520, 478, 325, 430, 325, 498, 498, 300, 494, 537, 418, 537, 503, 316, 474, 537, 246, 255, 480,
     246, 813, 537, 538, 537, 537, 355, 399, 347, 537, 473, 745, 459, 474, 397, 344, 475, 344, 498},
};
// A character outside printable ASCII and its advance width, in thousandths of an em, in regular
// and in bold.
struct TOtherWidth {
    char16_t Char;
    int Regular;
    int Bold;
};
constexpr TOtherWidth CalibriOther[] = {
    {u'\u00b1', 498, 498}, // ±
    {u'\u00b2', 336, 338}, // ²
    {u'\u00d7', 498, 498}, // ×
    {u'\u2026', 690, 711}, // …
    {u'\u2014', 905, 905}, // —
};
// Any other character: as wide as the widest letters, so that a text is never
// taken for narrower than it is.
constexpr int CalibriUnknown = 900;

// The font size of the document's text, in points (w:sz is half-points).
constexpr int FontHalfPoints = 22;
// Cell margins left and right, twips.
constexpr int CellMarginTwips = 108;
// Room for the rounding of glyph positions, per cell: twips.
constexpr int CellSlackTwips = 60;

// Converts points to twips, 20 per point, rounded to the nearest twip: 122.4 points gives 2448.
int ToTwips(float Points) {
    return static_cast<int>(std::lround(static_cast<double>(Points) * 20));
}

// Wrapper over QXmlStreamWriter that puts the elements and attributes written through Start, Attr,
// Val, Empty and Width in the WordprocessingML namespace. The caller must declare the w prefix
// through W before the first Start, and must not write anything after Finish.
class TWordXml {
public:
    TWordXml() : W(&Bytes) {
        W.setAutoFormatting(false);
        // Writes a standalone declaration; with auto formatting off, no whitespace is added
        // between elements.
        W.writeStartDocument(QStringLiteral("1.0"), true);
    }
    QByteArray Finish() {
        W.writeEndDocument();
        // Moves the buffer out while the writer still targets it, so the object must not be
        // written to afterwards.
        return std::move(Bytes);
    }

    void Start(const char* Name) { W.writeStartElement(WNs, QLatin1String(Name)); }
    void End() { W.writeEndElement(); }
    // An attribute lands on the element last started or emptied, so each Attr must directly follow
    // its Start, Empty or Val, before any child element.
    void Attr(const char* Name, const QString& Value) {
        W.writeAttribute(WNs, QLatin1String(Name), Value);
    }
    void Attr(const char* Name, int Value) { Attr(Name, QString::number(Value)); }
    // <w:Name w:val="Value"/>
    void Val(const char* Name, const QString& Value) {
        W.writeEmptyElement(WNs, QLatin1String(Name));
        Attr("val", Value);
    }
    void Empty(const char* Name) { W.writeEmptyElement(WNs, QLatin1String(Name)); }
    // <w:Name w:w="Twips" w:type="dxa"/>
    void Width(const char* Name, int Twips) {
        W.writeEmptyElement(WNs, QLatin1String(Name));
        Attr("w", Twips);
        Attr("type", QStringLiteral("dxa"));
    }

    // One run holding Text; tabs become tab elements, any CR, LF or CR LF a
    // line break inside the paragraph.
    void Run(const QString& Text, bool Bold) {
        // An empty text writes no run at all, so an empty cell becomes a paragraph with no run.
        if (Text.isEmpty())
            return;
        Start("r");
        if (Bold) {
            Start("rPr");
            Empty("b");
            Empty("bCs");
            End();
        }
        // piece gathers the plain characters between tabs and breaks. flush writes them as one w:t
        // with xml:space preserve, so leading and trailing blanks survive.
        QString piece;
        auto flush = [&] {
            if (piece.isEmpty())
                return;
            Start("t");
            W.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            W.writeCharacters(piece);
            End();
            piece.clear();
        };
        for (qsizetype i = 0; i < Text.size(); ++i) {
            const QChar c = Text[i];
            if (c == u'\t') {
                flush();
                Empty("tab");
            } else if (c == u'\r' || c == u'\n') {
                flush();
                Empty("br");
                // CR LF yields one break, not two: "a\r\nb" gives t(a), br, t(b). A lone CR or a
                // lone LF each give one break.
                if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
                    ++i;
            } else {
                piece += c;
            }
        }
        flush();
        End();
    }

    // Text split at CR LF into paragraphs.
    void Paragraphs(const QString& Text, bool Bold, bool DropTrailingEmpty) {
        // Only CR LF splits paragraphs; a lone CR or LF left in a line becomes a break inside Run.
        // XmlSafeText runs first and keeps CR and LF.
        QStringList lines = XmlSafeText(Text).split(QString::fromUtf16(HeaderLineBreak));
        // "A\r\nB\r\n" splits into A, B and an empty string; dropping the empty one avoids a blank
        // paragraph before the table. A text that is empty as a whole still gives one empty
        // paragraph, since the list size must exceed 1 for the drop.
        if (DropTrailingEmpty && lines.size() > 1 && lines.back().isEmpty())
            lines.pop_back();
        for (const QString& line : lines) {
            Start("p");
            Run(line, Bold);
            End();
        }
    }

    // Public so the builders can declare namespaces before the root element is started.
    QXmlStreamWriter W;

private:
    QByteArray Bytes;
};

// An empty Program falls back to the application's name and version. The result is trimmed, so a
// missing version leaves no trailing blank.
QString ProgramOf(const QString& Program) {
    if (!Program.isEmpty())
        return Program;
    return (QCoreApplication::applicationName() + QLatin1Char(' ') +
            QCoreApplication::applicationVersion())
        .trimmed();
}

// An invalid time means now. It is called once per package, so the body and the core properties
// share one value.
QDateTime ExportTimeOf(const QDateTime& Exported) {
    return Exported.isValid() ? Exported : QDateTime::currentDateTime();
}

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The result table: the caption row in bold, repeated on every page the table
// runs onto, then one row per result row.
void WriteResultTable(TWordXml& x, const QStringList& Captions, const QList<QStringList>& Cells,
                      TPageSize Page) {
    // The column count comes from the captions. Rows shorter than that get empty cells through
    // value(c), and extra texts in longer rows are not written.
    const int columns = static_cast<int>(Captions.size());
    const std::vector<int> widths = TableColumnTwips(Page, Captions, Cells);
    int total = 0;
    for (int w : widths)
        total += w;

    x.Start("tbl");
    x.Start("tblPr");
    // The table width is the sum of the column widths, so it matches the grid below it.
    x.Width("tblW", total);
    x.Width("tblInd", 0);
    // A plain grid: single lines around and between all cells.
    x.Start("tblBorders");
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        x.Empty(side);
        x.Attr("val", QStringLiteral("single"));
        x.Attr("sz", 4);
        x.Attr("space", 0);
        x.Attr("color", QStringLiteral("auto"));
    }
    x.End();
    // Fixed layout keeps the widths from TableColumnTwips instead of fitting the columns to their
    // content.
    x.Start("tblLayout");
    x.Attr("type", QStringLiteral("fixed"));
    x.End();
    x.Start("tblCellMar");
    // These are the same 108 twips per side that TableColumnTwips reserves through
    // CellMarginTwips. Changing one without the other makes the estimated column widths wrong.
    x.Width("left", 108);
    x.Width("right", 108);
    x.End();
    x.End(); // tblPr

    x.Start("tblGrid");
    for (int w : widths) {
        x.Empty("gridCol");
        x.Attr("w", w);
    }
    x.End();

    auto row = [&](const QStringList& texts, bool bold) {
        x.Start("tr");
        // The caption row repeats at the top of every page the table runs onto.
        if (bold) {
            x.Start("trPr");
            x.Empty("tblHeader");
            x.End();
        }
        for (int c = 0; c < columns; ++c) {
            x.Start("tc");
            x.Start("tcPr");
            x.Width("tcW", widths[static_cast<std::size_t>(c)]);
            x.End();
            // The cell text goes through Paragraphs, so a CR LF inside a cell makes separate
            // paragraphs. A trailing empty paragraph is not dropped, so each cell keeps at least
            // one paragraph, which a cell needs even when its text is empty.
            x.Paragraphs(texts.value(c), bold, false);
            x.End();
        }
        x.End();
    };
    row(Captions, true);
    for (const QStringList& cells : Cells)
        row(cells, false);
    x.End(); // tbl
}

// One paragraph per row: its label in bold, then its basis.
void WriteNotes(TWordXml& x, const QList<TReportNoteData>& Notes) {
    // Each note sets 120 twips of spacing after it, overriding the default of 0. The label and ":
    // " go in a bold run, then the text in a regular run; an empty text writes only the label run.
    for (const TReportNoteData& n : Notes) {
        x.Start("p");
        x.Start("pPr");
        x.Empty("spacing");
        x.Attr("after", 120);
        x.End();
        x.Run(XmlSafeText(n.Label + QStringLiteral(": ")), true);
        x.Run(XmlSafeText(n.Text), false);
        x.End();
    }
}

void WriteClosingLine(TWordXml& x, const QString& Program, const QDateTime& Exported) {
    x.Start("p");
    x.Run(XmlSafeText(ClosingLine(Program, Exported)), false);
    x.End();
}

// Written as the last child of body, after all content. The margins use the same constants through
// which TableColumnTwips computes the room between the side margins.
void WriteSectionProperties(TWordXml& x, TPageSize Page) {
    x.Start("sectPr");
    x.Empty("pgSz");
    x.Attr("w", Page.WidthTwips);
    x.Attr("h", Page.HeightTwips);
    x.Empty("pgMar");
    x.Attr("top", TopBottomMarginTwips);
    x.Attr("right", SideMarginTwips);
    x.Attr("bottom", TopBottomMarginTwips);
    x.Attr("left", SideMarginTwips);
    x.Attr("header", 720);
    x.Attr("footer", 720);
    x.Attr("gutter", 0);
    x.End(); // sectPr
}

QByteArray DocumentXml(const TReportData& Data, TPageSize Page, const QDateTime& Exported) {
    TWordXml x;
    // The namespace is declared before Start("document"), so the w prefix is declared on the root
    // element.
    x.W.writeNamespace(WNs, QStringLiteral("w"));
    x.Start("document");
    x.Start("body");

    // The table follows the header's last line directly, also when the header
    // ends with a line break.
    x.Paragraphs(ReportHeaderText(Data), false, true);

    // With no captions, neither the table nor its trailing empty paragraph is written, and the
    // notes follow the header directly.
    if (!Data.Captions.isEmpty()) {
        WriteResultTable(x, Data.Captions, Data.Cells, Page);
        // A paragraph after the table, also where nothing else follows: a
        // document ends with a paragraph.
        x.Empty("p");
    }
    WriteNotes(x, Data.Notes);
    WriteClosingLine(x, ProgramOf(Data.Program), Exported);

    WriteSectionProperties(x, Page);
    x.End(); // body
    x.End(); // document
    return x.Finish();
}

// The case document: the patient's lines once, then per measured parameter its
// line and its table as DocumentXml writes them, an empty line before each
// further parameter; then the notes of every parameter under its name, and the
// closing line once.
QByteArray CaseDocumentXml(const TCaseReportData& Data, TPageSize Page, const QDateTime& Exported) {
    TWordXml x;
    x.W.writeNamespace(WNs, QStringLiteral("w"));
    x.Start("document");
    x.Start("body");

    // Ends with the empty line before the first parameter.
    x.Paragraphs(ReportPatientText(Data.Patient), false, true);
    // The empty paragraph goes between sections only, not before the first, because the patient
    // lines already end with an empty line.
    bool first = true;
    for (const TCaseSectionData& s : Data.Sections) {
        if (!first)
            x.Empty("p");
        first = false;
        x.Paragraphs(s.Line, false, true);
        WriteResultTable(x, s.Table.Captions, s.Table.Cells, Page);
    }
    // A paragraph after the last table, also where nothing else follows: a
    // document ends with a paragraph.
    x.Empty("p");
    // A second pass writes the notes after all tables. Sections without notes get no heading; the
    // heading is the section table's Parameter, which CaseReportDataFrom sets per section.
    for (const TCaseSectionData& s : Data.Sections) {
        if (s.Table.Notes.isEmpty())
            continue;
        x.Start("p");
        x.Start("pPr");
        x.Empty("spacing");
        x.Attr("after", 120);
        x.End();
        x.Run(XmlSafeText(s.Table.Parameter), true);
        x.End();
        WriteNotes(x, s.Table.Notes);
    }
    WriteClosingLine(x, ProgramOf(Data.Program), Exported);

    WriteSectionProperties(x, Page);
    x.End(); // body
    x.End(); // document
    return x.Finish();
}

// docProps/core.xml: the title and the program as creator.
QByteArray CorePropertiesXml(const QString& Title, const QString& Program,
                             const QDateTime& Exported) {
    // Both created and modified get the same export time.
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeNamespace(CoreNs, QStringLiteral("cp"));
    w.writeNamespace(DcNs, QStringLiteral("dc"));
    w.writeNamespace(DcTermsNs, QStringLiteral("dcterms"));
    w.writeNamespace(XsiNs, QStringLiteral("xsi"));
    w.writeStartElement(CoreNs, QStringLiteral("coreProperties"));
    w.writeTextElement(DcNs, QStringLiteral("title"), XmlSafeText(Title));
    w.writeTextElement(DcNs, QStringLiteral("creator"), XmlSafeText(Program));
    for (const char* name : {"created", "modified"}) {
        w.writeStartElement(DcTermsNs, QLatin1String(name));
        w.writeAttribute(XsiNs, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
        // The time is converted to UTC first, so the literal Z at the end holds.
        w.writeCharacters(Exported.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

QByteArray StylesXml() {
    TWordXml x;
    x.W.writeNamespace(WNs, QStringLiteral("w"));
    x.Start("styles");
    x.Start("docDefaults");
    x.Start("rPrDefault");
    x.Start("rPr");
    x.Empty("rFonts");
    for (const char* a : {"ascii", "hAnsi", "eastAsia", "cs"})
        x.Attr(a, QStringLiteral("Calibri"));
    x.Val("sz", QStringLiteral("22"));
    x.Val("szCs", QStringLiteral("22"));
    x.End();
    x.End();
    x.Start("pPrDefault");
    x.Start("pPr");
    x.Empty("spacing");
    x.Attr("after", 0);
    x.Attr("line", 240);
    x.Attr("lineRule", QStringLiteral("auto"));
    x.End();
    x.End();
    x.End(); // docDefaults

    x.Start("style");
    x.Attr("type", QStringLiteral("paragraph"));
    x.Attr("default", 1);
    x.Attr("styleId", QStringLiteral("Normal"));
    x.Val("name", QStringLiteral("Normal"));
    x.Empty("qFormat");
    x.End();

    x.Start("style");
    x.Attr("type", QStringLiteral("table"));
    x.Attr("default", 1);
    x.Attr("styleId", QStringLiteral("TableNormal"));
    x.Val("name", QStringLiteral("Normal Table"));
    x.Start("tblPr");
    x.Width("tblInd", 0);
    x.Start("tblCellMar");
    x.Width("top", 0);
    x.Width("left", 108);
    x.Width("bottom", 0);
    x.Width("right", 108);
    x.End();
    x.End();
    x.End();

    x.End(); // styles
    return x.Finish();
}

QByteArray SettingsXml() {
    TWordXml x;
    x.W.writeNamespace(WNs, QStringLiteral("w"));
    x.Start("settings");
    // Current table layout: a table with no indent starts at the margin.
    x.Start("compat");
    x.Empty("compatSetting");
    x.Attr("name", QStringLiteral("compatibilityMode"));
    x.Attr("uri", QStringLiteral("http://schemas.microsoft.com/office/word"));
    x.Attr("val", 15);
    x.End();
    x.End();
    return x.Finish();
}

QByteArray ContentTypesXml(TWordPackage Kind) {
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeDefaultNamespace(TypesNs);
    w.writeStartElement(TypesNs, QStringLiteral("Types"));
    auto def = [&](const char* ext, const char* type) {
        w.writeEmptyElement(TypesNs, QStringLiteral("Default"));
        w.writeAttribute(QStringLiteral("Extension"), QLatin1String(ext));
        w.writeAttribute(QStringLiteral("ContentType"), QLatin1String(type));
    };
    auto over = [&](const char* part, const char* type) {
        w.writeEmptyElement(TypesNs, QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), QLatin1String(part));
        w.writeAttribute(QStringLiteral("ContentType"), QLatin1String(type));
    };
    def("rels", "application/vnd.openxmlformats-package.relationships+xml");
    def("xml", "application/xml");
    over("/word/document.xml",
         Kind == TWordPackage::Template ? TemplateMainContentType : DocumentMainContentType);
    over("/word/styles.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
    over("/word/settings.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
    over("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

// Relationships of a part: (type, target); a type without a scheme is one of
// the office document's.
QByteArray RelationshipsXml(std::initializer_list<std::pair<const char*, const char*>> Rels) {
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeDefaultNamespace(RelNs);
    w.writeStartElement(RelNs, QStringLiteral("Relationships"));
    // Ids are rId1, rId2 and so on, in the order given. "styles" becomes OfficeRel followed by
    // "styles", while CoreRel starts with http and is kept whole.
    int id = 1;
    for (const auto& [type, target] : Rels) {
        w.writeEmptyElement(RelNs, QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id++));
        const QString t = QLatin1String(type);
        w.writeAttribute(QStringLiteral("Type"),
                         t.startsWith(QLatin1String("http")) ? t : QLatin1String(OfficeRel) + t);
        w.writeAttribute(QStringLiteral("Target"), QLatin1String(target));
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

// Zips the parts, in order, into an archive held in memory.
QByteArray ZipParts(const std::vector<std::pair<const char*, QByteArray>>& Parts, QString& Error) {
    std::vector<TZipEntry> entries;
    entries.reserve(Parts.size());
    for (const auto& [name, bytes] : Parts)
        entries.push_back({name, {bytes.constData(), static_cast<std::size_t>(bytes.size())}});
    std::string archive, error;
    // On failure the result is an empty array, with BuildZip's message in Error.
    if (!BuildZip(entries, archive, error)) {
        Error = QString::fromStdString(error);
        return {};
    }
    return QByteArray(archive.data(), static_cast<qsizetype>(archive.size()));
}

} // namespace

TPageSize PageSizeForLocale(const QLocale& Locale) {
    // The US imperial measurement system gets Letter; every other locale gets A4.
    return Locale.measurementSystem() == QLocale::ImperialUSSystem ? PageLetter : PageA4;
}

float FirstColumnPoints(float PageWidth) {
    // A 600-point page gives 120 points here, and 180 points for the commentary column at 0.3.
    return static_cast<float>(static_cast<long double>(PageWidth) * 0.2L);
}

float CommentaryColumnPoints(float PageWidth) {
    return static_cast<float>(static_cast<long double>(PageWidth) * 0.3L);
}

double TextPoints(const QString& Text, bool Bold) {
    long long thousandths = 0;
    long long widest = 0;
    // Sums widths per line in thousandths of an em and keeps the widest line. Example: a line
    // summing to 2000 at 11 points is 2000 × 22 / 2 / 1000 = 22 points.
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n') {
            widest = std::max(widest, thousandths);
            thousandths = 0;
            continue;
        }
        int w = CalibriUnknown;
        // Printable ASCII indexes row 0 or row 1 at u − 32. Other characters are looked up in
        // CalibriOther, and anything not listed keeps CalibriUnknown.
        if (u >= 32 && u < 127) {
            w = CalibriAscii[Bold ? 1 : 0][u - 32];
        } else {
            for (const TOtherWidth& o : CalibriOther)
                if (o.Char == u)
                    w = Bold ? o.Bold : o.Regular;
        }
        thousandths += w;
    }
    widest = std::max(widest, thousandths);
    return static_cast<double>(widest) * FontHalfPoints / 2 / 1000;
}

QString DocumentTitle(const TReportData& Data) {
    // An empty parameter gives the plain title, with no trailing colon.
    return Data.Parameter.isEmpty() ? QStringLiteral("Normal values")
                                    : QStringLiteral("Normal values: ") + Data.Parameter;
}

QString ClosingLine(const QString& Program, const QDateTime& Exported) {
    // The date and time are formatted as the QDateTime holds them, not converted to UTC as in the
    // core properties.
    return QStringLiteral("Exported by ") + Program + QStringLiteral(" on ") +
           Exported.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" at ") +
           Exported.toString(QStringLiteral("HH:mm")) + QLatin1Char('.');
}

std::vector<int> TableColumnTwips(TPageSize Page, const QStringList& Captions,
                                  const QList<QStringList>& Cells) {
    const int Count = static_cast<int>(Captions.size());
    if (Count <= 0)
        return {};
    // The page width in points, from which the fixed columns take their shares.
    const float pageWidth = static_cast<float>(Page.WidthTwips) / 20.0f;
    std::vector<int> widths(static_cast<std::size_t>(Count), 0);
    std::vector<bool> fixed(static_cast<std::size_t>(Count), false);
    // The room between the side margins, from which the fixed columns are taken out first.
    int rest = Page.WidthTwips - 2 * SideMarginTwips;
    // Fixes the role's column at Points if the role's position lies within Count, and takes its
    // width out of rest; otherwise the role is ignored.
    auto set = [&](TColumnRole Role, float Points) {
        const int c = ColumnPosition(Role);
        if (c >= Count)
            return;
        widths[static_cast<std::size_t>(c)] = ToTwips(Points);
        fixed[static_cast<std::size_t>(c)] = true;
        rest -= widths[static_cast<std::size_t>(c)];
    };
    set(TColumnRole::Database, FirstColumnPoints(pageWidth));
    set(TColumnRole::Commentary, CommentaryColumnPoints(pageWidth));
    // Clamped to zero, so fixed columns wider than the room leave the other columns at zero width
    // rather than a negative width.
    rest = std::max(rest, 0);
    // What each other column needs to hold its caption (bold) and its cells on
    // one line.
    std::vector<long long> need(static_cast<std::size_t>(Count), 0);
    long long total = 0;
    for (int c = 0; c < Count; ++c) {
        if (fixed[static_cast<std::size_t>(c)])
            continue;
        double points = TextPoints(Captions[c], true);
        for (const QStringList& row : Cells)
            points = std::max(points, TextPoints(row.value(c), false));
        // The widest text in twips, plus both cell margins and the slack. Example: 50 points gives
        // 1000 + 216 + 60 = 1276 twips.
        const long long n = std::llround(points * 20) + 2 * CellMarginTwips + CellSlackTwips;
        need[static_cast<std::size_t>(c)] = n;
        total += n;
    }
    // total is zero only when every column is fixed, since each need is at least 276 twips.
    if (total == 0)
        return widths;
    // The rest in proportion to the needs: each gets at least its need when
    // the room suffices; whole twips, the remainder to the first columns.
    int given = 0;
    for (int c = 0; c < Count; ++c)
        if (!fixed[static_cast<std::size_t>(c)]) {
            widths[static_cast<std::size_t>(c)] =
                static_cast<int>(need[static_cast<std::size_t>(c)] * rest / total);
            given += widths[static_cast<std::size_t>(c)];
        }
    // Flooring loses less than one twip per column, so one pass adding a twip to each free column
    // from the left closes the gap. Example: rest 2001 and needs 1000 and 1000 give 1000 each,
    // then the first column gets 1001.
    for (int c = 0; c < Count && given < rest; ++c)
        if (!fixed[static_cast<std::size_t>(c)]) {
            ++widths[static_cast<std::size_t>(c)];
            ++given;
        }
    return widths;
}

// Drops what XML 1.0 cannot carry: unpaired surrogates, controls below 0x20 other than tab, LF and
// CR, and U+FFFE and U+FFFF. A valid surrogate pair is kept as its two units.
QString XmlSafeText(const QString& Text) {
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
                out += c;
                out += Text[++i];
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

namespace {

// The package of a main document whose properties carry Title and Program.
QByteArray Package(const QByteArray& Document, const QString& Title, const QString& Program,
                   const QDateTime& Exported, TWordPackage Kind, QString* Error) {
    // The parts are zipped in this order, with the content types first. _rels/.rels points at the
    // document and the core properties; the document's own relationships point at styles and
    // settings, relative to word/.
    const std::vector<std::pair<const char*, QByteArray>> parts = {
        {"[Content_Types].xml", ContentTypesXml(Kind)},
        {"_rels/.rels", RelationshipsXml({{"officeDocument", "word/document.xml"},
                                          {CoreRel, "docProps/core.xml"}})},
        {"docProps/core.xml", CorePropertiesXml(Title, Program, Exported)},
        {"word/document.xml", Document},
        {"word/_rels/document.xml.rels",
         RelationshipsXml({{"styles", "styles.xml"}, {"settings", "settings.xml"}})},
        {"word/styles.xml", StylesXml()},
        {"word/settings.xml", SettingsXml()},
    };
    QString error;
    QByteArray bytes = ZipParts(parts, error);
    // An empty result means failure. Error is set only when the pointer is non-null, with a
    // generic message if BuildZip gave none.
    if (bytes.isEmpty() && Error)
        *Error = error.isEmpty() ? QStringLiteral("the archive could not be built") : error;
    return bytes;
}

} // namespace

QByteArray BuildWordPackage(const TReportData& Data, TWordPackage Kind, TPageSize Page,
                            QString* Error) {
    // The export time is taken once and used for both the closing line and the core properties.
    const QDateTime exported = ExportTimeOf(Data.Exported);
    return Package(DocumentXml(Data, Page, exported), DocumentTitle(Data), ProgramOf(Data.Program),
                   exported, Kind, Error);
}

TCaseReportData CaseReportDataFrom(const TCaseReport& Report) {
    TCaseReportData d;
    // The patient part is a report with fields only. Its captions are still filled from Columns,
    // but it has no cells or notes; only the patient lines are taken from it.
    d.Patient = ReportDataFrom(TReport{Report.Fields, {}, {}});
    for (const TCaseSection& s : Report.Sections) {
        TReport single{Report.Fields, s.Cells, s.Notes};
        // Each section keeps the case's fields, but its Parameter becomes the section parameter's
        // text, which heads that section's notes. ParamIndex must be an index into Parameters.
        single.Fields.Parameter = Parameters[static_cast<std::size_t>(s.ParamIndex)].Text;
        d.Sections << TCaseSectionData{FromUtf8(s.Line), ReportDataFrom(single)};
    }
    return d;
}

QByteArray BuildCaseWordPackage(const TCaseReportData& Data, TWordPackage Kind, TPageSize Page,
                                QString* Error) {
    const QDateTime exported = ExportTimeOf(Data.Exported);
    // The case package always gets the fixed title CaseDocumentTitle, whatever its sections are.
    return Package(CaseDocumentXml(Data, Page, exported), CaseDocumentTitle,
                   ProgramOf(Data.Program), exported, Kind, Error);
}

} // namespace normvals::previous
