// Reads a word-processing package back for the tests: its parts, content types,
// relationships and the body of the main document.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "qt_gtest_print.h"

namespace normvals::test {

// Every entry of a zip archive by name; Error is set when the archive or an
// entry cannot be read.
QMap<QString, QByteArray> ReadZip(const QByteArray& Archive, QString* Error = nullptr);

// True when Xml is a well-formed XML document.
bool IsWellFormedXml(const QByteArray& Xml, QString* Error = nullptr);

struct TDocxCell {
    QString Text;        // paragraphs joined by CR LF; tab as "\t", line break as "\n"
    int Runs = 0;        // runs holding text
    int BoldRuns = 0;    // of them, bold ones
    int WidthTwips = -1; // tcW, dxa
    int Paragraphs = 0;
};

struct TDocx {
    QMap<QString, QByteArray> Parts;
    QMap<QString, QString> DefaultTypes;  // extension -> content type
    QMap<QString, QString> OverrideTypes; // part name -> content type
    QString MainPart;                     // target of the package's officeDocument relation
    QStringList DocumentRelTargets;       // targets of the main part's relations

    QStringList ParagraphsBefore; // body paragraphs before the first table
    QStringList ParagraphsAfter;  // body paragraphs after it
    QList<int> BoldRunsAfter;     // bold runs of each of them
    int Tables = 0;
    QList<int> GridTwips;
    QList<QList<TDocxCell>> Rows;
    QList<bool> RowRepeats; // each row a header row that repeats on every page (tblHeader)
    QMap<QString, QString> BorderValues; // tblBorders side -> w:val
    QString Layout;                      // tblLayout type
    int TableWidthTwips = -1;
    int TableIndentTwips = -1;

    QString CorePart; // target of the package's core-properties relation
    QString Title;    // dc:title
    QString Creator;  // dc:creator
    QString Created;  // dcterms:created

    int PageWidth = -1, PageHeight = -1;
    int MarginLeft = -1, MarginRight = -1, MarginTop = -1, MarginBottom = -1;
};

// Reads the package; returns false with Error when it is not a readable package.
bool ReadDocx(const QByteArray& Archive, TDocx& Out, QString& Error);

} // namespace normvals::test
