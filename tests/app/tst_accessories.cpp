// The outside programs on the real transmitter: the DTMF hand-over file
// played keyed once and deleted after its waits, never while it is still
// being written or while another call holds the transmitter; the DTMF
// encoder, the radio clock and the date and time settings started through
// the launcher, or the message that names what is missing.
#include "WorkshopRig.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace rufana;
using namespace rufana::test;

namespace {

struct Rig : WorkshopRig
{
    using WorkshopRig::WorkshopRig;
    QString handOver() const { return file("DTMF/tx.wav"); }
    void leave(const QByteArray& bytes)
    {
        QDir(dir.path()).mkpath("DTMF");
        QVERIFY(writeAll(handOver(), bytes));
    }
    void tick() { accessories.tmrDTMF_Timer(); }
    int plays() const { return sound.playedFiles().count(handOver()); }
    // What a writer leaves part-way through: the header as `full` has it,
    // then the first `bytes` bytes of the samples.
    static QByteArray partOf(const QByteArray& full, int bytes) { return full.left(44 + bytes); }
};

} // namespace

class TestAccessories : public QObject
{
    Q_OBJECT
private slots:
    void handOverPlayedKeyedOnceThenDeleted();
    void fileStillBeingWrittenWaits_data();
    void fileStillBeingWrittenWaits();
    void fileWaitsForARunningTransmission();
    void unplayableHandOverDeletedUnsent();
    void longHandOverHeldAtMostAMinute();
    void dtmfEncoderStartedWhenPresent_data();
    void dtmfEncoderStartedWhenPresent();
    void radioClock_data();
    void radioClock();
    void dateAndTime_data();
    void dateAndTime();
};

void TestAccessories::handOverPlayedKeyedOnceThenDeleted()
{
    Rig rig;
    rig.leave(wavOfMs(800));
    rig.tick();
    QCOMPARE(rig.plays(), 1);
    QVERIFY(rig.keyed());
    QVERIFY(!rig.accessories.tmrDTMF().isActive());
    // Kept up for the sound and the 1099 ms after it.
    QCOMPARE(rig.tx.tmrPause().interval(), 800 + 1099);
    rig.tick();
    QCOMPARE(rig.plays(), 1);
    QVERIFY(QFile::exists(rig.handOver()));

    rig.keys.fmsKey = true;
    rig.tx.tmrPause_Timer();
    QVERIFY(rig.released());
    QVERIFY(!rig.keys.fmsKey);
    QVERIFY(!QFile::exists(rig.handOver()));
    // 549 ms after the deletion before the next look.
    QCOMPARE(rig.clock.waits(), QList<int>{549});
    QVERIFY(rig.accessories.tmrDTMF().isActive());
    rig.tick();
    QCOMPARE(rig.plays(), 1);
    QVERIFY(rig.written().isEmpty());
}

void TestAccessories::fileStillBeingWrittenWaits_data()
{
    QTest::addColumn<bool>("sizesFirst");
    QTest::addColumn<int>("ticksToPlay"); // after the last byte
    // A writer that knows the length puts it in the header first; the file
    // is whole once its data is all there (as one renamed into place is).
    QTest::addRow("sizes written first") << true << 1;
    // A writer that streams and leaves the sizes open: whole once the size
    // has stood still for two ticks.
    QTest::addRow("sizes left open") << false << 3;
}

void TestAccessories::fileStillBeingWrittenWaits()
{
    QFETCH(bool, sizesFirst);
    QFETCH(int, ticksToPlay);
    Rig rig;
    const QByteArray whole = wavOfMs(1000);
    QByteArray header = whole.left(44);
    if (!sizesFirst) {
        header.replace(4, 4, QByteArray(4, 0));
        header.replace(40, 4, QByteArray(4, 0));
    }
    // Growing over two ticks.
    rig.leave(header + whole.mid(44, 2000));
    rig.tick();
    rig.leave(header + whole.mid(44, 6000));
    rig.tick();
    QCOMPARE(rig.plays(), 0);
    rig.leave(sizesFirst ? whole : header + whole.mid(44));
    for (int i = 1; i < ticksToPlay; ++i) {
        rig.tick();
        QCOMPARE(rig.plays(), 0);
    }
    rig.tick();
    QCOMPARE(rig.plays(), 1);
    QVERIFY(rig.keyed());
    // Held for the whole second either way.
    QCOMPARE(rig.tx.tmrPause().interval(), 1000 + 1099);
}

void TestAccessories::fileWaitsForARunningTransmission()
{
    Rig rig;
    rig.tx.send(Transmission::toneCall("$R1e1100"));
    QVERIFY(rig.tx.tmr1().isActive());
    rig.leave(wavOfMs(500));
    rig.tick();
    rig.tick();
    QCOMPARE(rig.plays(), 0);
    for (int i = 0; i < 10 && rig.tx.tmr1().isActive(); ++i)
        rig.tx.tmr1_Timer();
    QVERIFY(rig.released());
    rig.tick();
    QCOMPARE(rig.plays(), 1);
    QVERIFY(rig.keyed());
}

void TestAccessories::unplayableHandOverDeletedUnsent()
{
    Rig rig;
    rig.leave("not a sound at all");
    for (int i = 0; i < 3; ++i)
        rig.tick();
    QCOMPARE(rig.plays(), 0);
    QVERIFY(!rig.keyed());
    QVERIFY(!QFile::exists(rig.handOver()));
    QVERIFY(rig.lastMessage().startsWith("Die DTMF-Datei wird nicht gesendet"));
    QCOMPARE(rig.clock.waits(), (QList<int>{1099, 549}));
    QVERIFY(rig.accessories.tmrDTMF().isActive());
}

