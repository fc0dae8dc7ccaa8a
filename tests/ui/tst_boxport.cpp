// The station and a scripted box on a pseudo-terminal, through the real
// serial port: the UGA polled and its answers taken in whatever pieces they
// come, the MI-2000 heard unasked, the answer to a telegram sent back
// through the box, and a box or keying adapter unplugged and plugged in
// again. The modem lines, which a pseudo-terminal refuses, go through the
// ioctl stand-in (support/ioctl_interposer.h).
#include "StationRig.h"
#include "app/BoxLink.h"
#include "app/StationPort.h"
#include "app/Transmitter.h"
#include "platform/QtSerialLine.h"
#include "support/PtyBox.h"
#include "support/ioctl_interposer.h"

#include <QTest>
#include <sys/ioctl.h>

using namespace rufana;
namespace fake = rufana::test::ioctlfake;

namespace {

// Long enough for a few polls at 10 ms on a loaded machine, and for the
// reopen of a port that came back.
constexpr int kBoxWaitMs = 4 * BoxLink::kReopenIntervalMs;

struct Rig : test::StationRig
{
    QtSerialLine port;
    std::unique_ptr<test::PtyBox> box;

    // line05: mode, acknowledgement, rate; line06: port, box version, address.
    bool begin(const QByteArray& line05, const QByteArray& line06)
    {
        box = std::make_unique<test::PtyBox>(file("ttyBOX"));
        if (!box->isValid())
            return false;
        line = &port;
        makeStation();
        setIniLine(5, line05);
        setIniLine(6, line06);
        station->start();
        station->platformIni().setComDevice(1, box->devicePath().toStdString());
        station->stationPort().open();
        station->boxLink().watchPort();
        prompter.clear();
        return port.isOpen();
    }
    QStringList rows() const
    {
        QStringList out;
        for (const QString& row : station->lbRX()->stringList()) {
            if (row.startsWith("FK"))
                out.append(row.simplified());
        }
        return out;
    }
};

} // namespace

class TestBoxPort : public QObject
{
    Q_OBJECT
private slots:
    void ugaPolledAndHeardInPieces();
    void miHeardUnasked();
    void answerGoesBackThroughTheBox();
    void unpluggedAndPluggedInAgain();
    void keyingAdapterUnpluggedWhileKeyed();
    void cleanup() { fake::setEnabled(false); }
};

void TestBoxPort::ugaPolledAndHeardInPieces()
{
    Rig rig;
    QVERIFY(rig.begin("33 11025", "10 $R1A"));
    rig.box->queue(
        {"\x7f\xffjunk$R1A $1RX5D866", "0031711\r$R1A $1RX21\r$R2A $2RS1\r", "$R2A $2RX312345\r"});
    QTRY_VERIFY2_WITH_TIMEOUT(rig.rows().size() == 3, qPrintable(rig.rows().join('|')), kBoxWaitMs);

    QStringList rows = rig.rows();
    QVERIFY2(rows[0].startsWith("FK1: D 8 66 00-31 7 L I"), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith("FK1: Tonruf I 12.12.2026"), qPrintable(rows[1]));
    QVERIFY2(rows[2].startsWith("FK2: 12-345"), qPrintable(rows[2]));
    QVERIFY(rig.station->boxLink().squelchOpen(2));
    QVERIFY(rig.box->polls() >= 3);
    QVERIFY(rig.box->commandsBesidesPolls().isEmpty());
}

