// The document writer as it was while it depended on Qt, kept only to show
// that the standard-library writer writes the same bytes for the same report.
// The exported result as an Office Open XML word-processing package: the
// patient header, a grid table of the captions and cell texts whose caption
// row repeats on every page, a paragraph on each row, and a closing line with
// the program and the time of the export; the package's properties carry the
// title and the program as creator.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <vector>

#include "present/case.h"
#include "previous/report_data.h"

namespace normvals::previous {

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

// Letter where the locale measures in US units, A4 everywhere else.
TPageSize PageSizeForLocale(const QLocale& Locale);

inline constexpr int SideMarginTwips = 1000; // 50 pt left and right
inline constexpr int TopBottomMarginTwips = 1440;

// The database column takes a fifth of the page width, the commentary column
// three tenths; both in single precision, points.
float FirstColumnPoints(float PageWidth);
float CommentaryColumnPoints(float PageWidth);

// Widths of the table's columns (as many as Captions) in twips: the database
// and commentary columns (by their role's position) as above, rounded to whole
// twips; the others share what remains of the text width in proportion to
// what their bold caption and their cells need on one line in 11-point
// Calibri, so that each gets at least that when the room suffices. The table
// spans exactly the text width.
std::vector<int> TableColumnTwips(TPageSize Page, const QStringList& Captions,
                                  const QList<QStringList>& Cells);

// Width in points of a text in 11-point Calibri, regular or bold; the widest
// line of a text with line breaks.
double TextPoints(const QString& Text, bool Bold);

// The document's title (its properties): "Normal values: " and the parameter.
QString DocumentTitle(const TReportData& Data);

// The line after the notes: "Exported by PROGRAM on YYYY-MM-DD at HH:MM."
QString ClosingLine(const QString& Program, const QDateTime& Exported);

// Text as it may appear in XML 1.0: characters XML forbids (controls other
// than tab, LF and CR, U+FFFE, U+FFFF, unpaired surrogates) are left out.
QString XmlSafeText(const QString& Text);

// The package's bytes; an empty array, with Error set when given, when the
// archive could not be built.
QByteArray BuildWordPackage(const TReportData& Data, TWordPackage Kind, TPageSize Page,
                            QString* Error = nullptr);

// The document of a whole heart: the patient's lines of the header once, then
// for each measured parameter its line and its table as BuildWordPackage
// writes them, an empty line before each further parameter.
QByteArray BuildCaseWordPackage(const TCaseReport& Report, TWordPackage Kind, TPageSize Page,
                                QString* Error = nullptr);

// One measured parameter of the whole-heart document: its line and, as the
// single export's data for it, its table and notes (Parameter: its name).
struct TCaseSectionData {
    QString Line;
    TReportData Table;
};

// The whole-heart document's data: the patient's fields (Patient's parameter,
// value and rows unused), the measured parameters in order, the closing line's
// program and time as in TReportData.
struct TCaseReportData {
    TReportData Patient;
    QList<TCaseSectionData> Sections;
    QString Program;
    QDateTime Exported;
};

TCaseReportData CaseReportDataFrom(const TCaseReport& Report);

// The whole-heart document's title.
inline const QString CaseDocumentTitle = QStringLiteral("Normal values: whole heart");

// The document of a whole heart: the patient's lines of the header once, then
// for each measured parameter its line and its table as BuildWordPackage
// writes them, an empty line before each further parameter; then each
// parameter's name with the notes on its rows, and the closing line once.
QByteArray BuildCaseWordPackage(const TCaseReportData& Data, TWordPackage Kind, TPageSize Page,
                                QString* Error = nullptr);

// Main part content types of the two package kinds.
inline constexpr char DocumentMainContentType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr char TemplateMainContentType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

} // namespace normvals::previous
