// QtSoundOutput against a real sound server: a private PulseAudio with null
// sinks, whose monitors are recorded with parec and decoded by multimon-ng.
// The test thread blocks while the signal plays, as the station's handlers
// do, so a decoded recording shows that playback runs on its own thread.

#include "platform/QtSoundOutput.h"
#include "signal/FiveTone.h"
#include "signal/FmsCodes.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/ToneCalls.h"
#include "signal/ToneTable.h"
#include "signal/WavFile.h"
#include "support/Multimon.h"
#include "support/PulseServer.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace rufana;

namespace {

// Recorded beyond the end of the signal, so that the decoder sees silence
// after the last tone or bit.
constexpr int kRecordAfterSignalMs = 500;
// A recorded sample above this level is sound; a null sink's silence is 0.
constexpr int kSilenceLevel = 100;
// How often the test thread looks at the growing recording.
constexpr int kPollMs = 20;
// The output closes an idle sink this long after it went idle (or at the
// next play or stop).
constexpr int kIdleSinkClosedAfterMs = 3000;

QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Length of the samples a WAV file declares, in ms.
int durationMs(const QString& wav)
{
    const QtSoundOutput::Pcm pcm = QtSoundOutput::decodeWav(test::readAll(wav));
    const int frameBytes = pcm.channels * pcm.bitsPerSample / 8;
    return static_cast<int>(pcm.samples.size() / frameBytes * 1000 / pcm.sampleRate);
}

// Peak level of a recording: unlike a mean it does not depend on how much
// silence was recorded around the signal.
int peak(const QString& recordedWav)
{
    const QtSoundOutput::Pcm pcm = QtSoundOutput::decodeWav(test::readAll(recordedWav));
    if (!pcm.ok || pcm.bitsPerSample != 16)
        return -1;
    int highest = 0;
    for (qsizetype i = 0; i + 1 < pcm.samples.size(); i += 2)
        highest = std::max(highest,
                           std::abs(int(qFromLittleEndian<qint16>(pcm.samples.constData() + i))));
    return highest;
}

// How much a recording that is still being written (16-bit mono at 22050 Hz,
// see PulseServer) holds from its first sound on, in ms; 0 while it holds no
// sound. It grows with real time once the signal has begun to arrive, however
// late the sink renders it.
int recordedSinceSoundMs(const QString& recording)
{
    constexpr int kRecordingRate = 22050;
    const QByteArray bytes = test::readAll(recording);
    const qsizetype data = bytes.indexOf("data");
    if (data < 0)
        return 0;
    const qsizetype first = data + 8;
    for (qsizetype i = first; i + 1 < bytes.size(); i += 2) {
        if (std::abs(int(qFromLittleEndian<qint16>(bytes.constData() + i))) > kSilenceLevel)
            return int((bytes.size() - i) / 2 * 1000 / kRecordingRate);
    }
    return 0;
}

} // namespace

class TestQtSoundOutput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playsWhileCallerBlocks_data();
    void playsWhileCallerBlocks();
    void listsServerDevices();
    void volumeScalesOutput();
    void stopEndsPlayback();
    void destroyWhilePlaying();
    void nextPlayKeepsPlaying();
    void unreadableFileFails_data();
    void unreadableFileFails();

private:
    QString writeFile(const QString& name, const std::string& bytes);
    // Plays the file on `device` and returns the recording of `sink`.
    QString playAndRecord(QtSoundOutput& output, const QString& wav, const QString& sink);

    std::unique_ptr<test::PulseServer> m_server;
    QTemporaryDir m_dir;
    QString m_fiveTone;
    QString m_fms;
    QString m_tone;
    QString m_siren;
    int m_recordings = 0;
};

QString TestQtSoundOutput::writeFile(const QString& name, const std::string& bytes)
{
    const QString path = m_dir.filePath(name);
    return test::writeAll(path, bytesOf(bytes)) ? path : QString();
}

