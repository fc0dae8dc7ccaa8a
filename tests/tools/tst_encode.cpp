/*
 * Runs the built rufana-encode in a child process and checks that its WAV output matches, byte for
 * byte, what the signal library renders for the same parameters. The helpers in the anonymous
 * namespace build those expected bytes from a SynthesisState set to the station amplitude and the
 * requested rate. The other cases check failures: exit status 2 with one error line and no file
 * for bad arguments, an existing file left alone, exit status 1 for an output that cannot be
 * written, and help text that names every command.
 */
#include "signal/FiveTone.h"
#include "signal/Synthesis.h"
#include "signal/ToneCalls.h"
#include "signal/ToneTable.h"
#include "signal/WavFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana::signal;

namespace {

// Result of one run; exitCode stays -1 and both outputs stay empty when the process hangs past 60
// s or crashes, so a comparison with 0, 1 or 2 then fails.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runEncode(const QStringList& args)
{
    QProcess process;
    process.start(rufana::test::binDir() + "/rufana-encode", args);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Copies by size, so the zero bytes that WAV data contains are kept.
QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

SynthesisState stationState(int rate = kDefaultSampleRate)
{
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    state.SampleRate = rate;
    return state;
}

// durationMs 0 keeps the tone set's own duration, as the tool does when --duration is not given.
QByteArray fiveToneBytes(const char* set, const char* code, int offset, int durationMs, int rate)
{
    SynthesisState state = stationState(rate);
    ToneParameters p = SelectToneSet(BuildToneTable(), ToneSetNumber(set).value(), offset);
    if (durationMs > 0)
        p.ToneDurationMs = durationMs;
    RenderFiveToneCall(state, p, code);
    // Five-tone, tone-call and sweep bytes come from state.SampleBytes through TransmitFileBytes,
    // while alert and siren below wrap the returned samples with MonoFileBytes.
    return bytesOf(TransmitFileBytes(state.SampleBytes, rate));
}

QByteArray toneCallBytes(double freqHz, double durationMs, int offset, int rate)
{
    SynthesisState state = stationState(rate);
    RenderToneCall(state, freqHz, durationMs, FrequencyFactorFor(offset));
    return bytesOf(TransmitFileBytes(state.SampleBytes, rate));
}

QByteArray alertBytes(int offset, int rate)
{
    SynthesisState state = stationState(rate);
    return bytesOf(MonoFileBytes(RenderAlertTone(state, FrequencyFactorFor(offset))));
}

QByteArray sirenBytes(Siren siren, int offset, int rate)
{
    SynthesisState state = stationState(rate);
    return bytesOf(MonoFileBytes(RenderSiren(state, siren, FrequencyFactorFor(offset))));
}

QByteArray sweepBytes(int rate)
{
    SynthesisState state = stationState(rate);
    RenderSweep(state);
    return bytesOf(TransmitFileBytes(state.SampleBytes, rate));
}

} // namespace

class TestEncode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writesTheLibrarysBytes_data();
    void writesTheLibrarysBytes();
    void refusesBadInput_data();
    void refusesBadInput();
    void badInputKeepsAnExistingFile();
    void unwritableOutput();
    void help();

private:
    QTemporaryDir m_dir;
};

void TestEncode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(rufana::test::binDir() + "/rufana-encode"),
             "rufana-encode is not built");
}

