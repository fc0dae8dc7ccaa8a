// The generators against the straightforward std::sin generators they
// replace, kept here as the reference: byte for byte, for every signal the
// station renders, at rates from 8,000 to 96,000 Hz, at every frequency
// offset, and with amplitudes and frequencies that put samples exactly on or
// next to a rounding step of the 8-bit and 16-bit quantisers.

#include "signal/FastSamples.h"
#include "signal/FiveTone.h"
#include "signal/FmsModulator.h"
#include "signal/Synthesis.h"
#include "signal/ToneCalls.h"
#include "signal/ToneTable.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

using namespace rufana::signal;

Q_DECLARE_METATYPE(rufana::signal::KernelWidth)

namespace {

// The generators of Synthesis.h.
enum class Generator
{
    Plain,        // RenderSegment
    Rounding,     // RenderSegmentRounded
    Ramped,       // RenderRampedTone
    DoubleTone,   // RenderDoubleTone
    PeriodStereo, // RenderPeriodStereo
};

const char* nameOf(Generator generator)
{
    switch (generator) {
    case Generator::Plain:
        return "plain";
    case Generator::Rounding:
        return "rounding";
    case Generator::Ramped:
        return "ramped";
    case Generator::DoubleTone:
        return "double tone";
    case Generator::PeriodStereo:
        return "stereo period";
    }
    return "";
}

} // namespace

Q_DECLARE_METATYPE(Generator)

namespace {

// The generators as they were written first: one std::sin a sample, the
// time as a running sum of 1 / rate.
namespace reference {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double stepOf(int rate)
{
    return rate > 0 ? 1.0 / rate : 0.0;
}

std::string mono(int rate, double hz, double ms, double amplitude, bool cutToWhole)
{
    const std::size_t n = SegmentSampleCount(rate, ms);
    std::string bytes;
    double t = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double v = amplitude * std::sin(kTwoPi * hz * t);
        if (cutToWhole)
            v = std::trunc(v);
        bytes.push_back(static_cast<char>(SampleByte8(v)));
        t += stepOf(rate);
    }
    return bytes;
}

// One repetition: the ramped tone and its 300 ms of silence.
std::string ramped(int rate, double hz, double ms, double amplitude)
{
    const std::size_t n = SegmentSampleCount(rate, ms);
    const double ramp = rate / 400.0;
    const double count = static_cast<double>(n);
    std::string bytes;
    double t = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        const double i = static_cast<double>(k);
        double g = amplitude;
        if (i < ramp)
            g = amplitude * i / ramp;
        else if (i > count - ramp)
            g = amplitude * (count - i) / ramp;
        bytes.push_back(static_cast<char>(SampleByte8(g * std::sin(kTwoPi * hz * t))));
        t += stepOf(rate);
    }
    bytes.append(SegmentSampleCount(rate, 300), static_cast<char>(kSilenceByte));
    return bytes;
}

std::string doubleTone(int rate, double hz1, double hz2, double amplitude)
{
    const std::size_t n = SegmentSampleCount(rate, 5000);
    const double half = amplitude / 2;
    std::string bytes;
    double t = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::trunc(half * std::sin(kTwoPi * hz1 * t));
        const double b = std::trunc(half * std::sin(kTwoPi * hz2 * t));
        bytes.push_back(static_cast<char>(SampleByte8(a + b)));
        t += stepOf(rate);
    }
    return bytes;
}

// One period, both channels.
std::string periodStereo(int rate, double hz1, double hz2, double amplitude)
{
    const auto n = static_cast<std::size_t>(std::floor(rate / hz1 + 0.5));
    std::string bytes;
    double t = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (double hz : {hz1, hz2}) {
            for (std::uint8_t b : SampleBytes16(amplitude * std::sin(kTwoPi * hz * t)))
                bytes.push_back(static_cast<char>(b));
        }
        t += stepOf(rate);
    }
    return bytes;
}

} // namespace reference

constexpr std::array<int, 8> kRates = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
constexpr double kOldWindowsCorrection = 0.9945;

// Where two renderings part, for the failure message.
QByteArray firstDifference(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return {};
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    if (i == actual.size() || i == expected.size())
        return QByteArray("length ") + QByteArray::number(qulonglong(actual.size())) +
               " != " + QByteArray::number(qulonglong(expected.size()));
    return QByteArray("byte ") + QByteArray::number(qulonglong(i)) + ": " +
           QByteArray::number(int(std::uint8_t(actual[i]))) +
           " != " + QByteArray::number(int(std::uint8_t(expected[i])));
}

#define COMPARE_BYTES(actual, expected)                                                            \
    QVERIFY2((actual) == (expected), firstDifference((actual), (expected)).constData())

