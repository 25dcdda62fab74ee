// What every command does first (parse, help, repeated options, stray
// arguments) and the checks every command that writes a file makes of it.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "files/save_file.h"

namespace normvals {

struct TCommandStart {
    std::string_view Name;                    // "eval": messages say "normvals eval: "
    const QList<QCommandLineOption>* Checked; // options that may be given once
    std::function<std::string()> HelpTail;    // after the parser's help; may be empty
    bool Positional = false;                  // arguments other than options allowed
};

// Parses Args with Parser (its options added), answers --help and refuses a
// parse error, an option of Checked given twice and, unless allowed, an
// argument. nullopt to go on; otherwise the exit code to return.
std::optional<int> StartCommand(QCommandLineParser& Parser, const QStringList& Args,
                                const TCommandStart& Start, std::ostream& Out, std::ostream& Err);

// What an output holds: the results of a command whose standard output is
// free (batch -o, chart -o), or a document while the table goes to the
// standard output (--docx).
enum class TOutputUse { Results, Document };

// Why Path (bytes) may not be an output, for a message that names it; empty
// when it may. Refused, under any name: the file or pipe behind the standard
// input (it would be replaced, or the output read back or lost); the file or
// pipe the standard error writes to (the messages would be lost in it or mix
// with it); a standard stream that was closed. A document is also refused on
// the standard output or error unless that is a device such as /dev/null, and
// on a terminal or socket anywhere. What remains of the standard output and
// error is written in place (see TOutputFile).
std::string OutputRefusal(const std::string& Path, TOutputUse Use);

// Path (bytes) leads to the standard output or error, under whatever name.
bool IsStandardStream(const std::string& Path);

// --docx of eval and case, when given: false, with the reason on Err, when
// it is "-" or OutputRefusal refuses it (the table goes to the standard
// output).
bool DocumentMayGoTo(const QCommandLineParser& Parser, std::string_view Command, std::ostream& Err);

// A name an SVG picture may go to: one ending in .svg, one without an
// extension, or a stream, device or FIFO (written into as it is). Another
// extension (.png, .pdf) would promise a format the file does not have.
bool SvgOutputName(const QString& Output);

// --chart FILE of eval and case: the picture as SVG beside the results.
QCommandLineOption ChartFileOption(const char* What);

// --chart, when given: false, with the reason on Err, when it names no file,
// standard output (-), the same file as --docx, a file OutputRefusal refuses
// as a document, or a name SvgOutputName refuses (the command line writes no
// raster picture).
bool ChartMayGoTo(const QCommandLineParser& Parser, std::string_view Command, std::ostream& Err);

// Writes Svg to the file of --chart: 0, or 1 with the reason on Err.
int WriteChartFile(const QCommandLineParser& Parser, std::string_view Command,
                   const std::string& Svg, std::ostream& Err);

// Says on Err, as one warning line, what a replaced file could not keep.
void WarnNotKept(std::ostream& Err, std::string_view Command, const std::string& Path,
                 const std::string& NotKept);

} // namespace normvals
