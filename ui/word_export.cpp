#include "ui/word_export.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>

#include "files/save_file.h"
#include "report/word_document.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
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
// later export once it is an hour old. A process killed, or ended within a
// minute of an export, leaves templates: the next start removes those of runs
// that have ended.
//
// Each run's templates carry its run token, "normvals-rTOKEN-STAMP-N.dotx";
// while the run lives it holds an exclusive advisory lock (flock) on
// "runs/TOKEN.lock" below the templates' folder, taken before it writes a
// template. A template whose token's lock file is missing or not held belongs
// to a run that has ended, whatever process has its PID now.
constexpr char FilePrefix[] = "normvals-";
constexpr char FileSuffix[] = ".dotx";
constexpr char RunFolder[] = "runs";
constexpr char RunLockSuffix[] = ".lock";
constexpr qint64 StaleSeconds = 3600;
// The MIME type of the templates, when the MIME database does not know ".dotx".
constexpr char TemplateMimeType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template";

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

// The run's token and the lock that marks it running; held until the process
// ends (the system drops the lock then, however the process ended).
struct TRunLock {
    QString Token;
    int Fd = -1;
};

TRunLock& RunLock() {
    static TRunLock Lock;
    return Lock;
}

QString RunLockPath(const QString& Dir, const QString& Token) {
    return Dir + QLatin1Char('/') + QLatin1String(RunFolder) + QLatin1Char('/') + Token +
           QLatin1String(RunLockSuffix);
}