void TestQtSoundOutput::initTestCase()
{
    const QString missing = test::PulseServer::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable("no sound server to play on, missing: " + missing));
    if (QStandardPaths::findExecutable("multimon-ng").isEmpty() ||
        QStandardPaths::findExecutable("sox").isEmpty())
        QFAIL("multimon-ng and sox are needed to decode the recordings");
    QVERIFY(m_dir.isValid());

    // "rec" is the server's default output, "radio" the second card that
    // the radio interface usually is.
    m_server = std::make_unique<test::PulseServer>(QStringList{"rec", "radio"});
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    // Before the first use of Qt Multimedia, which connects once.
    qputenv("PULSE_SERVER", m_server->address().toLocal8Bit());

    using namespace rufana::signal;
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    const ToneParameters zvei1 = SelectToneSet(BuildToneTable(), ToneSetNumber("ZVEI1").value());
    QVERIFY(RenderFiveToneCall(state, zvei1, "12345").ok);
    m_fiveTone = writeFile("ra.wav", TransmitFileBytes(state.SampleBytes, state.SampleRate));

    const FmsFieldsResult fields = fmsFieldsFromText({.address = "66131300", .symbol = "3"});
    QVERIFY2(fields.fields, fields.error.c_str());
    const FmsIdentifierResult id = makeFmsIdentifier(*fields.fields);
    QVERIFY2(id.identifier, id.error.c_str());
    SynthesisState fmsState;
    fmsState.Amplitude = kStationAmplitude;
    m_fms = writeFile("fms.wav",
                      FmsFileBytes(renderFmsTelegram(fmsState, *id.identifier), FmsTail::Silence));

    SynthesisState toneState;
    toneState.Amplitude = kStationAmplitude;
    RenderToneCall(toneState, 1750, 1000, 1.0);
    m_tone = writeFile("tone.wav", TransmitFileBytes(toneState.SampleBytes, toneState.SampleRate));

    SynthesisState sirenState;
    sirenState.Amplitude = kStationAmplitude;
    m_siren = writeFile("siren.wav", MonoFileBytes(RenderSiren(sirenState, Siren::F, 1.0)));

    QVERIFY(!m_fiveTone.isEmpty() && !m_fms.isEmpty() && !m_tone.isEmpty() && !m_siren.isEmpty());
}

QString TestQtSoundOutput::playAndRecord(QtSoundOutput& output, const QString& wav,
                                         const QString& sink)
{
    const QString recording = m_dir.filePath(QString("recording%1.wav").arg(++m_recordings));
    if (!m_server->startRecording(sink, recording)) {
        qWarning("%s", qPrintable(m_server->error()));
        return {};
    }
    if (!output.play(wav)) {
        qWarning("%s", qPrintable(output.errorString()));
        m_server->stopRecording();
        return {};
    }
    // Blocks like a handler's wait, no event loop runs on this thread, until
    // the sink has rendered the whole signal: a null sink runs seconds late.
    const int needed = durationMs(wav) + kRecordAfterSignalMs;
    const QDeadlineTimer deadline(needed + test::kRealTimeWaitMs);
    while (recordedSinceSoundMs(recording) < needed && !deadline.hasExpired())
        QThread::msleep(kPollMs);
    m_server->stopRecording();
    return recording;
}

void TestQtSoundOutput::playsWhileCallerBlocks_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("sink");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("demod");
    QTest::addColumn<QString>("expected");
    QTest::addRow("five-tone, 8-bit mono, default output") << ""
                                                           << "rec"
                                                           << "fivetone"
                                                           << "ZVEI1"
                                                           << "ZVEI1: 12345";
    QTest::addRow("five-tone on the chosen card") << "radio"
                                                  << "radio"
                                                  << "fivetone"
                                                  << "ZVEI1"
                                                  << "ZVEI1: 12345";
    QTest::addRow("missing card falls back to default") << "unplugged"
                                                        << "rec"
                                                        << "fivetone"
                                                        << "ZVEI1"
                                                        << "ZVEI1: 12345";
    QTest::addRow("FMS, 16-bit stereo") << ""
                                        << "rec"
                                        << "fms"
                                        << "FMSFSK"
                                        << "CRC correct";
}

