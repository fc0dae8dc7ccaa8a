// Sending calls from the main window: keying, dispatch, playback and waits,
// the box hand-over, release, the transmit record and remote requests.
#include "app/BoxLink.h"
#include "app/FiveToneEncoder.h"
#include "app/FmsControl.h"
#include "app/Transmitter.h"
#include "signal/FiveTone.h"
#include "signal/ToneCalls.h"
#include "signal/WavFile.h"
#include "support/Multimon.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace rufana;

namespace {

using Kind = MemorySerialLine::Event::Kind;

// Every test goes through configure. It writes three ini.dat lines, starts the station, runs the
// siren computation tick once, and then drops the serial events and played sounds so that each
// test sees only its own call.
struct Rig : test::StationRig
{
    // Mode, port digit and key line as ini.dat lines 05, 06 and 49 hold them.
    void configure(const QByteArray& line05, const QByteArray& line06 = "00 $R1A",
                   const QByteArray& line49 = "RTS")
    {
        setIniLine(5, line05);
        setIniLine(6, line06);
        setIniLine(49, line49);
        // Sirens and the alert tone exist, as after the first start.
        station->start();
        station->transmitter().tmrBerechne_Timer();
        clock.waits();
        // Clearing here keeps the events of start and computation out of lineHistory and
        // playedFiles.
        serial.clearEvents();
        sound.clear();
    }
    FiveToneEncoder& encoder() { return station->fiveTone(); }
    Transmitter& tx() { return station->transmitter(); }
    // Pressing and then releasing lblTXEIN is the same as an operator's click on the transmit
    // label.
    void sendFiveTone()
    {
        encoder().lblTXEIN_MouseDown();
        encoder().lblTXEIN_MouseUp();
    }
    // The release timer's remaining ticks.
    void release()
    {
        // The cap of ten calls ends the loop even if tmr1 never stops; otherwise the loop ends as
        // soon as the timer deactivates.
        for (int i = 0; i < 10 && tx().tmr1().isActive(); ++i)
            tx().tmr1_Timer();
    }
    // Returns the values of one event kind in order, for example "1" then "0" when a control line
    // is keyed and released.
    QList<QByteArray> lineHistory(Kind kind) const
    {
        QList<QByteArray> out;
        for (const auto& e : serial.events())
            if (e.kind == kind)
                out.append(e.data);
        return out;
    }
    QString raWav() const { return file("INIsound/ra.wav"); }
};

} // namespace

class TestTransmission : public QObject
{
    Q_OBJECT
private slots:
    void fiveToneCallKeysPlaysAndReleases_data();
    void fiveToneCallKeysPlaysAndReleases();
    void stationFileMatchesTheSignalLibrary();
    void stationFileDecodes();
    void boxModeSendsCommandNotSound();
    void sirenCallPlaysSequenceTwiceThenSiren();
    void alertToneMadeWhenMissing();
    void toneCallReleasedAfterTenTicks();
    void badCodeIsRefusedAndReleased();
    void playFileWaitFollowsImageLength();
    void remoteRequests_data();
    void remoteRequests();
    void remoteEndEndsProgram();
    void sirensComputedOnlyWhenMissing();
    void portThatCannotOpen();
    void remoteToneCallIsSentAndReleased();
    void unwritableFileReleasesAndRemoteControlGoesOn();
    void deadBoxPortIsShownAndReleased();
    void noSoundOutputIsShownAndReleased();
    void badRemoteRequestHoldsNothingUp_data();
    void badRemoteRequestHoldsNothingUp();
    void malformedRequestsAreNotRepaired_data();
    void malformedRequestsAreNotRepaired();
    void secondRequestOfAFileIsTaken();
};

