// The workshop frame's controller on the real transmitter: the level display
// and volume word, stepping to both ends, the sweep made and sent keyed for
// its whole length, box mode, missing and broken test sounds, a sound output
// that does not start, and the hints.
#include "WorkshopRig.h"
#include "signal/Synthesis.h"
#include "signal/ToneCalls.h"
#include "signal/WavFile.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace rufana;
using namespace rufana::test;

namespace {

using Rig = WorkshopRig;

// Copies the string's bytes into a QByteArray with an explicit size, so zero bytes inside a
// rendered WAV image are kept and the result can be compared with a file read from disk.
QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

// The test slots each build a fresh rig, so no level, file or timer state carries over from one
// test to the next.
class TestModulationTest : public QObject
{
    Q_OBJECT
private slots:
    void levelPosition_data();
    void levelPosition();
    void steppingStopsAtBothEnds_data();
    void steppingStopsAtBothEnds();
    void sweepMadeAndKeyedForItsWholeLength();
    void boxModeSendsNothing();
    void missingUserSound();
    void unplayableUserSound_data();
    void unplayableUserSound();
    void playbackThatDoesNotStartIsReleasedAtOnce();
    void hintsOnlyWhenSwitchedOn();
};

// Smaller positions are louder. Positions 1 and 3 both give the full word 65535, so the word stops
// at full scale while the texts still differ. Position 53 gives 32767, half the word. The texts
// use a decimal comma and a "+- " prefix.
void TestModulationTest::levelPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("deviation");
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("word");
    QTest::addRow("1, beyond full scale") << 1 << "+- 5,00 kHz"
                                          << "5,04 dB" << 65535;
    QTest::addRow("3, full scale") << 3 << "+- 4,90 kHz"
                                   << "4,87 dB" << 65535;
    QTest::addRow("46, the default") << 46 << "+- 2,75 kHz"
                                     << "-0,16 dB" << 37354;
    QTest::addRow("53, half the word") << 53 << "+- 2,40 kHz"
                                       << "-1,34 dB" << 32767;
    QTest::addRow("100, softest") << 100 << "+- 0,05 kHz"
                                  << "-35,02 dB" << 1966;
}

// The stored level is set before initialise so that initialise is what fills the view. The static
// volumeWord is checked apart from the view.
void TestModulationTest::levelPosition()
{
    QFETCH(int, position);
    QFETCH(QString, deviation);
    QFETCH(QString, level);
    QFETCH(int, word);
    Rig rig;
    rig.settings.outputLevel = position;
    rig.workshop->initialise();
    QCOMPARE(rig.view.position, position);
    QCOMPARE(rig.view.deviation, deviation);
    QCOMPARE(rig.view.level, level);
    QCOMPARE(ModulationTest::volumeWord(position), word);
    // The word reaches the sound output at the next keying.
    rig.tx.send(Transmission::toneCall("$R1e1100"));
    // The volume is the word over 65535: 32767 gives about 0.49999 and 65535 gives exactly 1.0.
    // QCOMPARE on doubles compares fuzzily.
    QCOMPARE(rig.sound.volume(), word / 65535.0);
}

// seen holds ticks + 1 entries: one after the press and one per tick. From 3 going louder, the
// press gives 2, the first tick gives 1, and the other three ticks stay at 1. From 98 going
// softer, the positions run 99, 100, 100, 100, 100.
void TestModulationTest::steppingStopsAtBothEnds_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("louder");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QList<int>>("seen");
    QTest::addColumn<QString>("deviation");
    QTest::addRow("louder to 1") << 3 << true << 4 << QList<int>{2, 1, 1, 1, 1} << "+- 5,00 kHz";
    QTest::addRow("softer to 100")
        << 98 << false << 4 << QList<int>{99, 100, 100, 100, 100} << "+- 0,05 kHz";
}

