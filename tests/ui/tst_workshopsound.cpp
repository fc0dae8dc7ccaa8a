// The output level reaches the real sound output: the whole station on
// QtSoundOutput against a private PulseAudio server, the sweep sent from the
// workshop frame at two levels and recorded from the sink's monitor. Halving
// the volume word must lower the recording by 6 dB, as the level display
// says.
#include "app/ModulationTest.h"
#include "app/Station.h"
#include "app/Transmitter.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "platform/QtServiceSocket.h"
#include "platform/QtSoundOutput.h"
#include "platform/SerialLine.h"
#include "support/PulseServer.h"
#include "support/TestSupport.h"
#include "ui/WindowSet.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <cmath>
#include <memory>

using namespace rufana;

namespace {

constexpr int kRecordingRate = 22050; // PulseServer records 16-bit mono at this rate
constexpr int kSilenceLevel = 100;
constexpr int kPollMs = 20;
// Recorded beyond the sweep's end.
constexpr int kRecordAfterSignalMs = 500;
// The sweep: 50 segments of 100 ms.
constexpr int kSweepMs = 5000;

// Samples of a recording still being written, from its data chunk on.
QByteArray recordedSamples(const QString& recording)
{
    const QByteArray bytes = test::readAll(recording);
    const qsizetype data = bytes.indexOf("data");
    return data < 0 ? QByteArray() : bytes.mid(data + 8);
}

// How much the recording holds from its first sound on, in ms.
int recordedSinceSoundMs(const QString& recording)
{
    const QByteArray s = recordedSamples(recording);
    for (qsizetype i = 0; i + 1 < s.size(); i += 2) {
        if (std::abs(int(qFromLittleEndian<qint16>(s.constData() + i))) > kSilenceLevel)
            return int((s.size() - i) / 2 * 1000 / kRecordingRate);
    }
    return 0;
}

// The recording's energy: unlike a mean it does not depend on how much
// silence was recorded around the signal.
double energy(const QString& recording)
{
    const QByteArray s = recordedSamples(recording);
    double sum = 0;
    for (qsizetype i = 0; i + 1 < s.size(); i += 2) {
        const double v = qFromLittleEndian<qint16>(s.constData() + i);
        sum += v * v;
    }
    return sum;
}

double decibelsOf(const QString& text)
{
    return QString(text).remove(" dB").replace(',', '.').toDouble();
}

} // namespace

class TestWorkshopSound : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void halvedWordIsSixDecibelsDown();

private:
    // Sends the sweep at `position` and returns the recording.
    QString sweepAt(int position);

    std::unique_ptr<test::PulseServer> m_server;
    QTemporaryDir m_dir;
    VirtualClock m_clock;
    RecordingLauncher m_launcher;
    ScriptedPrompter m_prompter;
    ScriptedFileChooser m_fileChooser;
    std::unique_ptr<QtSoundOutput> m_sound;
    std::unique_ptr<MemorySerialLine> m_serial;
    std::unique_ptr<PdfPrinter> m_printer;
    std::unique_ptr<Station> m_station;
    int m_recordings = 0;
};

void TestWorkshopSound::initTestCase()
{
    const QString missing = test::PulseServer::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable("no sound server to play on, missing: " + missing));
    QVERIFY(m_dir.isValid());
    m_server = std::make_unique<test::PulseServer>(QStringList{"rec"});
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    // Before the first use of Qt Multimedia, which connects once.
    qputenv("PULSE_SERVER", m_server->address().toLocal8Bit());
    QVERIFY(QDir(m_dir.path()).mkpath("station"));
    m_sound = std::make_unique<QtSoundOutput>();
    m_serial = std::make_unique<MemorySerialLine>(m_clock);
    m_printer = std::make_unique<PdfPrinter>(m_dir.filePath("printed.pdf"));
    m_station = std::make_unique<Station>(
        m_dir.filePath("station"),
        Station::Seams{m_clock, m_launcher, m_prompter, *m_sound, *m_serial, *m_printer,
                       [] { return std::make_unique<QtServiceSocket>(); }, m_fileChooser},
        SystemVersion{6, 1, 7601, false});
    ui::attachWindows(*m_station);
    m_station->start();
}

QString TestWorkshopSound::sweepAt(int position)
{
    ModulationTest& workshop = m_station->workshop();
    // The operator drags the slider there and lets go.
    workshop.slipegel_MouseDown();
    workshop.slipegel_MouseMove(position);
    workshop.slipegel_MouseUp();
    const QString recording = m_dir.filePath(QString("sweep%1.wav").arg(++m_recordings));
    if (!m_server->startRecording("rec", recording)) {
        qWarning("%s", qPrintable(m_server->error()));
        return {};
    }
    workshop.lblModTest_MouseDown(1);
    workshop.lblModTest_MouseUp(1);
    // A null sink renders late: wait for the whole sweep to be recorded.
    const int needed = kSweepMs + kRecordAfterSignalMs;
    const QDeadlineTimer deadline(needed + test::kRealTimeWaitMs);
    while (recordedSinceSoundMs(recording) < needed && !deadline.hasExpired())
        QTest::qWait(kPollMs);
    m_server->stopRecording();
    // tmrPause ends the transmission.
    if (!QTest::qWaitFor([this] { return !m_station->transmitter().isBusy(); },
                         test::kRealTimeWaitMs))
        qWarning("the test sound was not released");
    return recording;
}

void TestWorkshopSound::halvedWordIsSixDecibelsDown()
{
    // Position 3 is full scale, 53 half the word.
    QCOMPARE(ModulationTest::volumeWord(3), 65535);
    QCOMPARE(ModulationTest::volumeWord(53), 32767);
    const QString full = sweepAt(3);
    const QString display3 = m_station->workshop().levelText(3);
    const QString half = sweepAt(53);
    const QString display53 = m_station->workshop().levelText(53);
    QVERIFY(!full.isEmpty() && !half.isEmpty());
    QVERIFY(m_prompter.shown().isEmpty());
    const double e3 = energy(full);
    const double e53 = energy(half);
    QVERIFY2(e3 > 0 && e53 > 0, qPrintable(QString("%1 %2").arg(e3).arg(e53)));
    const double measured = 10 * std::log10(e53 / e3);
    const double shown = decibelsOf(display53) - decibelsOf(display3);
    qInfo("recorded %.2f dB, word ratio %.2f dB, display %.2f dB", measured,
          20 * std::log10(32767.0 / 65535.0), shown);
    QVERIFY2(std::abs(measured - 20 * std::log10(32767.0 / 65535.0)) < 0.5,
             qPrintable(QString::number(measured)));
    QVERIFY2(std::abs(measured - shown) < 0.5, qPrintable(QString::number(shown)));
}

QTEST_MAIN(TestWorkshopSound)
#include "tst_workshopsound.moc"
