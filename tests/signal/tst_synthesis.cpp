/*
 * Checks the synthesis layer: how double sample values become 8-bit or 16-bit bytes, and how many
 * samples a segment of a given number of milliseconds has. It also checks how tones are rendered
 * into a SynthesisState and how WAV headers, images and file bytes are laid out. Rendering calls
 * fill state.SampleBytes and also keep their result in a slot of Segments or SirenImages, and the
 * tests compare these against each other. stationState gives the state used for transmitting: a
 * chosen rate and the station amplitude.
 */
#include "signal/Synthesis.h"
#include "signal/WavFile.h"

#include <QByteArray>
#include <QTest>
#include <algorithm>

using namespace rufana::signal;

namespace {

QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

SynthesisState stationState(int sampleRate = kDefaultSampleRate)
{
    SynthesisState state;
    state.SampleRate = sampleRate;
    state.Amplitude = kStationAmplitude;
    return state;
}

} // namespace

class TestSynthesis : public QObject
{
    Q_OBJECT
private slots:
    void sampleByte8_data();
    void sampleByte8();
    void sampleBytes16_data();
    void sampleBytes16();
    void segmentSampleCount_data();
    void segmentSampleCount();
    void segmentStaysInStationRange();
    void roundedSegmentCutsBeforeConversion();
    void periodStereo_data();
    void periodStereo();
    void monoHeaderIsByteExact();
    void stereoHeaderIsByteExact();
    void monoFileLayout();
    void fmsFileTail_data();
    void fmsFileTail();
    void fmsTailOfTheSystem_data();
    void fmsTailOfTheSystem();
    void rampedToneLayout();
    void doubleToneFillsSirenImage();
};

void TestSynthesis::sampleByte8_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("byte");
    // The sign of the unrounded value picks the side: 0.0 lands on 126 with the negative values,
    // while 0.4, which also rounds to 0, lands on 127.
    QTest::addRow("exact zero is 126, not silence") << 0.0 << 126;
    QTest::addRow("small positive") << 0.4 << 127;
    QTest::addRow("small negative") << -0.4 << 126;
    // Up to ±22000 the rows agree with the high byte of the 16-bit sample plus 127. For example,
    // 22000 is 0x55F0, and 0x55 = 85 gives 212; -256 becomes -257, 0xFEFF, whose signed high byte
    // -2 gives 125.
    QTest::addRow("255 stays in high byte 0") << 255.4 << 127;
    QTest::addRow("256 steps up") << 256.0 << 128;
    QTest::addRow("-256 steps down") << -256.0 << 125;
    QTest::addRow("half rounds to even (255.5 -> 256)") << 255.5 << 128;
    QTest::addRow("station peak") << 22000.0 << 212;
    QTest::addRow("station trough") << -22000.0 << 41;
    // Values far outside the range clamp to the byte ends.
    QTest::addRow("saturates high") << 1e9 << 255;
    QTest::addRow("saturates low") << -1e9 << 0;
}

void TestSynthesis::sampleByte8()
{
    QFETCH(double, value);
    QFETCH(int, byte);
    QCOMPARE(int(SampleByte8(value)), byte);
}

void TestSynthesis::sampleBytes16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // Zero and negative values come out one lower, in one's-complement form: -300 is stored as
    // -301, 0xFED3, low byte first.
    QTest::addRow("-300 one's complement") << -300.0 << 211 << 254;
    QTest::addRow("300") << 300.0 << 44 << 1;
    QTest::addRow("zero is -1") << 0.0 << 255 << 255;
    // 22000 is 0x55F0, stored as F0 55.
    QTest::addRow("22000") << 22000.0 << 0xF0 << 0x55;
    QTest::addRow("saturates high") << 1e6 << 0xFF << 0x7F;
    // The low end clamps to -32768 and the high end to 32767, both little-endian.
    QTest::addRow("saturates low at -32768") << -1e6 << 0x00 << 0x80;
}

void TestSynthesis::sampleBytes16()
{
    QFETCH(double, value);
    QFETCH(int, low);
    QFETCH(int, high);
    const auto bytes = SampleBytes16(value);
    QCOMPARE(int(bytes[0]), low);
    QCOMPARE(int(bytes[1]), high);
}

