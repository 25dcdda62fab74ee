#include "report/word_document.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "norms/parameters.h"
#include "present/columns.h"
#include "report/xml_writer.h"
#include "report/zip_writer.h"
#include "text/message_text.h"

namespace normvals {
namespace {

constexpr char WNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char RelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char OfficeRelNs[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char TypesNs[] = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view OfficeRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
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
struct TOtherWidth {
    char32_t Char;
    int Regular;
    int Bold;
};
constexpr TOtherWidth CalibriOther[] = {
    {U'\u00b1', 498, 498}, // ±
    {U'\u00b2', 336, 338}, // ²
    {U'\u00d7', 498, 498}, // ×
    {U'\u2026', 690, 711}, // …
    {U'\u2014', 905, 905}, // —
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

int ToTwips(float Points) {
    return static_cast<int>(std::lround(static_cast<double>(Points) * 20));
}

// The code point starting at Text[i] (U+FFFD for a byte that starts none);
// advances i past it.
char32_t NextCodePoint(std::string_view Text, std::size_t& i) {
    char32_t c = 0;
    const std::size_t length = Utf8SequenceAt(Text, i, c);
    i += length ? length : 1;
    return length ? c : U'\ufffd';
}

class TWordXml : public TXmlWriter {
public:
    // <w:Name w:val="Value"/>
    void Val(std::string_view Name, std::string_view Value) {
        Empty(Name);
        Attr("w:val", Value);
    }
    // <w:Name w:w="Twips" w:type="dxa"/>
    void Width(std::string_view Name, int Twips) {
        Empty(Name);
        Attr("w:w", Twips);
        Attr("w:type", "dxa");
    }

    // One run holding Text; tabs become tab elements, any CR, LF or CR LF a
    // line break inside the paragraph.
    void Run(std::string_view Text, bool Bold, int HalfPoints = 0) {
        if (Text.empty())
            return;
        Start("w:r");
        if (Bold || HalfPoints > 0) {
            Start("w:rPr");
            if (Bold) {
                Empty("w:b");
                Empty("w:bCs");
            }
            if (HalfPoints > 0) {
                Val("w:sz", std::to_string(HalfPoints));
                Val("w:szCs", std::to_string(HalfPoints));
            }
            End();
        }
        std::size_t from = 0;
        auto flush = [&](std::size_t To) {
            if (To > from) {
                Start("w:t");
                TXmlWriter::Attr("xml:space", "preserve");
                TXmlWriter::Text(Text.substr(from, To - from));
                End();
            }
        };
        for (std::size_t i = 0; i < Text.size(); ++i) {
            const char c = Text[i];
            if (c == '\t') {
                flush(i);
                Empty("w:tab");
                from = i + 1;
            } else if (c == '\r' || c == '\n') {
                flush(i);
                Empty("w:br");
                if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                    ++i;
                from = i + 1;
            }
        }
        flush(Text.size());
        End();
    }

    // Paragraph properties: kept on the page of the next paragraph or table,
    // centred, space after in twips (0: none), its lines kept on one page.
    void ParagraphProperties(bool KeepNext, bool Centre, int SpaceAfter, bool KeepLines = false) {
        if (!KeepNext && !Centre && SpaceAfter == 0 && !KeepLines)
            return;
        Start("w:pPr");
        if (KeepNext)
            Empty("w:keepNext");
        if (KeepLines)
            Empty("w:keepLines");
        if (SpaceAfter != 0) {
            Empty("w:spacing");
            Attr("w:after", SpaceAfter);
        }
        if (Centre)
            Val("w:jc", "center");
        End();
    }

    // A word-processor field (PAGE, NUMPAGES) showing Shown until it is updated.
    void Field(std::string_view Instruction, std::string_view Shown) {
        auto fieldChar = [&](const char* Type) {
            Start("w:r");
            Empty("w:fldChar");
            Attr("w:fldCharType", Type);
            End();
        };
        fieldChar("begin");
        Start("w:r");
        Start("w:instrText");
        TXmlWriter::Attr("xml:space", "preserve");
        TXmlWriter::Text(" " + std::string(Instruction) + " ");
        End();
        End();
        fieldChar("separate");
        Run(Shown, false);
        fieldChar("end");
    }

    // Text split at CR LF into paragraphs.
    void Paragraphs(std::string_view Text, bool Bold, bool DropTrailingEmpty, bool KeepNext = false,
                    bool Centre = false) {
        const std::string safe = XmlSafeText(Text);
        std::vector<std::string_view> lines;
        std::string_view rest = safe;
        for (std::size_t at; (at = rest.find(ReportLineBreak)) != std::string_view::npos;) {
            lines.push_back(rest.substr(0, at));
            rest.remove_prefix(at + ReportLineBreak.size());
        }
        lines.push_back(rest);
        if (DropTrailingEmpty && lines.size() > 1 && lines.back().empty())
            lines.pop_back();
        for (std::string_view line : lines) {
            Start("w:p");
            ParagraphProperties(KeepNext, Centre, 0);
            Run(line, Bold);
            End();
        }
    }
};

std::string TimeText(std::time_t Time, bool Utc, const char* Format) {
    std::tm parts{};
    const bool ok =
        Utc ? gmtime_r(&Time, &parts) != nullptr : localtime_r(&Time, &parts) != nullptr;
    char text[64];
    const std::size_t n = ok ? std::strftime(text, sizeof text, Format, &parts) : 0;
    return std::string(text, n);
}

// The result table on the document's column grid: the caption row in bold,
// repeated on every page the table runs onto, then one row per result row; no
// row splits across pages, a Z-score outside the normal limits is bold, and
// each column is aligned as the column table says.
void WriteResultTable(TWordXml& x, std::span<const TReportRow> Cells,
                      const TReportFindings& Findings, const std::vector<int>& Widths) {
    const std::vector<bool>& OutsideLimits = Findings.OutsideLimits;
    int total = 0;
    for (int w : Widths)
        total += w;

    x.Start("w:tbl");
    x.Start("w:tblPr");
    x.Width("w:tblW", total);
    x.Width("w:tblInd", 0);
    // A plain grid: single lines around and between all cells.
    x.Start("w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        x.Empty(side);
        x.Attr("w:val", "single");
        x.Attr("w:sz", 4);
        x.Attr("w:space", 0);
        x.Attr("w:color", "auto");
    }
    x.End();
    x.Start("w:tblLayout");
    x.Attr("w:type", "fixed");
    x.End();
    x.Start("w:tblCellMar");
    x.Width("w:left", CellMarginTwips);
    x.Width("w:right", CellMarginTwips);
    x.End();
    x.End(); // tblPr

    x.Start("w:tblGrid");
    for (int w : Widths) {
        x.Empty("w:gridCol");
        x.Attr("w:w", w);
    }
    x.End();

    // "CDECFF": a colour as the document's fill attribute writes it.
    auto fill = [](TRgb C) {
        static constexpr char hex[] = "0123456789ABCDEF";
        std::string s;
        for (const std::uint8_t v : {C.Red, C.Green, C.Blue}) {
            s += hex[v >> 4];
            s += hex[v & 15];
        }
        return s;
    };
    // Fill: the row's colour; empty for none (the caption row).
    auto row = [&](auto&& TextOf, auto&& BoldOf, bool Caption, const std::string& Fill) {
        x.Start("w:tr");
        x.Start("w:trPr");
        x.Empty("w:cantSplit");
        // The caption row repeats at the top of every page the table runs onto.
        if (Caption)
            x.Empty("w:tblHeader");
        x.End();
        for (const TColumn& c : Columns) {
            const auto at = static_cast<std::size_t>(ColumnPosition(c.Role));
            x.Start("w:tc");
            x.Start("w:tcPr");
            x.Width("w:tcW", Widths[at]);
            if (!Fill.empty()) {
                x.Empty("w:shd");
                x.Attr("w:val", "clear");
                x.Attr("w:color", "auto");
                x.Attr("w:fill", Fill);
            }
            x.End();
            x.Paragraphs(TextOf(c, at), BoldOf(c), false, false,
                         c.HeaderAlign == TColumnAlign::Centre);
            x.End();
        }
        x.End();
    };
    row([](const TColumn& c, std::size_t) { return c.Caption; },
        [](const TColumn&) { return true; }, true, std::string());
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        const bool outside = i < OutsideLimits.size() && OutsideLimits[i];
        const std::string colour =
            i < Findings.Kinds.size() ? fill(KindColour(Findings.Kinds[i])) : std::string();
        row([&](const TColumn&, std::size_t At) { return std::string_view(Cells[i][At]); },
            [&](const TColumn& c) { return outside && c.Role == TColumnRole::ZScore; }, false,
            colour);
    }
    x.End(); // tbl
}

// A parameter's line, kept on the page of what follows it, with the mark of a
// value outside the normal limits.
void WriteParameterLine(TWordXml& x, std::string_view Line, const TReportFindings& Findings) {
    std::string text(Line);
    if (!Findings.Mark.empty())
        text += "   " + Findings.Mark;
    x.Paragraphs(text, false, true, true);
    // Why the rows have no Z-score, kept with the table.
    if (!Findings.NoResult.empty())
        x.Paragraphs(Findings.NoResult, false, false, true);
}

// The parameter's table, or without rows the reason as a sentence.
void WriteRowsOrReason(TWordXml& x, std::span<const TReportRow> Cells,
                       const TReportFindings& Findings, const std::vector<int>& Widths) {
    if (Cells.empty() && !Findings.NoRows.empty()) {
        x.Paragraphs(Findings.NoRows, false, false);
        return;
    }
    WriteResultTable(x, Cells, Findings, Widths);
}

// One paragraph per row, whole on one page: its parameter (and level) and its
// label in bold, then its basis; so a note that a page break separates from
// its table still says what it is about.
void WriteNotes(TWordXml& x, std::span<const TReportNote> Notes) {
    for (const TReportNote& n : Notes) {
        x.Start("w:p");
        x.ParagraphProperties(false, false, 120, true);
        x.Run(XmlSafeText((n.Head.empty() ? std::string() : n.Head + " \u2014 ") + n.Label + ": "),
              true);
        x.Run(XmlSafeText(n.Text), false);
        x.End();
    }
}

// The document's title, in larger bold type.
void WriteTitle(TWordXml& x, std::string_view Title) {
    x.Start("w:p");
    x.ParagraphProperties(false, false, 120);
    x.Run(XmlSafeText(Title), true, 28);
    x.End();
}

// The input's warnings, each a paragraph after the patient's lines.
void WriteWarnings(TWordXml& x, std::span<const std::string> Warnings) {
    for (const std::string& w : Warnings)
        x.Paragraphs("Warning: " + w, false, false);
}

// The patient's lines, the warnings on them, and an empty line.
void WritePatient(TWordXml& x, const TTypedFields& Fields, const TSurfaceTexts& Readouts,
                  std::span<const std::string> Warnings) {
    std::string text = ReportPatientText(Fields, Readouts);
    // Without its empty last line, which follows the warnings.
    while (text.ends_with(ReportLineBreak))
        text.resize(text.size() - ReportLineBreak.size());
    x.Paragraphs(text, false, false);
    WriteWarnings(x, Warnings);
    x.Empty("w:p");
}

// The key to the marks and the colours, after an empty line.
void WriteLegend(TWordXml& x) {
    x.Empty("w:p");
    x.Start("w:p");
    x.ParagraphProperties(true, false, 0);
    x.Run("Key", true);
    x.End();
    const std::vector<std::string> legend = ReportLegend();
    for (std::size_t i = 0; i < legend.size(); ++i) {
        x.Start("w:p");
        x.ParagraphProperties(i + 1 < legend.size(), false, 60, true);
        x.Run(XmlSafeText(legend[i]), false);
        x.End();
    }
}

void WriteClosingLine(TWordXml& x, const TWordOptions& Options) {
    x.Empty("w:p");
    x.Start("w:p");
    x.Run(XmlSafeText(ClosingLine(Options.Program, Options.Exported)), false);
    x.End();
}

// The line above the header: "Case: A-2026-117   Examiner: ..." with the
// texts given; nothing when neither is.
void WriteCaseLine(TWordXml& x, const TTypedFields& Fields) {
    const std::string line = CaseLine(Fields);
    if (line.empty())
        return;
    x.Paragraphs(line, false, false);
    x.Empty("w:p");
}

// The footer's and the header's relationship ids in the main part's
// relationships.
constexpr char FooterRelId[] = "rId3";
constexpr char HeaderRelId[] = "rId4";

void WriteSectionProperties(TWordXml& x, TPageSize Page) {
    x.Start("w:sectPr");
    x.Empty("w:headerReference");
    x.Attr("w:type", "default");
    x.Attr("r:id", HeaderRelId);
    x.Empty("w:footerReference");
    x.Attr("w:type", "default");
    x.Attr("r:id", FooterRelId);
    x.Empty("w:pgSz");
    x.Attr("w:w", Page.WidthTwips);
    x.Attr("w:h", Page.HeightTwips);
    x.Empty("w:pgMar");
    x.Attr("w:top", TopBottomMarginTwips);
    x.Attr("w:right", SideMarginTwips);
    x.Attr("w:bottom", TopBottomMarginTwips);
    x.Attr("w:left", SideMarginTwips);
    x.Attr("w:header", 720);
    x.Attr("w:footer", 720);
    x.Attr("w:gutter", 0);
    x.End(); // sectPr
}

void StartDocument(TWordXml& x) {
    x.Namespace("w", WNs);
    x.Namespace("r", OfficeRelNs);
    x.Start("w:document");
    x.Start("w:body");
}

std::string DocumentXml(const TReport& Report, const TWordOptions& Options) {
    TWordXml x;
    StartDocument(x);
    WriteTitle(x, DocumentTitle(Report.Parameter));
    WriteCaseLine(x, Report.Fields);
    WritePatient(x, Report.Fields, Report.Readouts, Report.Warnings);
    WriteParameterLine(
        x, ReportParameterLine(Report.Parameter, Report.Fields.Value, Report.Fields.Fixed),
        Report.Findings);
    WriteRowsOrReason(x, Report.Cells, Report.Findings,
                      TableColumnTwips(Options.Page, Report.Cells));
    // A paragraph after the table, also where nothing else follows: a
    // document ends with a paragraph.
    x.Empty("w:p");
    WriteNotes(x, Report.Notes);
    WriteLegend(x);
    WriteClosingLine(x, Options);
    WriteSectionProperties(x, Options.Page);
    return x.Finish();
}

// The case document: the patient's lines once, then per measured parameter its
// line, its table and the notes on its rows, an empty line before each further
// parameter; the closing line once. Every table on one column grid.
std::string CaseDocumentXml(const TCaseReport& Report, const TWordOptions& Options) {
    std::vector<TReportRow> all;
    for (const TCaseSection& s : Report.Sections)
        all.insert(all.end(), s.Cells.begin(), s.Cells.end());
    const std::vector<int> widths = TableColumnTwips(Options.Page, all);

    TWordXml x;
    StartDocument(x);
    WriteTitle(x, CaseDocumentTitle);
    WriteCaseLine(x, Report.Fields);
    WritePatient(x, Report.Fields, Report.Readouts, Report.Warnings);
    bool first = true;
    for (const TCaseSection& s : Report.Sections) {
        if (!first)
            x.Empty("w:p");
        first = false;
        WriteParameterLine(x, s.Line, s.Findings);
        WriteRowsOrReason(x, s.Cells, s.Findings, widths);
        WriteNotes(x, s.Notes);
    }
    WriteLegend(x);
    // A document ends with a paragraph: the closing line.
    WriteClosingLine(x, Options);
    WriteSectionProperties(x, Options.Page);
    return x.Finish();
}

// The footer of every page: the case number when given, then "Page N of M"
// as fields the word processor fills in.
std::string FooterXml(const TTypedFields& Fields) {
    TWordXml x;
    x.Namespace("w", WNs);
    x.Start("w:ftr");
    x.Start("w:p");
    if (!Fields.CaseId.empty())
        x.Run(XmlSafeText("Case: " + Fields.CaseId + "   "), false);
    x.Run("Page ", false);
    x.Field("PAGE", "1");
    x.Run(" of ", false);
    x.Field("NUMPAGES", "1");
    x.End();
    x.End();
    return x.Finish();
}

// The header of every page: the document's title and who it is about (the
// case number, else age and sex, and the export date).
std::string HeaderXml(std::string_view Title, const TTypedFields& Fields,
                      const TWordOptions& Options) {
    TWordXml x;
    x.Namespace("w", WNs);
    x.Start("w:hdr");
    x.Start("w:p");
    x.Run(XmlSafeText(PageHeaderText(Title, Fields, Options.Exported)), false);
    x.End();
    x.End();
    return x.Finish();
}

// docProps/core.xml: the title and the program as creator.
std::string CorePropertiesXml(std::string_view Title, const TWordOptions& Options) {
    TXmlWriter w;
    w.Namespace("cp", CoreNs);
    w.Namespace("dc", DcNs);
    w.Namespace("dcterms", DcTermsNs);
    w.Namespace("xsi", XsiNs);
    w.Start("cp:coreProperties");
    w.Start("dc:title");
    w.Text(XmlSafeText(Title));
    w.End();
    w.Start("dc:creator");
    w.Text(XmlSafeText(Options.Program));
    w.End();
    const std::string time = TimeText(Options.Exported, true, "%Y-%m-%dT%H:%M:%SZ");
    for (const char* name : {"dcterms:created", "dcterms:modified"}) {
        w.Start(name);
        w.Attr("xsi:type", "dcterms:W3CDTF");
        w.Text(time);
        w.End();
    }
    return w.Finish();
}

std::string StylesXml() {
    TWordXml x;
    x.Namespace("w", WNs);
    x.Start("w:styles");
    x.Start("w:docDefaults");
    x.Start("w:rPrDefault");
    x.Start("w:rPr");
    x.Empty("w:rFonts");
    for (const char* a : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"})
        x.Attr(a, "Calibri");
    x.Val("w:sz", std::to_string(FontHalfPoints));
    x.Val("w:szCs", std::to_string(FontHalfPoints));
    x.End();
    x.End();
    x.Start("w:pPrDefault");
    x.Start("w:pPr");
    x.Empty("w:spacing");
    x.Attr("w:after", 0);
    x.Attr("w:line", 240);
    x.Attr("w:lineRule", "auto");
    x.End();
    x.End();
    x.End(); // docDefaults

    // The default style of a kind, left open for its properties.
    auto defaultStyle = [&](const char* Type, const char* Id, const char* Name) {
        x.Start("w:style");
        x.Attr("w:type", Type);
        x.Attr("w:default", 1);
        x.Attr("w:styleId", Id);
        x.Val("w:name", Name);
    };
    defaultStyle("paragraph", "Normal", "Normal");
    x.Empty("w:qFormat");
    x.End();

    defaultStyle("table", "TableNormal", "Normal Table");
    x.Start("w:tblPr");
    x.Width("w:tblInd", 0);
    x.Start("w:tblCellMar");
    x.Width("w:top", 0);
    x.Width("w:left", CellMarginTwips);
    x.Width("w:bottom", 0);
    x.Width("w:right", CellMarginTwips);
    x.End();
    x.End();
    x.End();

    x.End(); // styles
    return x.Finish();
}

std::string SettingsXml() {
    TWordXml x;
    x.Namespace("w", WNs);
    x.Start("w:settings");
    // Current table layout: a table with no indent starts at the margin.
    x.Start("w:compat");
    x.Empty("w:compatSetting");
    x.Attr("w:name", "compatibilityMode");
    x.Attr("w:uri", "http://schemas.microsoft.com/office/word");
    x.Attr("w:val", 15);
    x.End();
    x.End();
    return x.Finish();
}

std::string ContentTypesXml(TWordPackage Kind) {
    TXmlWriter w;
    w.Namespace("", TypesNs);
    w.Start("Types");
    auto def = [&](const char* ext, const char* type) {
        w.Empty("Default");
        w.Attr("Extension", ext);
        w.Attr("ContentType", type);
    };
    auto over = [&](const char* part, const char* type) {
        w.Empty("Override");
        w.Attr("PartName", part);
        w.Attr("ContentType", type);
    };
    def("rels", "application/vnd.openxmlformats-package.relationships+xml");
    def("xml", "application/xml");
    over("/word/document.xml",
         Kind == TWordPackage::Template ? TemplateMainContentType : DocumentMainContentType);
    over("/word/styles.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
    over("/word/settings.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
    over("/word/footer1.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");
    over("/word/header1.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
    over("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    return w.Finish();
}

// Relationships of a part: (type, target); a type without a scheme is one of
// the office document's.
std::string
RelationshipsXml(std::initializer_list<std::pair<std::string_view, std::string_view>> Rels) {
    TXmlWriter w;
    w.Namespace("", RelNs);
    w.Start("Relationships");
    int id = 1;
    for (const auto& [type, target] : Rels) {
        w.Empty("Relationship");
        w.Attr("Id", "rId" + std::to_string(id++));
        w.Attr("Type", type.starts_with("http") ? std::string(type)
                                                : std::string(OfficeRel) + std::string(type));
        w.Attr("Target", target);
    }
    return w.Finish();
}

// The package of a main document whose properties carry Title.
std::string Package(const std::string& Document, const TTypedFields& Fields, std::string_view Title,
                    const TWordOptions& Options, std::string* Error) {
    const std::string types = ContentTypesXml(Options.Kind);
    const std::string rels =
        RelationshipsXml({{"officeDocument", "word/document.xml"}, {CoreRel, "docProps/core.xml"}});
    const std::string core = CorePropertiesXml(Title, Options);
    const std::string documentRels = RelationshipsXml({{"styles", "styles.xml"},
                                                       {"settings", "settings.xml"},
                                                       {"footer", "footer1.xml"},
                                                       {"header", "header1.xml"}});
    const std::string footer = FooterXml(Fields);
    const std::string header = HeaderXml(Title, Fields, Options);
    const std::string styles = StylesXml();
    const std::string settings = SettingsXml();
    const TZipEntry entries[] = {
        {"[Content_Types].xml", types},
        {"_rels/.rels", rels},
        {"docProps/core.xml", core},
        {"word/document.xml", Document},
        {"word/_rels/document.xml.rels", documentRels},
        {"word/styles.xml", styles},
        {"word/settings.xml", settings},
        {"word/footer1.xml", footer},
        {"word/header1.xml", header},
    };
    std::string archive, error;
    if (!BuildZip(entries, archive, error)) {
        if (Error)
            *Error = error.empty() ? "the archive could not be built" : error;
        return {};
    }
    return archive;
}

} // namespace

float FirstColumnPoints(float PageWidth) {
    return static_cast<float>(static_cast<long double>(PageWidth) * 0.2L);
}

float CommentaryColumnPoints(float PageWidth) {
    return static_cast<float>(static_cast<long double>(PageWidth) * 0.3L);
}

double TextPoints(std::string_view Text, bool Bold) {
    long long thousandths = 0;
    long long widest = 0;
    for (std::size_t i = 0; i < Text.size();) {
        const char32_t u = NextCodePoint(Text, i);
        if (u == U'\r' || u == U'\n') {
            widest = std::max(widest, thousandths);
            thousandths = 0;
            continue;
        }
        int w = CalibriUnknown;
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

std::string DocumentTitle(std::string_view Parameter) {
    return Parameter.empty() ? std::string("Normal values")
                             : "Normal values: " + std::string(Parameter);
}

std::string UtcOffsetText(std::time_t Time) {
    const std::string z = TimeText(Time, false, "%z"); // "+0200"
    if (z.size() != 5)
        return "UTC";
    return "UTC" + z.substr(0, 3) + ":" + z.substr(3);
}

std::string ClosingLine(std::string_view Program, std::time_t Exported) {
    return "Exported by " + std::string(Program) + " on " + TimeText(Exported, false, "%Y-%m-%d") +
           " at " + TimeText(Exported, false, "%H:%M") + " (" + UtcOffsetText(Exported) + ").";
}

std::string PageHeaderText(std::string_view Title, const TTypedFields& Fields,
                           std::time_t Exported) {
    std::string s(Title);
    s += " \u2014 ";
    s += PatientIdText(Fields);
    if (Fields.CaseId.empty())
        s += ", exported " + TimeText(Exported, false, "%Y-%m-%d");
    return s;
}

std::vector<int> TableColumnTwips(TPageSize Page, std::span<const TReportRow> Rows) {
    constexpr std::size_t Count = ColumnCount;
    const float pageWidth = static_cast<float>(Page.WidthTwips) / 20.0f;
    std::vector<int> widths(Count, 0);
    std::vector<bool> fixed(Count, false);
    int rest = Page.WidthTwips - 2 * SideMarginTwips;
    auto set = [&](TColumnRole Role, float Points) {
        const auto c = static_cast<std::size_t>(ColumnPosition(Role));
        widths[c] = ToTwips(Points);
        fixed[c] = true;
        rest -= widths[c];
    };
    set(TColumnRole::Database, FirstColumnPoints(pageWidth));
    set(TColumnRole::Commentary, CommentaryColumnPoints(pageWidth));
    rest = std::max(rest, 0);
    // What each other column needs to hold its caption (bold) and its cells on
    // one line.
    std::vector<long long> need(Count, 0);
    long long total = 0;
    for (std::size_t c = 0; c < Count; ++c) {
        if (fixed[c])
            continue;
        double points = TextPoints(Columns[c].Caption, true);
        for (const TReportRow& row : Rows)
            points = std::max(points, TextPoints(row[c], false));
        const long long n = std::llround(points * 20) + 2 * CellMarginTwips + CellSlackTwips;
        need[c] = n;
        total += n;
    }
    // The rest in proportion to the needs: each gets at least its need when
    // the room suffices; whole twips, the remainder to the first columns.
    int given = 0;
    for (std::size_t c = 0; c < Count; ++c)
        if (!fixed[c]) {
            widths[c] = static_cast<int>(need[c] * rest / total);
            given += widths[c];
        }
    for (std::size_t c = 0; c < Count && given < rest; ++c)
        if (!fixed[c]) {
            ++widths[c];
            ++given;
        }
    return widths;
}

std::string WordDocumentBytes(const TReport& Report, const TWordOptions& Options,
                              std::string* Error) {
    return Package(DocumentXml(Report, Options), Report.Fields, DocumentTitle(Report.Parameter),
                   Options, Error);
}

std::string CaseWordDocumentBytes(const TCaseReport& Report, const TWordOptions& Options,
                                  std::string* Error) {
    return Package(CaseDocumentXml(Report, Options), Report.Fields, CaseDocumentTitle, Options,
                   Error);
}

} // namespace normvals
