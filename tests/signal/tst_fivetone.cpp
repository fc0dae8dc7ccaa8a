/*
 * Qt Test cases for five-tone calls. They cover how a five-digit code turns into tone indices
 * under the repeat rule, which codes are refused, and the built-in and user-defined tone sets.
 * They also cover frequency offset and correction, tone duration limits, the transmit command text
 * and the rendered audio. Most slots come in pairs: a _data method adds rows and the slot of the
 * same name reads them back by column name, so the column types must match the QFETCH types. The
 * render tests hand a SynthesisState to RenderFiveToneCall, which fills in its samples and
 * per-tone segments.
 */
#include "signal/FiveTone.h"
#include "signal/ToneTable.h"
#include "signal/WavFile.h"

#include <QTest>

using namespace rufana::signal;

using ToneList = QList<int>;

class TestFiveTone : public QObject
{
    Q_OBJECT
private slots:
    void repeatRule_data();
    void repeatRule();
    void refusedCodes_data();
    void refusedCodes();
    void builtInSets_data();
    void builtInSets();
    void eigenFromSettings();
    void soundingFrequencies_data();
    void soundingFrequencies();
    void toneSetSteps();
    void toneDurationClamps_data();
    void toneDurationClamps();
    void frequencyFactor();
    void txCommand_data();
    void txCommand();
    void renderJoinsFiveSegments();
    void refusedCodeLeavesStateAlone();
};

void TestFiveTone::repeatRule_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<ToneList>("tones");
    // R is the index that stands in for a digit equal to the tone sent just before it. The
    // comparison is made after that substitution: in "60000" the third 0 follows a 0 and becomes
    // R, and the fourth 0 follows R, so it stays 0.
    constexpr int R = kRepeatToneIndex;
    QTest::addRow("60000") << "60000" << ToneList{6, 0, R, 0, R};
    QTest::addRow("11111") << "11111" << ToneList{1, R, 1, R, 1};
    QTest::addRow("00000") << "00000" << ToneList{0, R, 0, R, 0};
    QTest::addRow("12345 no repeat") << "12345" << ToneList{1, 2, 3, 4, 5};
    QTest::addRow("11211") << "11211" << ToneList{1, R, 2, 1, R};
    QTest::addRow("12211") << "12211" << ToneList{1, 2, R, 1, R};
    // Digits that come back later but are never adjacent stay as they are.
    QTest::addRow("repeat only against the tone before") << "10101" << ToneList{1, 0, 1, 0, 1};
}

void TestFiveTone::repeatRule()
{
    QFETCH(QString, code);
    QFETCH(ToneList, tones);
    const ToneSequenceResult result = FiveToneSequence(code.toStdString());
    QVERIFY(result.ok);
    // Copying the result into a ToneList through an iterator range lets QCOMPARE print both
    // sequences when they differ.
    QCOMPARE(ToneList(result.toneIndices.begin(), result.toneIndices.end()), tones);
}

void TestFiveTone::refusedCodes_data()
{
    QTest::addColumn<QString>("code");
    // A code is refused unless it is exactly five characters and every character is accepted; a
    // letter or blank in any position is enough.
    QTest::addRow("four digits") << "1234";
    QTest::addRow("six digits") << "123456";
    QTest::addRow("empty") << "";
    QTest::addRow("letter in the free field") << "A1234";
    QTest::addRow("blank") << " 1234";
}

void TestFiveTone::refusedCodes()
{
    QFETCH(QString, code);
    const ToneSequenceResult result = FiveToneSequence(code.toStdString());
    QVERIFY(!result.ok);
    // Only the substring "five-tone code" is checked, so the rest of the message may change
    // freely.
    QVERIFY(result.error.find("five-tone code") != std::string::npos);
}

void TestFiveTone::builtInSets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("digit0");
    QTest::addColumn<int>("digit1");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("durationMs");
    // Columns are the set name, the number ToneSetNumber gives for it, the frequencies for digits
    // 0 and 1, the repeat tone and the tone duration in ms.
    QTest::addRow("ZVEI1") << "ZVEI1" << 1 << 2400 << 1060 << 2600 << 70;
    QTest::addRow("ZVEI2") << "ZVEI2" << 2 << 2400 << 1060 << 970 << 70;
    QTest::addRow("ZVEI3: 0 is 2200, repeat 2400") << "ZVEI3" << 3 << 2200 << 970 << 2400 << 70;
    QTest::addRow("CCIR") << "CCIR" << 4 << 1981 << 1124 << 2110 << 100;
    QTest::addRow("EEA") << "EEA" << 5 << 1981 << 1124 << 2110 << 40;
    QTest::addRow("Eigen defaults") << "Eigen" << 6 << 2000 << 1000 << 2600 << 75;
}