// line49 names a setting, and the key goes to the other control line: the RTS setting keys DTR and
// the DTR setting keys RTS. Mode 0 plays the sound without keying, yet the release still sets the
// key line to "0".
void TestTransmission::fiveToneCallKeysPlaysAndReleases_data()
{
    QTest::addColumn<QByteArray>("line05");
    QTest::addColumn<QByteArray>("line49");
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<bool>("dtrKeys");
    QTest::addRow("mode 1, RTS setting keys DTR")
        << QByteArray("13 11025") << QByteArray("RTS") << true << true;
    QTest::addRow("mode 1, DTR setting keys RTS")
        << QByteArray("13 11025") << QByteArray("DTR") << true << false;
    QTest::addRow("mode 2 keys") << QByteArray("23 11025") << QByteArray("RTS") << true << true;
    QTest::addRow("mode 0 sound only")
        << QByteArray("03 11025") << QByteArray("RTS") << false << true;
}

void TestTransmission::fiveToneCallKeysPlaysAndReleases()
{
    QFETCH(QByteArray, line05);
    QFETCH(QByteArray, line49);
    QFETCH(bool, keyed);
    QFETCH(bool, dtrKeys);
    Rig rig;
    rig.configure(line05, "10 $R1A", line49);
    QVERIFY(rig.serial.isOpen());
    rig.sendFiveTone();

    const Kind keyLine = dtrKeys ? Kind::Dtr : Kind::Rts;
    const Kind otherLine = dtrKeys ? Kind::Rts : Kind::Dtr;
    // Keyed once and still keyed until the release timer has ticked ten times.
    QCOMPARE(rig.lineHistory(keyLine), keyed ? QList<QByteArray>{"1"} : QList<QByteArray>{});
    QVERIFY(rig.lineHistory(otherLine).isEmpty());
    QCOMPARE(rig.sound.playedFiles(), QStringList{rig.raWav()});
    QVERIFY(rig.tx().tmr1().isActive());
    QCOMPARE(rig.tx().tmr1().interval(), 42); // 70 ms x 6 / 10
    QCOMPARE(test::formsOf(*rig.station).backColor("frm1", "lblTXEIN"), test::Forms::kSpringGreen);
    rig.release();
    QVERIFY(!rig.tx().tmr1().isActive());
    QCOMPARE(rig.lineHistory(keyLine),
             (keyed ? QList<QByteArray>{"1", "0"} : QList<QByteArray>{"0"}));
    QCOMPARE(test::formsOf(*rig.station).backColor("frm1", "lblTXEIN"), test::Forms::kButtonFace);
    QVERIFY(rig.window("frm1")->isEnabled());
    // Box command only in mode 3.
    QVERIFY(rig.lineHistory(Kind::Write).isEmpty());
    const QByteArray stamp = rig.clock.now().toString("ddMMyyhhmmss").toLatin1();
    QCOMPARE(rig.bytes("RA-RX.dat"), "$1RX3" + stamp + "60000\r\n");
}

void TestTransmission::stationFileMatchesTheSignalLibrary()
{
    Rig rig;
    rig.configure("03 11025");
    rig.encoder().setFiveToneCode("12345");
    rig.sendFiveTone();
    signal::SynthesisState synth;
    synth.Amplitude = signal::kStationAmplitude;
    const auto params = signal::SelectToneSet(signal::BuildToneTable(), 1, 0);
    QVERIFY(signal::RenderFiveToneCall(synth, params, "12345").ok);
    const QByteArray expected =
        QByteArray::fromStdString(signal::TransmitFileBytes(synth.SampleBytes, 11025));
    QCOMPARE(rig.bytes("INIsound/ra.wav"), expected);
}

// multimon decodes the written ra.wav as ZVEI1. The code 60000 comes out as 60E0E, where E stands
// for a repeated digit.
void TestTransmission::stationFileDecodes()
{
    Rig rig;
    rig.configure("03 11025");
    rig.encoder().setFiveToneCode("60000");
    rig.sendFiveTone();
    const auto run = test::runMultimon(rig.raWav(), "ZVEI1");
    QVERIFY2(run.ran, qPrintable(run.error));
    QVERIFY2(run.output.contains("ZVEI1: 60E0E"), qPrintable(run.output));
}

