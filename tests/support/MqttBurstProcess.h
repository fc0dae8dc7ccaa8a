#pragma once

// One run of mqtt_burst (tests/support/mqtt_burst.cpp): the decoder's own
// publisher sending synthetic FMS telegrams, with what it said on stdout.
// Header-only, like MqttInbox.h.

#include "support/TestSupport.h"

#include <QProcess>
#include <QStringList>

namespace rufana::test {

struct MqttBurstProcess
{
    QProcess process;
    QByteArray out;

    // `pauseAfter` < 0: no pause.
    void start(const QString& config, int first, int count, int perSecond, int pauseAfter = -1)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setReadChannel(QProcess::StandardOutput);
        process.start(binDir() + "/mqtt_burst",
                      {"--config", config, "--count", QString::number(count), "--first",
                       QString::number(first), "--per-second", QString::number(perSecond),
                       "--pause-after", QString::number(pauseAfter)});
    }
    bool said(const QByteArray& text)
    {
        out += process.readAllStandardOutput();
        return out.contains(text);
    }
    // Ends the run as a crash does: whatever it had not sent stays in its store.
    void kill()
    {
        process.kill();
        process.waitForFinished();
    }
    ~MqttBurstProcess() { kill(); }
};

} // namespace rufana::test
