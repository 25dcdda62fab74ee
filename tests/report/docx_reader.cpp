/*
 * Unpacks a zip archive into named parts, checks that every .xml and .rels part is well-formed,
 * then follows the package relationships to the core-properties and main document parts and reads
 * them into a TDocx. ReadDocx drives the whole read: ReadZip fills Parts, RelTargets resolves
 * relationship targets, and ReadDocument streams the main part, handing the first table to
 * ReadTable and each paragraph to ReadParagraph. These helpers share one QXmlStreamReader that
 * stands on a start element, and each returns at the matching end element so the caller's loop
 * resumes after it.
 */
#include "docx_reader.h"

#include <QXmlStreamReader>

#include <zip.h>

namespace normvals::test {
namespace {

constexpr char WNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// An attribute that is absent or not an integer gives -1, the same as the -1 defaults in TDocx.
int IntAttr(const QXmlStreamReader& r, const char* name) {
    bool ok = false;
    const int v = r.attributes().value(WNs, QLatin1String(name)).toInt(&ok);
    return ok ? v : -1;
}

// Matches by namespace URI and local name, so any prefix bound to the main namespace counts.
bool IsW(const QXmlStreamReader& r, const char* name) {
    return r.namespaceUri() == QLatin1String(WNs) && r.name() == QLatin1String(name);
}

// Reads one w:p (the reader stands on its start) into text and run counts.
void ReadParagraph(QXmlStreamReader& r, QString& Text, int& Runs, int& BoldRuns) {
    // A run is counted at its end element only if it produced text, a tab or a break, so a bold
    // run with an empty w:t adds nothing.
    bool inRun = false, bold = false, runHasText = false, inRPr = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (IsW(r, "r")) {
                inRun = true;
                bold = runHasText = false;
            } else if (IsW(r, "rPr") && inRun) {
                inRPr = true;
            } else if (IsW(r, "b") && inRPr) {
                const auto v = r.attributes().value(WNs, QLatin1String("val"));
                // A bare w:b, or a val of "1" or "true", marks the run bold; any other val leaves
                // it plain.
                bold = v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("true");
            } else if (IsW(r, "t")) {
                // readElementText consumes through the end of w:t, so this loop never sees that
                // end element.
                const QString t = r.readElementText();
                Text += t;
                runHasText = runHasText || !t.isEmpty();
            } else if (IsW(r, "tab")) {
                Text += u'\t';
                runHasText = true;
            } else if (IsW(r, "br")) {
                Text += u'\n';
                runHasText = true;
            }
        } else if (r.isEndElement()) {
            if (IsW(r, "rPr")) {
                inRPr = false;
            } else if (IsW(r, "r")) {
                if (runHasText) {
                    ++Runs;
                    BoldRuns += bold ? 1 : 0;
                }
                inRun = false;
            } else if (IsW(r, "p")) {
                return;
            }
        }
    }
}

void ReadTable(QXmlStreamReader& r, TDocx& d) {
    QString borderSide;
    bool inBorders = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (IsW(r, "tblW")) {
                d.TableWidthTwips = IntAttr(r, "w");
            } else if (IsW(r, "tblInd")) {
                d.TableIndentTwips = IntAttr(r, "w");
            } else if (IsW(r, "tblBorders")) {
                inBorders = true;
            } else if (inBorders) {
                // Inside tblBorders, every start element is recorded by its local name, such as
                // "top", with its w:val.
                d.BorderValues[r.name().toString()] =
                    r.attributes().value(WNs, QLatin1String("val")).toString();
            } else if (IsW(r, "tblLayout")) {
                d.Layout = r.attributes().value(WNs, QLatin1String("type")).toString();
            } else if (IsW(r, "gridCol")) {
                d.GridTwips << IntAttr(r, "w");
            } else if (IsW(r, "tr")) {
                d.Rows.append(QList<TDocxCell>());
                d.RowRepeats.append(false);
            } else if (IsW(r, "tblHeader")) {
                // The tblHeader inside a row's properties marks the row most recently appended.
                if (!d.RowRepeats.isEmpty())
                    d.RowRepeats.back() = true;
            } else if (IsW(r, "tc")) {
                // The w:tc, w:tcW and w:p branches rely on a preceding w:tr and w:tc having
                // appended the row and cell they write to.
                d.Rows.back().append(TDocxCell());
            } else if (IsW(r, "tcW")) {
                d.Rows.back().back().WidthTwips = IntAttr(r, "w");
            } else if (IsW(r, "p")) {
                TDocxCell& c = d.Rows.back().back();
                QString text;
                ReadParagraph(r, text, c.Runs, c.BoldRuns);
                // Later paragraphs are joined with CR LF, so "two" and "paragraphs" become
                // "two\r\nparagraphs"; Runs and BoldRuns add up over all of the cell's paragraphs.
                if (c.Paragraphs++ > 0)
                    c.Text += QStringLiteral("\r\n");
                c.Text += text;
            }
        } else if (r.isEndElement()) {
            if (IsW(r, "tblBorders"))
                inBorders = false;
            else if (IsW(r, "tbl"))
                return;
        }
    }
}