void TestTransmission::boxModeSendsCommandNotSound()
{
    Rig rig;
    rig.configure("33 11025", "10 $R1A");
    rig.sendFiveTone();
    QVERIFY(rig.sound.playedFiles().isEmpty());
    QCOMPARE(rig.lineHistory(Kind::Write), QList<QByteArray>{"$R1t060000\r"});
    QVERIFY(!QFileInfo::exists(rig.raWav()));
    // The wait after the (silent) playback still happens.
    QVERIFY(!rig.clock.waits().isEmpty());

    // Without a port nothing goes to the box.
    Rig noPort;
    noPort.configure("33 11025", "00 $R1A");
    noPort.sendFiveTone();
    QVERIFY(noPort.lineHistory(Kind::Write).isEmpty());
}

// opt_Click(4) selects the siren. The sequence is played twice, then F.wav, and the wait of 852 ms
// comes before the one of 945 ms. With tmr1 at 500 ms, the ninth manual tick still leaves DTR
// keyed and the tenth releases it.
void TestTransmission::sirenCallPlaysSequenceTwiceThenSiren()
{
    Rig rig;
    rig.configure("13 11025", "10 $R1A");
    rig.encoder().opt_Click(4); // "S": Sir. F
    const qint64 waitsBefore = rig.clock.waits().size();
    rig.sendFiveTone();
    QCOMPARE(rig.sound.playedFiles(),
             (QStringList{rig.raWav(), rig.raWav(), rig.file("INIsound/F.wav")}));
    const QList<int> waits = rig.clock.waits().mid(waitsBefore);
    QVERIFY2(waits.contains(852) && waits.contains(945), qPrintable(QString::number(waits.size())));
    QVERIFY(waits.indexOf(852) < waits.indexOf(945));
    QCOMPARE(rig.tx().tmr1().interval(), 500);
    // Released ten 500 ms ticks after the siren started.
    for (int i = 0; i < 9; ++i)
        rig.tx().tmr1_Timer();
    QCOMPARE(rig.lineHistory(Kind::Dtr), QList<QByteArray>{"1"});
    rig.tx().tmr1_Timer();
    QCOMPARE(rig.lineHistory(Kind::Dtr), (QList<QByteArray>{"1", "0"}));
}

// W.wav does not exist after configure and is written only when option 2 is sent.
void TestTransmission::alertToneMadeWhenMissing()
{
    Rig rig;
    rig.configure("03 11025");
    QVERIFY(!QFileInfo::exists(rig.file("INIsound/W.wav")));
    rig.encoder().opt_Click(2);
    rig.sendFiveTone();
    const QByteArray w = rig.bytes("INIsound/W.wav");
    // 5 x (800 + 300) ms at 11025 Hz, then CR LF, the text and CR LF.
    QCOMPARE(w.size(), 44 + 5 * (8820 + 3307) + 21);
    QVERIFY(rig.sound.playedFiles().contains(rig.file("INIsound/W.wav")));
    QCOMPARE(rig.tx().tmr1().interval(), 545);
    QVERIFY(!rig.tx().alertFlag());
}

// Pressing cmd1 marks frm1 busy; releasing it starts tmr1 at 100 ms, with one tick counted at
// once. ra.wav must equal a 1750 Hz, 1000 ms rendering at the station amplitude. After the release
// ticks DTR is "1" then "0" and frm1 is no longer busy.
void TestTransmission::toneCallReleasedAfterTenTicks()
{
    Rig rig;
    rig.configure("13 11025", "10 $R1A");
    auto* cmd1 = rig.control<QPushButton>("frm1", "cmd1");
    QTest::mousePress(cmd1, Qt::LeftButton);
    QVERIFY(cmd1->isDown());
    QCOMPARE(rig.window("frm1")->property("busy").toBool(), true);
    QTest::mouseRelease(cmd1, Qt::LeftButton);
    QCOMPARE(rig.tx().tmr1().interval(), 100); // 1000 ms / 10
    QCOMPARE(rig.tx().releaseCount(), 1);      // one tick at once
    signal::SynthesisState synth;
    synth.Amplitude = signal::kStationAmplitude;
    signal::RenderToneCall(synth, 1750, 1000, 1.0);
    QCOMPARE(rig.bytes("INIsound/ra.wav"),
             QByteArray::fromStdString(signal::TransmitFileBytes(synth.SampleBytes, 11025)));
    QVERIFY(rig.bytes("RA-RX.dat").startsWith("$1RX2"));
    QVERIFY(rig.bytes("RA-RX.dat").endsWith("1\r\n"));
    rig.release();
    QCOMPARE(rig.lineHistory(Kind::Dtr), (QList<QByteArray>{"1", "0"}));
    QCOMPARE(rig.window("frm1")->property("busy").toBool(), false);
}

