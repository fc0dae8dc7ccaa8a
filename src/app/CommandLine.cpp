/*
 * Turns the arguments into one CommandLine, scanning from index 1 so the program name is skipped.
 * --help, -h and --version end the scan at once, and later arguments are not looked at. The first
 * unknown argument ends it with Action::Error. A later --station-dir overrides an earlier one.
 */
#include "app/CommandLine.h"

namespace rufana {

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine cl;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            cl.action = Action::Help;
            return cl;
        }
        if (a == QLatin1String("--version")) {
            cl.action = Action::Version;
            return cl;
        }
        if (a == QLatin1String("--station-dir")) {
            // A trailing --station-dir with nothing after it is an error.
            if (i + 1 >= arguments.size()) {
                cl.action = Action::Error;
                cl.error = QStringLiteral("--station-dir needs a directory");
                return cl;
            }
            cl.stationDir = arguments[++i];
            continue;
        }
        if (a.startsWith(QLatin1String("--station-dir="))) {
            // 14 is the length of "--station-dir=", so "--station-dir=/x" gives "/x"; nothing
            // after the sign leaves it empty.
            cl.stationDir = a.mid(14);
            continue;
        }
        // Qt's own options (-platform, -style ...) were already taken out by
        // QApplication; anything left is a mistake worth telling.
        cl.action = Action::Error;
        cl.error = QStringLiteral("unknown argument: %1").arg(a);
        return cl;
    }
    return cl;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: rufana [--station-dir DIR] [--help] [--version]\n"
        "\n"
        "Rufana - signalling station for the analogue BOS radio networks.\n"
        "\n"
        "  --station-dir DIR  directory holding the station's data (INIsound, AW, ...);\n"
        "                     created on first start. Default: the program's directory.\n"
        "  --help             show this text and exit\n"
        "  --version          show the version and exit\n");
}

} // namespace rufana