bool ReadDocument(const QByteArray& Xml, TDocx& d, QString& Error) {
    QXmlStreamReader r(Xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (IsW(r, "tbl")) {
            // Only the first table is read in detail; later tables are counted and skipped whole,
            // so their paragraphs reach neither list.
            if (++d.Tables == 1)
                ReadTable(r, d);
            else
                r.skipCurrentElement();
        } else if (IsW(r, "p")) {
            QString text;
            int runs = 0, bold = 0;
            ReadParagraph(r, text, runs, bold);
            (d.Tables ? d.ParagraphsAfter : d.ParagraphsBefore) << text;
            if (d.Tables)
                d.BoldRunsAfter << bold;
        } else if (IsW(r, "pgSz")) {
            // Page size and margins may occur anywhere in the body; the last occurrence wins.
            d.PageWidth = IntAttr(r, "w");
            d.PageHeight = IntAttr(r, "h");
        } else if (IsW(r, "pgMar")) {
            d.MarginLeft = IntAttr(r, "left");
            d.MarginRight = IntAttr(r, "right");
            d.MarginTop = IntAttr(r, "top");
            d.MarginBottom = IntAttr(r, "bottom");
        }
    }
    if (r.hasError()) {
        Error = QStringLiteral("document: ") + r.errorString();
        return false;
    }
    return true;
}

// Collects every Relationship's Target in document order, whatever its type; Single gets the
// target of the last relationship whose Type ends with Type.
QStringList RelTargets(const QByteArray& Xml, const QString& Type, QString* Single) {
    QStringList targets;
    QXmlStreamReader r(Xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("Relationship"))
            continue;
        const QString target = r.attributes().value("Target").toString();
        targets << target;
        if (Single && r.attributes().value("Type").endsWith(Type))
            *Single = target;
    }
    return targets;
}

} // namespace

QMap<QString, QByteArray> ReadZip(const QByteArray& Archive, QString* Error) {
    QMap<QString, QByteArray> out;
    zip_error_t err;
    zip_error_init(&err);
    // The buffer source reads Archive in place, which holds because the archive never outlives
    // this call.
    zip_source_t* src = zip_source_buffer_create(
        Archive.constData(), static_cast<zip_uint64_t>(Archive.size()), 0, &err);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err) : nullptr;
    if (!za) {
        if (Error)
            *Error = QString::fromLocal8Bit(zip_error_strerror(&err));
        // When opening fails the source is freed here; once open, the archive owns it and
        // zip_discard releases both.
        if (src)
            zip_source_free(src);
        zip_error_fini(&err);
        return {};
    }
    zip_error_fini(&err);
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t* f = nullptr;
        // An entry that cannot be stat'ed or opened aborts the whole read with an empty map.
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) < 0 ||
            !(f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0))) {
            if (Error)
                *Error = QString::fromLocal8Bit(zip_strerror(za));
            zip_discard(za);
            return {};
        }
        QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        if (got != static_cast<zip_int64_t>(st.size)) {
            if (Error)
                *Error = QStringLiteral("short read of ") + QString::fromUtf8(st.name);
            zip_discard(za);
            return {};
        }
        // Parts are keyed by the entry name stored in the archive.
        out.insert(QString::fromUtf8(st.name), bytes);
    }
    zip_discard(za);
    return out;
}