// "6x" in ed5Lk is refused with one box. Nothing is played, the key is set and released at once,
// and tmr1 does not run.
void TestTransmission::badCodeIsRefusedAndReleased()
{
    Rig rig;
    rig.configure("13 11025", "10 $R1A");
    test::formsOf(*rig.station).setText("frm1", "ed5Lk", "6x");
    rig.sendFiveTone();
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(rig.sound.playedFiles().isEmpty());
    // The transmitter is released at once, not left keyed.
    QCOMPARE(rig.lineHistory(Kind::Dtr), (QList<QByteArray>{"1", "0"}));
    QVERIFY(!rig.tx().tmr1().isActive());
}

void TestTransmission::playFileWaitFollowsImageLength()
{
    Rig rig;
    rig.configure("03 11025");
    rig.clock.waits();
    const int before = rig.clock.waits().size();
    QTest::mouseClick(rig.control<QPushButton>("frm1", "cmd1"), Qt::LeftButton);
    // One second at 11025 Hz: image of 11069 bytes, W = 132 ms.
    QCOMPARE(rig.clock.waits().mid(before), QList<int>{132});
}

// The t form is "$R1t", a type character and five digits: 0 selects opt1, K opt2 and S opt4. The
// short form is five digits and a type character: P selects opt3 and S opt2. If there is a seventh
// character, it must be a blank. A failed match leaves code 60000 with opt1.
void TestTransmission::remoteRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("sends");
    QTest::addRow("t form") << QByteArray("$R1t012345\r\n") << "12345"
                            << "opt1" << true;
    QTest::addRow("t form, alert") << QByteArray("$R1tK54321") << "54321"
                                   << "opt2" << true;
    QTest::addRow("t form, siren F") << QByteArray("$R1tS11111") << "11111"
                                     << "opt4" << true;
    QTest::addRow("short form") << QByteArray("23456P") << "23456"
                                << "opt3" << true;
    QTest::addRow("short form, S is alert") << QByteArray("34567S  x") << "34567"
                                            << "opt2" << true;
    QTest::addRow("nothing matches") << QByteArray("hallo") << "60000"
                                     << "opt1" << false;
    QTest::addRow("short form needs a blank at 7") << QByteArray("23456P7") << "60000"
                                                   << "opt1" << false;
}

// One tmr2 tick reads ra-tx.dat, and the file is gone afterwards whether or not the request
// matched.
void TestTransmission::remoteRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, code);
    QFETCH(QString, option);
    QFETCH(bool, sends);
    Rig rig;
    rig.configure("03 11025");
    test::writeAll(rig.file("ra-tx.dat"), request);
    rig.station->tmr2_Timer();
    QVERIFY(!QFileInfo::exists(rig.file("ra-tx.dat")));
    QCOMPARE(QString::fromStdString(rig.encoder().FiveToneCode()), code);
    QVERIFY(test::formsOf(*rig.station).isChecked("frm1", option));
    QCOMPARE(rig.sound.playedFiles().contains(rig.raWav()), sends);
}

// "Ende" in ra-tx.dat starts the shutdown without any box; after the end phase, quitRequested has
// fired once.
void TestTransmission::remoteEndEndsProgram()
{
    Rig rig;
    rig.configure("03 11025");
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    test::writeAll(rig.file("ra-tx.dat"), "Ende\r\n");
    rig.station->tmr2_Timer();
    QVERIFY(rig.station->shutdown().ending());
    rig.runEndPhase();
    QCOMPARE(quit.size(), 1);
    QVERIFY(!QFileInfo::exists(rig.file("ra-tx.dat")));
    QVERIFY(rig.prompter.shown().isEmpty());
}

