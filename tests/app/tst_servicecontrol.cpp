// The decoder-service client's controller against a recording window and the
// in-memory socket: where the window goes at start-up and when it connects,
// that closing the window keeps the session, what "Trennen" ends, and that a
// failed save keeps what the operator typed.
#include "EvaluatorFakes.h"
#include "app/ServiceControl.h"
#include "app/TransmitGuard.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "settings/IniFile.h"
#include "settings/StationPaths.h"
#include "settings/TelnetIni.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;
using Kind = MemoryServiceSocket::Event::Kind;

namespace {

// Wires one ServiceControl to fakes. The VirtualClock lets restart steps move time without
// waiting, and the socket is reached through a raw pointer after the client has taken ownership of
// it.
struct Rig
{
    QTemporaryDir dir;
    StationPaths paths{dir.path().toStdString()};
    // startUp changes these settings after construction but before prepare, and the client's
    // window position and interval follow those changes.
    Settings settings = defaultSettings(0);
    VirtualClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0))};
    ScriptedPrompter prompter;
    QTimer tmr4;
    // The box poll is the client's view of tmr4.
    TimerPoller boxPoll{tmr4};
    test::FakeServiceWindowView view;
    test::FakeFrame frame;
    test::FakeFrame mainFrame;
    // While this is false, the client neither shows its window nor starts connecting without a
    // telnet.ini (see startUp).
    bool evaluating = true;
    // Every colour passed to showIndicator, in the order it came.
    QList<int> indicator;
    QList<std::string> handled;
    // The evaluator's side: the message lines the session hands on.
    struct Messages final : evaluation::ServiceMessageSink
    {
        // Refers to Rig::handled, so the message lines the session passes on can be checked from
        // the Rig.
        QList<std::string>& handled;
        explicit Messages(QList<std::string>& h) : handled(h) {}
        void message(evaluation::LineKind, const std::string& line) override
        {
            handled.append(line);
        }
        // Station lines are dropped; the tests only check message lines.
        void stationLine(const std::string&) override {}
    } messages{handled};
    // The rest of the station as the client sees it.
    struct StationSide final : ServiceControl::StationSide
    {
        Rig& rig;
        explicit StationSide(Rig& r) : rig(r) {}
        bool evaluationActive() const override { return rig.evaluating; }
        void showIndicator(int rgb) override { rig.indicator.append(rgb); }
        QString alarmText() const override { return {}; }
        void endProgram() override {}
    } station{*this};
    MemoryServiceSocket* socket = nullptr;
    std::unique_ptr<ServiceControl> client;

    Rig()
    {
        // The pointer is taken before std::move, which leaves `s` empty. The client owns the
        // socket from then on, and `socket` stays valid as long as `client` does.
        auto s = std::make_unique<MemoryServiceSocket>();
        socket = s.get();
        client = std::make_unique<ServiceControl>(
            ServiceControl::Deps{
                .settings = settings,
                .paths = paths,
                .clock = clock,
                .prompter = prompter,
                .boxPoll = boxPoll,
                .messages = messages,
                .station = station,
            },
            ServiceControl::Views{
                .view = ViewRef<ServiceWindowView>(view),
                .frame = ViewRef<WindowFrame>(frame),
                .mainFrame = ViewRef<WindowFrame>(mainFrame),
            },
            std::move(s));
    }
    void writeTelnetIni(bool autoStart)
    {
        ConnectionSettings s;
        s.autoStart = autoStart;
        // INIsound is made first so the file can be written beneath it; only autoStart differs
        // from a default ConnectionSettings.
        QVERIFY(QDir(dir.path()).mkpath("INIsound"));
        QVERIFY(rufana::writeTelnetIni(paths, s, "C:\\Rufana", {}));
    }
    int events(Kind kind) const
    {
        // Counts over everything the socket has recorded since the Rig was built, so tests compare
        // totals, not changes.
        return int(std::count_if(socket->events().begin(), socket->events().end(),
                                 [kind](const auto& e) { return e.kind == kind; }));
    }
    // Prepared, and the socket opened by the first reconnection step.
    void connected()
    {
        client->prepare();
        // The first restart tick after prepare opens the socket exactly once.
        client->tmrneustart_Timer();
        QCOMPARE(events(Kind::Connect), 1);
    }
    // Restart steps a second apart on the virtual clock, the service
    // answering, until it has the login line `logins` times.
    void stepUntilLogin(int logins)
    {
        // At most ten steps; it stops as soon as the login line has been sent `logins` times in
        // total, counting earlier logins.
        for (int step = 0; step < 10 && socket->sent().count(kLogin) < logins; ++step) {
            // Whenever the client's last output ends with "210\r\n", the fake service answers with
            // its greeting lines.
            if (socket->sent().endsWith("210\r\n"))
                socket->feed("100;monitord 0.9.4 READY\r\n111:4:0004\r\n111:0\r\n");
            // Each step moves the clock by one restart interval, so steps that wait for that
            // interval go ahead.
            clock.advance(ServiceControl::kRestartIntervalMs);
            client->tmrneustart_Timer();
        }
    }
    // Logged in and settled, as after start-up.
    void established()
    {
        connected();
        stepUntilLogin(1);
        // "100" answers the login; the two ticks after it bring the session to its connected
        // status with tmrA1 running.
        socket->feed("100\r\n");
        client->tmrneustart_Timer();
        client->tmrneustart_Timer();
        QCOMPARE(view.status, QString("Verbindung zu MONOTORD hergestellt"));
        QVERIFY(client->tmrA1().isActive());
    }
    // The exact login line the client is expected to send; stepUntilLogin and
    // serviceClosingReconnectsAtOnce count it in sent().
    static constexpr char kLogin[] = "220:55736572:4C6A766F636C756B:0004\r\n";
};

} // namespace

