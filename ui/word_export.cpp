/*
 * Turns a report or a case report into a Word package, either as a template that the desktop's
 * word processor opens or as a .docx saved where the user chooses. ExportToWord and
 * ExportCaseToWord wrap their report in a builder and pass it to ExportPackage. ExportPackage asks
 * xdg-mime for the default program of the template MIME type and then writes the template with
 * WriteTemplate. WriteTemplate builds the bytes, prepares the per-user export folder, takes the
 * run token, picks a stamped name and saves the file atomically. If the desktop has no usable
 * program, or the file cannot be opened, OfferSaveAs falls back to SavePackageAs, the same path
 * that SaveDocumentAs and SaveCaseDocumentAs take.
 */
#include "ui/word_export.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <ctime>
#include <exception>
#include <optional>

#include "files/save_file.h"
#include "report/word_document.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace normvals {
namespace {

// The document is written as a template that the word processor opens as a
// new, untitled document; where it is kept and when it goes is the export
// folder's policy (files/export_runs.h).
// The MIME type of the templates, when the MIME database does not know ".dotx".
constexpr char TemplateMimeType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template";

// The title of every warning and message box shown by the export.
QString Title() {
    return QCoreApplication::translate("WordExport", "Export to word processor");
}

// Modal: returns only after the user dismisses it.
void ShowFailure(QWidget* Parent, const QString& Text) {
    QMessageBox box(QMessageBox::Warning, Title(), Text, QMessageBox::Ok, Parent);
    // The path in the text can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

// Converts with Qt's file-name encoding, so paths reach the std::string folder functions as the
// file system expects; FromNative is the reverse.
std::string Native(const QString& Path) {
    return QFile::encodeName(Path).toStdString();
}

QString FromNative(const std::string& Path) {
    return QFile::decodeName(QByteArray::fromStdString(Path));
}

// Builds a package with the given options, or an empty text with Error set.
using TBuildPackage = std::function<std::string(const TWordOptions&, std::string*)>;

// The options of a package the window writes now: the locale's page, this
// program's name and version.
TWordOptions WindowWordOptions(TWordPackage Kind) {
    // Every call stamps the current time, so a template and a saved document built moments apart
    // can differ in Exported.
    TWordOptions options;
    options.Kind = Kind;
    // A locale using the US imperial system gets that page size; every other locale gets the other
    // one.
    options.Page = PageSizeFor(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem);
    // The result is trimmed, so an empty version leaves only the program name, with no trailing
    // space.
    options.Program = (QCoreApplication::applicationName() + QLatin1Char(' ') +
                       QCoreApplication::applicationVersion())
                          .trimmed()
                          .toStdString();
    options.Exported = std::time(nullptr);
    return options;
}

// Writes the template; returns its path, or an empty text with Error set.
QString WriteTemplate(const TBuildPackage& Build, QString& Error) {
    std::string buildError;
    // The package is built before the folder is touched, so a failed build leaves nothing on disk.
    // An empty result always counts as failure.
    const std::string built = Build(WindowWordOptions(TWordPackage::Template), &buildError);
    if (built.empty()) {
        Error = QCoreApplication::translate("WordExport", "The document cannot be built: %1")
                    .arg(QString::fromStdString(buildError));
        return {};
    }
    const QByteArray bytes(built.data(), static_cast<qsizetype>(built.size()));
    // Empty only when the system has no temporary folder.
    const QString dir = ExportFolderPath();
    if (dir.isEmpty()) {
        Error = QCoreApplication::translate("WordExport",
                                            "The temporary folder does not exist (see TMPDIR).");
        return {};
    }
    QString problem;
    // Each folder problem becomes a short reason that completes the "cannot be used" sentence
    // below.
    switch (PrepareExportFolder(Native(dir))) {
    case TFolderProblem::None:
        break;
    case TFolderProblem::CannotCreate:
        problem = QCoreApplication::translate("WordExport", "it cannot be created");
        break;
    case TFolderProblem::NotOwnFolder:
        problem = QCoreApplication::translate("WordExport", "it is not a folder of this user");
        break;
    case TFolderProblem::CannotMakePrivate:
        problem = QCoreApplication::translate("WordExport", "its permissions cannot be set");
        break;
    }
    if (!problem.isEmpty()) {
        Error = QCoreApplication::translate("WordExport", "The folder %1 cannot be used: %2.")
                    .arg(QDir::toNativeSeparators(dir), problem);
        return {};
    }
    // Old templates are swept on every export, before this run's token is taken and the new name
    // is chosen.
    RemoveOldTemplates(Native(dir));
    // An empty token means no lock file could be held, so the template is not written.
    const std::string token = HeldRunToken(Native(dir));
    if (token.empty()) {
        Error = QCoreApplication::translate("WordExport", "No file can be locked in %1.")
                    .arg(QDir::toNativeSeparators(dir));
        return {};
    }
    // The stamp has a precision of one second. When two exports fall in the same second,
    // NewTemplatePath has to find another free name, and an empty path means it found none.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString path = FromNative(NewTemplatePath(Native(dir), token, stamp.toStdString()));
    if (path.isEmpty()) {
        Error = QCoreApplication::translate("WordExport", "No free file name was found in %1.")
                    .arg(QDir::toNativeSeparators(dir));
        return {};
    }
    // On failure, Error already holds SaveFileAtomically's reason. The message below reads that
    // reason before replacing Error with the full sentence.
    if (!SaveFileAtomically(path, bytes, Error)) {
        Error = QCoreApplication::translate("WordExport", "%1 cannot be written: %2")
                    .arg(QDir::toNativeSeparators(path), Error);
        return {};
    }
    // The written path is recorded so the export folder's policy can remove it later.
    NoteWrittenTemplate(Native(path));
    return path;
}

} // namespace

// With no temporary folder, nothing is looked at and 0 is returned.
int RemoveTemplatesOfEndedRuns() {
    const QString dir = ExportFolderPath();
    return dir.isEmpty() ? 0 : RemoveTemplatesOfEndedRuns(Native(dir));
}

// An id with a slash is refused, so it can never reach outside the applications folders. For
// "org-app-name.desktop" the loop tries "org/app-name.desktop" and then "org-app/name.desktop",
// turning one dash into a slash at a time. A leading dash (index 0) is never tried.
bool DesktopEntryInstalled(const QString& Id) {
    if (Id.isEmpty() || Id.contains(QLatin1Char('/')))
        return false;
    if (!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, Id).isEmpty())
        return true;
    // "vendor-name.desktop" may live as vendor/name.desktop.
    for (qsizetype dash = Id.indexOf(QLatin1Char('-')); dash > 0;
         dash = Id.indexOf(QLatin1Char('-'), dash + 1)) {
        QString nested = Id;
        nested[dash] = QLatin1Char('/');
        if (!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, nested).isEmpty())
            return true;
    }
    return false;
}