// P.wav is 44 + 55125 + 21 bytes, and 55125 is five seconds at 11025 Hz. With K and F removed,
// clicking opt5 starts tmrBerechne, and udnF(+50) sets the offset shown as +5,0%. The tick remakes
// only the missing files and hides frmBer again.
void TestTransmission::sirensComputedOnlyWhenMissing()
{
    Rig rig;
    rig.configure("03 11025");
    const QByteArray p = rig.bytes("INIsound/P.wav");
    const QByteArray f = rig.bytes("INIsound/F.wav");
    QCOMPARE(p.size(), 44 + 55125 + 21);
    QFile::remove(rig.file("INIsound/K.wav"));
    QFile::remove(rig.file("INIsound/F.wav"));
    QTest::mouseClick(rig.control<QWidget>("frm1", "opt5"), Qt::LeftButton);
    QVERIFY(rig.tx().tmrBerechne().isActive());
    rig.encoder().udnF(+50);
    rig.tx().tmrBerechne_Timer();
    // F and K made with the offset now current; P left alone.
    QCOMPARE(rig.bytes("INIsound/P.wav"), p);
    QVERIFY(rig.bytes("INIsound/F.wav") != f);
    QVERIFY(QFileInfo::exists(rig.file("INIsound/K.wav")));
    QCOMPARE(test::formsOf(*rig.station).caption("frmBer"),
             QString(" Sir. K:  Berechnung Doppelton - Frequenzablage: +5,0%"));
    QVERIFY(!rig.window("frmBer")->isVisible());
}

// failOpen on /dev/ttyS1 makes port digit 2 of "20 $R1A" fail. There is one "Kein Anschluß" box,
// and the call is still played without keying.
void TestTransmission::portThatCannotOpen()
{
    Rig rig;
    rig.serial.failOpen("/dev/ttyS1");
    rig.configure("13 11025", "20 $R1A");
    QCOMPARE(rig.prompter.shown().size(), 1);
    QCOMPARE(rig.prompter.shown()[0].text, QString("Kein Anschluß"));
    QVERIFY(!rig.serial.isOpen());
    // The call still goes out, without keying.
    rig.sendFiveTone();
    QCOMPARE(rig.sound.playedFiles(), QStringList{rig.raWav()});
}

// "$R1E1" presses and releases the tone call keyed. Afterwards nothing is held: an FMS press
// writes its box command and a "$1RX5" record.
void TestTransmission::remoteToneCallIsSentAndReleased()
{
    Rig rig;
    rig.configure("13 11025", "10 $R1A");
    test::writeAll(rig.file("ra-tx.dat"), "$R1E1\r\n");
    rig.station->tmr2_Timer();
    // Pressed and released: the tone call goes out keyed.
    QCOMPARE(rig.sound.playedFiles(), QStringList{rig.raWav()});
    QCOMPARE(rig.lineHistory(Kind::Dtr), QList<QByteArray>{"1"});
    QVERIFY(rig.bytes("RA-RX.dat").startsWith("$1RX2"));
    rig.release();
    QCOMPARE(rig.lineHistory(Kind::Dtr), (QList<QByteArray>{"1", "0"}));
    // Nothing stays marked busy: an FMS telegram right after goes out.
    QVERIFY(!rig.control<QPushButton>("frm1", "cmd1")->isDown());
    QCOMPARE(rig.window("frm1")->property("busy").toBool(), false);
    QCOMPARE(test::formsOf(*rig.station).backColor("frm1", "lblTXEIN"), test::Forms::kButtonFace);
    rig.serial.clearEvents();
    rig.station->fms().pressAndRelease();
    QCOMPARE(rig.lineHistory(Kind::Write), QList<QByteArray>{"$R1mD866003131\r"});
    QVERIFY(rig.bytes("RA-RX.dat").startsWith("$1RX5"));
}

