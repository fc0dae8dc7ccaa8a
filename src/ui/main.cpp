#include "app/CommandLine.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto cl = rufana::CommandLine::parse(QApplication::arguments());
    switch (cl.action) {
    case rufana::CommandLine::Action::Help:
        std::fputs(qPrintable(rufana::CommandLine::usage()), stdout);
        return 0;
    case rufana::CommandLine::Action::Version:
        std::printf("rufana %s\n", RUFANA_VERSION);
        return 0;
    case rufana::CommandLine::Action::Error:
        std::fprintf(stderr, "rufana: %s\n%s", qPrintable(cl.error),
                     qPrintable(rufana::CommandLine::usage()));
        return 2;
    case rufana::CommandLine::Action::Run:
        break;
    }
    return 0;
}
