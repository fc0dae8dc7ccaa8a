// Five-tone calls as the station renders them (signal/FiveTone, ToneCalls),
// through the resampler to the decoders' 22050 Hz and into the detector,
// with white noise and the transmitter's frequency offset.
#include "decoder/FiveToneDetector.h"
#include "decoder/Resampler.h"
#include "signal/FiveTone.h"
#include "signal/ToneCalls.h"

#include <QTest>
#include <cmath>
#include <random>

using namespace rufana;
using decoder::FiveToneKind;

namespace {

// Rate of the station's rendered bytes; silence() and every input to atDecoderRate() count samples
// at this rate.
constexpr int kRenderRate = 11025;
constexpr int kDecoderRate = 22050;

using Samples = std::vector<float>;

// Reads the station's unsigned 8-bit samples centred on 128: byte 0 gives -1.0, 128 gives 0.0 and
// 255 gives 127/128, about 0.992.
Samples fromBytes(const std::string& bytes)
{
    Samples s;
    for (const unsigned char b : bytes)
        s.push_back((static_cast<int>(b) - 128) / 128.0F);
    return s;
}

// Appends seconds times 11025 zero samples, truncated, so 0.3 s adds 3307 samples and a pause of 0
// adds none.
void silence(Samples& s, double seconds)
{
    s.insert(s.end(), static_cast<std::size_t>(seconds * kRenderRate), 0.0F);
}

void append(Samples& s, const Samples& more)
{
    s.insert(s.end(), more.begin(), more.end());
}

// Renders into a fresh state, so no phase or level carries over from an earlier call; a failed
// render gives an empty vector, which decodesRenderedCalls rejects with QVERIFY.
Samples call(int set, int offset, const std::string& code)
{
    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    const signal::ToneParameters parameters =
        signal::SelectToneSet(signal::BuildToneTable(), set, offset);
    const signal::FiveToneRenderResult rendered =
        signal::RenderFiveToneCall(state, parameters, code);
    if (!rendered.ok)
        return {};
    return fromBytes(state.SampleBytes);
}

enum class FollowUp
{
    None,
    Wake,
    SirenF,
    SirenP,
    SirenK,
    Warning,
    AllClear,
};

// The civil-defence warning and all-clear, which the station does not send:
// five seconds of the double tone as the station's generator renders its
// sirens.
void renderDoubleTone(signal::SynthesisState& state, double partnerHz, double factor)
{
    state.SegmentDurationMs = 5000;
    // Both tones are scaled by the same frequency factor as the call, so the follow-up carries the
    // transmitter's offset too.
    state.Freq1 = 675 * factor;
    state.Freq2 = partnerHz * factor;
    state.SegmentSlot = 1;
    signal::RenderDoubleTone(state, signal::Siren::K);
}

Samples followUp(FollowUp kind, int offset)
{
    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    // The same per-mille offset as the call, turned into a multiplier for every follow-up's
    // frequencies.
    const double factor = signal::FrequencyFactorFor(offset);
    switch (kind) {
    case FollowUp::None:
        // Returns before rendering, so the call is followed only by the silence the test appends.
        return {};
    case FollowUp::Wake:
        signal::RenderAlertTone(state, factor);
        break;
    case FollowUp::SirenF:
        signal::RenderSiren(state, signal::Siren::F, factor);
        break;
    case FollowUp::SirenP:
        signal::RenderSiren(state, signal::Siren::P, factor);
        break;
    case FollowUp::SirenK:
        signal::RenderSiren(state, signal::Siren::K, factor);
        break;
    case FollowUp::Warning:
        renderDoubleTone(state, 2280, factor);
        break;
    case FollowUp::AllClear:
        renderDoubleTone(state, 1010, factor);
        break;
    }
    return fromBytes(state.SampleBytes);
}

// White noise at `snrDb` below the power of the call's tones.
void addNoise(Samples& s, double signalPower, double snrDb, unsigned seed)
{
    // A fixed seed makes every run add the same noise, so a failure repeats.
    std::mt19937 random(seed);
    // Standard deviation is sqrt(P / 10^(snr/10)): with P = 0.1 at 0 dB it is about 0.316, and at
    // 6 dB the noise power is P / 3.98.
    std::normal_distribution<double> noise(0, std::sqrt(signalPower / std::pow(10, snrDb / 10)));
    for (float& x : s)
        x += static_cast<float>(noise(random));
}

// Mean square of the samples; an empty vector gives 0 rather than dividing by zero. Callers pass
// the call's tones alone, so padding silence does not lower the reference power.
double power(const Samples& s)
{
    double sum = 0;
    for (const float x : s)
        sum += static_cast<double>(x) * x;
    return s.empty() ? 0 : sum / static_cast<double>(s.size());
}

// The station's 11025 Hz samples at the decoders' 22050 Hz.
Samples atDecoderRate(const Samples& input)
{
    // process() takes the whole input at once and finish() comes after it, so the output also
    // holds what the resampler still has at the end.
    decoder::Resampler resampler(kRenderRate, kDecoderRate);
    Samples resampled;
    resampler.process(input.data(), input.size(), resampled);
    resampler.finish(resampled);
    return resampled;
}

std::vector<decoder::FiveToneReport> detect(const Samples& resampled, int set)
{
    // Channel 0 is passed here, and decodesRenderedCalls checks that reports carry it back.
    decoder::FiveToneDetector detector(0, set, kDecoderRate);
    std::vector<decoder::FiveToneReport> found;
    // In pieces of odd sizes, as a sound card delivers them.
    for (std::size_t at = 0; at < resampled.size(); at += 1013)
        detector.feed(resampled.data() + at, std::min<std::size_t>(1013, resampled.size() - at),
                      found);
    // Called after the last feed, so the detector sees the end of input and may still append
    // reports to found.
    detector.finish(found);
    return found;
}

std::vector<decoder::FiveToneReport> decode(const Samples& input, int set)
{
    return detect(atDecoderRate(input), set);
}

// Each report becomes digits, a slash and the kind as an integer, joined by spaces, such as
// "22222/1"; no reports give an empty string, which tests compare with QString().
QString describe(const std::vector<decoder::FiveToneReport>& found)
{
    QStringList parts;
    for (const auto& m : found)
        parts << QString::fromStdString(m.digits) + "/" + QString::number(int(m.kind));
    return parts.join(' ');
}

// Tones written out as a list of frequencies, each `toneMs` long, from a
// plain sine at the decoders' rate: a source that shares nothing with the
// station's tone table or generator.
Samples sineTones(const QList<int>& frequenciesHz, int toneMs)
{
    // 0.3 s of leading silence at the decoder rate: 22050 * 3 / 10 = 6615 samples.
    Samples s(static_cast<std::size_t>(kDecoderRate * 3 / 10), 0.0F);
    double phase = 0;
    // Samples per tone: 70 ms gives 1543, 100 ms gives 2205 and 40 ms gives 882.
    const int perTone = kDecoderRate * toneMs / 1000;
    for (const int hz : frequenciesHz) {
        for (int i = 0; i < perTone; ++i) {
            s.push_back(static_cast<float>(0.5 * std::sin(phase)));
            // The phase runs on across tone changes, so each new frequency starts without a jump
            // in the waveform.
            phase += 2 * M_PI * hz / kDecoderRate;
        }
    }
    s.insert(s.end(), static_cast<std::size_t>(kDecoderRate), 0.0F);
    return s;
}

} // namespace

