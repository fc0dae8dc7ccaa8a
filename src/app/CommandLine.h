#pragma once

#include <QString>
#include <QStringList>

namespace rufana {

// rufana [--station-dir DIR] [--help] [--version]
struct CommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        Error
    };
    Action action = Action::Run;
    QString stationDir; // empty: the directory of the executable
    QString error;      // set for Action::Error

    static CommandLine parse(const QStringList& arguments);
    static QString usage();
};

} // namespace rufana
