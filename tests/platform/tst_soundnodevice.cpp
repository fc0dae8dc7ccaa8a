// QtSoundOutput without any sound server (a process of its own, because Qt
// Multimedia connects to the server once per process), and the WAV reading
// that feeds the sink.

#include "platform/QtSoundOutput.h"
#include "signal/WavFile.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;

namespace {

QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray chunk(const QByteArray& id, const QByteArray& body, quint32 declared)
{
    return id + le32(declared) + body;
}

// fmt chunk body: encoding, channels, rate, bytes/s, align, bits.
QByteArray fmtBody(int encoding, int channels, int rate, int bits)
{
    const int align = channels * bits / 8;
    QByteArray b;
    b += char(encoding) + QByteArray(1, '\0');
    b += char(channels) + QByteArray(1, '\0');
    b += le32(quint32(rate));
    b += le32(quint32(rate * align));
    b += char(align) + QByteArray(1, '\0');
    b += char(bits) + QByteArray(1, '\0');
    return b;
}

QByteArray riff(const QByteArray& chunks)
{
    return "RIFF" + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

} // namespace

class TestSoundNoDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playFailsAtOnce();
    void decodesWav_data();
    void decodesWav();
    void refusesWav_data();
    void refusesWav();

private:
    QTemporaryDir m_dir;
};

void TestSoundNoDevice::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A server address that cannot answer, and no way to start one.
    qputenv("PULSE_SERVER", m_dir.filePath("no-server").prepend("unix:").toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", m_dir.filePath("run").toLocal8Bit());
    qputenv("HOME", m_dir.path().toLocal8Bit());
}

void TestSoundNoDevice::playFailsAtOnce()
{
    // A signal far longer than the time allowed, so that waiting for its
    // length shows.
    constexpr int kSignalSeconds = 120;
    std::string samples(std::size_t(11025) * kSignalSeconds, '\x7f');
    const QString wav = m_dir.filePath("ra.wav");
    QVERIFY(test::writeAll(wav, bytesOf(signal::TransmitFileBytes(samples, 11025))));

    QtSoundOutput output;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!output.play(wav));
    // Not a speed measure: only that a missing server neither hangs nor
    // waits for the length of the signal. The bound is generous for a loaded
    // machine and still far below the signal's length.
    QVERIFY2(timer.elapsed() < test::kRealTimeWaitMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!output.isPlaying());
    QCOMPARE(output.errorString(), QString("Wiedergabe: keine Soundausgabe vorhanden"));
    QVERIFY(output.devices().isEmpty());
    output.stop();
    output.setVolume(0.5);
    QCOMPARE(output.volume(), 0.5);
}

void TestSoundNoDevice::decodesWav_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("samples");

    // The station's own files: declared size rounded down to whole 4 bytes,
    // then the rest of the samples, CR LF and a text.
    const std::string mono = "\x01\x02\x03\x04\x05\x06";
    QTest::addRow("station mono file, trailer ignored")
        << bytesOf(signal::TransmitFileBytes(mono, 11025)) << 11025 << 1 << 8
        << QByteArray("\x01\x02\x03\x04");
    const std::string stereo = "abcdefgh  ";
    QTest::addRow("station FMS file, 16-bit stereo")
        << bytesOf(signal::FmsFileBytes(stereo, signal::FmsTail::None)) << 44100 << 2 << 16
        << QByteArray("abcdefgh");
    QTest::addRow("other chunk before data, odd size padded")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 8), 16) +
                chunk("LIST", QByteArray("abc\0", 4), 3) + chunk("data", "xyz", 3))
        << 8000 << 1 << 8 << QByteArray("xyz");
    QTest::addRow("data cut short by the file end")
        << riff(chunk("fmt ", fmtBody(1, 1, 22050, 16), 16) + chunk("data", "abcdef", 1000))
        << 22050 << 1 << 16 << QByteArray("abcdef");
    QTest::addRow("partial frame dropped")
        << riff(chunk("fmt ", fmtBody(1, 2, 44100, 16), 16) + chunk("data", "abcdefg", 7)) << 44100
        << 2 << 16 << QByteArray("abcd");
    QTest::addRow("extended fmt chunk")
        << riff(chunk("fmt ", fmtBody(1, 1, 11025, 8) + QByteArray(2, '\0'), 18) +
                chunk("data", "ab", 2))
        << 11025 << 1 << 8 << QByteArray("ab");
    QTest::addRow("data before fmt")
        << riff(chunk("data", "ab", 2) + chunk("fmt ", fmtBody(1, 1, 8000, 8), 16)) << 8000 << 1
        << 8 << QByteArray("ab");
    // A streaming writer leaves the size open: the samples run to the end.
    QTest::addRow("size left open")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 8), 16) + chunk("data", "abcde", 0)) << 8000 << 1
        << 8 << QByteArray("abcde");
}

void TestSoundNoDevice::decodesWav()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(QByteArray, samples);
    const QtSoundOutput::Pcm pcm = QtSoundOutput::decodeWav(file);
    QVERIFY2(pcm.ok, qPrintable(pcm.error));
    QCOMPARE(pcm.sampleRate, rate);
    QCOMPARE(pcm.channels, channels);
    QCOMPARE(pcm.bitsPerSample, bits);
    QCOMPARE(pcm.samples, samples);
}

void TestSoundNoDevice::refusesWav_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::addRow("empty") << QByteArray() << "keine RIFF/WAVE-Datei";
    QTest::addRow("text") << QByteArray("Erzeugt v. Rufana\r\n") << "keine RIFF/WAVE-Datei";
    QTest::addRow("header only") << riff(QByteArray()) << "keine Formatangabe";
    QTest::addRow("float samples")
        << riff(chunk("fmt ", fmtBody(3, 1, 8000, 32), 16) + chunk("data", "abcd", 4))
        << "nicht PCM (Kodierung 3)";
    QTest::addRow("24 bit") << riff(chunk("fmt ", fmtBody(1, 1, 8000, 24), 16) +
                                    chunk("data", "abc", 3))
                            << "24 Bit je Abtastwert nicht unterstützt";
    QTest::addRow("no channels") << riff(chunk("fmt ", fmtBody(1, 0, 8000, 8), 16) +
                                         chunk("data", "a", 1))
                                 << "ungültiges Format (0 Kanäle, 8000 Hz)";
    QTest::addRow("fmt cut short") << riff(chunk("fmt ", "\x01\x00", 16)) << "Formatangabe zu kurz";
    QTest::addRow("no data chunk")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 8), 16)) << "keine Abtastwerte";
    QTest::addRow("huge chunk size")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 8), 16) + chunk("LIST", "", 0xFFFFFFFF))
        << "keine Abtastwerte";
}

void TestSoundNoDevice::refusesWav()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const QtSoundOutput::Pcm pcm = QtSoundOutput::decodeWav(file);
    QVERIFY(!pcm.ok);
    QCOMPARE(pcm.error, error);
    QVERIFY(pcm.samples.isEmpty());
}

QTEST_GUILESS_MAIN(TestSoundNoDevice)
#include "tst_soundnodevice.moc"