class TestFiveToneDetector : public QObject
{
    Q_OBJECT
private slots:
    void decodesRenderedCalls_data();
    void decodesRenderedCalls();
    void decodesTonesOfThePublishedTables_data();
    void decodesTonesOfThePublishedTables();
    void followUpKinds_data();
    void followUpKinds();
    void nextCallAtOnceLeavesTheFirstUnclear();
    void repeatedCallIsOneCall();
    void otherSetsCallIsNotHeard();
    void noiseGivesNothing();
};

void TestFiveToneDetector::decodesRenderedCalls_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("offset");
    const char* names[] = {"ZVEI1", "ZVEI2", "ZVEI3", "CCIR", "EEA"};
    // Repeat tones in every position they can take, and every digit once.
    const char* codes[] = {"12334", "55555", "90871", "24680", "13579"};
    for (int set = 1; set <= 5; ++set) {
        for (const int offset : {-20, 0, 20}) {
            // Each set gets three consecutive codes from the list: set 1 takes "55555", "90871"
            // and "24680" for -20, 0 and +20, and set 5 at +20 takes index (5 + 1 + 1) % 5 = 2,
            // "90871".
            const char* code = codes[(set + offset / 20 + 1) % 5];
            QTest::addRow("%s %s %+d per mille", names[set - 1], code, offset)
                << set << QString(code) << offset;
        }
    }
}