class TestServiceControl : public QObject
{
    Q_OBJECT
private slots:
    void startUp_data();
    void startUp();
    void closingHidesAndKeepsTheSession();
    void disconnectEndsTheSession_data();
    void disconnectEndsTheSession();
    void serviceClosingReconnectsAtOnce_data();
    void serviceClosingReconnectsAtOnce();
    void failedSaveKeepsTheFields();
    void sessionListTakesTheAlarmsLine_data();
    void sessionListTakesTheAlarmsLine();
};

void TestServiceControl::sessionListTakesTheAlarmsLine_data()
{
    QTest::addColumn<bool>("prepared");
    // In the first row, 0xFC is ü in Windows-1252, and the expected list holds the converted text.
    QTest::addColumn<QByteArray>("sessionLine"); // 1252 bytes
    QTest::addColumn<QStringList>("added");
    QTest::addRow("five-tone line, 1252 text")
        << true << QByteArray("12345 Feuerwehr Gr\xFCnstadt")
        << QStringList{QString::fromUtf8("12345 Feuerwehr Grünstadt")};
    QTest::addRow("no session line (POCSAG, station note)")
        << true << QByteArray() << QStringList{};
    // An alarm taken before prepare adds nothing to the list.
    QTest::addRow("before the window was prepared")
        << false << QByteArray("12345 Feuerwehr") << QStringList{};
}

void TestServiceControl::sessionListTakesTheAlarmsLine()
{
    QFETCH(bool, prepared);
    QFETCH(QByteArray, sessionLine);
    QFETCH(QStringList, added);
    Rig rig;
    rig.evaluating = false; // nothing connects, so lbA1 holds only what the alarm adds
    rig.writeTelnetIni(false);
    if (prepared)
        rig.client->prepare();
    // Whatever the list holds before the alarm is skipped, so only the lines the alarm added are
    // compared.
    const QStringList before = rig.client->lbA1()->stringList();

    evaluation::ReceivedAlarm alarm;
    alarm.kind = evaluation::MessageKind::FiveTone;
    alarm.channel = 0;
    alarm.message.sessionLine = sessionLine.toStdString();
    rig.client->take(alarm);

    QCOMPARE(rig.client->lbA1()->stringList().mid(before.size()), added);
}

