// Every generated tone signal is checked by tools that share no code with
// us: five-tone calls by multimon-ng's selective-call demodulators, single
// and double tones by the spectrum of sox.

#include "signal/FiveTone.h"
#include "signal/ToneCalls.h"
#include "signal/ToneTable.h"
#include "signal/WavFile.h"
#include "support/Multimon.h"
#include "support/TestSupport.h"

#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace rufana::signal;

using FreqList = QList<double>;

namespace {

QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// What multimon-ng prints for a code: digits as sent, the repeat tone as "E"
// (its tables carry the repeat tone at index 14 as well).
QString expectedDigits(const std::string& code)
{
    // A tone equal to kRepeatToneIndex becomes 'E'; any other index becomes its digit character,
    // '0' plus the index.
    const ToneSequenceResult sequence = FiveToneSequence(code);
    QString digits;
    for (int tone : sequence.toneIndices)
        digits += tone == kRepeatToneIndex ? QChar('E') : QChar('0' + tone);
    return digits;
}

// The strongest spectral peaks of a WAV file as sox measures them
// (summed power per FFT bin over the whole file); peaks closer than
// minSpacingHz to a stronger one are skipped.
FreqList spectralPeaks(const QString& wav, int count, double minSpacingHz)
{
    QProcess sox;
    // sox writes its frequency/power pairs to standard error. If it hasn't finished within 60 s
    // the list is empty, and the caller's count check fails.
    sox.start(QStandardPaths::findExecutable("sox"), {wav, "-n", "stat", "-freq"});
    if (!sox.waitForFinished(60000))
        return {};
    // Keyed by frequency, so the power of every line for the same bin is added up.
    QMap<double, double> power;
    const QList<QByteArray> lines = sox.readAllStandardError().split('\n');
    for (const QByteArray& line : lines) {
        // Only lines with exactly two numeric fields are frequency/power pairs; every other line
        // of sox's output is skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool okF = false, okP = false;
        if (fields.size() != 2)
            continue;
        const double f = fields[0].toDouble(&okF);
        const double p = fields[1].toDouble(&okP);
        if (okF && okP)
            power[f] += p;
    }
    QList<std::pair<double, double>> bins;
    for (auto it = power.cbegin(); it != power.cend(); ++it)
        bins.append({it.value(), it.key()});
    std::sort(bins.begin(), bins.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    FreqList peaks;
    // Picks greedily: the strongest bin is taken, and a bin within minSpacingHz of one already
    // taken is skipped. With 50 Hz, a leakage bin at 1752 Hz beside a 1750 Hz peak is not counted
    // as a second tone.
    for (const auto& [p, f] : bins) {
        const bool near = std::any_of(peaks.begin(), peaks.end(),
                                      [&](double q) { return std::abs(q - f) < minSpacingHz; });
        if (!near)
            peaks.append(f);
        if (peaks.size() == count)
            break;
    }
    return peaks;
}

} // namespace

class TestDecode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fiveToneDecodes_data();
    void fiveToneDecodes();
    void toneHasItsFrequencies_data();
    void toneHasItsFrequencies();

private:
    // Holds the generated WAV files for the whole test case; they are removed when the object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestDecode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Missing tools fail the run instead of skipping, so the independent checks can't pass
    // silently.
    if (QStandardPaths::findExecutable("multimon-ng").isEmpty() ||
        QStandardPaths::findExecutable("sox").isEmpty())
        QFAIL("multimon-ng and sox are needed for the independent decoder checks");
}

void TestDecode::fiveToneDecodes_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("demod");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("rate");
    // multimon-ng's "ZVEI3" holds ZVEI1's digits; the ZVEI3 set of our
    // table (970 Hz for 1, 2200 Hz for 0, repeat 2400 Hz) is its "DZVEI".
    const QList<std::pair<QString, QString>> sets = {{"ZVEI1", "ZVEI1"},
                                                     {"ZVEI2", "ZVEI2"},
                                                     {"ZVEI3", "DZVEI"},
                                                     {"CCIR", "CCIR"},
                                                     {"EEA", "EEA"}};
    // The codes include runs of one digit and pairs of repeated digits.
    const QStringList codes = {"12345", "67890", "60000", "11111", "00000", "11211", "99899"};
    for (const auto& [set, demod] : sets) {
        for (const QString& code : codes)
            QTest::addRow("%s %s", qPrintable(set), qPrintable(code))
                << set << demod << code << 11025;
    }
    // Two sets are also rendered at the other sample rates, to check timing and frequency at each
    // rate.
    for (int rate : {8000, 22050, 44100}) {
        QTest::addRow("ZVEI1 60000 at %d Hz", rate) << "ZVEI1"
                                                    << "ZVEI1"
                                                    << "60000" << rate;
        QTest::addRow("EEA 11111 at %d Hz", rate) << "EEA"
                                                  << "EEA"
                                                  << "11111" << rate;
    }
}