// Amplitudes that put the crest of a quarter-rate tone (sin = 1 exactly) on
// a rounding step of the 8-bit quantiser and a hair to either side of it.
const std::array<double, 9>& crestAmplitudes()
{
    static const std::array<double, 9> amplitudes = {
        255.5,
        std::nextafter(255.5, 0.0),
        std::nextafter(255.5, 1e9),
        256.0,
        std::nextafter(256.0, 0.0),
        std::nextafter(256.0, 1e9),
        511.5,
        1.0,
        std::nextafter(1.0, 0.0),
    };
    return amplitudes;
}

SynthesisState stateAt(int rate, double amplitude)
{
    SynthesisState state;
    state.SampleRate = rate;
    state.FmsSampleRate = rate;
    state.Amplitude = amplitude;
    return state;
}

} // namespace

class TestRenderIdentity : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanupTestCase();
    void generator_data();
    void generator();
    void fiveToneCall_data();
    void fiveToneCall();
    void toneSignals_data();
    void toneSignals();
    void sweep();
    void fmsTemplates();
    void fastSineStaysWithinItsBound();
};

// Every test runs on the widest kernels the processor has and on the
// baseline ones.
void TestRenderIdentity::initTestCase_data()
{
    QTest::addColumn<KernelWidth>("width");
    QTest::addRow("widest kernels") << KernelWidth::Widest;
    QTest::addRow("baseline kernels") << KernelWidth::Baseline;
}

void TestRenderIdentity::init()
{
    QFETCH_GLOBAL(KernelWidth, width);
    chooseKernelWidth(width);
}

void TestRenderIdentity::cleanupTestCase()
{
    chooseKernelWidth(KernelWidth::Widest);
}

