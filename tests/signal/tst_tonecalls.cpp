/*
 * Checks the tone generators that fill a shared SynthesisState. Each render call leaves its
 * frequencies, its sample bytes and per-part copies (Segments, SirenImages) in the state, and the
 * tests compare these with fixed figures. Frequency offsets, given in tenths of a percent, reach
 * the renderers only as the factor FrequencyFactorFor returns. So each data row traces one base
 * tone through that factor. The text helpers for siren captions and tone-call commands are checked
 * on their exact strings.
 */
#include "signal/FiveTone.h"
#include "signal/ToneCalls.h"
#include "signal/WavFile.h"

#include <QTest>

using namespace rufana::signal;

// Lets QTest carry Siren values in data columns, which the QFETCH of the siren column needs.
Q_DECLARE_METATYPE(rufana::signal::Siren)

class TestToneCalls : public QObject
{
    Q_OBJECT
private slots:
    void toneCall_data();
    void toneCall();
    void toneCallCommands();
    void alertTone();
    void sirenFrequencies_data();
    void sirenFrequencies();
    void sirenOffsetText_data();
    void sirenOffsetText();
    void sirenCaption();
    void sweep();
};

void TestToneCalls::toneCall_data()
{
    QTest::addColumn<double>("correction");
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("soundingHz");
    // The correction multiplies the tone: 1750 Hz times 0.9945 gives 1740.375 Hz.
    QTest::addRow("old Windows") << 0.9945 << 0 << 1740.375;
    QTest::addRow("every other system") << 1.0 << 0 << 1750.0;
    // An offset of 50 means +5 percent: 1750 Hz times 1.05 gives 1837.5 Hz.
    QTest::addRow("offset +5 percent") << 1.0 << 50 << 1837.5;
}

void TestToneCalls::toneCall()
{
    QFETCH(double, correction);
    QFETCH(int, offset);
    QFETCH(double, soundingHz);
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    state.SampleRateCorrection = correction;
    const ToneCallSettings settings;
    RenderToneCall(state, settings.freqIHz, settings.durationIMs, FrequencyFactorFor(offset));
    QCOMPARE(state.Freq1, soundingHz);
    QCOMPARE(state.Freq2, soundingHz);
    QCOMPARE(state.SampleBytes.size(), std::size_t(11025));
    // Segments[1] must hold the whole rendering, so the call is stored as one piece at index 1.
    QCOMPARE(state.Segments[1], state.SampleBytes);
}

void TestToneCalls::toneCallCommands()
{
    QCOMPARE(ToneCallTxCommand("$R1A", ToneCall::I), std::string("$R1e1100"));
    QCOMPARE(ToneCallTxCommand("$R1A", ToneCall::II), std::string("$R1e2100"));
}

void TestToneCalls::alertTone()
{
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    const std::string image = RenderAlertTone(state, 1.0);
    QCOMPARE(state.Freq1, 2600.0);
    // Five rounds of 8820 plus 3307 bytes make 60635 in all. At the state's own sample rate that
    // must come to 5500 ms within 1 ms, so the byte counts are checked against the rate rather
    // than a fixed length.
    QCOMPARE(state.SampleBytes.size(), std::size_t(5 * (8820 + 3307)));
    // The returned image is the WAV header followed by exactly the sample bytes.
    QCOMPARE(image.size(), kWavHeaderSize + state.SampleBytes.size());
    const double lengthMs = 1000.0 * double(state.SampleBytes.size()) / state.SampleRate;
    QVERIFY2(std::abs(lengthMs - 5500) < 1, qPrintable(QString::number(lengthMs)));
    // W.wav: the image with the mono trailer.
    QCOMPARE(MonoFileBytes(image).size(), image.size() + 21);
}

void TestToneCalls::sirenFrequencies_data()
{
    QTest::addColumn<Siren>("siren");
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("freq1");
    QTest::addColumn<double>("freq2");
    // Each siren is a pair of tones, and all three share the lower 675 Hz.
    QTest::addRow("Sir. P") << Siren::P << 0 << 1860.0 << 675.0;
    QTest::addRow("Sir. F") << Siren::F << 0 << 1240.0 << 675.0;
    QTest::addRow("Sir. K") << Siren::K << 0 << 825.0 << 675.0;
    // An offset scales both tones: 1240 × 1.05 = 1302 and 675 × 1.05 = 708.75.
    QTest::addRow("Sir. F at +50") << Siren::F << 50 << 1302.0 << 708.75;
    // Minus 5 percent: 825 × 0.95 = 783.75 and 675 × 0.95 = 641.25.
    QTest::addRow("Sir. K at -50") << Siren::K << -50 << 783.75 << 641.25;
}

void TestToneCalls::sirenFrequencies()
{
    QFETCH(Siren, siren);
    QFETCH(int, offset);
    QFETCH(double, freq1);
    QFETCH(double, freq2);
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    const std::string image = RenderSiren(state, siren, FrequencyFactorFor(offset));
    QCOMPARE(state.Freq1, freq1);
    QCOMPARE(state.Freq2, freq2);
    QCOMPARE(state.SampleBytes.size(), std::size_t(55125));
    // The rendered image is also kept in the state, indexed by the siren's enum value.
    QCOMPARE(state.SirenImages[std::size_t(siren)], image);
}

void TestToneCalls::sirenOffsetText_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");
    QTest::addRow("none") << 0 << "0%";
    // Offsets show with a decimal comma, and positive ones keep one decimal even when it is zero.
    QTest::addRow("+50 one decimal") << 50 << "+5,0%";
    QTest::addRow("+1") << 1 << "+0,1%";
    QTest::addRow("+15") << 15 << "+1,5%";
    QTest::addRow("-1 plain number") << -1 << "-0,1%";
    QTest::addRow("-15") << -15 << "-1,5%";
    // A negative whole percent loses its decimal here, while -1 and -15 keep theirs.
    QTest::addRow("-50 without binary residue") << -50 << "-5%";
}

void TestToneCalls::sirenOffsetText()
{
    QFETCH(int, offset);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(SirenOffsetText(FrequencyFactorFor(offset))), text);
}

void TestToneCalls::sirenCaption()
{
    QCOMPARE(SirenCaption(Siren::F, FrequencyFactorFor(50)),
             std::string(" Sir. F:  Berechnung Doppelton - Frequenzablage: +5,0%"));
    QCOMPARE(SirenOf(Siren::K).callType, 'Z');
    QCOMPARE(SirenOf(Siren::P).fileName, std::string_view("\\inisound\\P.wav"));
}

void TestToneCalls::sweep()
{
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    RenderSweep(state);
    // The sweep is 50 steps of 1102 bytes each, and it ends on 5000 Hz.
    QCOMPARE(state.SampleBytes.size(), std::size_t(50 * 1102));
    QCOMPARE(state.Freq1, 5000.0);
    // Step k is kept in Segments[k], counting from 1, and must equal its slice of the whole.
    for (std::size_t k = 1; k <= 50; ++k)
        QCOMPARE(state.SampleBytes.substr((k - 1) * 1102, 1102), state.Segments[k]);
}

QTEST_GUILESS_MAIN(TestToneCalls)
#include "tst_tonecalls.moc"