void TestEncode::writesTheLibrarysBytes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("bytes");
    // With no --set and no --rate, the expected bytes assume ZVEI1 at 11025 Hz, so any change to
    // the tool's defaults fails here.
    QTest::addRow("fivetone defaults") << QStringList{"fivetone", "--code", "12345"}
                                       << fiveToneBytes("ZVEI1", "12345", 0, 0, 11025);
    QTest::addRow("fivetone repeat code")
        << QStringList{"fivetone", "--set", "ZVEI3", "--code", "00000"}
        << fiveToneBytes("ZVEI3", "00000", 0, 0, 11025);
    // Offset -20, a 90 ms tone and 22050 Hz all differ from the defaults, so each option must
    // reach the synthesis.
    QTest::addRow("fivetone every option")
        << QStringList{"fivetone", "--set",      "CCIR", "--code", "60000", "--offset",
                       "-20",      "--duration", "90",   "--rate", "22050"}
        << fiveToneBytes("CCIR", "60000", -20, 90, 22050);
    // EEA accepts 10 ms while the default set refuses 39 ms below, so the duration limits depend
    // on the set.
    QTest::addRow("fivetone EEA shortest tone")
        << QStringList{"fivetone", "--set", "EEA", "--code", "11111", "--duration", "10"}
        << fiveToneBytes("EEA", "11111", 0, 10, 11025);
    // A bare "tonecall 1" is expected to be 1750 Hz for 1000 ms.
    QTest::addRow("tonecall 1") << QStringList{"tonecall", "1"}
                                << toneCallBytes(1750, 1000, 0, 11025);
    QTest::addRow("tonecall 2 with options")
        << QStringList{"tonecall", "2",        "--freq", "2000",   "--duration",
                       "500",      "--offset", "+10",    "--rate", "8000"}
        << toneCallBytes(2000, 500, 10, 8000);
    QTest::addRow("alert") << QStringList{"alert"} << alertBytes(0, 11025);
    QTest::addRow("siren F at +50")
        << QStringList{"siren", "F", "--offset", "50"} << sirenBytes(Siren::F, 50, 11025);
    QTest::addRow("siren K at 44100")
        << QStringList{"siren", "K", "--rate", "44100"} << sirenBytes(Siren::K, 0, 44100);
    QTest::addRow("sweep") << QStringList{"sweep"} << sweepBytes(11025);
}

void TestEncode::writesTheLibrarysBytes()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, bytes);
    // The data tag names the file, for example "tonecall 1" writes tonecall_1.wav, so each row
    // gets its own output.
    const QString path =
        m_dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".wav");
    const Run run = runEncode(args + QStringList{"-o", path});
    // Stderr is compared first, so a failing run shows the tool's message in the test log.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(rufana::test::readAll(path), bytes);
    // No file matching *.tmp* may remain beside the output after a run.
    QCOMPARE(QDir(m_dir.path()).entryList({"*.tmp*"}, QDir::Files),
             QStringList()); // no temporary left
}