bool IsWellFormedXml(const QByteArray& Xml, QString* Error) {
    QXmlStreamReader r(Xml);
    while (!r.atEnd())
        r.readNext();
    if (r.hasError() && Error)
        *Error = r.errorString();
    return !r.hasError();
}

bool ReadDocx(const QByteArray& Archive, TDocx& d, QString& Error) {
    // Resetting first keeps a reused TDocx from mixing two packages.
    d = {};
    d.Parts = ReadZip(Archive, &Error);
    // An archive with no entries also returns false.
    if (d.Parts.isEmpty())
        return false;
    // Only parts named .xml or .rels are checked; the first malformed one stops the read, its name
    // prefixed to the error.
    for (auto it = d.Parts.cbegin(); it != d.Parts.cend(); ++it)
        if (it.key().endsWith(".xml") || it.key().endsWith(".rels"))
            if (!IsWellFormedXml(it.value(), &Error)) {
                Error = it.key() + ": " + Error;
                return false;
            }
    if (!d.Parts.contains("[Content_Types].xml") || !d.Parts.contains("_rels/.rels")) {
        Error = QStringLiteral("content types or package relationships missing");
        return false;
    }
    // Default entries map an extension and Override entries map a part name to a content type,
    // matched by local name only.
    QXmlStreamReader t(d.Parts["[Content_Types].xml"]);
    while (!t.atEnd()) {
        t.readNext();
        if (!t.isStartElement())
            continue;
        const auto a = t.attributes();
        if (t.name() == QLatin1String("Default"))
            d.DefaultTypes[a.value("Extension").toString()] = a.value("ContentType").toString();
        else if (t.name() == QLatin1String("Override"))
            d.OverrideTypes[a.value("PartName").toString()] = a.value("ContentType").toString();
    }
    // The package relationships are scanned once per type, matching the Type suffix.
    RelTargets(d.Parts["_rels/.rels"], QStringLiteral("/officeDocument"), &d.MainPart);
    RelTargets(d.Parts["_rels/.rels"], QStringLiteral("/metadata/core-properties"), &d.CorePart);
    // An absolute target such as "/docProps/core.xml" loses its slash so it matches the zip entry
    // name; without a core part, Title, Creator and Created stay empty.
    if (d.CorePart.startsWith(u'/'))
        d.CorePart.remove(0, 1);
    if (d.Parts.contains(d.CorePart)) {
        QXmlStreamReader c(d.Parts[d.CorePart]);
        while (!c.atEnd()) {
            c.readNext();
            if (!c.isStartElement())
                continue;
            const QStringView ns = c.namespaceUri();
            const QStringView name = c.name();
            QString* field =
                ns == QLatin1String("http://purl.org/dc/elements/1.1/") && name == u"title"
                    ? &d.Title
                : ns == QLatin1String("http://purl.org/dc/elements/1.1/") && name == u"creator"
                    ? &d.Creator
                : ns == QLatin1String("http://purl.org/dc/terms/") && name == u"created"
                    ? &d.Created
                    : nullptr;
            if (field)
                *field = c.readElementText();
        }
    }
    if (d.MainPart.startsWith(u'/'))
        d.MainPart.remove(0, 1);
    if (!d.Parts.contains(d.MainPart)) {
        Error = QStringLiteral("main part missing: ") + d.MainPart;
        return false;
    }
    // For "word/document.xml", slash is 4, folder is "word/" and rels is
    // "word/_rels/document.xml.rels"; with no slash, folder is "" and rels is
    // "_rels/document.xml.rels".
    const qsizetype slash = d.MainPart.lastIndexOf(u'/');
    const QString folder = d.MainPart.left(slash + 1);
    const QString rels = folder + "_rels/" + d.MainPart.mid(slash + 1) + ".rels";
    if (d.Parts.contains(rels))
        for (const QString& target : RelTargets(d.Parts[rels], {}, nullptr))
            d.DocumentRelTargets << folder + target;
    // A parse error in the main part becomes ReadDocx's result, with "document: " before the
    // reader's message.
    return ReadDocument(d.Parts[d.MainPart], d, Error);
}

} // namespace normvals::test