#ifdef Q_OS_UNIX
// Whether Path is a real folder of this user.
bool IsOwnFolder(const QByteArray& Path) {
    struct stat st {};
    return ::lstat(Path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}
#endif

// The token of a template's name ("normvals-rTOKEN-..."), empty for any other name.
QString TokenOfTemplate(const QString& Name) {
    static const QRegularExpression pattern(
        QStringLiteral("^%1r([0-9a-f]{16})-.*%2(\\..*)?$")
            .arg(QRegularExpression::escape(QLatin1String(FilePrefix)),
                 QRegularExpression::escape(QLatin1String(FileSuffix))));
    const QRegularExpressionMatch m = pattern.match(Name);
    return m.hasMatch() ? m.captured(1) : QString();
}

// This run's token, its lock taken in Dir first; empty when no lock can be
// taken there.
QString HeldRunToken(const QString& Dir) {
    TRunLock& run = RunLock();
#ifdef Q_OS_UNIX
    if (run.Fd >= 0) {
        // Still the lock file's name? A cleanup never removes a held one, but
        // the user may have.
        struct stat held {
        }, named{};
        const QByteArray path = QFile::encodeName(RunLockPath(Dir, run.Token));
        if (::fstat(run.Fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return run.Token;
        ::close(run.Fd);
        run = {};
    }
    const QByteArray runs = QFile::encodeName(Dir + QLatin1Char('/') + QLatin1String(RunFolder));
    if ((::mkdir(runs.constData(), 0700) != 0 && errno != EEXIST) || !IsOwnFolder(runs))
        return {};
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString token =
            QStringLiteral("%1%2")
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray path = QFile::encodeName(RunLockPath(Dir, token));
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // A cleanup that judged the new file unheld before the lock removed
        // it: the lock must be on the file of that name.
        struct stat held {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(path.constData(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            run.Token = token;
            run.Fd = fd;
            return token;
        }
        ::close(fd);
    }
    return {};
#else
    if (run.Token.isEmpty())
        run.Token = QStringLiteral("%1%2")
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    return run.Token;
#endif
}

QString UniqueFileName(const QString& Dir, const QString& Token) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= 100; ++n) {
        const QString path = QStringLiteral("%1/%2r%3-%4-%5%6")
                                 .arg(Dir, QLatin1String(FilePrefix), Token, stamp)
                                 .arg(n)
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
    const QString token = HeldRunToken(dir);
    if (token.isEmpty()) {
        Error = QCoreApplication::translate("WordExport", "No file can be locked in %1.")
                    .arg(QDir::toNativeSeparators(dir));
        return {};
    }
    const QString path = UniqueFileName(dir, token);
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

int RemoveTemplatesOfEndedRuns() {
    int removed = 0;
#ifdef Q_OS_UNIX
    const QString dir = ExportFolderPath();
    if (dir.isEmpty())
        return 0;
    // Only a private folder of this user (as an export makes it) is cleaned.
    if (!IsOwnFolder(QFile::encodeName(dir)))
        return 0;
    // Whether each token's run still lives; the lock files of ended runs are
    // removed once judged, under their lock.
    QHash<QString, bool> running;
    const QString ownToken = RunLock().Token;
    auto isRunning = [&](const QString& Token) {
        if (Token == ownToken)
            return true;
        auto it = running.constFind(Token);
        if (it != running.constEnd())
            return *it;
        bool held = false;
        const QByteArray path = QFile::encodeName(RunLockPath(dir, Token));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat f {
            }, named{};
            if (::fstat(fd, &f) != 0 || !S_ISREG(f.st_mode))
                held = true; // not a lock file of ours: leave its templates alone
            else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                held = true;
            else if (::lstat(path.constData(), &named) == 0 && named.st_ino == f.st_ino &&
                     named.st_dev == f.st_dev)
                ::unlink(path.constData());
            ::close(fd);
        } else if (errno != ENOENT) {
            held = true; // cannot be judged
        }
        running.insert(Token, held);
        return held;
    };
    const QDir folder(dir);
    const QStringList names = folder.entryList({QLatin1String(FilePrefix) + QStringLiteral("r*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString token = TokenOfTemplate(name);
        if (token.isEmpty() || isRunning(token))
            continue;
        const QFileInfo fi(folder.filePath(name));
        if (!fi.isSymLink() && fi.isFile() && QFile::remove(fi.filePath()))
            ++removed;
    }
    // Lock files of ended runs without templates.
    const QDir runs(folder.filePath(QLatin1String(RunFolder)));
    if (IsOwnFolder(QFile::encodeName(runs.path()))) {
        static const QRegularExpression lockName(
            QStringLiteral("^([0-9a-f]{16})%1$")
                .arg(QRegularExpression::escape(QLatin1String(RunLockSuffix))));
        for (const QString& name : runs.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QRegularExpressionMatch m = lockName.match(name);
            if (m.hasMatch())
                isRunning(m.captured(1));
        }
    }
#endif
    return removed;
}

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

bool SavePackageAs(QWidget* Parent, const TBuildPackage& Build, const TAskDocumentPath& Ask);

QString TemplateMime() {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QStringLiteral("document") + QLatin1String(FileSuffix), QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QLatin1String(TemplateMimeType);
}

bool ExportPackage(QWidget* Parent, const TBuildPackage& Build,
                   const std::function<bool(const QUrl&)>& Open, const TAskDocumentPath& Ask) {
    // Nothing written when the desktop has no program for the document.
    const QString mime = TemplateMime();
    if (const std::optional<QString> program = DesktopProgramFor(mime);
        program && program->isEmpty()) {
        QMessageBox box(
            QMessageBox::Warning, Title(),
            QCoreApplication::translate(
                "WordExport",
                "No program on this desktop opens Word templates (%1), so there is nothing to "
                "export to.\nSave the document where you choose and open it with a word "
                "processor later.")
                .arg(mime),
            QMessageBox::NoButton, Parent);
        QPushButton* save =
            box.addButton(QCoreApplication::translate("WordExport", "Save document as\u2026"),
                          QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(save);
        box.exec();
        return box.clickedButton() == save && SavePackageAs(Parent, Build, Ask);
    }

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
                  const std::function<bool(const QUrl&)>& Open, const TAskDocumentPath& Ask) {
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
    const QString asked = Ask ? Ask(Parent) : AskDocumentPath(Parent);
    if (asked.isEmpty())
        return false;
    // The name the file gets, checked before anything is written.
    const QString path = DocumentPathWithEnding(asked);
    const QFileInfo target(path);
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
    // The dialog would ask about the name as typed, before the ending is
    // added; the question is asked for the name that is written.
    return QFileDialog::getSaveFileName(
        Parent, QCoreApplication::translate("WordExport", "Save document as"),
        QDir::home().filePath(QStringLiteral("normal-values.docx")),
        QCoreApplication::translate("WordExport", "Word documents (*.docx)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
}

QString DocumentPathWithEnding(const QString& Path) {
    if (Path.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive))
        return Path;
    return Path + QStringLiteral(".docx");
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

QString ExportedFileNote() {
    return QCoreApplication::translate(
        "WordExport", "It opens as a new document; the exported file is removed when this "
                      "program closes (one exported in its last minute, at its next start), so "
                      "save the document in the word processor to keep it.");
}

bool OpenWithDesktop(const QUrl& Url) {
    return QDesktopServices::openUrl(Url);
}

bool ExportToWord(QWidget* Parent, const TReport& Data) {
    return ExportToWord(Parent, Data, OpenWithDesktop, AskDocumentPath);
}

} // namespace normvals