void TestSynthesis::segmentSampleCount_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("ms");
    QTest::addColumn<int>("count");
    // The count is rate × ms / 1000, truncated: 11025 × 70 / 1000 = 771.75 gives 771, whereas
    // dividing the rate by 1000 first would lose the fraction and give 11 × 70 = 770.
    QTest::addRow("70 ms at 11025 (integer division gives 770)") << 11025 << 70.0 << 771;
    QTest::addRow("1000 ms at 11025 stays 11025") << 11025 << 1000.0 << 11025;
    QTest::addRow("800 ms alert") << 11025 << 800.0 << 8820;
    // 3307.5 here and 1543.5 below are truncated, not rounded.
    QTest::addRow("300 ms pause") << 11025 << 300.0 << 3307;
    QTest::addRow("70 ms at 22050") << 22050 << 70.0 << 1543;
    QTest::addRow("40 ms at 8000") << 8000 << 40.0 << 320;
    QTest::addRow("fraction of a ms") << 10000 << 0.7 << 7;
    QTest::addRow("default 0.1 ms") << 11025 << 0.1 << 1;
    // Zero or negative durations and a zero rate all give no samples.
    QTest::addRow("zero ms") << 11025 << 0.0 << 0;
    QTest::addRow("negative ms") << 11025 << -70.0 << 0;
    QTest::addRow("no rate") << 0 << 70.0 << 0;
    // The count is capped at 50 seconds of the rate: 50 × 11025 = 551250.
    QTest::addRow("bounded to 50 s") << 11025 << 1e9 << 551250;
}

void TestSynthesis::segmentSampleCount()
{
    QFETCH(int, rate);
    QFETCH(double, ms);
    QFETCH(int, count);
    QCOMPARE(int(SegmentSampleCount(rate, ms)), count);
}

void TestSynthesis::segmentStaysInStationRange()
{
    SynthesisState state = stationState();
    state.Freq1 = 2400;
    state.SegmentDurationMs = 70;
    state.SegmentSlot = 3;
    // With SegmentSlot 3, the result is also kept in Segments[3].
    RenderSegment(state);
    QCOMPARE(state.SampleBytes.size(), std::size_t(771));
    QCOMPARE(state.Segments[3], state.SampleBytes);
    QCOMPARE(int(std::uint8_t(state.SampleBytes[0])), 126); // phase 0: an exact zero
    const auto [lo, hi] =
        std::minmax_element(state.SampleBytes.begin(), state.SampleBytes.end(),
                            [](char a, char b) { return std::uint8_t(a) < std::uint8_t(b); });
    // The extremes equal SampleByte8 of ±22000, the station peak and trough rows.
    QCOMPARE(int(std::uint8_t(*lo)), 41);
    QCOMPARE(int(std::uint8_t(*hi)), 212);
}

void TestSynthesis::roundedSegmentCutsBeforeConversion()
{
    // A quarter of the rate puts sample 2 at the crest: 255.9 rounds to 256
    // (byte 128) but is cut to 255 (byte 127) by the rounding generator.
    SynthesisState state;
    state.SampleRate = 8000;
    state.Freq1 = 2000;
    state.Amplitude = 255.9;
    state.SegmentDurationMs = 1;
    RenderSegment(state);
    // RenderSegment rounds 255.9 to 256, which gives byte 128.
    QCOMPARE(int(std::uint8_t(state.SampleBytes[1])), 128);
    RenderSegmentRounded(state);
    // 1 ms at 8000 Hz is 8 samples, two periods of 2000 Hz.
    QCOMPARE(state.SampleBytes.size(), std::size_t(8));
    QCOMPARE(int(std::uint8_t(state.SampleBytes[1])), 127);
}

void TestSynthesis::periodStereo_data()
{
    QTest::addColumn<double>("freq");
    QTest::addColumn<double>("durationMs");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("segmentBytes");
    // Stereo frames are four bytes, two 16-bit samples, so 148 bytes are 37 frames and 100 bytes
    // are 25 frames.
    QTest::addRow("1200 Hz one period") << 1200.0 << 1000.0 / 1200 << 148 << 148;
    QTest::addRow("1800 Hz one period") << 1800.0 << 1000.0 / 1800 << 100 << 100;
    // 2.5 ms of 1200 Hz is exactly three periods, so Segments holds three copies of the single
    // period in SampleBytes.
    QTest::addRow("three periods") << 1200.0 << 2.5 << 148 << 444;
    // A duration shorter than one period still yields one full period.
    QTest::addRow("short duration still one period") << 1200.0 << 0.1 << 148 << 148;
}