void TestEncode::refusesBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mentions");
    // Each row gives the arguments and a piece of text that the single error line must contain;
    // "@" marks where the output path goes.
    QTest::addRow("no command") << QStringList{} << "no command";
    QTest::addRow("unknown command") << QStringList{"morse", "-o", "@"} << "unknown command";
    QTest::addRow("missing output") << QStringList{"fivetone", "--code", "12345"} << "missing -o";
    QTest::addRow("output without name") << QStringList{"alert", "-o"} << "needs a value";
    QTest::addRow("unknown option")
        << QStringList{"alert", "--volume", "3", "-o", "@"} << "unknown option --volume";
    // The same value given twice is still refused, so the repetition itself is the error.
    QTest::addRow("option twice") << QStringList{"alert", "--rate", "8000", "--rate",
                                                 "8000",  "-o",     "@"}
                                  << "twice";
    QTest::addRow("missing code") << QStringList{"fivetone", "-o", "@"} << "--code";
    QTest::addRow("short code") << QStringList{"fivetone", "--code", "1234", "-o", "@"}
                                << "five digits";
    QTest::addRow("letter in code")
        << QStringList{"fivetone", "--code", "12a45", "-o", "@"} << "digits 0-9";
    QTest::addRow("own set not offered")
        << QStringList{"fivetone", "--set", "Eigen", "--code", "12345", "-o", "@"} << "--set";
    // Set names must match in case: zvei1 is refused although ZVEI1 is the default set.
    QTest::addRow("set spelling") << QStringList{"fivetone", "--set", "zvei1", "--code",
                                                 "12345",    "-o",    "@"}
                                  << "--set";
    QTest::addRow("offset above 50")
        << QStringList{"fivetone", "--code", "12345", "--offset", "51", "-o", "@"} << "--offset";
    QTest::addRow("offset not a number")
        << QStringList{"siren", "P", "--offset", "5%", "-o", "@"} << "--offset";
    QTest::addRow("duration below set range")
        << QStringList{"fivetone", "--code", "12345", "--duration", "39", "-o", "@"}
        << "40 to 100 ms";
    // CCIR allows up to 130 ms while the default set stops at 100, so the error names the range of
    // the chosen set.
    QTest::addRow("duration above CCIR range")
        << QStringList{"fivetone",   "--set", "CCIR", "--code", "12345",
                       "--duration", "131",   "-o",   "@"}
        << "70 to 130";
    QTest::addRow("rate too low") << QStringList{"sweep", "--rate", "7999", "-o", "@"} << "--rate";
    // 11025.5 fails the same check as 7999, while 8000 is accepted in the tone call row above: the
    // rate must be a whole number of at least 8000.
    QTest::addRow("rate with fraction")
        << QStringList{"alert", "--rate", "11025.5", "-o", "@"} << "--rate";
    QTest::addRow("tone call 3") << QStringList{"tonecall", "3", "-o", "@"} << "1 or 2";
    QTest::addRow("tone call unnamed") << QStringList{"tonecall", "-o", "@"} << "1 or 2";
    QTest::addRow("tone call frequency 0")
        << QStringList{"tonecall", "1", "--freq", "0", "-o", "@"} << "--freq";
    QTest::addRow("tone call too long")
        << QStringList{"tonecall", "2", "--duration", "50001", "-o", "@"} << "--duration";
    QTest::addRow("siren lower case") << QStringList{"siren", "p", "-o", "@"} << "P, F or K";
    QTest::addRow("sweep extra word")
        << QStringList{"sweep", "now", "-o", "@"} << "unexpected argument";
}

void TestEncode::refusesBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, mentions);
    const QString path = m_dir.filePath("refused.wav");
    // Only an argument that is exactly "@" is replaced.
    args.replaceInStrings(QRegularExpression("^@$"), path);
    const Run run = runEncode(args);
    // Exit status 2 marks refused arguments, as opposed to 1 for a failed write in
    // unwritableOutput().
    QCOMPARE(run.exitCode, 2);
    QVERIFY(!QFile::exists(path));
    // Exactly one line, prefixed with the program name; the failure message shows the line itself.
    QVERIFY2(run.err.startsWith("rufana-encode: ") && run.err.endsWith('\n') &&
                 run.err.count('\n') == 1,
             run.err.constData());
    QVERIFY2(run.err.contains(mentions.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

void TestEncode::badInputKeepsAnExistingFile()
{
    const QString path = m_dir.filePath("ra.wav");
    QVERIFY(rufana::test::writeAll(path, "previous call"));
    // A four-digit code is refused, and the file that was already there must keep its content.
    const Run run = runEncode({"fivetone", "--code", "9999", "-o", path});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(rufana::test::readAll(path), QByteArray("previous call"));
}

void TestEncode::unwritableOutput()
{
    // The parent directory does not exist, so the write itself fails.
    const QString path = m_dir.filePath("missing-dir/ra.wav");
    const Run run = runEncode({"alert", "-o", path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.startsWith("rufana-encode: cannot write"));
    QVERIFY(!QFile::exists(path));
}

void TestEncode::help()
{
    // Help on its own and help after a command must both name every command and option listed
    // here, and the exit status section.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"siren", "--help"}}) {
        const Run run = runEncode(args);
        QCOMPARE(run.exitCode, 0);
        for (const char* word : {"fivetone", "fms", "shorttext", "tonecall", "alert", "siren",
                                 "sweep", "--offset", "--rate", "Exit status"})
            QVERIFY2(run.out.contains(word), word);
    }
}

QTEST_GUILESS_MAIN(TestEncode)
#include "tst_encode.moc"