void TestServiceControl::startUp_data()
{
    // -1 writes no file; 0 or 1 writes one with automatic start off or on.
    QTest::addColumn<int>("telnetIni"); // -1 missing, else its automatic-start flag
    QTest::addColumn<bool>("evaluating");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("connecting");
    // The window shows only when there is no telnet.ini and evaluation is on. Connecting follows
    // evaluation without a file, and the automatic-start flag with one.
    QTest::addRow("no telnet.ini") << -1 << true << true << true;
    QTest::addRow("no telnet.ini, evaluation off") << -1 << false << false << false;
    QTest::addRow("automatic start") << 1 << true << false << true;
    QTest::addRow("no automatic start") << 0 << true << false << false;
}

void TestServiceControl::startUp()
{
    QFETCH(int, telnetIni);
    QFETCH(bool, evaluating);
    QFETCH(bool, shown);
    QFETCH(bool, connecting);
    Rig rig;
    if (telnetIni >= 0)
        rig.writeTelnetIni(telnetIni == 1);
    rig.evaluating = evaluating;
    rig.settings.frm1 = {900, 700, 0};
    rig.mainFrame.width = 8160;
    rig.settings.tmrA1IntervalMs = 0;
    rig.client->prepare();

    // At the main window's right edge.
    QCOMPARE(rig.frame.left, 900 + 8160);
    QCOMPARE(rig.frame.top, 700);
    QCOMPARE(rig.frame.title, QString("Telnet-Client"));
    // An interval of 0 would poll without pause.
    QCOMPARE(rig.client->tmrA1().interval(), 1);
    QCOMPARE(rig.view.interval, 1);
    QCOMPARE(rig.view.shown.address, QString("127.0.0.1"));
    QCOMPARE(rig.frame.visible, shown);
    QCOMPARE(rig.client->tmrneustart().isActive(), connecting);
}

void TestServiceControl::closingHidesAndKeepsTheSession()
{
    Rig rig;
    rig.connected();
    QVERIFY(rig.frame.visible);

    // Closing only hides the frame: the socket gets no Close event.
    rig.client->frmaw_Close();
    QVERIFY(!rig.frame.visible);
    QCOMPARE(rig.events(Kind::Close), 0);
    // A message after the close still reaches the evaluator.
    rig.socket->feed("300:1234567890:0:12345:1\r\n");
    // The next receive tick still reads the socket and passes each complete line to the evaluator.
    rig.client->tmrA1_Timer();
    QCOMPARE(rig.handled, QList<std::string>{"300:1234567890:0:12345:1"});
}

void TestServiceControl::disconnectEndsTheSession_data()
{
    QTest::addColumn<bool>("evaluating");
    QTest::addColumn<QList<int>>("indicator");
    QTest::addRow("evaluation on") << true << QList<int>{ServiceControl::kIndicatorRed};
    // The indicator speaks only for a running evaluation.
    QTest::addRow("evaluation off") << false << QList<int>{};
}

void TestServiceControl::disconnectEndsTheSession()
{
    QFETCH(bool, evaluating);
    QFETCH(QList<int>, indicator);
    Rig rig;
    rig.connected();
    // Changed after the connection is made, so only the disconnect sees the new value.
    rig.evaluating = evaluating;
    // Cleared so that only the colours shown by the disconnect are compared.
    rig.indicator.clear();
    rig.client->cmddisconnect_Click();
    QCOMPARE(rig.events(Kind::Close), 1);
    QVERIFY(!rig.view.connected);
    QCOMPARE(rig.view.hint, QString("Verbindung zu Frontend beendet"));
    // The restart timer is stopped, so nothing reconnects after "Trennen".
    QVERIFY(!rig.client->tmrneustart().isActive());
    QCOMPARE(rig.indicator, indicator);
}

void TestServiceControl::serviceClosingReconnectsAtOnce_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("reconnects");
    QTest::addRow("the service closes") << "service" << true;
    // "Trennen", and the program's end, which ends the session through it.
    QTest::addRow("Trennen") << "Trennen" << false;
    QTest::addRow("evaluation switched off") << "evaluation off" << false;
}