void TestSynthesis::periodStereo()
{
    QFETCH(double, freq);
    QFETCH(double, durationMs);
    QFETCH(int, bytes);
    QFETCH(int, segmentBytes);
    SynthesisState state = stationState();
    state.Freq1 = freq;
    state.Freq2 = freq;
    state.SegmentDurationMs = durationMs;
    state.SegmentSlot = 2;
    RenderPeriodStereo(state);
    QCOMPARE(int(state.SampleBytes.size()), bytes);
    QCOMPARE(int(state.Segments[2].size()), segmentBytes);
    // Each frame carries the same two bytes on the left and right channel.
    for (std::size_t i = 0; i < state.SampleBytes.size(); i += 4)
        QCOMPARE(state.SampleBytes.substr(i, 2), state.SampleBytes.substr(i + 2, 2));
    QCOMPARE(bytesOf(state.SampleBytes.substr(0, 4)),
             QByteArray("\xFF\xFF\xFF\xFF", 4)); // sin 0 = 0 -> -1
}

void TestSynthesis::monoHeaderIsByteExact()
{
    // 771 samples declare 768 data bytes (the next lower multiple of 4).
    // clang-format off
    const QByteArray expected = QByteArray::fromHex("52494646" "24030000" "57415645" "666d7420" "10000000"
                                                    "0100" "0100" "112b0000" "112b0000" "0100" "0800"
                                                    "64617461" "00030000");
    // clang-format on
    QCOMPARE(bytesOf(MonoHeader(771, 11025)), expected);
    // The RIFF size above is 0x324 = 36 + 768. At 22050 the rate 0x5622 fills both rate fields,
    // since a mono 8-bit frame is one byte, and 8 samples are already a multiple of 4.
    const QByteArray at22050 = bytesOf(MonoHeader(8, 22050));
    QCOMPARE(at22050.mid(24, 8), QByteArray::fromHex("2256000022560000"));
    QCOMPARE(at22050.mid(40, 4), QByteArray::fromHex("08000000"));
}

// A length of 151 is declared as 148 data bytes with a RIFF size of 184 = 36 + 148. The format is
// PCM with 2 channels at 44100 Hz, 176400 bytes per second and 4-byte frames of 16 bits.
void TestSynthesis::stereoHeaderIsByteExact()
{
    // clang-format off
    const QByteArray expected = QByteArray::fromHex("52494646" "b8000000" "57415645" "666d7420" "10000000"
                                                    "0100" "0200" "44ac0000" "10b10200" "0400" "1000"
                                                    "64617461" "94000000");
    // clang-format on
    QCOMPARE(bytesOf(StereoHeader(151)), expected);
}

void TestSynthesis::monoFileLayout()
{
    const std::string samples(771, '\x80');
    // The image is the header plus the samples, without the trailing text.
    const std::string image = BuildMonoImage(samples, 11025);
    QCOMPARE(image.size(), std::size_t(44 + 771));
    const QByteArray file = bytesOf(MonoFileBytes(image));
    // MonoFileBytes appends 21 bytes: CR LF, 17 characters of text, CR LF.
    QCOMPARE(file.size(), 44 + 771 + 2 + 17 + 2);
    QCOMPARE(file.left(44), bytesOf(MonoHeader(771, 11025)));
    QCOMPARE(file.mid(44, 771), bytesOf(samples));
    QCOMPARE(file.mid(44 + 771), QByteArray("\r\nErzeugt v. Rufana\r\n"));
    // TransmitFileBytes must equal building the image and then the file in two steps.
    QCOMPARE(TransmitFileBytes(samples, 11025), MonoFileBytes(image));
}

void TestSynthesis::fmsFileTail_data()
{
    QTest::addColumn<FmsTail>("tail");
    QTest::addColumn<int>("tailBytes");
    QTest::addColumn<char>("tailByte");
    QTest::addRow("none") << FmsTail::None << 0 << ' ';
    QTest::addRow("blanks") << FmsTail::Blanks << 6000 << ' ';
    QTest::addRow("silence") << FmsTail::Silence << 6000 << '\0';
}

void TestSynthesis::fmsFileTail()
{
    QFETCH(FmsTail, tail);
    QFETCH(int, tailBytes);
    QFETCH(char, tailByte);
    // 1334 bytes is not a multiple of 4, so StereoHeader rounds the declared size down.
    const std::string samples(9 * 148 + 2, '\x01');
    const QByteArray file = bytesOf(FmsFileBytes(samples, tail));
    const int total = int(samples.size()) + tailBytes;
    // The file is header, samples, a 6000-byte tail and a closing CR LF, with the header built for
    // samples plus tail.
    QCOMPARE(file.size(), 44 + total + 2);
    QCOMPARE(file.left(44), bytesOf(StereoHeader(std::size_t(total))));
    QCOMPARE(file.mid(44, int(samples.size())), bytesOf(samples));
    QCOMPARE(file.mid(44 + int(samples.size()), tailBytes), QByteArray(tailBytes, tailByte));
    QCOMPARE(file.right(2), QByteArray("\r\n"));
}