void TestAccessories::longHandOverHeldAtMostAMinute()
{
    Rig rig;
    rig.leave(wavOfMs(90'000));
    rig.tick();
    QCOMPARE(rig.tx.tmrPause().interval(), 60'000 + 1099);
    rig.tx.tmrPause_Timer();
    // Cut with the release: nothing plays on unkeyed.
    QVERIFY(!rig.sound.isPlaying());
    QVERIFY(!QFile::exists(rig.handOver()));
}

void TestAccessories::dtmfEncoderStartedWhenPresent_data()
{
    QTest::addColumn<QString>("setting"); // dtmf_program; empty: the default
    QTest::addColumn<QString>("made");    // the program file made, below the station
    QTest::addColumn<bool>("started");
    QTest::addRow("default missing") << ""
                                     << "" << false;
    QTest::addRow("default present") << ""
                                     << "dtmf/dtmf_ra.sh" << true;
    QTest::addRow("Windows program only") << ""
                                          << "dtmf/dtmf_ra.exe" << false;
    QTest::addRow("own path present") << "\\tools\\dtmf-geber"
                                      << "tools/dtmf-geber" << true;
    QTest::addRow("own path missing") << "\\tools\\dtmf-geber"
                                      << "dtmf/dtmf_ra.sh" << false;
}

void TestAccessories::dtmfEncoderStartedWhenPresent()
{
    QFETCH(QString, setting);
    QFETCH(QString, made);
    QFETCH(bool, started);
    Rig rig;
    if (!setting.isEmpty())
        rig.platformIni.setValue("dtmf_program", setting.toStdString());
    if (!made.isEmpty()) {
        QDir(rig.dir.path()).mkpath(QFileInfo(made).path());
        QVERIFY(writeAll(rig.file(made), "#!/bin/sh\n"));
    }
    QCOMPARE(rig.accessories.dtmfProgramPresent(), started);
    rig.accessories.startDtmf();
    QCOMPARE(rig.launcher.calls().size(), started ? 1 : 0);
    QCOMPARE(rig.accessories.tmrDTMF().isActive(), started);
    if (started) {
        QCOMPARE(QFileInfo(rig.launcher.calls().last().path).canonicalFilePath(),
                 QFileInfo(rig.file(made)).canonicalFilePath());
        QCOMPARE(rig.launcher.calls().last().show, Launcher::Show::Normal);
    }
}

void TestAccessories::radioClock_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("message");
    QTest::addRow("default missing")
        << "" << false << "Die Programmdatei 'dcf.sh' ist nicht vorhanden!";
    QTest::addRow("default present") << "" << true << "";
    QTest::addRow("own program missing")
        << "funkuhr/dcf77.sh" << false
        << "Die Programmdatei 'funkuhr/dcf77.sh' ist nicht vorhanden!";
    QTest::addRow("own program present") << "funkuhr/dcf77.sh" << true << "";
}

void TestAccessories::radioClock()
{
    QFETCH(QString, setting);
    QFETCH(bool, present);
    QFETCH(QString, message);
    Rig rig;
    if (!setting.isEmpty())
        rig.platformIni.setValue("dcf_program", setting.toStdString());
    const QString program = setting.isEmpty() ? "dcf.sh" : setting;
    if (present) {
        QDir(rig.dir.path()).mkpath(QFileInfo(program).path());
        QVERIFY(writeAll(rig.file(program), "#!/bin/sh\n"));
    }
    rig.accessories.startRadioClock();
    QCOMPARE(rig.launcher.calls().size(), present ? 1 : 0);
    QCOMPARE(rig.lastMessage(), message);
    if (!message.isEmpty())
        QCOMPARE(rig.prompter.shown().last().title, QString("Rufana Hinweis"));
}

void TestAccessories::dateAndTime_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("run"); // program, argument; empty: the message
    QTest::addRow("GNOME") << QStringList{"gnome-control-center", "kcmshell5"}
                           << QStringList{"/usr/bin/gnome-control-center", "datetime"};
    QTest::addRow("Plasma 6") << QStringList{"kcmshell6", "kcmshell5"}
                              << QStringList{"/usr/bin/kcmshell6", "kcm_clock"};
    QTest::addRow("Plasma 5") << QStringList{"kcmshell5"}
                              << QStringList{"/usr/bin/kcmshell5", "clock"};
    QTest::addRow("none") << QStringList{} << QStringList{};
}

void TestAccessories::dateAndTime()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, run);
    Rig rig;
    rig.launcher.setInstalledPrograms(installed);
    rig.accessories.openDateTime();
    if (run.isEmpty()) {
        QVERIFY(rig.launcher.calls().isEmpty());
        QVERIFY2(rig.lastMessage().contains("'timedatectl'"), qPrintable(rig.lastMessage()));
        return;
    }
    QCOMPARE(rig.launcher.calls().size(), 1);
    QCOMPARE(rig.launcher.calls().last().path, run[0]);
    QCOMPARE(rig.launcher.calls().last().arguments, QStringList{run[1]});
    QCOMPARE(rig.launcher.calls().last().show, Launcher::Show::Normal);
    QVERIFY(rig.prompter.shown().isEmpty());
}

QTEST_GUILESS_MAIN(TestAccessories)
#include "tst_accessories.moc"