// Returns nullopt when the desktop could not be asked: xdg-mime did not start within 5 s, did not
// finish within 5 s, crashed or exited non-zero. Returns an empty text when it answered with no
// default program. Standard input is the null device, so the query cannot wait for input. A query
// that times out is killed and given 1 s to end.
std::optional<QString> DesktopProgramFor(const QString& MimeType) {
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), MimeType});
    if (!query.waitForStarted(5000))
        return std::nullopt; // no xdg-mime: the desktop cannot be asked
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

QString ExportFolderPath() {
    // Empty when the temporary folder does not exist (a TMPDIR naming no folder).
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (base.isEmpty())
        return {};
#ifdef Q_OS_UNIX
    // On Unix the folder is named by the numeric user id; uid 1000 gives the template prefix
    // followed by "1000".
    const QString user = QString::number(::getuid());
#else
    QString user = qEnvironmentVariable("USERNAME");
    // Only letters, digits, '-' and '_' are kept from USERNAME, so the name cannot add separators
    // to the path; "user" stands in when nothing is left.
    user.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != u'-' && c != u'_'; });
    if (user.isEmpty())
        user = QStringLiteral("user");
#endif
    return base + QLatin1Char('/') + FromNative(std::string(TemplatePrefix)) + user;
}

namespace {

// Declared here because OfferSaveAs calls it before its definition.
bool SavePackageAs(QWidget* Parent, const TBuildPackage& Build, const TAskDocumentPath& Ask);

QString TemplateMime() {
    // The database is asked by extension alone, using a made-up file name.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QStringLiteral("document") + FromNative(std::string(TemplateSuffix)),
        QMimeDatabase::MatchExtension);
    // The constant is used when the type is unknown or only the database's default type.
    return type.isValid() && !type.isDefault() ? type.name() : QLatin1String(TemplateMimeType);
}

