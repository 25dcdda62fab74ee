/*
 * Holds the steps every command takes first and the checks made before a file is written.
 * StartCommand refuses a parse error, answers --help, then refuses repeated options and stray
 * arguments, in that order. OutputRefusal identifies a path with the standard streams by device
 * and inode from stat and fstat, so any name leading to the same file is caught. DocumentMayGoTo
 * and ChartMayGoTo apply it to --docx and --chart, and SvgOutputName guards the chart's extension.
 * WriteChartFile saves the chart, and WarnNotKept reports what a replaced file lost.
 */
#include "cli/command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>

#include "cli/help.h"
#include "cli/options.h"
#include "cli/patient_args.h"
#include "cli/std_streams.h"
#include "present/fields.h"

namespace normvals {

std::optional<int> StartCommand(QCommandLineParser& Parser, const QStringList& Args,
                                const TCommandStart& Start, std::ostream& Out, std::ostream& Err) {
    const std::string command(Start.Name);
    // A parse failure comes before help, so "--help --bogus" returns 2 and not the help.
    if (!Parser.parse(Args)) {
        Err << "normvals " << command << ": " << ParserErrorText(Parser) << "\n";
        return 2;
    }
    if (HelpRequested(Parser)) {
        // An empty HelpTail function adds nothing after the parser's help.
        Out << CommandHelp(Parser, command.c_str()) << (Start.HelpTail ? Start.HelpTail() : "");
        return 0;
    }
    if (Start.Checked)
        if (const std::optional<QString> repeated = RepeatedOption(Parser, *Start.Checked)) {
            Err << "normvals " << command << ": --" << ToStd(*repeated)
                << " is given more than once\n";
            return 2;
        }
    // Only the first stray argument is named in the message.
    if (!Start.Positional && !Parser.positionalArguments().isEmpty()) {
        Err << "normvals " << command << ": unexpected argument "
            << QuotedForMessage(ToStd(Parser.positionalArguments().first())) << "\n";
        return 2;
    }
    return std::nullopt;
}

namespace {

// The stat of one descriptor plus whether fstat succeeded; a closed descriptor has Open false, so
// Same never matches it.
struct TStreamFile {
    struct stat St {};
    bool Open = false;
};

TStreamFile StatOfDescriptor(int Fd) {
    TStreamFile f;
    f.Open = fstat(Fd, &f.St) == 0;
    return f;
}

bool Same(const struct stat& A, const TStreamFile& B) {
    return B.Open && A.st_dev == B.St.st_dev && A.st_ino == B.St.st_ino;
}

// A device that takes anything and mixes nothing, such as /dev/null: not a
// terminal. Fd is the standard stream the path leads to, or -1.
bool PlainDevice(const struct stat& St, const std::string& Path, int Fd) {
    if (!S_ISCHR(St.st_mode) && !S_ISBLK(St.st_mode))
        return false;
    // When the path is a standard stream, that descriptor is asked directly; otherwise the path is
    // opened write-only, non-blocking and without becoming the controlling terminal, just to ask
    // isatty, and then closed.
    if (Fd >= 0)
        return isatty(Fd) == 0;
    const int fd = ::open(Path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true; // not a terminal that could be opened: the write says why
    const bool terminal = isatty(fd) != 0;
    ::close(fd);
    return !terminal;
}

} // namespace

std::string OutputRefusal(const std::string& Path, TOutputUse Use) {
    struct stat st {};
    // A path that cannot be stat'd, such as one not yet created, is not refused here; the write
    // reports any problem.
    if (stat(Path.c_str(), &st) != 0)
        return {};
    const TFileId output{st.st_dev, st.st_ino, S_ISREG(st.st_mode), S_ISFIFO(st.st_mode)};
    // The standard-input check applies to both uses.
    if (const std::optional<TFileId> in = FileIdOfDescriptor(STDIN_FILENO);
        in && OutputWouldHitInput(*in, output))
        return output.Regular ? "it is the file on the standard input, which it would replace"
                              : "it is the pipe on the standard input, which would read it "
                                "back or lose it";
    const TStreamFile out = StatOfDescriptor(STDOUT_FILENO);
    const TStreamFile err = StatOfDescriptor(STDERR_FILENO);
    const bool isOut = Same(st, out), isErr = Same(st, err);
    if ((isOut && StandardStreamClosed(STDOUT_FILENO)) ||
        (isErr && StandardStreamClosed(STDERR_FILENO)))
        return "it is closed";
    // Example: with standard output on /dev/null, --docx /dev/null is a plain device and passes,
    // while a terminal is refused.
    if (Use == TOutputUse::Document) {
        const bool plain = PlainDevice(st, Path,
                                       isOut   ? STDOUT_FILENO
                                       : isErr ? STDERR_FILENO
                                               : -1);
        if (isOut && !plain)
            return "it is the standard output, where the results go";
        if (isErr && !plain)
            return "it is the standard error, where the messages go";
        if (S_ISSOCK(st.st_mode))
            return "it is a socket, not a file";
        if ((S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) && !plain)
            return "it is a terminal, which cannot show a document";
    } else if (isErr && !isOut && (output.Regular || output.Fifo)) {
        // Written in place it would mix the results into the messages.
        return output.Regular ? "it is the file the standard error writes to, where the "
                                "messages go"
                              : "it is the pipe the standard error writes to, where the "
                                "messages go";
    }
    return {};
}

// Compares by device and inode, so /dev/stdout or any link to the same file counts.
bool IsStandardStream(const std::string& Path) {
    struct stat st {};
    return stat(Path.c_str(), &st) == 0 &&
           (Same(st, StatOfDescriptor(STDOUT_FILENO)) || Same(st, StatOfDescriptor(STDERR_FILENO)));
}

bool DocumentMayGoTo(const QCommandLineParser& Parser, std::string_view Command,
                     std::ostream& Err) {
    if (!Parser.isSet(QStringLiteral("docx")))
        return true;
    const std::string path = FileNameBytes(Parser.value(QStringLiteral("docx")));
    // "-" is refused by its bytes before OutputRefusal, because the table takes the standard
    // output.
    if (path == "-") {
        Err << "normvals " << Command
            << ": --docx needs a file name: the standard output (-) takes the table\n";
        return false;
    }
    const std::string why = OutputRefusal(path, TOutputUse::Document);
    if (!why.empty())
        Err << "normvals " << Command << ": cannot write the document \""
            << FileNameForMessage(path) << "\": " << why << "\n";
    return why.empty();
}

bool SvgOutputName(const QString& Output) {
    // Only the name after the last '/' is looked at; a dot at position 0 or none means no
    // extension, so ".chart" and "out/chart" pass.
    const QString base = Output.section(QLatin1Char('/'), -1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || base.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return true;
    const std::string path = FileNameBytes(Output);
    struct stat st {};
    // Another extension passes only for an existing non-regular file or a standard stream, e.g. a
    // FIFO named pic.png; a missing pic.png fails.
    return stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || IsStandardStream(path));
}

QCommandLineOption ChartFileOption(const char* What) {
    return QCommandLineOption(QStringLiteral("chart"),
                              QStringLiteral("Also write %1 as an SVG picture to FILE (its name "
                                             "ending in .svg), replacing it.")
                                  .arg(QLatin1String(What)),
                              QStringLiteral("FILE"));
}

bool ChartMayGoTo(const QCommandLineParser& Parser, std::string_view Command, std::ostream& Err) {
    if (!Parser.isSet(QStringLiteral("chart")))
        return true;
    const QString name = Parser.value(QStringLiteral("chart"));
    const std::string path = FileNameBytes(name);
    // An empty name or "-" is refused because the results take the standard output.
    if (name.isEmpty() || name == QLatin1String("-")) {
        Err << "normvals " << Command
            << ": --chart needs a file name (the results go to the standard output)\n";
        return false;
    }
    // The two names are compared as absolute paths, so a relative and an absolute spelling of one
    // file are caught.
    if (Parser.isSet(QStringLiteral("docx")) &&
        QFileInfo(Parser.value(QStringLiteral("docx"))).absoluteFilePath() ==
            QFileInfo(name).absoluteFilePath()) {
        Err << "normvals " << Command << ": --chart and --docx name the same file \""
            << FileNameForMessage(path) << "\"\n";
        return false;
    }
    // The chart is checked as a document because it is written beside results that go to the
    // standard output.
    std::string why = OutputRefusal(path, TOutputUse::Document);
    if (why.empty() && !SvgOutputName(name))
        why = "the chart is an SVG picture: give a name ending in .svg";
    if (!why.empty())
        Err << "normvals " << Command << ": cannot write the chart \"" << FileNameForMessage(path)
            << "\": " << why << "\n";
    return why.empty();
}

int WriteChartFile(const QCommandLineParser& Parser, std::string_view Command,
                   const std::string& Svg, std::ostream& Err) {
    const QString name = Parser.value(QStringLiteral("chart"));
    QString error;
    std::string notKept;
    int errorNumber = 0;
    // The error number from the save selects the exit status through WriteFailureStatus.
    if (!SaveFileAtomically(name, QByteArray::fromStdString(Svg), error, &notKept, &errorNumber)) {
        Err << "normvals " << Command << ": cannot write the chart \""
            << FileNameForMessage(FileNameBytes(name)) << "\": " << error.toStdString() << "\n";
        return WriteFailureStatus(errorNumber);
    }
    WarnNotKept(Err, Command, FileNameBytes(name), notKept);
    return 0;
}

void WarnNotKept(std::ostream& Err, std::string_view Command, const std::string& Path,
                 const std::string& NotKept) {
    // Nothing is printed when the replaced file kept everything.
    if (NotKept.empty())
        return;
    Err << "normvals " << Command << ": warning: \"" << FileNameForMessage(Path)
        << "\" is replaced without " << NotKept << "\n";
}

} // namespace normvals