void TestFiveTone::builtInSets()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(int, digit0);
    QFETCH(int, digit1);
    QFETCH(int, repeat);
    QFETCH(int, durationMs);
    // value_or(0) turns an unknown name into a failed compare instead of reading an empty
    // optional.
    QCOMPARE(ToneSetNumber(name.toStdString()).value_or(0), number);
    const ActiveToneArray tones = ActiveTones(BuildToneTable(), number);
    QCOMPARE(int(tones[0]), digit0);
    QCOMPARE(int(tones[1]), digit1);
    QCOMPARE(int(tones[kRepeatToneIndex]), repeat);
    // The duration sits in the same ActiveToneArray as the frequencies, at kToneDurationIndex.
    QCOMPARE(int(tones[kToneDurationIndex]), durationMs);
    // Only digits 0 to 9 are checked against the repeat tone.
    for (int d = 0; d < 10; ++d) // no digit may sound like the repeat tone
        QVERIFY(tones[std::size_t(d)] != tones[kRepeatToneIndex]);
}

void TestFiveTone::eigenFromSettings()
{
    EigenTones eigen;
    // digitHz sets digits 0 to 9; the last value is deliberately fractional to check rounding.
    eigen.digitHz = {2100, 1001, 1202, 1303, 1404, 1505, 1606, 1707, 1808, 1909.6};
    eigen.tone10Hz = 2222;
    eigen.durationMs = 90;
    const ToneTable table = BuildToneTable(eigen);
    const ActiveToneArray tones = ActiveTones(table, kEigenToneSet);
    QCOMPARE(int(tones[0]), 2100);
    QCOMPARE(int(tones[9]), 1910); // rounded to a whole number
    QCOMPARE(int(tones[10]), 2222);
    QCOMPARE(int(tones[11]), 810); // 11 to 14 keep the built-in values
    QCOMPARE(int(tones[13]), 886);
    QCOMPARE(int(tones[14]), 2600);
    QCOMPARE(int(tones[15]), 90);
    // Comparing set 0 with a default table shows that EigenTones changes only the Eigen set.
    QCOMPARE(table[0].entries, BuildToneTable()[0].entries); // the other sets are untouched
    // ToneSetNumber is case-sensitive: "zvei1" gives an empty optional.
    QVERIFY(!ToneSetNumber("zvei1"));
}

void TestFiveTone::soundingFrequencies_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("correction");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("hz");
    // The offset is in tenths of a percent (50 is +5 %, -1 is -0.1 %). The correction multiplies
    // on top of it, and the fraction is dropped, not rounded: 1060 × 0.9945 = 1054.17 gives 1054,
    // and 970 × 1.05 = 1018.5 gives 1018.
    QTest::addRow("table value at offset 0") << 1 << 0 << 1.0 << 1 << 1060;
    QTest::addRow("old Windows correction rounds down") << 1 << 0 << 0.9945 << 1 << 1054;
    QTest::addRow("+5 percent exact (2400 -> 2520)") << 1 << 50 << 1.0 << 0 << 2520;
    QTest::addRow("+5 percent exact (1160 -> 1218)") << 1 << 50 << 1.0 << 2 << 1218;
    QTest::addRow("+5 percent fraction dropped (970 -> 1018)") << 2 << 50 << 1.0 << 14 << 1018;
    QTest::addRow("-5 percent (2600 -> 2470)") << 1 << -50 << 1.0 << 14 << 2470;
    QTest::addRow("-0.1 percent (2000 -> 1998)") << 1 << -1 << 1.0 << 8 << 1998;
}

void TestFiveTone::soundingFrequencies()
{
    QFETCH(int, set);
    QFETCH(int, offset);
    QFETCH(double, correction);
    QFETCH(int, entry);
    QFETCH(int, hz);
    // SelectToneSet folds the offset into FrequencyFactor. SoundingFrequencies then scales each
    // active entry by that factor and by the correction.
    const ToneParameters p = SelectToneSet(BuildToneTable(), set, offset);
    QCOMPARE(SoundingFrequencies(p.ActiveTones, p.FrequencyFactor, correction)[std::size_t(entry)],
             hz);
}

void TestFiveTone::toneSetSteps()
{
    // Stepping wraps between sets 1 and 6 in both directions.
    QCOMPARE(StepToneSet(1, -1), 6);
    QCOMPARE(StepToneSet(6, +1), 1);
    QCOMPARE(StepToneSet(3, +1), 4);
    // Called without an offset, SelectToneSet gives a factor of exactly 1.0 and takes the duration
    // from the set itself.
    const ToneParameters ccir = SelectToneSet(BuildToneTable(), 4);
    QCOMPARE(ccir.ToneDurationMs, 100);
    QCOMPARE(ccir.FrequencyFactor, 1.0);
}

