// The box's receiving side against an in-memory port: polls where the box
// wants them, lines that arrive in pieces handed on once, squelch reports
// kept apart, a port that fails reported once and reopened, and the wait
// for a short text's confirmation.
#include "app/BoxLink.h"
#include "app/StationPort.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "settings/IniFile.h"
#include "settings/PlatformIni.h"

#include <QSignalSpy>
#include <QTest>

using namespace rufana;

namespace {

// The in-memory line, counting the attempts to open it.
struct CountingLine final : SerialLine
{
    MemorySerialLine& line;
    // Incremented before each forwarded open, successful or not, so a test can see that a reopen
    // was tried even while the device keeps failing.
    int opens = 0;
    // Every other call is forwarded unchanged to this wrapped in-memory line.
    explicit CountingLine(MemorySerialLine& l) : line(l) {}
    bool open(const QString& device, int baudRate) override
    {
        ++opens;
        return line.open(device, baudRate);
    }
    void close() override { line.close(); }
    bool isOpen() const override { return line.isOpen(); }
    QString errorString() const override { return line.errorString(); }
    bool setBaudRate(int baudRate) override { return line.setBaudRate(baudRate); }
    bool write(const QByteArray& bytes) override { return line.write(bytes); }
    QByteArray readAvailable(int timeoutMs) override { return line.readAvailable(timeoutMs); }
    bool readFailed() const override { return line.readFailed(); }
    bool stillPresent() override { return line.stillPresent(); }
    bool setRts(bool on) override { return line.setRts(on); }
    bool setDtr(bool on) override { return line.setDtr(on); }
    ModemLines modemLines() override { return line.modemLines(); }
};

// Wires a StationPort over the counting in-memory line and a BoxLink whose callbacks record into
// the plain fields below; each test drives the link by calling tmr4_Timer by hand and then reads
// those fields.
struct Rig
{
    VirtualClock clock;
    MemorySerialLine serial{clock};
    CountingLine counted{serial};
    Settings settings = defaultSettings(0);
    PlatformIni platformIni = PlatformIni::defaults();
    ScriptedPrompter prompter;
    // The port gets the counting wrapper, not the memory line itself, so every open the link makes
    // is counted in opens.
    StationPort port{settings, counted, platformIni, prompter};
    QStringList lines; // "channel:text"
    // Squelch changes in arrival order, as receiver number and open flag.
    QList<QPair<int, bool>> squelch;
    // Last lamp state handed to showRsp; value-initialised to all false.
    std::array<bool, 4> rsp{};
    // Counts shortTextUnconfirmed calls; the last test expects exactly one per expired wait.
    int unconfirmed = 0;
    // The callbacks capture this, so the recorded fields belong to this Rig object and only to it.
    BoxLink link{BoxLink::Deps{
        .settings = settings,
        .port = port,
        .lineReceived =
            [this](const evaluation::BoxLine& l) {
                // The raw bytes are read as Latin-1 and trimmed, so the line end does not take
                // part in comparisons.
                lines.append(QString::number(l.channel) + ":" +
                             QString::fromLatin1(l.text.c_str()).trimmed());
            },
        .squelchChanged =
            [this](int r, bool open) {
                squelch.append({r, open});
            },
        .showRsp = [this](const std::array<bool, 4>& lit) { rsp = lit; },
        .shortTextUnconfirmed = [this] { ++unconfirmed; },
    }};

