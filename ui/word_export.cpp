#include "ui/word_export.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <ctime>
#include <exception>

#include "files/save_file.h"
#include "report/word_document.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace normvals {
namespace {

// The document is written as a template: word processors open a template as a
// new, untitled document, so the user's copy is unsaved until the user saves it.
// The template itself must outlive this call (the word processor reads it after
// we return). It holds patient data, so it is removed as soon as it has served:
// by this process when it ends, once the template is a minute old, and by any
// later export once it is an hour old.
constexpr char FilePrefix[] = "normvals-";
constexpr char FileSuffix[] = ".dotx";
constexpr qint64 StaleSeconds = 3600;

// The templates this process wrote.
QStringList& WrittenTemplates() {
    static QStringList Paths;
    return Paths;
}

QString Title() {
    return QCoreApplication::translate("WordExport", "Export to word processor");
}

void ShowFailure(QWidget* Parent, const QString& Text) {
    QMessageBox box(QMessageBox::Warning, Title(), Text, QMessageBox::Ok, Parent);
    // The path in the text can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

// Creates the folder when needed. On Unix the temporary folder is shared, so the
// folder must be a real folder owned by this user and is kept private.
bool PrepareFolder(const QString& Dir, QString& Error) {
    if (!QDir().mkpath(Dir)) {
        Error = QCoreApplication::translate("WordExport", "it cannot be created");
        return false;
    }
#ifdef Q_OS_UNIX
    struct stat st {};
    const QByteArray native = QFile::encodeName(Dir);
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        Error = QCoreApplication::translate("WordExport", "it is not a folder of this user");
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        Error = QCoreApplication::translate("WordExport", "its permissions cannot be set");
        return false;
    }
#endif
    return true;
}

void RemoveOldTemplates(const QString& Dir) {
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-StaleSeconds);
    const QString prefix = QLatin1String(FilePrefix);
    // Templates, and temporaries of writes that never finished.
    QDirIterator it(
        Dir,
        {prefix + "*" + QLatin1String(FileSuffix), prefix + "*" + QLatin1String(FileSuffix) + ".*"},
        QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (fi.isSymLink() || !fi.isFile())
            continue;
        if (fi.lastModified().toUTC() < limit)
            QFile::remove(fi.filePath());
    }
}

QString UniqueFileName(const QString& Dir) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            QStringLiteral("%1/%2%3-%4%5")
                .arg(Dir, QLatin1String(FilePrefix), stamp)
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                .arg(QLatin1String(FileSuffix));
        if (!QFileInfo::exists(path))
            return path;
    }
    return {};
}

// Builds a package with the given options, or an empty text with Error set.
using TBuildPackage = std::function<std::string(const TWordOptions&, std::string*)>;

// The options of a package the window writes now: the locale's page, this
// program's name and version.
TWordOptions WindowWordOptions(TWordPackage Kind) {
    TWordOptions options;
    options.Kind = Kind;
    options.Page = PageSizeFor(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem);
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
    const std::string built = Build(WindowWordOptions(TWordPackage::Template), &buildError);
    if (built.empty()) {
        Error = QCoreApplication::translate("WordExport", "The document cannot be built: %1")
                    .arg(QString::fromStdString(buildError));
        return {};
    }
    const QByteArray bytes(built.data(), static_cast<qsizetype>(built.size()));
    const QString dir = ExportFolderPath();
    if (dir.isEmpty()) {
        Error = QCoreApplication::translate("WordExport",
                                            "The temporary folder does not exist (see TMPDIR).");
        return {};
    }
    if (!PrepareFolder(dir, Error)) {
        Error = QCoreApplication::translate("WordExport", "The folder %1 cannot be used: %2.")
                    .arg(QDir::toNativeSeparators(dir), Error);
        return {};
    }
    RemoveOldTemplates(dir);
    const QString path = UniqueFileName(dir);
    if (path.isEmpty()) {
        Error = QCoreApplication::translate("WordExport", "No free file name was found in %1.")
                    .arg(QDir::toNativeSeparators(dir));
        return {};
    }
    if (!SaveFileAtomically(path, bytes, Error)) {
        Error = QCoreApplication::translate("WordExport", "%1 cannot be written: %2")
                    .arg(QDir::toNativeSeparators(path), Error);
        return {};
    }
    WrittenTemplates() << path;
    return path;
}

} // namespace