void TestRenderIdentity::generator_data()
{
    QTest::addColumn<Generator>("generator");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("hz1");
    QTest::addColumn<double>("hz2");
    QTest::addColumn<double>("ms");
    QTest::addColumn<double>("amplitude");
    const auto add = [](Generator generator, const char* what, int rate, double hz1, double hz2,
                        double ms, double amplitude) {
        QTest::addRow("%s, %s", nameOf(generator), what)
            << generator << rate << hz1 << hz2 << ms << amplitude;
    };
    char what[80];
    for (Generator generator : {Generator::Plain, Generator::Rounding}) {
        for (int rate : kRates) {
            // A quarter of the rate hits sin = 0 and +-1 exactly; half the
            // rate lands every sample next to a zero of the sine.
            for (double hz : {675.0, 1060.0, 2135.0, 2600.0, rate / 4.0, rate / 2.0, 5000.0}) {
                std::snprintf(what, sizeof what, "%d Hz, %g Hz", rate, hz);
                add(generator, what, rate, hz, hz, 100, kStationAmplitude);
            }
        }
        // Amplitudes the fast bytes leave to the exact path, or that the
        // quantiser saturates; frequencies beyond the fast sine's range or
        // not a number.
        for (double amplitude :
             {0.0, 0.5, -22000.0, 32000.0, 32001.0, 40000.0, 1e9,
              std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
            std::snprintf(what, sizeof what, "amplitude %g", amplitude);
            add(generator, what, 11025, 1750, 1750, 20, amplitude);
        }
        for (double hz : {0.0, -1750.0, 3e7, std::numeric_limits<double>::quiet_NaN()}) {
            std::snprintf(what, sizeof what, "frequency %g", hz);
            add(generator, what, 11025, hz, hz, 20, kStationAmplitude);
        }
        add(generator, "fraction of a ms", 11025, 1750, 1750, 0.7, kStationAmplitude);
    }
    // The longest segment the station holds: the clock runs through every
    // binade up to 50 s.
    add(Generator::Plain, "50 s at 8000 Hz", 8000, 1750, 1750, 60000, kStationAmplitude);
    add(Generator::Plain, "3 s at 96000 Hz", 96000, 2135, 2135, 3000, kStationAmplitude);
    for (int rate : kRates) {
        std::snprintf(what, sizeof what, "%d Hz", rate);
        add(Generator::Ramped, what, rate, kAlertToneHz, kAlertToneHz, kAlertToneMs,
            kStationAmplitude);
        for (double hz : {kFmsMarkHz, kFmsSpaceHz, rate / 4.0}) {
            std::snprintf(what, sizeof what, "%d Hz, %g Hz", rate, hz);
            add(Generator::PeriodStereo, what, rate, hz, hz, 1000 / hz, kStationAmplitude);
        }
        std::snprintf(what, sizeof what, "%d Hz, two tones", rate);
        add(Generator::PeriodStereo, what, rate, kFmsMarkHz, kFmsSpaceHz, 1, kStationAmplitude);
    }
    for (int rate : {8000, 22050, 44100, 96000}) {
        std::snprintf(what, sizeof what, "siren F at %d Hz", rate);
        add(Generator::DoubleTone, what, rate, 1240, 675, 5000, kStationAmplitude);
    }
    // A quarter of the rate puts crests (sin = 1 exactly) on a rounding step
    // of the 8-bit quantiser and a hair to either side of it; a sixth puts
    // samples next to half the amplitude (sin(pi / 6) is a hair below 0.5);
    // the double tone adds an eighth for crests of both tones at once.
    for (double amplitude : crestAmplitudes()) {
        std::snprintf(what, sizeof what, "crest at %.17g", amplitude);
        for (Generator generator : {Generator::Plain, Generator::Rounding, Generator::Ramped})
            add(generator, what, 8000, 2000, 2000, 50, amplitude);
        add(Generator::DoubleTone, what, 8000, 2000, 1000, 5000, 2 * amplitude);
        std::snprintf(what, sizeof what, "sixth-rate at %.17g", 2 * amplitude);
        for (Generator generator : {Generator::Plain, Generator::Rounding})
            add(generator, what, 12000, 1000, 1000, 50, 2 * amplitude);
    }
    add(Generator::Ramped, "above the fast peak", 11025, kAlertToneHz, kAlertToneHz, 100, 40000);
    add(Generator::DoubleTone, "above the fast peak", 8000, 1240, 675, 5000, 32002);
    // The 16-bit quantiser steps at every half: crests on and next to one.
    for (double amplitude : {0.5, std::nextafter(0.5, 0.0), 1.5, std::nextafter(1.5, 2.0), 32767.5,
                             40000.0, -22000.0}) {
        std::snprintf(what, sizeof what, "crest at %.17g", amplitude);
        add(Generator::PeriodStereo, what, 8000, 2000, 2000, 0.5, amplitude);
    }
}

void TestRenderIdentity::generator()
{
    QFETCH(Generator, generator);
    QFETCH(int, rate);
    QFETCH(double, hz1);
    QFETCH(double, hz2);
    QFETCH(double, ms);
    QFETCH(double, amplitude);
    SynthesisState state = stateAt(rate, amplitude);
    state.Freq1 = hz1;
    state.Freq2 = hz2;
    state.SegmentDurationMs = ms;
    std::string expected;
    switch (generator) {
    case Generator::Plain:
    case Generator::Rounding: {
        const bool rounding = generator == Generator::Rounding;
        rounding ? RenderSegmentRounded(state) : RenderSegment(state);
        expected = reference::mono(rate, hz1, ms, amplitude, rounding);
        break;
    }
    case Generator::Ramped:
        RenderRampedTone(state);
        state.SampleBytes = state.Segments[1];
        expected = reference::ramped(rate, hz1, ms, amplitude);
        break;
    case Generator::DoubleTone:
        RenderDoubleTone(state, Siren::K);
        expected = reference::doubleTone(rate, hz1, hz2, amplitude);
        break;
    case Generator::PeriodStereo:
        RenderPeriodStereo(state);
        expected = reference::periodStereo(rate, hz1, hz2, amplitude);
        break;
    }
    COMPARE_BYTES(state.SampleBytes, expected);
}

void TestRenderIdentity::fiveToneCall_data()
{
    QTest::addColumn<int>("toneSet");
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("correction");
    for (int toneSet = 1; toneSet <= kToneSetCount; ++toneSet) {
        for (int offset = kMinFrequencyOffset; offset <= kMaxFrequencyOffset; ++offset)
            QTest::addRow("set %d, offset %d", toneSet, offset) << toneSet << offset << 1.0;
        QTest::addRow("set %d, old Windows", toneSet) << toneSet << 0 << kOldWindowsCorrection;
    }
}

void TestRenderIdentity::fiveToneCall()
{
    QFETCH(int, toneSet);
    QFETCH(int, offset);
    QFETCH(double, correction);
    ToneParameters parameters = SelectToneSet(BuildToneTable(), toneSet, offset);
    // The shortest duration the set allows keeps the 600 rows quick.
    parameters.ToneDurationMs = ClampToneDurationMs(0, parameters.ActiveTones);
    SynthesisState state = stateAt(kDefaultSampleRate, kStationAmplitude);
    state.SampleRateCorrection = correction;
    // Together the two codes sound digits 0 to 9 and the repeat tone.
    for (const char* code : {"01234", "56788"}) {
        const FiveToneRenderResult rendered = RenderFiveToneCall(state, parameters, code);
        QVERIFY(rendered.ok);
        std::string expected;
        for (int hz : rendered.frequenciesHz)
            expected += reference::mono(state.SampleRate, hz, parameters.ToneDurationMs,
                                        kStationAmplitude, false);
        COMPARE_BYTES(state.SampleBytes, expected);
    }
}

void TestRenderIdentity::toneSignals_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("correction");
    QTest::addColumn<bool>("sirens");
    // Five seconds of three double tones take long in the sanitizer build,
    // so the sirens sound at the ends, the middle and around 0 only.
    const auto withSirens = [](int offset) {
        return offset % 25 == 0 || offset == 1 || offset == -1;
    };
    for (int offset = kMinFrequencyOffset; offset <= kMaxFrequencyOffset; ++offset)
        QTest::addRow("offset %d", offset) << offset << 1.0 << withSirens(offset);
    QTest::addRow("old Windows") << 0 << kOldWindowsCorrection << true;
}