    Rig()
    {
        // Mode 3 with address $R1A is the baseline under which the tests below expect a poll;
        // pollsOnlyTheUgaInBoxModes overrides the mode per row.
        settings.operatingMode = 3;
        settings.ugaAddress = "$R1A";
        // Maps COM2, the name set below, to the device path that failOpen and restore address
        // later.
        platformIni.setComDevice(2, "/dev/ttyBOX");
        // The test ticks by hand.
        link.tmr4().setInterval(60000);
        port.setName(QStringLiteral("COM2"));
        // The port is open before any tick; clearEvents then drops what that open recorded, so
        // later checks start from an empty record.
        port.open();
        serial.clearEvents();
    }
    // Only the two rates the tests use: 19200 selects version digit "2", anything else "1".
    void setBaud(int baud) { settings.ugaVersionDigit = baud == 19200 ? "2" : "1"; }
    // What the operator was told of a lost port.
    QStringList failures() const
    {
        // Keeps only prompts starting with the lost-port text for COM2, so other prompts never
        // count towards the once-only check.
        QStringList out;
        for (const auto& shown : prompter.shown())
            if (shown.text.startsWith(QString::fromUtf8("Kein Anschluß an COM2")))
                out.append(shown.text);
        return out;
    }
    // With one tick in a polling mode, the expected content is the address plus CR, "$R1A\r".
    QByteArray polls() const { return serial.written(); }
};

} // namespace
class TestBoxLink : public QObject
{
    Q_OBJECT
private slots:
    void pollsOnlyTheUgaInBoxModes_data();
    void pollsOnlyTheUgaInBoxModes();
    void linesInPiecesHandedOnOnce();
    void squelchReportsStayApart();
    void noPortNoTraffic();
    void failedPortReportedOnceAndReopened();
    void failedPollReportsThePort();
    void rspIndicatorsFollowTheInputLines();
    void shortTextConfirmationAwaited();
};

void TestBoxLink::pollsOnlyTheUgaInBoxModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("UGA, box transmits") << 3 << 4800 << QByteArray("$R1A\r");
    QTest::newRow("UGA, box receives") << 2 << 4800 << QByteArray("$R1A\r");
    QTest::newRow("MI-2000 speaks unasked") << 3 << 19200 << QByteArray();
    QTest::newRow("keyed sound card") << 1 << 4800 << QByteArray();
    QTest::newRow("sound card only") << 0 << 4800 << QByteArray();
}

// Each row builds a fresh Rig, so the constructor's mode 3 is replaced before the single tick, and
// QTEST compares against the row's written column.
void TestBoxLink::pollsOnlyTheUgaInBoxModes()
{
    QFETCH(int, mode);
    QFETCH(int, baud);
    Rig rig;
    rig.settings.operatingMode = mode;
    rig.setBaud(baud);
    rig.link.tmr4_Timer();
    QTEST(rig.polls(), "written");
}

void TestBoxLink::linesInPiecesHandedOnOnce()
{
    Rig rig;
    // The leading noise is dropped and the unfinished line held back, so nothing is handed on yet.
    rig.serial.feed("noise$R1A $1RX5D86600");
    rig.link.tmr4_Timer();
    QVERIFY(rig.lines.isEmpty());
    // Completes the held line; both CR LF and a bare CR end a line, and the trailing $R1A is kept
    // as the start of the next one. The expected texts begin at $1RX or $2RX, and receiver 1 comes
    // out as channel 6, receiver 2 as channel 7.
    rig.serial.feed("31711\r\n$R2A $2RX21\r$R1A $1RX312345\r$R1A");
    rig.link.tmr4_Timer();
    QCOMPARE(rig.lines, (QStringList{"6:$1RX5D8660031711", "7:$2RX21", "6:$1RX312345"}));
    // A tick with no new data must not hand the completed lines on a second time.
    rig.link.tmr4_Timer();
    QCOMPARE(rig.lines.size(), 3);
}

void TestBoxLink::squelchReportsStayApart()
{
    Rig rig;
    // At 19200 no poll is written; the reports arrive unasked.
    rig.setBaud(19200);
    // Three reports for two receivers, reported in order; squelchOpen returns the last state per
    // receiver, so receiver 1 is closed again and receiver 2 open.
    rig.serial.feed("$1RS1\r$2RS1\r$1RS0\r");
    rig.link.tmr4_Timer();
    QCOMPARE(rig.squelch, (QList<QPair<int, bool>>{{1, true}, {2, true}, {1, false}}));
    QVERIFY(rig.lines.isEmpty());
    QVERIFY(!rig.link.squelchOpen(1));
    QVERIFY(rig.link.squelchOpen(2));
}

