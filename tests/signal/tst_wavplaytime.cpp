// How long a WAV file plays, from its chunks wherever they stand: the
// station's own files, other writers' layouts, files cut short or still
// being written, and files that cannot be played.
#include "signal/ToneCalls.h"
#include "signal/WavFile.h"

#include <QByteArray>
#include <QTest>

using namespace rufana::signal;

namespace {

// Writes a little-endian 32-bit field as RIFF stores it: 0x11223344 becomes the bytes 44 33 22 11.
QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray riff(const QByteArray& chunks)
{
    // The RIFF size counts the "WAVE" tag plus every chunk, but not the eight bytes of the RIFF
    // header itself.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// The declared size is given apart from the body, so a test can write chunks that claim more or
// fewer bytes than they hold.
QByteArray chunk(const QByteArray& id, const QByteArray& body, quint32 declared)
{
    return id + le32(declared) + body;
}

// PCM format body: channels, rate, bits; byte rate as given.
QByteArray fmt(int channels, int rate, int bits, quint32 byteRate)
{
    // Format tag 1 (PCM), then the channel count, the rates, a block align of channels times bytes
    // per sample, and the bits. Their sizes, 2+2+4+4+2+2, make the declared 16 bytes.
    QByteArray b("\x01\x00", 2);
    b += char(channels);
    b += '\0';
    // The byte rate is not derived from the rate and bits, so a row can set it to 0 or to a value
    // the other fields do not imply.
    b += le32(quint32(rate)) + le32(byteRate);
    b += char(channels * bits / 8);
    b += '\0';
    b += char(bits);
    b += '\0';
    return chunk("fmt ", b, 16);
}

QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

class TestWavPlayTime : public QObject
{
    Q_OBJECT
private slots:
    void playTime_data();
    void playTime();
    void refused_data();
    void refused();
};

void TestWavPlayTime::playTime_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("playMs");
    QTest::addColumn<bool>("complete");

    SynthesisState sweep;
    sweep.Amplitude = kStationAmplitude;
    // RenderSweep fills 50 × 1102 = 55100 bytes. 55100 / 11025 s is 4997.7 ms, which the reader
    // rounds up to 4998.
    RenderSweep(sweep);
    // 55100 samples at 11025 Hz; the trailer after the samples is no sound.
    QTest::addRow("the sweep as the station writes it")
        << bytesOf(TransmitFileBytes(sweep.SampleBytes, 11025)) << qint64(4998) << true;
    // 176400 zero bytes are expected to play for exactly 1000 ms, so the FMS writer's header must
    // declare 176400 bytes per second.
    QTest::addRow("FMS file, 16-bit stereo")
        << bytesOf(FmsFileBytes(std::string(176400, '\0'), FmsTail::None)) << qint64(1000) << true;
    // 8000 bytes of 8-bit mono at 8000 bytes per second make one second of silence at 0x80, the
    // unsigned midpoint.
    const QByteArray second(8000, '\x80');
    // The reader must find fmt after data and skip the LIST chunk. Its odd declared size of 3 is
    // followed by one pad byte, because RIFF aligns chunks to even offsets.
    QTest::addRow("data before fmt, other chunks between")
        << riff(chunk("data", second, 8000) + chunk("LIST", QByteArray("abc\0", 4), 3) +
                fmt(1, 8000, 8, 8000))
        << qint64(1000) << true;
    // Only 2000 of the 8000 declared bytes are present: 2000 / 8000 s gives 250 ms, and the time
    // counts as incomplete.
    QTest::addRow("cut short by the file end")
        << riff(fmt(1, 8000, 8, 8000) + chunk("data", second.left(2000), 8000)) << qint64(250)
        << false;
    // With a declared size of 0 or 0xFFFFFFFF, the bytes actually present are timed (1000 ms), but
    // the result is never complete.
    QTest::addRow("size left open (0) by a streaming writer")
        << riff(fmt(1, 8000, 8, 8000) + chunk("data", second, 0)) << qint64(1000) << false;
    QTest::addRow("size left open (all ones)")
        << riff(fmt(1, 8000, 8, 8000) + chunk("data", second, 0xFFFFFFFF)) << qint64(1000) << false;
    // 9 bytes at 8000 per second are 1.125 ms, rounded up to 2 rather than to the nearest value.
    QTest::addRow("one byte over a whole millisecond rounds up")
        << riff(fmt(1, 8000, 8, 8000) + chunk("data", QByteArray(9, '\x80'), 9)) << qint64(2)
        << true;
}

void TestWavPlayTime::playTime()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, playMs);
    QFETCH(bool, complete);
    const WavPlayTime t = ReadWavPlayTime(std::string_view(file.constData(), file.size()));
    // A failing read shows its error text as the test message.
    QVERIFY2(t.ok, t.error.c_str());
    QCOMPARE(t.playMs, playMs);
    // complete() separates the truncated and open-sized rows from files whose data chunk is whole.
    QCOMPARE(t.complete(), complete);
}

void TestWavPlayTime::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    // Only part of each reason is matched against the German text the reader returns.
    QTest::addRow("empty") << QByteArray() << "keine WAV-Datei";
    QTest::addRow("not RIFF") << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00")
                              << "keine WAV-Datei";
    // A byte rate of 0 is refused rather than divided by.
    QTest::addRow("byte rate 0") << riff(fmt(1, 8000, 8, 0) + chunk("data", "abcd", 4))
                                 << "0 Bytes je Sekunde";
    QTest::addRow("no fmt") << riff(chunk("data", "abcd", 4)) << "Format-Abschnitt";
    // The fmt chunk declares 16 bytes but holds 2, so the format fields cannot be read.
    QTest::addRow("fmt cut short") << riff(chunk("fmt ", "\x01\x00", 16)) << "unvollständig";
    QTest::addRow("no data") << riff(fmt(1, 8000, 8, 8000)) << "Daten-Abschnitt";
    // The LIST chunk's declared size runs far past the end of the file, so skipping it lands
    // beyond the data chunk and no data is found.
    QTest::addRow("a chunk larger than the file hides the data")
        << riff(fmt(1, 8000, 8, 8000) + chunk("LIST", "", 0xFFFFFFF0) + chunk("data", "ab", 2))
        << "Daten-Abschnitt";
}

void TestWavPlayTime::refused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const WavPlayTime t = ReadWavPlayTime(std::string_view(file.constData(), file.size()));
    QVERIFY(!t.ok);
    // contains() lets the reader's message carry more than the expected reason.
    QVERIFY2(QString::fromStdString(t.error).contains(reason), t.error.c_str());
}

QTEST_GUILESS_MAIN(TestWavPlayTime)
#include "tst_wavplaytime.moc"