void TestFiveTone::toneDurationClamps_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("kept");
    // The bounds come from the ActiveToneArray passed in, so each set has its own range: ZVEI1
    // keeps 40 to 100, EEA goes down to 10, CCIR up to 130.
    QTest::addRow("ZVEI1 lower bound") << 1 << 39 << 40;
    QTest::addRow("ZVEI1 upper bound") << 1 << 101 << 100;
    QTest::addRow("ZVEI1 inside") << 1 << 85 << 85;
    QTest::addRow("EEA lower bound") << 5 << 0 << 10;
    QTest::addRow("CCIR upper bound") << 4 << 200 << 130;
}

void TestFiveTone::toneDurationClamps()
{
    QFETCH(int, set);
    QFETCH(int, asked);
    QFETCH(int, kept);
    QCOMPARE(ClampToneDurationMs(asked, ActiveTones(BuildToneTable(), set)), kept);
}

void TestFiveTone::frequencyFactor()
{
    // The factor is 1 + offset / 1000, with the offset first clamped to -50…50, so 80 gives the
    // same 1.05 as 50.
    QCOMPARE(FrequencyFactorFor(0), 1.0);
    QCOMPARE(FrequencyFactorFor(50), 1.05);
    QCOMPARE(FrequencyFactorFor(-50), 0.95);
    QCOMPARE(FrequencyFactorFor(80), 1.05); // clamped
    QCOMPARE(ClampFrequencyOffset(-51), -50);
}

void TestFiveTone::txCommand_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("command");
    // The command is the first three characters of the address, then 't', the type character and
    // the code: "$R1A" with "0" and "60000" gives "$R1t060000". A shorter address is padded with
    // blanks to three characters.
    QTest::addRow("defaults") << "$R1A"
                              << "0"
                              << "60000"
                              << "$R1t060000";
    QTest::addRow("siren F") << "$R1A"
                             << "S"
                             << "12345"
                             << "$R1tS12345";
    QTest::addRow("short address keeps positions") << "R"
                                                   << "K"
                                                   << "11111"
                                                   << "R  tK11111";
}

void TestFiveTone::txCommand()
{
    QFETCH(QString, address);
    QFETCH(QString, type);
    QFETCH(QString, code);
    QFETCH(QString, command);
    // Only the first Latin-1 byte of the type column is passed; every row has exactly one
    // character.
    QCOMPARE(QString::fromStdString(FiveToneTxCommand(address.toStdString(), type.toLatin1().at(0),
                                                      code.toStdString())),
             command);
}

void TestFiveTone::renderJoinsFiveSegments()
{
    SynthesisState state;
    // Amplitude must be set before rendering, since the state carries it into synthesis.
    state.Amplitude = kStationAmplitude;
    const ToneParameters p = SelectToneSet(BuildToneTable(), 1);
    const FiveToneRenderResult result = RenderFiveToneCall(state, p, "60000");
    QVERIFY(result.ok);
    // Digit 6 sounds at 1670 Hz, and the 0, R, 0, R that follow alternate between 2400 and 2600,
    // as the repeat rule gives for "60000".
    QCOMPARE(QList<int>(result.frequenciesHz.begin(), result.frequenciesHz.end()),
             (QList<int>{1670, 2400, 2600, 2400, 2600}));
    // Each of the five tones takes 771 bytes. Segments are numbered 1 to 5, and SampleBytes is
    // exactly their concatenation in order.
    QCOMPARE(state.SampleBytes.size(), std::size_t(5 * 771));
    for (std::size_t k = 1; k <= 5; ++k)
        QCOMPARE(state.SampleBytes.substr((k - 1) * 771, 771), state.Segments[k]);
    // Both segments are 2400 Hz and byte-identical, so each tone starts from the same phase
    // instead of continuing where the previous tone ended.
    QCOMPARE(state.Segments[2], state.Segments[4]); // same tone, same phase start
    // At 11025 samples per second the file has a 44-byte header, then the 3855 sample bytes, then
    // 21 more bytes: 3920 in all.
    QCOMPARE(TransmitFileBytes(state.SampleBytes, 11025).size(), std::size_t(44 + 3855 + 21));
}

void TestFiveTone::refusedCodeLeavesStateAlone()
{
    SynthesisState state;
    // The sentinel shows that a refused code leaves the caller's buffer untouched rather than
    // clearing it.
    state.SampleBytes = "keep";
    const FiveToneRenderResult result =
        RenderFiveToneCall(state, SelectToneSet(BuildToneTable(), 1), "6000x");
    QVERIFY(!result.ok);
    QCOMPARE(state.SampleBytes, std::string("keep"));
    QVERIFY(state.Segments[1].empty());
}

QTEST_GUILESS_MAIN(TestFiveTone)
#include "tst_fivetone.moc"