int RemoveWrittenTemplates(std::chrono::seconds MinAge) {
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-MinAge.count());
    int removed = 0;
    QStringList& paths = WrittenTemplates();
    for (auto it = paths.begin(); it != paths.end();) {
        const QFileInfo fi(*it);
        if (!fi.exists()) {
            it = paths.erase(it); // gone already
        } else if (!fi.isSymLink() && fi.isFile() && fi.lastModified().toUTC() <= limit &&
                   QFile::remove(*it)) {
            ++removed;
            it = paths.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

QString ExportFolderPath() {
    // Empty when the temporary folder does not exist (a TMPDIR naming no folder).
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (base.isEmpty())
        return {};
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    QString user = qEnvironmentVariable("USERNAME");
    user.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != u'-' && c != u'_'; });
    if (user.isEmpty())
        user = QStringLiteral("user");
#endif
    return base + QLatin1Char('/') + QLatin1String(FilePrefix) + user;
}

namespace {

bool ExportPackage(QWidget* Parent, const TBuildPackage& Build,
                   const std::function<bool(const QUrl&)>& Open) {
    QString path;
    QString error;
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
        opened = Open && Open(QUrl::fromLocalFile(path));
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) {
        ShowFailure(Parent,
                    QCoreApplication::translate(
                        "WordExport", "No application could open the document. It was saved "
                                      "as\n%1\nOpen it with your word processor; it opens as a "
                                      "new document.")
                        .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace

bool ExportToWord(QWidget* Parent, const TReport& Data,
                  const std::function<bool(const QUrl&)>& Open) {
    return ExportPackage(
        Parent,
        [&Data](const TWordOptions& Options, std::string* Error) {
            return WordDocumentBytes(Data, Options, Error);
        },
        Open);
}

bool ExportCaseToWord(QWidget* Parent, const TCaseReport& Report,
                      const std::function<bool(const QUrl&)>& Open) {
    return ExportPackage(
        Parent,
        [&Report](const TWordOptions& Options, std::string* Error) {
            return CaseWordDocumentBytes(Report, Options, Error);
        },
        Open);
}

namespace {

bool SavePackageAs(QWidget* Parent, const TBuildPackage& Build, const TAskDocumentPath& Ask) {
    const QString path = Ask(Parent);
    if (path.isEmpty())
        return false;
    std::string buildError;
    const std::string built = Build(WindowWordOptions(TWordPackage::Document), &buildError);
    const QByteArray bytes(built.data(), static_cast<qsizetype>(built.size()));
    QString error;
    bool saved = false;
    if (bytes.isEmpty())
        error = QCoreApplication::translate("WordExport", "The document cannot be built: %1")
                    .arg(QString::fromStdString(buildError));
    else if (!SaveFileAtomically(path, bytes, error))
        error = QCoreApplication::translate("WordExport", "%1 cannot be written: %2")
                    .arg(QDir::toNativeSeparators(path), error);
    else
        saved = true;
    if (!saved)
        QMessageBox::warning(Parent, QCoreApplication::translate("WordExport", "Save document as"),
                             error);
    return saved;
}

} // namespace

QString AskDocumentPath(QWidget* Parent) {
    QString path = QFileDialog::getSaveFileName(
        Parent, QCoreApplication::translate("WordExport", "Save document as"),
        QDir::home().filePath(QStringLiteral("normal-values.docx")),
        QCoreApplication::translate("WordExport", "Word documents (*.docx)"));
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive))
        path += QStringLiteral(".docx");
    return path;
}

bool SaveDocumentAs(QWidget* Parent, const TReport& Data, const TAskDocumentPath& Ask) {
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

bool OpenWithDesktop(const QUrl& Url) {
    return QDesktopServices::openUrl(Url);
}

bool ExportToWord(QWidget* Parent, const TReport& Data) {
    return ExportToWord(Parent, Data, OpenWithDesktop);
}

} // namespace normvals