// Says why nothing is open in the word processor and offers Save document as;
// true when the document was saved.
bool OfferSaveAs(QWidget* Parent, const QString& Why, const TBuildPackage& Build,
                 const TAskDocumentPath& Ask) {
    // Save is the default button, so Enter saves; Cancel or closing the box returns false.
    QMessageBox box(QMessageBox::Warning, Title(), Why, QMessageBox::NoButton, Parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* save =
        box.addButton(QCoreApplication::translate("WordExport", "Save document as\u2026"),
                      QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.exec();
    // The path is asked for only when Save was clicked.
    return box.clickedButton() == save && SavePackageAs(Parent, Build, Ask);
}

bool ExportPackage(QWidget* Parent, const TBuildPackage& Build,
                   const std::function<bool(const QUrl&)>& Open, const TAskDocumentPath& Ask) {
    const QString later = QCoreApplication::translate(
        "WordExport", "Save the document where you choose and open it with a word processor "
                      "later.");
    // Nothing written when the desktop has no program for the document, or
    // names one that is not installed.
    const QString mime = TemplateMime();
    // The program is checked only when xdg-mime answered; when the desktop cannot be asked
    // (nullopt), the template is still written and opening it is tried.
    if (const std::optional<QString> program = DesktopProgramFor(mime); program) {
        if (program->isEmpty())
            return OfferSaveAs(Parent,
                               QCoreApplication::translate(
                                   "WordExport", "No program on this desktop opens Word "
                                                 "templates (%1), so there is nothing to export "
                                                 "to.\n%2")
                                   .arg(mime, later),
                               Build, Ask);
        if (!DesktopEntryInstalled(*program))
            return OfferSaveAs(Parent,
                               QCoreApplication::translate(
                                   "WordExport", "The desktop names %1 as the program for Word "
                                                 "templates (%2), but it is not installed, so "
                                                 "there is nothing to export to.\n%3")
                                   .arg(*program, mime, later),
                               Build, Ask);
    }

    QString path;
    QString error;
    // Exceptions from building or writing become the error text, so one message reports every
    // failure to write.
    try {
        path = WriteTemplate(Build, error);
    } catch (const std::exception& e) {
        path.clear();
        error = QString::fromLocal8Bit(e.what());
    }
    if (path.isEmpty()) {
        ShowFailure(Parent, QCoreApplication::translate("WordExport",
                                                        "The document could not be written.\n%1")
                                .arg(error));
        return false;
    }

    bool opened = false;
    try {
        // An empty Open counts as not opened, as does an opener that throws.
        opened = Open && Open(QUrl::fromLocalFile(path));
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) {
        // Nothing kept where the user would not look: the template goes now.
        QFile::remove(path);
        // The offer builds the package again as a .docx; the removed template is not reused.
        return OfferSaveAs(Parent,
                           QCoreApplication::translate(
                               "WordExport", "No program on this desktop could be started to "
                                             "open the document.\n%1")
                               .arg(later),
                           Build, Ask);
    }
    return true;
}

} // namespace

bool ExportToWord(QWidget* Parent, const TReport& Data,
                  const std::function<bool(const QUrl&)>& Open, const TAskDocumentPath& Ask) {
    // The builder holds Data by reference; it is only called inside ExportPackage, while Data is
    // alive.
    return ExportPackage(
        Parent,
        [&Data](const TWordOptions& Options, std::string* Error) {
            return WordDocumentBytes(Data, Options, Error);
        },
        Open, Ask);
}

bool ExportCaseToWord(QWidget* Parent, const TCaseReport& Report,
                      const std::function<bool(const QUrl&)>& Open, const TAskDocumentPath& Ask) {
    return ExportPackage(
        Parent,
        [&Report](const TWordOptions& Options, std::string* Error) {
            return CaseWordDocumentBytes(Report, Options, Error);
        },
        Open, Ask);
}

namespace {

bool SavePackageAs(QWidget* Parent, const TBuildPackage& Build, const TAskDocumentPath& Ask) {
    // A supplied Ask replaces the file dialog; an empty answer means the user cancelled, and
    // nothing is built.
    const QString asked = Ask ? Ask(Parent) : AskDocumentPath(Parent);
    if (asked.isEmpty())
        return false;
    // The name the file gets, checked before anything is written.
    const QString path = DocumentPathWithEnding(asked);
    const QFileInfo target(path);
    // exists() follows links, so a dangling link looks absent; isSymLink makes sure it is not
    // replaced without asking.
    if (target.exists() || target.isSymLink()) {
        QMessageBox box(QMessageBox::Question,
                        QCoreApplication::translate("WordExport", "Save document as"),
                        QCoreApplication::translate(
                            "WordExport", "%1 already exists.\nDo you want to replace it?")
                            .arg(QDir::toNativeSeparators(path)),
                        QMessageBox::Yes | QMessageBox::No, Parent);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return false;
    }
    std::string buildError;
    // The package is built only after any replace question was answered Yes, and as a Document,
    // not a Template.
    const std::string built = Build(WindowWordOptions(TWordPackage::Document), &buildError);
    const QByteArray bytes(built.data(), static_cast<qsizetype>(built.size()));
    QString error;
    bool saved = false;
    // Empty bytes always mean the build failed, whether or not buildError says why.
    if (bytes.isEmpty())
        error = QCoreApplication::translate("WordExport", "The document cannot be built: %1")
                    .arg(QString::fromStdString(buildError));
    else if (!SaveFileAtomically(path, bytes, error))
        error = QCoreApplication::translate("WordExport", "%1 cannot be written: %2")
                    .arg(QDir::toNativeSeparators(path), error);
    else
        saved = true;
    // Every failure is shown here; the caller only learns false.
    if (!saved)
        QMessageBox::warning(Parent, QCoreApplication::translate("WordExport", "Save document as"),
                             error);
    return saved;
}

} // namespace

// DontConfirmOverwrite is set because SavePackageAs asks about the name with its ending added,
// which the dialog never sees.
QString AskDocumentPath(QWidget* Parent) {
    // The dialog would ask about the name as typed, before the ending is
    // added; the question is asked for the name that is written.
    return QFileDialog::getSaveFileName(
        Parent, QCoreApplication::translate("WordExport", "Save document as"),
        QDir::home().filePath(QStringLiteral("normal-values.docx")),
        QCoreApplication::translate("WordExport", "Word documents (*.docx)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
}

// The check ignores case. "case.DOCX" stays as it is, "case" becomes "case.docx", and "case.doc"
// becomes "case.doc.docx".
QString DocumentPathWithEnding(const QString& Path) {
    if (Path.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive))
        return Path;
    return Path + QStringLiteral(".docx");
}

bool SaveDocumentAs(QWidget* Parent, const TReport& Data, const TAskDocumentPath& Ask) {
    // The builder holds Data by reference and is only called inside SavePackageAs.
    return SavePackageAs(
        Parent,
        [&Data](const TWordOptions& Options, std::string* Error) {
            return WordDocumentBytes(Data, Options, Error);
        },
        Ask);
}

bool SaveCaseDocumentAs(QWidget* Parent, const TCaseReport& Report, const TAskDocumentPath& Ask) {
    return SavePackageAs(
        Parent,
        [&Report](const TWordOptions& Options, std::string* Error) {
            return CaseWordDocumentBytes(Report, Options, Error);
        },
        Ask);
}

// Text for callers to show after an export succeeds; nothing in this file shows it.
QString ExportedFileNote() {
    return QCoreApplication::translate(
        "WordExport", "It opens as a new document; the exported file is removed when this "
                      "program closes (one exported in its last minute, at its next start), so "
                      "save the document in the word processor to keep it.");
}

// The result is QDesktopServices' own answer: false when no program could be started for the URL.
bool OpenWithDesktop(const QUrl& Url) {
    return QDesktopServices::openUrl(Url);
}

// Uses the desktop opener and the file dialog, for callers that have nothing to replace them with.
bool ExportToWord(QWidget* Parent, const TReport& Data) {
    return ExportToWord(Parent, Data, OpenWithDesktop, AskDocumentPath);
}

} // namespace normvals
