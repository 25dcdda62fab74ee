// Help texts of the subcommands.
#pragma once

#include <QCommandLineParser>
#include <QString>

#include <string>

namespace normvals {

// The parser's help with its usage line naming "normvals <Command>" instead of
// the path the program was started by.
inline std::string CommandHelp(const QCommandLineParser& Parser, const char* Command) {
    QString text = Parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        const qsizetype end = text.indexOf(QLatin1Char(' '), usage.size());
        if (end > 0)
            text.replace(usage.size(), end - usage.size(),
                         QStringLiteral("normvals ") + QLatin1String(Command));
    }
    return text.toStdString();
}

// The batch command's help after the options: input columns, output columns,
// exit status and examples.
std::string BatchHelpTail();

} // namespace normvals