// Tone call I and II, the alert tone and the three sirens as the station
// renders them at every frequency offset. The tone calls are shortened to
// 100 ms (their duration is a setting), which keeps the test quick.
void TestRenderIdentity::toneSignals()
{
    QFETCH(int, offset);
    QFETCH(double, correction);
    QFETCH(bool, sirens);
    const double factor = FrequencyFactorFor(offset);
    SynthesisState state = stateAt(kDefaultSampleRate, kStationAmplitude);
    state.SampleRateCorrection = correction;
    const int rate = state.SampleRate;
    const ToneCallSettings settings;
    for (double hz : {settings.freqIHz, settings.freqIIHz}) {
        RenderToneCall(state, hz, 100, factor);
        COMPARE_BYTES(state.SampleBytes, reference::mono(rate, hz * factor * correction, 100,
                                                         kStationAmplitude, false));
    }
    RenderAlertTone(state, factor);
    COMPARE_BYTES(state.Segments[1], reference::ramped(rate, kAlertToneHz * factor * correction,
                                                       kAlertToneMs, kStationAmplitude));
    if (!sirens)
        return;
    for (const SirenTone& siren : SirenTable()) {
        RenderSiren(state, siren.siren, factor);
        COMPARE_BYTES(state.SampleBytes,
                      reference::doubleTone(rate, siren.freq1Hz * factor * correction,
                                            siren.freq2Hz * factor * correction,
                                            kStationAmplitude));
    }
}

// The modulation-test sweep: fifty segments of the rounding generator.
void TestRenderIdentity::sweep()
{
    SynthesisState state = stateAt(kDefaultSampleRate, kStationAmplitude);
    RenderSweep(state);
    std::string expected;
    for (int k = 1; k <= kSweepSegments; ++k)
        expected += reference::mono(state.SampleRate, kSweepStepHz * k, kSweepSegmentMs,
                                    kStationAmplitude, true);
    COMPARE_BYTES(state.SampleBytes, expected);
}

void TestRenderIdentity::fmsTemplates()
{
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    const FmsBitTemplates templates = renderFmsBitTemplates(state);
    const std::string periods = reference::periodStereo(kFmsSampleRate, 1200, 1200, 22000) +
                                reference::periodStereo(kFmsSampleRate, 1200, 1200, 22000) +
                                reference::periodStereo(kFmsSampleRate, 1800, 1800, 22000) +
                                reference::periodStereo(kFmsSampleRate, 1800, 1800, 22000);
    QCOMPARE(templates.BitTemplateA, periods.substr(0, 148));
    QCOMPARE(templates.BitTemplateB, periods.substr(76, 148));
    QCOMPARE(templates.BitTemplateC, periods.substr(302, 148));
    QCOMPARE(templates.BitTemplateD, periods.substr(352, 144));
}

// The bound the identity rests on, over the whole range: near every
// multiple of pi / 2 (where the reduction changes its quadrant) and between.
void TestRenderIdentity::fastSineStaysWithinItsBound()
{
    std::vector<double> x;
    for (double k = -4; k <= 4; k += 0.25) {
        for (double scale : {1.0, 1e3, kFastSineRange / 8}) {
            const double at = k * scale * std::numbers::pi / 2;
            x.push_back(at);
            x.push_back(std::nextafter(at, 1e9));
            x.push_back(std::nextafter(at, -1e9));
        }
    }
    for (double v = -kFastSineRange; v <= kFastSineRange; v += 97.3)
        x.push_back(v);
    x.push_back(kFastSineRange);
    std::sort(x.begin(), x.end());
    std::vector<double> s(x.size());
    fastSines(1.0, x.data(), s.data(), x.size());
    double worst = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        worst = std::max(worst, std::fabs(s[i] - std::sin(x[i])));
    QVERIFY2(worst <= kFastSineError, QByteArray::number(worst, 'g', 3).constData());
    const double beyond[] = {std::nextafter(kFastSineRange, 1e9), -2 * kFastSineRange,
                             std::numeric_limits<double>::infinity()};
    double out[3];
    fastSines(1.0, beyond, out, 3);
    for (double v : out)
        QVERIFY(std::isnan(v));
}

QTEST_GUILESS_MAIN(TestRenderIdentity)
#include "tst_renderidentity.moc"