// Each call with a wake tone after 0.55 s, 6 dB above white noise.
void TestFiveToneDetector::decodesRenderedCalls()
{
    QFETCH(int, set);
    QFETCH(QString, code);
    QFETCH(int, offset);
    Samples s;
    silence(s, 0.3);
    const Samples tones = call(set, offset, code.toStdString());
    QVERIFY(!tones.empty());
    append(s, tones);
    silence(s, 0.55);
    append(s, followUp(FollowUp::Wake, offset));
    silence(s, 0.5);
    // A distinct seed per row, such as 280 for set 3 at -20, and noise scaled to the tones' power,
    // not to the padded buffer.
    addNoise(s, power(tones), 6, static_cast<unsigned>(set * 100 + offset));
    const auto found = decode(s, set);
    // The joined string fails on a missing or extra report as well as on wrong digits or kind.
    QCOMPARE(describe(found), code + "/1");
    // QCOMPARE returns from the test on failure, so front() is only reached when found holds
    // exactly one report.
    QCOMPARE(found.front().channel, 0);
}

void TestFiveToneDetector::decodesTonesOfThePublishedTables_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QList<int>>("frequenciesHz");
    QTest::addColumn<int>("toneMs");
    QTest::addColumn<QString>("code");
    // Digit to Hz as the sets are published; a repeated digit is sent as the
    // set's repeat tone.
    QTest::addRow("ZVEI1 12345") << 1 << QList<int>{1060, 1160, 1270, 1400, 1530} << 70 << "12345";
    QTest::addRow("ZVEI1 90877 repeat")
        << 1 << QList<int>{2200, 2400, 2000, 1830, 2600} << 70 << "90877";
    QTest::addRow("ZVEI2 11111 repeat")
        << 2 << QList<int>{1060, 970, 1060, 970, 1060} << 70 << "11111";
    QTest::addRow("ZVEI3 13579") << 3 << QList<int>{970, 1160, 1400, 1670, 2000} << 70 << "13579";
    // ZVEI3's 0 is 2200 Hz, its repeat tone 2400 Hz.
    QTest::addRow("ZVEI3 60288 repeat")
        << 3 << QList<int>{1530, 2200, 1060, 1830, 2400} << 70 << "60288";
    QTest::addRow("CCIR 24680") << 4 << QList<int>{1197, 1358, 1540, 1747, 1981} << 100 << "24680";
    QTest::addRow("EEA 97531") << 5 << QList<int>{1860, 1640, 1446, 1275, 1124} << 40 << "97531";
}

// A wrong entry in the shared tone table would pass every test that renders
// with the table and detects with it too; these calls do not come from it.
void TestFiveToneDetector::decodesTonesOfThePublishedTables()
{
    QFETCH(int, set);
    QFETCH(QList<int>, frequenciesHz);
    QFETCH(int, toneMs);
    QFETCH(QString, code);
    // The tones are written at the decoder rate and go straight to detect(), bypassing the
    // resampler; only silence follows them, and kind 0 is expected.
    QCOMPARE(describe(detect(sineTones(frequenciesHz, toneMs), set)), code + "/0");
}