void TestSynthesis::fmsTailOfTheSystem_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<int>("major");
    QTest::addColumn<FmsTail>("tail");
    // On Windows only major versions 6 and above get a tail, made of blanks; an unknown version 0
    // gets none.
    QTest::addRow("Windows XP (5)") << true << 5 << FmsTail::None;
    QTest::addRow("Windows 7 (6)") << true << 6 << FmsTail::Blanks;
    QTest::addRow("Windows 10") << true << 10 << FmsTail::Blanks;
    QTest::addRow("Windows, version unknown") << true << 0 << FmsTail::None;
    // A kernel's major number is no Windows version: every kernel gets the
    // tail, and as silence.
    QTest::addRow("Linux kernel 6") << false << 6 << FmsTail::Silence;
    QTest::addRow("Linux kernel 4") << false << 4 << FmsTail::Silence;
    QTest::addRow("kernel unknown") << false << 0 << FmsTail::Silence;
}

void TestSynthesis::fmsTailOfTheSystem()
{
    QFETCH(bool, windows);
    QFETCH(int, major);
    QFETCH(FmsTail, tail);
    QCOMPARE(fmsTailFor(windows, major), tail);
}

void TestSynthesis::rampedToneLayout()
{
    SynthesisState state = stationState();
    state.Freq1 = 2600;
    state.SegmentDurationMs = 800;
    const std::string image = RenderRampedTone(state);
    // One repetition is the 800 ms tone of 8820 samples followed by a 300 ms pause of 3307
    // samples.
    const std::size_t one = 8820 + 3307;
    // Five repetitions give 5 × 12127 = 60635 samples.
    QCOMPARE(state.SampleBytes.size(), 5 * one);
    QCOMPARE(state.Segments[1].size(), one);
    for (int r = 0; r < 5; ++r)
        QCOMPARE(state.SampleBytes.substr(r * one, one), state.Segments[1]);
    // The pause is filled with byte 0x7F.
    QCOMPARE(state.Segments[1].substr(8820), std::string(3307, '\x7F'));
    // Ramps: the first and last samples of the tone stay close to the middle.
    for (std::size_t i : {std::size_t(0), std::size_t(1), std::size_t(8818), std::size_t(8819)}) {
        const int b = std::uint8_t(state.Segments[1][i]);
        QVERIFY2(b >= 120 && b <= 133, qPrintable(QString("sample %1 is %2").arg(i).arg(b)));
    }
    // The image is built at rate 11025, which matches the sample counts above.
    QCOMPARE(image, BuildMonoImage(state.SampleBytes, 11025));
    const double lengthMs = 1000.0 * double(state.SampleBytes.size()) / 11025;
    // 60635 / 11025 s is about 5499.8 ms, within 1 ms of 5500.
    QVERIFY(std::abs(lengthMs - 5500) < 1);
}

void TestSynthesis::doubleToneFillsSirenImage()
{
    SynthesisState state = stationState();
    state.Freq1 = 1240;
    state.Freq2 = 675;
    state.SegmentDurationMs = 70; // ignored: a siren is always five seconds
    const std::string image = RenderDoubleTone(state, Siren::F);
    // Five seconds at 11025 is 55125 samples, whatever SegmentDurationMs says.
    QCOMPARE(state.SampleBytes.size(), std::size_t(55125));
    // Siren::F stores its image in slot 1 and leaves slots 0 and 2 empty.
    QCOMPARE(state.SirenImages[1], image);
    QVERIFY(state.SirenImages[0].empty() && state.SirenImages[2].empty());
    // The odd sample count 55125 is declared rounded down to a multiple of 4.
    QCOMPARE(bytesOf(image.substr(40, 4)), QByteArray::fromHex("54d70000")); // 55124
    const auto [lo, hi] =
        std::minmax_element(state.SampleBytes.begin(), state.SampleBytes.end(),
                            [](char a, char b) { return std::uint8_t(a) < std::uint8_t(b); });
    // The double tone stays within the single-tone station range of 41 to 212.
    QVERIFY(std::uint8_t(*lo) >= 41 && std::uint8_t(*hi) <= 212);
}

QTEST_GUILESS_MAIN(TestSynthesis)
#include "tst_synthesis.moc"
