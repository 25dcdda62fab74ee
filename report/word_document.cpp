#include "report/word_document.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "present/case.h"
#include "present/columns.h"
#include "report/report_header.h"
#include "report/zip_writer.h"

namespace normvals {
namespace {

constexpr char WNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char RelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char TypesNs[] = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr char OfficeRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

int ToTwips(float Points) {
    return static_cast<int>(std::lround(static_cast<double>(Points) * 20));
}

class TWordXml {
public:
    TWordXml() : W(&Bytes) {
        W.setAutoFormatting(false);
        W.writeStartDocument(QStringLiteral("1.0"), true);
    }
    QByteArray Finish() {
        W.writeEndDocument();
        return std::move(Bytes);
    }

    void Start(const char* Name) { W.writeStartElement(WNs, QLatin1String(Name)); }
    void End() { W.writeEndElement(); }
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
        if (Text.isEmpty())
            return;
        Start("r");
        if (Bold) {
            Start("rPr");
            Empty("b");
            Empty("bCs");
            End();
        }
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
        QStringList lines = XmlSafeText(Text).split(QString::fromUtf16(HeaderLineBreak));
        if (DropTrailingEmpty && lines.size() > 1 && lines.back().isEmpty())
            lines.pop_back();
        for (const QString& line : lines) {
            Start("p");
            Run(line, Bold);
            End();
        }
    }

    QXmlStreamWriter W;

private:
    QByteArray Bytes;
};

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The result table: a caption row in bold, then one row per result row.
void WriteResultTable(TWordXml& x, const QStringList& Captions, const QList<QStringList>& Cells,
                      TPageSize Page) {
    const int columns = static_cast<int>(Captions.size());
    const std::vector<int> widths = TableColumnTwips(Page, columns);
    int total = 0;
    for (int w : widths)
        total += w;

    x.Start("tbl");
    x.Start("tblPr");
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
    x.Start("tblLayout");
    x.Attr("type", QStringLiteral("fixed"));
    x.End();
    x.Start("tblCellMar");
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
        for (int c = 0; c < columns; ++c) {
            x.Start("tc");
            x.Start("tcPr");
            x.Width("tcW", widths[static_cast<std::size_t>(c)]);
            x.End();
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

QByteArray DocumentXml(const TReportData& Data, TPageSize Page) {
    TWordXml x;
    x.W.writeNamespace(WNs, QStringLiteral("w"));
    x.Start("document");
    x.Start("body");

    // The table follows the header's last line directly, also when the header
    // ends with a line break.
    x.Paragraphs(ReportHeaderText(Data), false, true);

    if (!Data.Captions.isEmpty()) {
        WriteResultTable(x, Data.Captions, Data.Cells, Page);
        // A document ends with a paragraph, also after a table.
        x.Empty("p");
    }

    WriteSectionProperties(x, Page);
    x.End(); // body
    x.End(); // document
    return x.Finish();
}

// The case document: the patient's lines once, then per measured parameter its
// line and its table as DocumentXml writes them, an empty line before each
// further parameter.
QByteArray CaseDocumentXml(const TCaseReport& Report, TPageSize Page) {
    TWordXml x;
    x.W.writeNamespace(WNs, QStringLiteral("w"));
    x.Start("document");
    x.Start("body");

    // Ends with the empty line before the first parameter.
    x.Paragraphs(FromUtf8(ReportPatientText(Report.Fields)), false, true);

    bool first = true;
    for (const TCaseSection& section : Report.Sections) {
        if (!first)
            x.Empty("p");
        first = false;
        x.Paragraphs(FromUtf8(section.Line), false, true);
        // The captions and cells exactly as the single export takes them.
        const TReportData table = ReportDataFrom(TReport{Report.Fields, section.Cells});
        WriteResultTable(x, table.Captions, table.Cells, Page);
    }
    // A document ends with a paragraph, also after a table.
    x.Empty("p");
    // CLOSING PARAGRAPHS: the basis paragraphs of every row and the program
    // line, once, go here.

    WriteSectionProperties(x, Page);
    x.End(); // body
    x.End(); // document
    return x.Finish();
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
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

QByteArray RelationshipsXml(std::initializer_list<std::pair<const char*, const char*>> Rels) {
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeDefaultNamespace(RelNs);
    w.writeStartElement(RelNs, QStringLiteral("Relationships"));
    int id = 1;
    for (const auto& [type, target] : Rels) {
        w.writeEmptyElement(RelNs, QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id++));
        w.writeAttribute(QStringLiteral("Type"), QLatin1String(OfficeRel) + QLatin1String(type));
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
    if (!BuildZip(entries, archive, error)) {
        Error = QString::fromStdString(error);
        return {};
    }
    return QByteArray(archive.data(), static_cast<qsizetype>(archive.size()));
}

} // namespace

TPageSize PageSizeForLocale(const QLocale& Locale) {
    return Locale.measurementSystem() == QLocale::ImperialUSSystem ? PageLetter : PageA4;
}

float FirstColumnPoints(float PageWidth) {
    return static_cast<float>(static_cast<long double>(PageWidth) * 0.2L);
}

float CommentaryColumnPoints(float PageWidth) {
    return static_cast<float>(static_cast<long double>(PageWidth) * 0.3L);
}

std::vector<int> TableColumnTwips(TPageSize Page, int Count) {
    if (Count <= 0)
        return {};
    const float pageWidth = static_cast<float>(Page.WidthTwips) / 20.0f;
    std::vector<int> widths(static_cast<std::size_t>(Count), 0);
    std::vector<bool> fixed(static_cast<std::size_t>(Count), false);
    int rest = Page.WidthTwips - 2 * SideMarginTwips;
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
    const int shared = static_cast<int>(std::count(fixed.begin(), fixed.end(), false));
    if (shared > 0) {
        rest = std::max(rest, 0);
        int k = 0;
        for (int c = 0; c < Count; ++c) {
            if (fixed[static_cast<std::size_t>(c)])
                continue;
            widths[static_cast<std::size_t>(c)] = rest / shared + (k < rest % shared ? 1 : 0);
            ++k;
        }
    }
    return widths;
}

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

QByteArray Package(const QByteArray& Document, TWordPackage Kind, QString* Error) {
    const std::vector<std::pair<const char*, QByteArray>> parts = {
        {"[Content_Types].xml", ContentTypesXml(Kind)},
        {"_rels/.rels", RelationshipsXml({{"officeDocument", "word/document.xml"}})},
        {"word/document.xml", Document},
        {"word/_rels/document.xml.rels",
         RelationshipsXml({{"styles", "styles.xml"}, {"settings", "settings.xml"}})},
        {"word/styles.xml", StylesXml()},
        {"word/settings.xml", SettingsXml()},
    };
    QString error;
    QByteArray bytes = ZipParts(parts, error);
    if (bytes.isEmpty() && Error)
        *Error = error.isEmpty() ? QStringLiteral("the archive could not be built") : error;
    return bytes;
}

} // namespace

QByteArray BuildWordPackage(const TReportData& Data, TWordPackage Kind, TPageSize Page,
                            QString* Error) {
    return Package(DocumentXml(Data, Page), Kind, Error);
}

QByteArray BuildCaseWordPackage(const TCaseReport& Report, TWordPackage Kind, TPageSize Page,
                                QString* Error) {
    return Package(CaseDocumentXml(Report, Page), Kind, Error);
}

} // namespace normvals