void TestTransmission::unwritableFileReleasesAndRemoteControlGoesOn()
{
    Rig rig;
    rig.configure("13 11025", "10 $R1A");
    // ra.wav cannot be written: a directory stands in its place.
    QVERIFY(QDir().mkpath(rig.raWav()));
    test::writeAll(rig.file("ra-tx.dat"), "$R1t012345\r\n");
    // As the event loop runs a timer: an exception would end up as "Fehler".
    QVERIFY(ui::RufanaApplication::guarded(&rig.prompter, [&] { rig.station->tmr2_Timer(); }));
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY2(rig.prompter.shown()[0].text.contains("ra.wav"),
             qPrintable(rig.prompter.shown()[0].text));
    QCOMPARE(rig.lineHistory(Kind::Dtr), (QList<QByteArray>{"1", "0"}));
    QVERIFY(!rig.tx().tmr1().isActive());
    QVERIFY(rig.station->boxLink().tmr4().isActive());
    QVERIFY(rig.window("frm1")->isEnabled());
    QCOMPARE(test::formsOf(*rig.station).backColor("frm1", "lblTXEIN"), test::Forms::kButtonFace);

    // Writable again: the next request is taken and sent.
    QVERIFY(QDir(rig.raWav()).removeRecursively());
    test::writeAll(rig.file("ra-tx.dat"), "$R1tK54321\r\n");
    rig.station->tmr2_Timer();
    QVERIFY(!QFileInfo::exists(rig.file("ra-tx.dat")));
    QVERIFY(rig.sound.playedFiles().contains(rig.raWav()));
    QVERIFY(rig.bytes("RA-RX.dat").endsWith("54321\r\n"));
}

// With writes failing in mode 3, one box names both the missing connection and the write, and
// frm6's caption shows the reason. The second send adds no box. Failed writes leave no Write
// event, so the history holds only the write after failWrites(false).
void TestTransmission::deadBoxPortIsShownAndReleased()
{
    Rig rig;
    rig.configure("33 11025", "10 $R1A");
    rig.serial.failWrites(true);
    rig.sendFiveTone();
    QCOMPARE(rig.prompter.shown().size(), 1);
    const QString text = rig.prompter.shown()[0].text;
    QVERIFY2(text.contains("Kein Anschluß") && text.contains("Schreiben"), qPrintable(text));
    QVERIFY(test::formsOf(*rig.station).caption("frm6").startsWith(" Kein Anschluß:"));
    QVERIFY(!rig.tx().tmr1().isActive());
    QCOMPARE(test::formsOf(*rig.station).backColor("frm1", "lblTXEIN"), test::Forms::kButtonFace);
    QCOMPARE(rig.lineHistory(Kind::Dtr), (QList<QByteArray>{"1", "0"}));
    // The reason is told once; the mode line keeps it until a write works.
    rig.sendFiveTone();
    QCOMPARE(rig.prompter.shown().size(), 1);
    rig.serial.failWrites(false);
    rig.sendFiveTone();
    QCOMPARE(rig.lineHistory(Kind::Write), QList<QByteArray>{"$R1t060000\r"});
    QVERIFY(test::formsOf(*rig.station).caption("frm6").startsWith(" Auswerter"));
}

// Without sound output the reason appears in a box and in frm6's caption. The key is released, and
// no RA-RX.dat record is written.
void TestTransmission::noSoundOutputIsShownAndReleased()
{
    Rig rig;
    rig.configure("13 11025", "10 $R1A");
    rig.sound.setAvailable(false);
    rig.sendFiveTone();
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY2(rig.prompter.shown()[0].text.contains("Keine Tonausgabe"),
             qPrintable(rig.prompter.shown()[0].text));
    QVERIFY(test::formsOf(*rig.station).caption("frm6").startsWith(" Keine Tonausgabe:"));
    QCOMPARE(rig.lineHistory(Kind::Dtr), (QList<QByteArray>{"1", "0"}));
    QVERIFY(!rig.tx().tmr1().isActive());
    QCOMPARE(test::formsOf(*rig.station).backColor("frm1", "lblTXEIN"), test::Forms::kButtonFace);
    QVERIFY(!QFileInfo::exists(rig.file("RA-RX.dat")));
}

// Truncated t and m requests, and six arbitrary bytes.
void TestTransmission::badRemoteRequestHoldsNothingUp_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addRow("t alone") << QByteArray("$R1t");
    QTest::addRow("t code too short") << QByteArray("$R1tR902");
    QTest::addRow("m too short") << QByteArray("$R1mB8");
    QTest::addRow("random bytes") << QByteArray("\x13\xf1g\x02\xa0\x7f", 6);
}