void TestModulationTest::steppingStopsAtBothEnds()
{
    QFETCH(int, start);
    QFETCH(bool, louder);
    QFETCH(int, ticks);
    QFETCH(QList<int>, seen);
    QFETCH(QString, deviation);
    Rig rig;
    rig.settings.outputLevel = start;
    rig.workshop->initialise();
    ModulationTest& w = *rig.workshop;
    // The press steps at once; the held key repeats.
    louder ? w.cmdPegelP_MouseDown() : w.cmdPegelM_MouseDown();
    // The list starts with the position the press itself reached, before any repeat.
    QList<int> positions{rig.view.position};
    // While the key is held, the pressed button's repeat timer and tmrvol both run. The release
    // must stop all three timers, as checked below.
    QVERIFY((louder ? w.tmrPegelP() : w.tmrPegelM()).isActive());
    QVERIFY(w.tmrvol().isActive());
    // The timer slots are called directly rather than waited for, so the test decides exactly how
    // many repeats happen.
    for (int i = 0; i < ticks; ++i) {
        louder ? w.tmrPegelP_Timer() : w.tmrPegelM_Timer();
        positions << rig.view.position;
    }
    louder ? w.cmdPegelP_MouseUp() : w.cmdPegelM_MouseUp();
    QCOMPARE(positions, seen);
    // The reached position is written back to the settings, not only shown.
    QCOMPARE(rig.settings.outputLevel, seen.last());
    QCOMPARE(rig.view.deviation, deviation);
    QVERIFY(!w.tmrPegelP().isActive() && !w.tmrPegelM().isActive() && !w.tmrvol().isActive());
    // The release sets the volume of the level reached.
    QCOMPARE(rig.sound.volume(), ModulationTest::volumeWord(seen.last()) / 65535.0);
    // The table is left alone: the next-to-last position still shows its
    // own deviation after the ends were reached.
    rig.settings.outputLevel = 99;
    rig.workshop->initialise();
    QCOMPARE(rig.view.deviation, QString("+- 0,10 kHz"));
}

void TestModulationTest::sweepMadeAndKeyedForItsWholeLength()
{
    Rig rig;
    // The sweep goes under INIsound in the rig's folder. It must be absent at first, so the press
    // is what creates it.
    const QString sweep = rig.file("INIsound/modtest1.wav");
    QVERIFY(!QFile::exists(sweep));
    rig.workshop->lblModTest_MouseDown(1);
    // The press alone lights the first key, even though nothing is sent yet.
    QVERIFY(rig.view.keyPressed[0]);
    QVERIFY(QFile::exists(sweep));
    // Made without a transmission: nothing keyed or played yet.
    QVERIFY(!rig.keyed());
    QVERIFY(rig.sound.playedFiles().isEmpty());

    // The same bytes as the encoder tool writes.
    const QString tool = binDir() + "/rufana-encode";
    // A missing encoder tool fails the test rather than skipping the byte comparison.
    QVERIFY2(QFile::exists(tool), "rufana-encode is not built");
    const QString fromTool = rig.file("tool.wav");
    // QProcess::execute returns the tool's exit code, so 0 means the tool ran and wrote fromTool.
    QCOMPARE(QProcess::execute(tool, {"sweep", "-o", fromTool}), 0);
    QCOMPARE(readAll(sweep), readAll(fromTool));

    // The release is what keys the transmitter and plays the file. The main window stays disabled
    // and the key stays lit for as long as the transmitter is busy.
    rig.workshop->lblModTest_MouseUp(1);
    QVERIFY(rig.keyed());
    QCOMPARE(rig.sound.playedFiles(), QStringList{sweep});
    QVERIFY(!rig.main.enabled);
    QVERIFY(rig.view.keyPressed[0]);
    QVERIFY(rig.tx.isBusy());
    // 50 segments of 1102 samples at 11025 Hz: the transmitter stays up for
    // the whole 4998 ms, not for the second that the file's length over 790
    // would give.
    const int soundMs = 4998;
    // The pause interval is accepted from 4998 ms up to just under 5298 ms. On failure the actual
    // interval is printed.
    QVERIFY2(rig.tx.tmrPause().interval() >= soundMs &&
                 rig.tx.tmrPause().interval() < soundMs + 300,
             qPrintable(QString::number(rig.tx.tmrPause().interval())));
    QVERIFY(rig.tx.tmrPause().isActive());
    // Nothing blocked the window thread meanwhile.
    QCOMPARE(rig.clock.totalWaitedMs(), 0);
    // Advancing the virtual clock past the whole sound releases nothing by itself. Only the pause
    // timer's slot, fired by hand next, ends the transmission.
    rig.clock.advance(soundMs);
    QVERIFY(rig.keyed());

    rig.tx.tmrPause_Timer();
    QVERIFY(rig.released());
    QVERIFY(!rig.view.anyKeyPressed());
    // A finished test sound leaves nothing in rig.written() and shows no prompt.
    QVERIFY(rig.written().isEmpty());
    QVERIFY(rig.prompter.shown().isEmpty());

    // Deleted, it is made again at the next press.
    QVERIFY(QFile::remove(sweep));
    rig.workshop->lblModTest_MouseDown(1);
    QVERIFY(QFile::exists(sweep));
}