void TestQtSoundOutput::playsWhileCallerBlocks()
{
    QFETCH(QString, device);
    QFETCH(QString, sink);
    QFETCH(QString, signal);
    QFETCH(QString, demod);
    QFETCH(QString, expected);
    QtSoundOutput output;
    output.setDevice(device);
    const QString recording = playAndRecord(output, signal == "fms" ? m_fms : m_fiveTone, sink);
    QVERIFY(!recording.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), test::kRealTimeWaitMs);

    const test::MultimonResult decoded = test::runMultimon(recording, demod);
    QVERIFY2(decoded.ran, qPrintable(decoded.error));
    const QStringList lines = decoded.output.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(expected), qPrintable(lines.first()));
    QVERIFY2(!lines.first().contains("AFTER SWAPPING"), qPrintable(lines.first()));
}

void TestQtSoundOutput::listsServerDevices()
{
    QtSoundOutput output;
    QStringList ids;
    for (const SoundOutput::Device& device : output.devices()) {
        ids << device.id;
        QVERIFY(!device.description.isEmpty());
    }
    QVERIFY2(ids.contains("rec") && ids.contains("radio"), qPrintable(ids.join(", ")));
}

void TestQtSoundOutput::volumeScalesOutput()
{
    QtSoundOutput output;
    QCOMPARE(output.volume(), 1.0);
    const int full = peak(playAndRecord(output, m_tone, "rec"));
    output.setVolume(0.25);
    QCOMPARE(output.volume(), 0.25);
    const int quarter = peak(playAndRecord(output, m_tone, "rec"));
    QVERIFY2(full > 1000, qPrintable(QString::number(full)));
    const double ratio = double(quarter) / full;
    QVERIFY2(ratio > 0.2 && ratio < 0.3, qPrintable(QString::number(ratio)));
}

void TestQtSoundOutput::stopEndsPlayback()
{
    QtSoundOutput output;
    QVERIFY2(output.play(m_siren), qPrintable(output.errorString()));
    QVERIFY(output.isPlaying());
    output.stop();
    QVERIFY(!output.isPlaying());
    // Playing again after a stop, and an empty name stops as well.
    QVERIFY2(output.play(m_siren), qPrintable(output.errorString()));
    QVERIFY(output.isPlaying());
    QVERIFY(!output.play(QString()));
    QVERIFY(!output.isPlaying());
}

void TestQtSoundOutput::destroyWhilePlaying()
{
    auto output = std::make_unique<QtSoundOutput>();
    QVERIFY2(output->play(m_siren), qPrintable(output->errorString()));
    QThread::msleep(100);
    output.reset();
}

void TestQtSoundOutput::nextPlayKeepsPlaying()
{
    // The first sink is closed some seconds after it went idle; that must
    // not end the next signal, which plays its whole length.
    const int sirenMs = durationMs(m_siren);
    QVERIFY2(sirenMs > kIdleSinkClosedAfterMs + 500, qPrintable(QString::number(sirenMs)));
    QtSoundOutput output;
    QVERIFY2(output.play(m_fiveTone), qPrintable(output.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), test::kRealTimeWaitMs);
    QElapsedTimer played;
    played.start();
    QVERIFY2(output.play(m_siren), qPrintable(output.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), sirenMs + test::kRealTimeWaitMs);
    // A loaded machine only makes it longer; ended with the first sink, the
    // siren would stop after about kIdleSinkClosedAfterMs.
    QVERIFY2(played.elapsed() >= sirenMs, qPrintable(QString::number(played.elapsed())));
}

void TestQtSoundOutput::unreadableFileFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::addRow("missing") << "missing.wav" << QByteArray() << "";
    QTest::addRow("not a WAV") << "text.wav" << QByteArray("Erzeugt v. Rufana\r\n")
                               << "keine RIFF/WAVE-Datei";
}

void TestQtSoundOutput::unreadableFileFails()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(name);
    if (!content.isEmpty())
        QVERIFY(test::writeAll(path, content));
    QtSoundOutput output;
    QVERIFY(!output.play(path));
    QVERIFY(!output.isPlaying());
    QVERIFY2(output.errorString().startsWith("Wiedergabe von " + path + ": "),
             qPrintable(output.errorString()));
    QVERIFY2(output.errorString().endsWith(reason), qPrintable(output.errorString()));
}

QTEST_GUILESS_MAIN(TestQtSoundOutput)
#include "tst_qtsoundoutput.moc"
