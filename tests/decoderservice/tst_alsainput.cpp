// The ALSA input (--alsa, through arecord) on the ALSA device that a
// private PulseAudio server backs: a call played into its null sink is
// recorded from the sink's monitor, the server's default source, and
// decoded.
#include "decoderservice/DecoderProcess.h"
#include "support/PulseServer.h"

#include <QElapsedTimer>
#include <QStandardPaths>

using namespace rufana;
using test::kRealTimeWaitMs;

class TestAlsaInput : public QObject
{
    Q_OBJECT
private slots:
    void callThroughAlsa();
};

void TestAlsaInput::callThroughAlsa()
{
    if (const QString missing = test::PulseServer::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("missing: " + missing));
    for (const char* tool : {"arecord", "paplay"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QString("missing: ") + tool));
    }
    test::PulseServer pulse;
    QVERIFY2(pulse.start(), qPrintable(pulse.error()));

    QTemporaryDir dir;
    const QString call = dir.filePath("call.wav");
    QVERIFY(test::writeZvei1CallWav(call, "24680"));

    test::DecoderProcess decoder;
    decoder.process.setProcessEnvironment(pulse.environment());
    QVERIFY2(decoder.start({"--alsa", "pulse", "--print"},
                           "user = u\npassword = p\nchannel0 = ZVEI1\nchannel1 = off\n"),
             decoder.err.constData());
    // What plays before arecord's stream is connected is not recorded, so
    // the call is played again until it is heard.
    QProcess player;
    player.setProcessEnvironment(pulse.environment());
    QByteArray printed;
    QElapsedTimer waited;
    waited.start();
    while (!printed.contains(":0:24680:") && waited.elapsed() < kRealTimeWaitMs) {
        if (player.state() == QProcess::NotRunning)
            player.start("paplay", {"--device=rec", call});
        QTest::qWait(50);
        printed += decoder.process.readAllStandardOutput();
    }
    QVERIFY2(printed.contains(":0:24680:0:"),
             (printed + decoder.err + decoder.process.readAllStandardError()).constData());
}

QTEST_GUILESS_MAIN(TestAlsaInput)
#include "tst_alsainput.moc"
