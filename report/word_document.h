// The exported result as an Office Open XML word-processing package: the
// patient header, a grid table of the captions and cell texts whose caption
// row repeats on every page, a paragraph on each row, and a closing line with
// the program and the time of the export; the package's properties carry the
// title and the program as creator. Standard library only.
#pragma once

#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "present/case.h"
#include "present/report.h"

namespace normvals {

// A normal document (.docx), or a template (.dotx) that word processors open
// as a new, untitled document.
enum class TWordPackage { Document, Template };

// Page size in twentieths of a point.
struct TPageSize {
    int WidthTwips;
    int HeightTwips;
};

inline constexpr TPageSize PageA4 = {11906, 16838};     // 595.3 x 841.9 pt
inline constexpr TPageSize PageLetter = {12240, 15840}; // 612 x 792 pt

// Letter where the user's locale measures in US units, A4 everywhere else.
constexpr TPageSize PageSizeFor(bool UsMeasurement) {
    return UsMeasurement ? PageLetter : PageA4;
}

inline constexpr int SideMarginTwips = 1000; // 50 pt left and right
inline constexpr int TopBottomMarginTwips = 1440;

// How a package is written: its kind and page, the program named in the
// closing line and the properties ("normvals 1.0.0"), and the time of the
// export (the closing line in local time, the properties in UTC).
struct TWordOptions {
    TWordPackage Kind = TWordPackage::Document;
    TPageSize Page = PageA4;
    std::string Program;
    std::time_t Exported = 0;
};

// The package of one evaluation; empty, with Error set when given, when the
// archive could not be built.
std::string WordDocumentBytes(const TReport& Report, const TWordOptions& Options,
                              std::string* Error = nullptr);

// The document of a whole heart: the patient's lines of the header once, then
// for each measured parameter its line and its table as the single document
// writes them, an empty line before each further parameter; then each
// parameter's name with the notes on its rows, and the closing line once.
std::string CaseWordDocumentBytes(const TCaseReport& Report, const TWordOptions& Options,
                                  std::string* Error = nullptr);

// The database column takes a fifth of the page width, the commentary column
// three tenths; both in single precision, points.
float FirstColumnPoints(float PageWidth);
float CommentaryColumnPoints(float PageWidth);

// Widths of the table's columns in twips: the database and commentary columns
// as above, rounded to whole twips; the others share what remains of the text
// width in proportion to what their bold caption and the cells of Rows need on
// one line in 11-point Calibri, so that each gets at least that when the room
// suffices. The table spans exactly the text width.
std::vector<int> TableColumnTwips(TPageSize Page, std::span<const TReportRow> Rows);

// Width in points of a UTF-8 text in 11-point Calibri, regular or bold; the
// widest line of a text with line breaks.
double TextPoints(std::string_view Text, bool Bold);

// The document's title (its properties): "Normal values: " and the parameter.
std::string DocumentTitle(std::string_view Parameter);

// The whole-heart document's title.
inline constexpr std::string_view CaseDocumentTitle = "Normal values: whole heart";

// The line after the notes: "Exported by PROGRAM on YYYY-MM-DD at HH:MM
// (UTC+02:00)." in local time with its offset from UTC.
std::string ClosingLine(std::string_view Program, std::time_t Exported);

// The local time's offset from UTC at Time: "UTC+02:00", "UTC-05:00".
std::string UtcOffsetText(std::time_t Time);

// The head of every page: "Normal values: whole heart — Case A-2026-117", or
// without a case number who and when: "... — 45 years, M, exported 2026-12-18".
std::string PageHeaderText(std::string_view Title, const TTypedFields& Fields,
                           std::time_t Exported);

// Main part content types of the two package kinds.
inline constexpr char DocumentMainContentType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr char TemplateMainContentType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

} // namespace normvals