// Each bad request is followed by "Ende" in the same file. One Ok-only box in German refuses the
// request, the next tick still reads "Ende", and the end phase then quits.
void TestTransmission::badRemoteRequestHoldsNothingUp()
{
    QFETCH(QByteArray, request);
    Rig rig;
    rig.configure("03 11025");
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    test::writeAll(rig.file("ra-tx.dat"), request + "\r\nEnde\r\n");
    rig.station->tmr2_Timer();
    QVERIFY(rig.sound.playedFiles().isEmpty());
    // Refused in German with a message that holds nothing up.
    QCOMPARE(rig.prompter.shown().size(), 1);
    const auto& shown = rig.prompter.shown()[0];
    QCOMPARE(shown.buttons, Prompter::Buttons::Ok);
    QVERIFY2(shown.text.contains("abgewiesen") && !shown.text.contains("five-tone"),
             qPrintable(shown.text));
    // The next request is read on the next tick.
    rig.station->tmr2_Timer();
    rig.runEndPhase();
    QCOMPARE(quit.size(), 1);
}

void TestTransmission::malformedRequestsAreNotRepaired_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addRow("FMS one character short") << QByteArray("$R1mB83456787");
    QTest::addRow("five-tone with ten thousand nines")
        << QByteArray("$R1tR") + QByteArray(10000, '9');
    QTest::addRow("five-tone type not in the table") << QByteArray("$R1tX12345");
    QTest::addRow("short form type not in the table") << QByteArray("12345X");
}

// Each request is removed from ra-tx.dat and refused with one box. It leaves no ra.wav, no keying,
// no box write and no record, so no part of it is turned into a call.
void TestTransmission::malformedRequestsAreNotRepaired()
{
    QFETCH(QByteArray, request);
    Rig rig;
    rig.configure("13 11025", "10 $R1A");
    test::writeAll(rig.file("ra-tx.dat"), request + "\r\n");
    rig.station->tmr2_Timer();
    QVERIFY(!QFileInfo::exists(rig.file("ra-tx.dat")));
    QVERIFY(rig.sound.playedFiles().isEmpty());
    QVERIFY(!QFileInfo::exists(rig.raWav()));
    QVERIFY(rig.lineHistory(Kind::Dtr).isEmpty());
    QVERIFY(rig.lineHistory(Kind::Write).isEmpty());
    QVERIFY(!QFileInfo::exists(rig.file("RA-RX.dat")));
    QCOMPARE(rig.prompter.shown().size(), 1);
}

// With two requests in one file, the first tick takes the first line and leaves the rest in
// ra-tx.dat. A tick while tmr1 still runs takes nothing. After the release the next tick sends the
// K request, checks opt2 and removes the file.
void TestTransmission::secondRequestOfAFileIsTaken()
{
    Rig rig;
    rig.configure("03 11025");
    test::writeAll(rig.file("ra-tx.dat"), "$R1t012345\r\n$R1tK54321\r\n");
    rig.station->tmr2_Timer();
    QVERIFY(rig.bytes("RA-RX.dat").endsWith("12345\r\n"));
    QCOMPARE(rig.bytes("ra-tx.dat"), QByteArray("$R1tK54321\r\n"));
    // While the first call is on the air the second waits.
    rig.station->tmr2_Timer();
    QVERIFY(rig.bytes("RA-RX.dat").endsWith("12345\r\n"));
    rig.release();
    rig.station->tmr2_Timer();
    QVERIFY(rig.bytes("RA-RX.dat").endsWith("54321\r\n"));
    QVERIFY(test::formsOf(*rig.station).isChecked("frm1", "opt2"));
    QVERIFY(!QFileInfo::exists(rig.file("ra-tx.dat")));
}

// As in the other test programs, main builds a RufanaApplication before running the tests.
int main(int argc, char** argv)
{
    ui::RufanaApplication app(argc, argv);
    TestTransmission test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transmission.moc"