void TestFiveToneDetector::followUpKinds_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("followUp");
    QTest::addColumn<double>("pause");
    QTest::addColumn<int>("kind");
    // Sets 1 and 4 each get the same eleven rows.
    for (const int set : {1, 4}) {
        const QByteArray name = set == 1 ? "ZVEI1" : "CCIR";
        QTest::addRow("%s nothing follows", name.data())
            << set << int(FollowUp::None) << 0.0 << int(FiveToneKind::Unclear);
        QTest::addRow("%s wake tone after 0.50 s", name.data())
            << set << int(FollowUp::Wake) << 0.50 << int(FiveToneKind::WakeTone);
        QTest::addRow("%s wake tone after 0.65 s", name.data())
            << set << int(FollowUp::Wake) << 0.65 << int(FiveToneKind::WakeTone);
        // The pauses 0.50 and 0.65 must give a wake tone while 0.44 and 0.72 must not, which
        // checks the accepted pause from both sides.
        QTest::addRow("%s wake tone too early, 0.44 s", name.data())
            << set << int(FollowUp::Wake) << 0.44 << int(FiveToneKind::Unclear);
        QTest::addRow("%s wake tone too late, 0.72 s", name.data())
            << set << int(FollowUp::Wake) << 0.72 << int(FiveToneKind::Unclear);
        QTest::addRow("%s siren fire", name.data())
            << set << int(FollowUp::SirenF) << 0.3 << int(FiveToneKind::SirenFire);
        QTest::addRow("%s siren test", name.data())
            << set << int(FollowUp::SirenP) << 0.0 << int(FiveToneKind::SirenTest);
        QTest::addRow("%s siren civil defence", name.data())
            << set << int(FollowUp::SirenK) << 0.9 << int(FiveToneKind::SirenCivil);
        QTest::addRow("%s civil-defence warning", name.data())
            << set << int(FollowUp::Warning) << 0.2 << int(FiveToneKind::SirenWarning);
        QTest::addRow("%s civil-defence all-clear", name.data())
            << set << int(FollowUp::AllClear) << 0.6 << int(FiveToneKind::SirenAllClear);
        QTest::addRow("%s siren too late", name.data())
            << set << int(FollowUp::SirenF) << 2.0 << int(FiveToneKind::Unclear);
    }
}

void TestFiveToneDetector::followUpKinds()
{
    QFETCH(int, set);
    QFETCH(int, followUp);
    QFETCH(double, pause);
    QFETCH(int, kind);
    Samples s;
    silence(s, 0.3);
    // The same call for every row, rendered without offset, so only the follow-up and the pause
    // differ.
    const Samples tones = call(set, 0, "21212");
    append(s, tones);
    silence(s, pause);
    // The leading :: is needed because the fetched int named followUp hides the function.
    append(s, ::followUp(static_cast<FollowUp>(followUp), 0));
    silence(s, 0.5);
    addNoise(s, power(tones), 10, 7);
    QCOMPARE(describe(decode(s, set)), QString("21212/%1").arg(kind));
}

void TestFiveToneDetector::nextCallAtOnceLeavesTheFirstUnclear()
{
    Samples s;
    silence(s, 0.3);
    append(s, call(1, 0, "11111"));
    // The second call starts 0.2 s after the first, before any follow-up could come, and the first
    // is expected with kind 0.
    silence(s, 0.2);
    append(s, call(1, 0, "22222"));
    silence(s, 0.55);
    append(s, followUp(FollowUp::Wake, 0));
    QCOMPARE(describe(decode(s, 1)), QString("11111/0 22222/1"));
}

// Senders put the call on the air twice before the follow-up.
void TestFiveToneDetector::repeatedCallIsOneCall()
{
    Samples s;
    silence(s, 0.3);
    append(s, call(1, 0, "60000"));
    // A 0.6 s gap between the two transmissions; the test expects them to yield a single report,
    // with the kind of the siren that follows.
    silence(s, 0.6);
    append(s, call(1, 0, "60000"));
    silence(s, 0.3);
    append(s, followUp(FollowUp::SirenF, 0));
    QCOMPARE(describe(decode(s, 1)), QString("60000/2"));
}

void TestFiveToneDetector::otherSetsCallIsNotHeard()
{
    Samples s;
    silence(s, 0.3);
    // A CCIR call decoded with set 1 must yield nothing, even with a second of silence after it.
    append(s, call(4, 0, "13579"));
    silence(s, 1.0);
    QCOMPARE(describe(decode(s, 1)), QString());
}

void TestFiveToneDetector::noiseGivesNothing()
{
    // 120 s at 11025 Hz is 1,323,000 samples, all zero until the noise is added.
    Samples s(static_cast<std::size_t>(120 * kRenderRate), 0.0F);
    // Power 0.1 at 0 dB gives noise with a standard deviation of about 0.316.
    addNoise(s, 0.1, 0, 99);
    // Resampled once and reused, so all five sets are tried on the same samples.
    const Samples resampled = atDecoderRate(s);
    for (const int set : {1, 2, 3, 4, 5})
        QCOMPARE(describe(detect(resampled, set)), QString());
}

QTEST_GUILESS_MAIN(TestFiveToneDetector)
#include "tst_fivetonedetector.moc"
