// Registering the presentation layer's option table with Qt's parser.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <string>

#include "files/qt_text.h"
#include "files/save_file.h"
#include "present/fields.h"
#include "text/message_text.h"

namespace normvals {

// The bytes of an argument (see FileNameFromBytes), also those that are not
// UTF-8, so that a message can show them escaped.
inline std::string ToStd(const QString& s) {
    return FileNameBytes(s);
}

inline QCommandLineOption QtOption(const TOptionDef& Option, bool Required = false) {
    const QString name = FromView(Option.Name);
    const QString help = QString::fromStdString(OptionHelpText(Option, Required));
    if (Option.ValueName.empty())
        return QCommandLineOption(name, help);
    return QCommandLineOption(name, help, FromView(Option.ValueName));
}

// Sets Format to the one of Allowed that Text names; false when none does.
inline bool ParseFormat(const QString& Text, std::initializer_list<const char*> Allowed,
                        std::string& Format) {
    for (const char* f : Allowed)
        if (Text == QLatin1String(f)) {
            Format = f;
            return true;
        }
    return false;
}

// The parser's error on one line: the option names it quotes are escaped, so
// that no value can forge a line or drive the terminal.
inline std::string ParserErrorText(const QCommandLineParser& Parser) {
    return Escaped(ToStd(Parser.errorText()));
}

// The long name of the first of Options given more than once (under any of
// its names); nullopt when none is.
inline std::optional<QString> RepeatedOption(const QCommandLineParser& Parser,
                                             const QList<QCommandLineOption>& Options) {
    const QStringList given = Parser.optionNames();
    for (const QCommandLineOption& o : Options) {
        qsizetype n = 0;
        for (const QString& name : o.names())
            n += given.count(name);
        if (n > 1)
            return o.names().back();
    }
    return std::nullopt;
}

// Help was asked for: --help, -h, or --help-all, which shows the same help
// (the command has no options of the toolkit to add).
inline bool HelpRequested(const QCommandLineParser& Parser) {
    return Parser.isSet(QStringLiteral("help")) || Parser.isSet(QStringLiteral("help-all"));
}

} // namespace normvals