void TestDecode::fiveToneDecodes()
{
    QFETCH(QString, set);
    QFETCH(QString, demod);
    QFETCH(QString, code);
    QFETCH(int, rate);
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    state.SampleRate = rate;
    const ToneParameters parameters =
        SelectToneSet(BuildToneTable(), ToneSetNumber(set.toStdString()).value());
    QVERIFY(RenderFiveToneCall(state, parameters, code.toStdString()).ok);
    const QString wav = m_dir.filePath(QString("%1-%2-%3.wav").arg(set, code).arg(rate));
    // TransmitFileBytes packs the rendered samples into a WAV file at the row's sample rate.
    QVERIFY(rufana::test::writeAll(wav, bytesOf(TransmitFileBytes(state.SampleBytes, rate))));

    const rufana::test::MultimonResult result = rufana::test::runMultimon(wav, demod);
    QVERIFY2(result.ran, qPrintable(result.error));
    const QStringList lines = result.output.split('\n', Qt::SkipEmptyParts);
    // Exactly one decoded line is expected, so an extra, repeated or missing call fails the row.
    QCOMPARE(lines, QStringList{demod + ": " + expectedDigits(code.toStdString())});
}

void TestDecode::toneHasItsFrequencies_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("offset");
    QTest::addColumn<FreqList>("freqs");
    QTest::addRow("Tonruf I") << "I" << 0 << FreqList{1750};
    QTest::addRow("Tonruf II") << "II" << 0 << FreqList{2135};
    // An offset of -50 means -5 percent: 1750 × 0.95 = 1662.5 Hz. Likewise +50 gives 1240 × 1.05 =
    // 1302 Hz and 675 × 1.05 = 708.75 Hz.
    QTest::addRow("Tonruf I at -5 percent") << "I" << -50 << FreqList{1662.5};
    QTest::addRow("alert tone") << "alert" << 0 << FreqList{2600};
    QTest::addRow("Sir. P") << "P" << 0 << FreqList{1860, 675};
    QTest::addRow("Sir. F") << "F" << 0 << FreqList{1240, 675};
    QTest::addRow("Sir. K") << "K" << 0 << FreqList{825, 675};
    QTest::addRow("Sir. F at +5 percent") << "F" << 50 << FreqList{1302, 708.75};
}

void TestDecode::toneHasItsFrequencies()
{
    QFETCH(QString, signal);
    QFETCH(int, offset);
    QFETCH(FreqList, freqs);
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    // The factor scales every frequency the renderers produce.
    const double factor = FrequencyFactorFor(offset);
    std::string file;
    if (signal == "I" || signal == "II") {
        const ToneCallSettings settings;
        const bool first = signal == "I";
        RenderToneCall(state, first ? settings.freqIHz : settings.freqIIHz,
                       first ? settings.durationIMs : settings.durationIIMs, factor);
        // Tone calls use the state's own sample rate, as rendered into SampleBytes.
        file = TransmitFileBytes(state.SampleBytes, state.SampleRate);
    } else if (signal == "alert") {
        file = MonoFileBytes(RenderAlertTone(state, factor));
    } else {
        const Siren siren = signal == "P" ? Siren::P : signal == "F" ? Siren::F : Siren::K;
        file = MonoFileBytes(RenderSiren(state, siren, factor));
    }
    const QString wav = m_dir.filePath(QString("tone-%1-%2.wav").arg(signal).arg(offset));
    QVERIFY(rufana::test::writeAll(wav, bytesOf(file)));
    // 50 Hz spacing is well below the smallest gap between two wanted tones (825 − 675 = 150 Hz).
    FreqList peaks = spectralPeaks(wav, int(freqs.size()), 50);
    QCOMPARE(peaks.size(), freqs.size());
    // Both lists are sorted so peaks and expected tones pair up by index, whatever their strength
    // order.
    std::sort(peaks.begin(), peaks.end());
    std::sort(freqs.begin(), freqs.end());
    // sox's bins are 11025 / 4096 = 2.7 Hz wide; two bins of tolerance.
    for (int i = 0; i < freqs.size(); ++i)
        QVERIFY2(std::abs(peaks[i] - freqs[i]) < 5.5,
                 qPrintable(QString("peak %1 Hz, expected %2 Hz").arg(peaks[i]).arg(freqs[i])));
}

QTEST_GUILESS_MAIN(TestDecode)
#include "tst_decode.moc"
