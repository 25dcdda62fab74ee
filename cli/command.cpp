#include "cli/command.h"

#include <unistd.h>

#include <QFileInfo>

#include "cli/help.h"
#include "cli/options.h"
#include "present/fields.h"

namespace normvals {

std::optional<int> StartCommand(QCommandLineParser& Parser, const QStringList& Args,
                                const TCommandStart& Start, std::ostream& Out, std::ostream& Err) {
    const std::string command(Start.Name);
    if (!Parser.parse(Args)) {
        Err << "normvals " << command << ": " << ParserErrorText(Parser) << "\n";
        return 2;
    }
    if (HelpRequested(Parser)) {
        Out << CommandHelp(Parser, command.c_str()) << (Start.HelpTail ? Start.HelpTail() : "");
        return 0;
    }
    if (Start.Checked)
        if (const std::optional<QString> repeated = RepeatedOption(Parser, *Start.Checked)) {
            Err << "normvals " << command << ": --" << ToStd(*repeated)
                << " is given more than once\n";
            return 2;
        }
    if (!Start.Positional && !Parser.positionalArguments().isEmpty()) {
        Err << "normvals " << command << ": unexpected argument "
            << QuotedForMessage(ToStd(Parser.positionalArguments().first())) << "\n";
        return 2;
    }
    return std::nullopt;
}

std::string OutputRefusal(const std::string& Path, bool StdoutTaken) {
    const std::optional<TFileId> output = FileIdOfName(Path);
    if (!output)
        return {};
    if (const std::optional<TFileId> in = FileIdOfDescriptor(STDIN_FILENO);
        in && OutputWouldHitInput(*in, *output))
        return output->Regular ? "it is the file on the standard input, which it would replace"
                               : "it is the pipe on the standard input, which would read it "
                                 "back or lose it";
    if (StdoutTaken)
        if (const std::optional<TFileId> out = FileIdOfDescriptor(STDOUT_FILENO);
            out && *out == *output && (out->Regular || out->Fifo || isatty(STDOUT_FILENO)))
            return "it is the standard output, where the results go";
    return {};
}

bool DocumentMayGoTo(const QCommandLineParser& Parser, std::string_view Command,
                     std::ostream& Err) {
    if (!Parser.isSet(QStringLiteral("docx")))
        return true;
    const std::string path = FileNameBytes(Parser.value(QStringLiteral("docx")));
    const std::string why = OutputRefusal(path, true);
    if (!why.empty())
        Err << "normvals " << Command << ": cannot write the document \""
            << FileNameForMessage(path) << "\": " << why << "\n";
    return why.empty();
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
    if (name.isEmpty() || name == QLatin1String("-")) {
        Err << "normvals " << Command
            << ": --chart needs a file name (the results go to the standard output)\n";
        return false;
    }
    const QString suffix = QFileInfo(name).suffix();
    if (!suffix.isEmpty() && suffix.compare(QLatin1String("svg"), Qt::CaseInsensitive) != 0) {
        Err << "normvals " << Command << ": cannot write the chart \"" << FileNameForMessage(path)
            << "\": the command line writes the chart as SVG only (a name ending in .svg)\n";
        return false;
    }
    if (Parser.isSet(QStringLiteral("docx")) &&
        QFileInfo(Parser.value(QStringLiteral("docx"))).absoluteFilePath() ==
            QFileInfo(name).absoluteFilePath()) {
        Err << "normvals " << Command << ": --chart and --docx name the same file \""
            << FileNameForMessage(path) << "\"\n";
        return false;
    }
    const std::string why = OutputRefusal(path, true);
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
    if (!SaveFileAtomically(name, QByteArray::fromStdString(Svg), error, &notKept)) {
        Err << "normvals " << Command << ": cannot write the chart \""
            << FileNameForMessage(FileNameBytes(name)) << "\": " << error.toStdString() << "\n";
        return 1;
    }
    WarnNotKept(Err, Command, FileNameBytes(name), notKept);
    return 0;
}

void WarnNotKept(std::ostream& Err, std::string_view Command, const std::string& Path,
                 const std::string& NotKept) {
    if (NotKept.empty())
        return;
    Err << "normvals " << Command << ": warning: \"" << FileNameForMessage(Path)
        << "\" is replaced without " << NotKept << "\n";
}

} // namespace normvals