void TestModulationTest::boxModeSendsNothing()
{
    Rig rig(3);
    writeAll(rig.file("INIsound/modtest2.wav"), wavOfMs(500));
    // The transmit file of an earlier call must not become the sweep.
    writeAll(rig.file("INIsound/ra.wav"), wavOfMs(200));
    // Each of the three test labels is pressed and released in turn. A playable modtest2.wav is
    // present, yet none of them writes, plays, keys, lights a key or prompts.
    for (int n = 1; n <= 3; ++n) {
        rig.workshop->lblModTest_MouseDown(n);
        rig.workshop->lblModTest_MouseUp(n);
    }
    QVERIFY(rig.written().isEmpty());
    QVERIFY(rig.sound.playedFiles().isEmpty());
    QVERIFY(!rig.keyed());
    QVERIFY(!rig.view.anyKeyPressed());
    QVERIFY(rig.prompter.shown().isEmpty());
    // The expected sweep is rendered here with the station amplitude and wrapped as a transmit
    // file. modtest1.wav must match it byte for byte, so the sweep is still written in this mode,
    // and it comes from the renderer, not from the ra.wav lying beside it.
    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    signal::RenderSweep(state);
    QCOMPARE(readAll(rig.file("INIsound/modtest1.wav")),
             bytesOf(signal::TransmitFileBytes(state.SampleBytes, state.SampleRate)));
}

void TestModulationTest::missingUserSound()
{
    Rig rig;
    // modtest3.wav was never written, so the third label finds no file.
    rig.workshop->lblModTest_MouseDown(3);
    QVERIFY(rig.view.keyPressed[2]);
    rig.workshop->lblModTest_MouseUp(3);
    QCOMPARE(rig.prompter.shown().size(), 1);
    // The message names the file as 'ModTest3.WAV', breaks lines with \r, and ends with a \r.
    QCOMPARE(rig.prompter.shown().last().text,
             QString("Die Sound-Datei 'ModTest3.WAV'\rist nicht vorhanden!\r"));
    QCOMPARE(rig.prompter.shown().last().title, QString(" Info"));
    QVERIFY(!rig.keyed());
    QVERIFY(rig.sound.playedFiles().isEmpty());
    QVERIFY(!rig.view.anyKeyPressed());
    // The refused press must not create the missing file either.
    QVERIFY(!QFile::exists(rig.file("INIsound/modtest3.wav")));
}