void TestBoxPort::miHeardUnasked()
{
    Rig rig;
    QVERIFY(rig.begin("33 11025", "12 $R1A"));
    QVERIFY(rig.box->sendNow("$2RX5121226083015D8660031"));
    QVERIFY(rig.box->sendNow("711\r"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.rows().size(), 1, kBoxWaitMs);
    QVERIFY(rig.rows()[0].startsWith("FK2: D 8 66 00-31 7 L I"));
    QCOMPARE(rig.box->polls(), 0);
}

void TestBoxPort::answerGoesBackThroughTheBox()
{
    Rig rig;
    QVERIFY(rig.begin("31 11025", "10 $R1A"));
    // Towards the vehicle; the encoder sends towards the centre.
    rig.box->queue({"$R1A $1RX5F8660031332\r"});
    QTRY_VERIFY_WITH_TIMEOUT(rig.box->commandsBesidesPolls().contains("$R1mF8660031E1"),
                             kBoxWaitMs);
    QCOMPARE(rig.rows().size(), 1);
}

void TestBoxPort::unpluggedAndPluggedInAgain()
{
    Rig rig;
    QVERIFY(rig.begin("33 11025", "10 $R1A"));
    rig.box->queue({"$R1A $1RX21\r"});
    QTRY_COMPARE_WITH_TIMEOUT(rig.rows().size(), 1, kBoxWaitMs);

    rig.box->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.port.isOpen(), kBoxWaitMs);
    QCOMPARE(rig.station->transmitter().fault(), QString::fromUtf8("Kein Anschluß"));
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(rig.prompter.shown()[0].text.startsWith(QString::fromUtf8("Kein Anschluß an COM1")));

    QVERIFY(rig.box->plugIn());
    QTRY_VERIFY_WITH_TIMEOUT(rig.port.isOpen(), kBoxWaitMs);
    QVERIFY(rig.station->transmitter().fault().isEmpty());
    rig.box->queue({"$R1A $1RX22\r"});
    QTRY_COMPARE_WITH_TIMEOUT(rig.rows().size(), 2, kBoxWaitMs);
    QVERIFY(rig.rows()[1].startsWith("FK1: Tonruf II"));
    // Told once when lost and once when back, however long it was away.
    QCOMPARE(rig.prompter.shown().size(), 2);
    QCOMPARE(rig.prompter.shown()[1].text,
             QString::fromUtf8("Der Anschluss COM1 ist wieder verbunden und geöffnet."));
}

// The adapter that keys the transmitter is pulled out during a long
// transmission (a sound file, while the box poll is stopped): the
// transmission ends and is released with a message, and the port is opened
// again, unkeyed, once a terminal is back behind the same name; then it keys
// and releases as before.
void TestBoxPort::keyingAdapterUnpluggedWhileKeyed()
{
    Rig rig;
    fake::setEnabled(true);
    fake::setLineState(0);
    QVERIFY(rig.begin("13 11025", "10 $R1A"));
    Transmitter& tx = rig.station->transmitter();
    // The siren files are made first; their end releases the transmitter.
    QTRY_VERIFY_WITH_TIMEOUT(!tx.tmrBerechne().isActive(), kBoxWaitMs);
    const auto keyed = [] { return (fake::lineState() & TIOCM_DTR) != 0; };
    const auto unkeyed = [] { return (fake::lineState() & (TIOCM_DTR | TIOCM_RTS)) == 0; };
    QVERIFY(unkeyed());
    QVERIFY(test::writeAll(rig.file("INIsound/modtest1.wav"), "RIFF"));
    // Far longer than the test: only the lost adapter can end it.
    tx.send(Transmission::soundFile("\\inisound\\modtest1.wav", 600000));
    QVERIFY(keyed());
    QVERIFY(tx.isBusy());

    rig.box->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!tx.isBusy(), kBoxWaitMs);
    QVERIFY(!rig.port.isOpen());
    QVERIFY(!rig.sound.isPlaying());
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY2(rig.prompter.shown()[0].text.contains(QString::fromUtf8(
                 "Die Aussendung wurde abgebrochen, der Sender ist freigegeben.")),
             qPrintable(rig.prompter.shown()[0].text));
    QCOMPARE(tx.fault(), QString::fromUtf8("Kein Anschluß"));

    QVERIFY(rig.box->plugIn());
    QTRY_VERIFY_WITH_TIMEOUT(rig.port.isOpen(), kBoxWaitMs);
    QVERIFY(unkeyed());
    QVERIFY(tx.fault().isEmpty());
    QCOMPARE(rig.prompter.shown().size(), 2);

    tx.send(Transmission::toneCall("$R1e1100"));
    QVERIFY(keyed());
    QTRY_VERIFY_WITH_TIMEOUT(!tx.isBusy(), kBoxWaitMs);
    QVERIFY(unkeyed());
    QCOMPARE(rig.prompter.shown().size(), 2);
}

QTEST_MAIN(TestBoxPort)
#include "tst_boxport.moc"
