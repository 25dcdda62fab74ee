// The yardstick for the command's start-up: a bare QtCore process that parses
// options like "normvals eval" with QCommandLineParser and prints one JSON
// object. bench/startup.sh times it side by side with the command.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bare_qtcore"));

    QCommandLineParser p;
    p.addHelpOption();
    const char* const names[] = {"parameter", "years",  "months", "days",   "sex",
                                 "height",    "weight", "value",  "format", "decimal-separator"};
    for (const char* name : names)
        p.addOption(QCommandLineOption(QLatin1String(name), QStringLiteral("An option."),
                                       QStringLiteral("X")));
    p.addOption(QCommandLineOption(QStringLiteral("fixed"), QStringLiteral("A flag.")));
    p.process(app);

    std::string json = "{";
    for (const char* name : names) {
        if (json.size() > 1)
            json += ',';
        json += '"';
        json += name;
        json += "\":\"";
        json += p.value(QLatin1String(name)).toStdString();
        json += '"';
    }
    json += ",\"fixed\":";
    json += p.isSet(QStringLiteral("fixed")) ? "true" : "false";
    json += "}\n";
    return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