void TestServiceControl::serviceClosingReconnectsAtOnce()
{
    QFETCH(QString, ending);
    QFETCH(bool, reconnects);
    Rig rig;
    rig.writeTelnetIni(true);
    rig.established();
    const QByteArray message = "300:1234567890:0:12345:1";
    // One complete line and an unfinished fragment with no line end.
    rig.socket->feed(message + "\r\n300:12345");
    if (ending == "Trennen") {
        rig.client->cmddisconnect_Click();
    } else if (ending == "evaluation off") {
        rig.evaluating = false;
        rig.client->evaluationSwitched(false);
    }
    // In the "Trennen" and evaluation-off rows, the drop comes after the client has closed the
    // session itself.
    rig.socket->dropConnection();
    // A transmission starts the receive loop whatever the session's state.
    rig.client->tmrA1().start();
    // Virtual time at which the drop is read, used to bound how soon the login is sent again.
    const QDateTime noticed = rig.clock.now();
    rig.client->tmrA1_Timer();

    QCOMPARE(rig.client->tmrneustart().isActive(), reconnects);
    QCOMPARE(rig.events(Kind::Close), 1);
    if (!reconnects) {
        // When the session was ended on purpose, even the complete line already fed is not handed
        // on.
        QVERIFY(rig.handled.isEmpty());
        QCOMPARE(rig.view.hint, QString("Verbindung zu Frontend beendet"));
        rig.client->tmrA1_Timer();
        // A further receive tick opens no new connection; the only Connect is the first one.
        QCOMPARE(rig.events(Kind::Connect), 1);
        return;
    }
    // What came before the close is handled, the unfinished line is not.
    QCOMPARE(rig.handled, QList<std::string>{message.toStdString()});
    QCOMPARE(rig.view.status, QString("Verbindung unterbrochen"));
    QVERIFY(!rig.client->tmrA1().isActive());
    QVERIFY(!rig.client->tmrOK().isActive());
    QCOMPARE(rig.indicator.last(), ServiceControl::kIndicatorRed);

    // Two logins in total: the one from established and one after the drop.
    rig.stepUntilLogin(2);
    QCOMPARE(rig.events(Kind::Connect), 2);
    QCOMPARE(rig.socket->sent().count(Rig::kLogin), 2);
    // The new login must come within 5000 ms of virtual time after the drop was noticed.
    QVERIFY2(noticed.msecsTo(rig.clock.now()) <= 5000,
             qPrintable(QString::number(noticed.msecsTo(rig.clock.now()))));
    rig.socket->feed("100\r\n");
    rig.client->tmrneustart_Timer();
    rig.client->tmrneustart_Timer();
    QCOMPARE(rig.view.status, QString("Verbindung zu MONOTORD hergestellt"));
    // After reconnecting, the earlier line is not handed on a second time, and the fragment is
    // never handled.
    QCOMPARE(rig.handled, QList<std::string>{message.toStdString()});
}

void TestServiceControl::failedSaveKeepsTheFields()
{
    Rig rig;
    rig.writeTelnetIni(false);
    rig.client->prepare();
    // The window's state and a typed user are set on the fakes directly, so the test can check
    // they survive the failed save.
    rig.frame.visible = true;
    rig.view.shown.user = QStringLiteral("Leitstelle");
    // Something that is no file holds the name.
    QVERIFY(
        QFile::remove(QString::fromStdString(rig.paths.resolve("INIsound/telnet.ini").string())));
    // A directory now holds the file's name, so writing telnet.ini fails.
    QVERIFY(QDir(rig.dir.path()).mkpath("INIsound/telnet.ini"));

    // A failed save returns false, shows one message, and leaves the typed field and the window as
    // they were.
    QVERIFY(!rig.client->SaveConnectionSettings());
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(rig.prompter.shown()[0].text.startsWith(
        "Die Verbindungseinstellungen konnten nicht gespeichert werden."));
    QCOMPARE(rig.view.shown.user, QString("Leitstelle"));
    QVERIFY(rig.frame.visible);
}

QTEST_GUILESS_MAIN(TestServiceControl)
#include "tst_servicecontrol.moc"
