// Registering the presentation layer's option table with Qt's parser.
#pragma once

#include <QCommandLineOption>
#include <QString>

#include <initializer_list>
#include <string>

#include "present/fields.h"

namespace normvals {

inline QString FromView(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string ToStd(const QString& s) {
    return s.toStdString();
}

inline QCommandLineOption QtOption(const TOptionSpec& Option, bool Required = false) {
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

} // namespace normvals