void TestBoxLink::noPortNoTraffic()
{
    Rig rig;
    // Renaming to COM0 after the constructor opened the port stops all traffic: no poll, the fed
    // line is not read, and watchPort neither starts a reopen nor reports a failure.
    rig.port.setName(QStringLiteral("COM0"));
    rig.serial.feed("$1RX21\r");
    rig.link.tmr4_Timer();
    QVERIFY(rig.polls().isEmpty());
    QVERIFY(rig.lines.isEmpty());
    rig.link.watchPort();
    QVERIFY(!rig.link.tmrReopen().isActive());
    QVERIFY(rig.failures().isEmpty());
}

void TestBoxLink::failedPortReportedOnceAndReopened()
{
    Rig rig;
    // Tried again at once here: what matters is that it is tried.
    rig.link.tmrReopen().setInterval(20);
    // Half a line is buffered before the read fails, to prove further down that it is thrown away.
    rig.serial.feed("$R1A $1RX5D86");
    rig.serial.failNextRead();
    // The failing read makes this tick report the lost port once and start tmrReopen.
    rig.link.tmr4_Timer();
    QCOMPARE(rig.failures().size(), 1);
    QVERIFY(rig.failures()[0].contains("nicht mehr vorhanden"));
    QVERIFY(rig.link.tmrReopen().isActive());
    // Ticks meanwhile do nothing and report nothing again.
    rig.link.tmr4_Timer();
    QCOMPARE(rig.failures().size(), 1);

    // The adapter is still missing at the first try, back at the second.
    rig.serial.failOpen("/dev/ttyBOX");
    const int opensBefore = rig.counted.opens;
    QTRY_VERIFY(rig.counted.opens > opensBefore);
    QVERIFY(rig.link.tmrReopen().isActive());
    // A failed attempt leaves tmrReopen running for the next try.
    QVERIFY(!rig.serial.isOpen());
    // Whatever stopped the poll meanwhile: a port that is back is polled.
    rig.link.tmr4().stop();
    rig.serial.restore("/dev/ttyBOX");
    // Once an open succeeds, tmrReopen stops and tmr4 is running again though it was stopped just
    // before.
    QTRY_VERIFY(rig.serial.isOpen());
    QVERIFY(!rig.link.tmrReopen().isActive());
    QVERIFY(rig.link.tmr4().isActive());

    // The half line from before the failure is not completed by what follows.
    rig.serial.feed("60031711\r$R1A $1RX21\r");
    rig.link.tmr4_Timer();
    QCOMPARE(rig.lines, QStringList{"6:$1RX21"});
}

void TestBoxLink::failedPollReportsThePort()
{
    Rig rig;
    // A failing poll write counts as a lost port, exactly like a failing read.
    rig.serial.failWrites(true);
    rig.link.tmr4_Timer();
    QCOMPARE(rig.failures().size(), 1);
    QVERIFY(rig.link.tmrReopen().isActive());
}

void TestBoxLink::rspIndicatorsFollowTheInputLines()
{
    Rig rig;
    // One pin and one inversion flag per indicator; a single tick reads the modem lines through
    // them into the four lamps.
    rig.settings.rspPins = {1, 6, 8, 9};
    rig.settings.rspInversion = {1, 1, 0, 1};
    rig.serial.setModemLines({.cts = false, .dsr = true, .dcd = true, .ri = false});
    rig.link.tmr4_Timer();
    QCOMPARE(rig.rsp, (std::array<bool, 4>{true, true, true, false}));
}

void TestBoxLink::shortTextConfirmationAwaited()
{
    Rig rig;
    // Starts the wait; confirming stops it without any unconfirmed call.
    rig.link.awaitShortTextConfirmation();
    QVERIFY(rig.link.tmrTX().isActive());
    // The box has 10 s to confirm.
    QCOMPARE(rig.link.tmrTX().interval(), 10000);
    rig.link.shortTextConfirmed();
    QVERIFY(!rig.link.tmrTX().isActive());

    // Unconfirmed: said once when the wait is over.
    rig.link.tmrTX().setInterval(10);
    rig.link.awaitShortTextConfirmation();
    QTRY_COMPARE(rig.unconfirmed, 1);
    QVERIFY(!rig.link.tmrTX().isActive());
}

QTEST_GUILESS_MAIN(TestBoxLink)
#include "tst_boxlink.moc"