void TestModulationTest::unplayableUserSound_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    // In the canonical WAV header, bytes 28 to 31 hold the byte rate, which this row sets to zero.
    QByteArray zeroRate = wavOfMs(300);
    zeroRate.replace(28, 4, QByteArray(4, 0));
    QTest::addRow("byte rate 0") << zeroRate << "0 Bytes je Sekunde";
    // The first 36 bytes keep the RIFF and fmt parts but end before the data chunk header. An ID3
    // tag and an empty file do not start with RIFF at all.
    QTest::addRow("no data chunk") << wavOfMs(300).left(36) << "Daten-Abschnitt";
    QTest::addRow("not a WAV file") << QByteArray("ID3\x03 some mp3") << "keine WAV-Datei";
    QTest::addRow("empty") << QByteArray() << "keine WAV-Datei";
}

void TestModulationTest::unplayableUserSound()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    Rig rig;
    writeAll(rig.file("INIsound/modtest2.wav"), file);
    rig.workshop->lblModTest_MouseDown(2);
    rig.workshop->lblModTest_MouseUp(2);
    QVERIFY(!rig.keyed());
    QVERIFY(rig.sound.playedFiles().isEmpty());
    QVERIFY(!rig.view.anyKeyPressed());
    // Each message starts with a line naming the file. The reason is checked as a substring, and
    // the whole message is printed on failure.
    QVERIFY(rig.lastMessage().startsWith("Die Sound-Datei 'ModTest2.WAV'\r"));
    QVERIFY2(rig.lastMessage().contains(reason), qPrintable(rig.lastMessage()));
}

void TestModulationTest::playbackThatDoesNotStartIsReleasedAtOnce()
{
    Rig rig;
    writeAll(rig.file("INIsound/modtest2.wav"), wavOfMs(2000));
    // With the sound output unavailable, playback does not start. The release must then let go of
    // the transmitter at once instead of starting the pause timer.
    rig.sound.setAvailable(false);
    rig.workshop->lblModTest_MouseDown(2);
    rig.workshop->lblModTest_MouseUp(2);
    QVERIFY(rig.released());
    QVERIFY(!rig.tx.tmrPause().isActive());
    QVERIFY(!rig.view.anyKeyPressed());
    QVERIFY(rig.lastMessage().startsWith("Keine Tonausgabe"));
    // The fault is kept on the transmitter as well as shown to the operator.
    QCOMPARE(rig.tx.fault(), QString("Keine Tonausgabe"));
    // Keyed only for the moment it took to find out.
    QCOMPARE(rig.clock.totalWaitedMs(), 0);
    // Said again at the next try.
    rig.workshop->lblModTest_MouseDown(2);
    rig.workshop->lblModTest_MouseUp(2);
    // A second failing try shows a second prompt, so the fault is not shown just once and then
    // silenced.
    QCOMPARE(rig.prompter.shown().size(), 2);
}

void TestModulationTest::hintsOnlyWhenSwitchedOn()
{
    Rig rig;
    // The flag is a string. With "0", asking for hints shows nothing.
    rig.settings.modulationHintFlag = "0";
    rig.workshop->showLevelHints();
    QVERIFY(!rig.view.hintsVisible);
    rig.settings.modulationHintFlag = "1";
    rig.workshop->showTestSoundHints();
    QVERIFY(rig.view.hintsVisible);
    // The test-sound hints are eight lines starting with "Modulationstest 1:". The level hints
    // then replace them, and their last line is checked.
    QCOMPARE(rig.view.hints.size(), 8);
    QCOMPARE(rig.view.hints.first(), QString("Modulationstest 1:"));
    rig.workshop->showLevelHints();
    QCOMPARE(rig.view.hints.last(), QString("2,8 kHz bei Tonaussendung ansteht."));
    // Moving the mouse over fr6 hides the hints again.
    rig.workshop->fr6_MouseMove();
    QVERIFY(!rig.view.hintsVisible);
}

QTEST_GUILESS_MAIN(TestModulationTest)
#include "tst_modulationtest.moc"
