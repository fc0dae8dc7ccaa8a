// The decoder-service client in the whole station: frmaw, telnet.ini and the
// three timers against a service on 127.0.0.1 that speaks as the real one
// does. The timers are driven by calling their tick slots; only the service's
// answers need the event loop.
#include "app/MainWindowControl.h"
#include "app/MenuDefinition.h"
#include "app/ServiceControl.h"
#include "app/SoundSettings.h"
#include "support/FakeDecoderService.h"
#include "ui/StationRig.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

using namespace rufana;
using test::FakeDecoderService;

namespace {

// The real socket, except that a connection to a port listed in `redirects`
// goes to another port: a test can let the station's port refuse and later
// answer without touching its settings.
class RedirectingSocket final : public ServiceSocket
{
public:
    // Holds the hash by reference, so ports a test adds to Rig::redirects after the socket exists
    // still take effect on the next connect; the hash must outlive the socket.
    explicit RedirectingSocket(const QHash<quint16, quint16>& redirects) : m_redirects(redirects) {}
    ConnectResult connectTo(const QString& address, quint16 port, int timeoutMs) override
    {
        // value(port, port) passes an unlisted port through unchanged: with {closed → service} in
        // the map, a connect to the closed port reaches the fake service and any other port goes
        // where it was asked.
        return m_real.connectTo(address, m_redirects.value(port, port), timeoutMs);
    }
    bool send(const QByteArray& bytes) override { return m_real.send(bytes); }
    QByteArray receive() override
    {
        // Held bytes come first so the station sees them in the order they arrived, ahead of
        // anything read now.
        QByteArray bytes = m_held + m_real.receive();
        // Cleared after handing them over, so bytes a test pulled forward with arrived() are
        // delivered to the station exactly once.
        m_held.clear();
        return bytes;
    }
    void close() override { m_real.close(); }
    State state() const override { return m_real.state(); }
    QString errorString() const override { return m_real.errorString(); }

    // What has arrived, held back for the station's next receive: a test
    // waits for an answer before it runs the tick that reads it.
    const QByteArray& arrived()
    {
        // Drains the real socket into the hold; repeated calls accumulate, so a test can poll
        // until a whole line is there without the station losing any of it.
        m_held += m_real.receive();
        return m_held;
    }

private:
    const QHash<quint16, quint16>& m_redirects;
    // The socket every call is forwarded to; only receive and arrived add the hold in front of it.
    QtServiceSocket m_real;
    QByteArray m_held;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    // Listening on port 0 lets the system pick a free port; the probe closes when it goes out of
    // scope, so the returned port has no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray field(const QByteArray& value)
{
    return value.leftJustified(20, ' ');
}

// One telnet.ini as the station reads it. The defaults match what the station assumes without a
// file, except the port, which writeTelnetIni fills in.
struct TelnetIni
{
    QByteArray address = "127.0.0.1";
    // Left empty here so writeTelnetIni can put in the fake service's port, which is only known at
    // run time.
    QByteArray port;
    QByteArray user = "User";
    QByteArray password = "Ljvocluk";
    char start = '1';
    char minimise = '1';
    // One digit per decoder in the order the trailing remark names; "110" leaves POCSAG off, which
    // disabledChannelIsNotEvaluated relies on.
    QByteArray channels = "110";

    QByteArray bytes() const
    {
        // A header line with a path and a time, then each value padded to its column followed by
        // its remark and CRLF; the save flag is always written as "1".
        return "C:\\Rufana\\INIsound\\TELNET.INI 01.12.2026/10:00:00\r\n" + field(address) +
               "//IP-Adr. Server\r\n" + field(port) + "//Port Monitord\r\n" + field(user) +
               "//User\r\n" + field(password) + "//Passwort\r\n" + field(QByteArray(1, start)) +
               "//autom. Start (0=nein)\r\n" + field(QByteArray(1, minimise)) +
               "//minimiert (0=nein)\r\n" + field("1") + "//speichern (0=nein)\r\n" +
               field(channels) + "//ZVEI,FMS,Pocsag (111 alle EIN, 100 ZVEI EIN)\r\n";
    }
};

const QString kEstablished = QStringLiteral("Verbindung zu MONOTORD hergestellt");
// The login line the service expects for the default user and password: autoStartLogsIn and
// refusedLoginAsks compare the service's received lines with it.
const QByteArray kLogin = "220:55736572:4C6A766F636C756B:0004";

struct Rig : test::StationRig
{
    FakeDecoderService service;
    QHash<quint16, quint16> redirects;
    // Owned by the station, so it dangles once rebuild resets the station; socket() dereferences
    // it and may only be used after the station made a socket.
    RedirectingSocket* madeSocket = nullptr; // the one the station's seam made last

    Rig()
    {
        // Started before any station exists so its port is known when telnet.ini is written.
        service.start();
        rebuild();
    }
    // A new station on the same directory, its socket redirectable.
    void rebuild()
    {
        // The old station is destroyed before the new one is made, so two stations never work on
        // the same directory at once.
        station.reset();
        station = std::make_unique<Station>(
            dir.path(),
            Station::Seams{clock, launcher, prompter, sound, *line, printer,
                           [this] {
                               // Every socket the station asks for shares the rig's redirects;
                               // madeSocket follows only the newest one.
                               auto made = std::make_unique<RedirectingSocket>(redirects);
                               madeSocket = made.get();
                               return made;
                           },
                           fileChooser},
            SystemVersion{6, 1, 7601, false});
        // Creates the station's windows so formsOf, control and window can find frmaw and frmsound
        // by name.
        ui::attachWindows(*station);
    }
    ServiceControl& client() { return station->service(); }
    // The station's connection to the service.
    RedirectingSocket& socket() { return *madeSocket; }
    // The service's answer has arrived at the station, not yet read.
    bool answerWaiting() { return socket().arrived().endsWith("\r\n"); }
    void writeTelnetIni(TelnetIni ini)
    {
        // An empty port means "the fake service", so a default TelnetIni connects to it.
        if (ini.port.isEmpty())
            ini.port = QByteArray::number(service.port());
        // The station reads the file from the INIsound subdirectory, which may not exist yet in a
        // fresh directory.
        QDir(dir.path()).mkpath("INIsound");
        QVERIFY(test::writeAll(file("INIsound/telnet.ini"), ini.bytes()));
    }
    // Starts the station; the test ticks tmrOK and tmrneustart itself.
    void start()
    {
        station->start();
        // An hour keeps both timers from firing by themselves during a test; they stay active, so
        // isActive still tells whether the station wants them running.
        client().tmrOK().setInterval(3600 * 1000);
        client().tmrneustart().setInterval(3600 * 1000);
    }
    // With no argument this writes the default TelnetIni, which starts automatically with ZVEI and
    // FMS on.
    void startWith(const TelnetIni& ini = {})
    {
        writeTelnetIni(ini);
        start();
    }
    // Runs the window's timers as the station would, a restart step every
    // 50 ms and the receive loop every 5 ms, until `done`. A step waits until
    // the service has written all it has to say: the station's own pace
    // leaves it a second, and a loaded machine must not make it look slow.
    template <typename Done> bool runUntil(Done done, int limitMs = test::kRealTimeWaitMs)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        // Starting a second in the past makes the first restart step run at once instead of 50 ms
        // in.
        qint64 lastStep = -1000;
        while (elapsed.elapsed() < limitMs) {
            if (done())
                return true;
            // A step runs only while the station keeps tmrneustart active, at most every 50 ms,
            // and only once the service has sent everything, so a slow machine cannot make the
            // service look like it did not answer.
            if (client().tmrneustart().isActive() && elapsed.elapsed() - lastStep >= 50 &&
                service.allWritten()) {
                lastStep = elapsed.elapsed();
                client().tmrneustart_Timer();
            }
            // Called on each 5 ms pass while active, standing in for the window's receive timer.
            if (station->service().tmrA1().isActive())
                client().tmrA1_Timer();
            // Lets the event loop deliver the service's bytes between passes.
            QTest::qWait(5);
        }
        // One last check after the limit, so a condition that came true during the final wait
        // still counts.
        return done();
    }
    bool established()
    {
        // Needs the restart sequence to have stopped as well, not only the status text, so the
        // login has been fully processed.
        return runUntil(
            [this] { return status() == kEstablished && !client().tmrneustart().isActive(); });
    }
    // Runs the receive loop for a while, for checks that something does NOT
    // happen. What must happen is waited for with runUntil or QTRY_*.
    void idle(int ms = 60)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < ms) {
            if (station->service().tmrA1().isActive())
                client().tmrA1_Timer();
            QTest::qWait(5);
        }
    }
    void testTicksUntil(int tick)
    {
        // Calls the tick slot until the count reaches `tick`; from 550 up to 598 that is 48 calls,
        // and with the count already there it calls none.
        while (client().session().testTickCount() < tick)
            client().tmrOK_Timer();
    }
    // Reads a control's text from frmaw through the shared form helpers; the helpers below are
    // shortcuts for the controls the tests check most.
    QString text(const char* control) { return test::formsOf(*station).text("frmaw", control); }
    QString status() { return text("lblInfo"); }
    QString hint() { return text("lblHinweis"); }
    QStringList lbA1() { return client().lbA1()->stringList(); }
    QStringList lbRX() { return station->lbRX()->stringList(); }
    bool enabled(const char* button) { return control<QPushButton>("frmaw", button)->isEnabled(); }
    QWidget* frmaw() { return window("frmaw"); }
};

// True when any row contains `part`, used where a row carries more than the evaluated text.
bool anyContains(const QStringList& rows, const QString& part)
{
    for (const QString& row : rows) {
        if (row.contains(part))
            return true;
    }
    return false;
}

} // namespace

// Each slot builds its own Rig, so no test shares a station, directory or service with another.
class TestService : public QObject
{
    Q_OBJECT
private slots:
    void autoStartLogsIn();
    void messagesReachTheEvaluator_data();
    void messagesReachTheEvaluator();
    void disabledChannelIsNotEvaluated();
    void refusedConnectionShownAndRetried();
    void givesUpWithAnAlarmLine();
    void givenUpIsTriedAgainUntilStopped_data();
    void givenUpIsTriedAgainUntilStopped();
    void refusedLoginAsks_data();
    void refusedLoginAsks();
    void wrongTokenShown();
    void connectionTestTicks();
    void lostConnectionReconnects();
    void missingTelnetIniUsesDefaults();
    void noAutomaticStart();
    void saveWritesTelnetIni();
    void longValueCutOnNextReading();
    void passwordNeverShown();
    void closingHidesAndKeepsTheSession();
    void disconnectAndConnectButtons();
    void commandEntry();
    void receiveIntervalSteps();
    void menuShowsTheWindow();
    void evaluatorSwitchEndsAndResumes();
    void secondStartConnects();
    void evaluationOffAtStartDoesNotConnect();
};

void TestService::autoStartLogsIn()
{
    Rig rig;
    // The file exists with automatic start on, so start() alone begins the restart sequence.
    rig.startWith();
    QVERIFY(rig.client().tmrneustart().isActive());
    QVERIFY(rig.established());
    // The station sends "210" first and then the login, in that order.
    QCOMPARE(rig.service.received(), (QList<QByteArray>{"210", kLogin}));
    QCOMPARE(rig.service.loggedInClients(), 1);
    QCOMPARE(rig.lbA1(), (QStringList{"monitord 0.9.4 READY", "111:1:monitord", "111:2:0.9.4",
                                      "111:3:0020", "111:5:", "111:0", "100"}));
    QCOMPARE(rig.hint(), QString("  Verbindung erfolgreich zu 127.0.0.1"));
    QVERIFY(!rig.enabled("cmdConnect"));
    QVERIFY(rig.enabled("cmddisconnect"));
    QCOMPARE(rig.client().session().restartStep(), 0);
    QVERIFY(rig.station->service().tmrA1().isActive());
    // Minimised after the login while it stays hidden (the file exists, so
    // the window was not shown).
    QVERIFY(!rig.frmaw()->isVisible());
    // Checked while hidden because the file's minimise flag applies even to a window that is not
    // shown.
    QVERIFY(rig.frmaw()->windowState() & Qt::WindowMinimized);
}

void TestService::messagesReachTheEvaluator_data()
{
    // pieceSize splits the service's writes into pieces of that many bytes (0 leaves lines whole);
    // packed sends all lines in a single write.
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<bool>("packed");
    QTest::addRow("whole lines") << 0 << false;
    QTest::addRow("split into 3-byte pieces") << 3 << false;
    QTest::addRow("split into 7-byte pieces") << 7 << false;
    QTest::addRow("all in one receive") << 0 << true;
}

void TestService::messagesReachTheEvaluator()
{
    QFETCH(int, pieceSize);
    QFETCH(bool, packed);
    Rig rig;
    rig.service.setPieceSize(pieceSize);
    rig.service.setPackAnswers(packed);
    TelnetIni ini;
    // "111" turns POCSAG on as well, so the POCSAG line is evaluated and its text reaches lbRX.
    ini.channels = "111";
    rig.startWith(ini);
    QVERIFY(rig.established());

    const QList<QByteArray> lines{
        FakeDecoderService::fiveToneLine(0, "12345", 1),
        FakeDecoderService::fmsLine(1, "61234567", '3', 0, 1),
        // Two FMS lines in one receive: both handled, the second once.
        FakeDecoderService::fmsLine(1, "61234568", '4', 0, 1, "Hallo"),
        FakeDecoderService::pocsagLine(2, "1234567", 0, "Einsatz"),
    };
    if (packed) {
        // A packed push is one write for all four lines.
        QCOMPARE(rig.service.push(lines), 1);
    } else {
        for (const QByteArray& l : lines)
            QCOMPARE(rig.service.push(l), 1);
    }
    // edRX shows the last line received, so waiting for the POCSAG line also waits for the three
    // before it.
    QVERIFY(rig.runUntil([&] {
        return rig.text("edRX") == QString::fromLatin1(lines.last()) &&
               anyContains(rig.lbRX(), "Einsatz");
    }));
    // Nothing more comes: each message is in the lists once.
    rig.idle();

    const QStringList session = rig.lbA1();
    // Counts the session rows containing `part`, to catch a message that was handled twice.
    auto count = [&](const QString& part) {
        return int(std::count_if(session.begin(), session.end(),
                                 [&](const QString& row) { return row.contains(part); }));
    };
    QCOMPARE(count("SK0: 12-345"), 1);
    QCOMPARE(count("SK1: 6 1 23 4567 3"), 1);
    QCOMPARE(count("SK1: 6 1 23 4568 4"), 1);
    QVERIFY2(anyContains(rig.lbRX(), "SK0: 12-345"), qPrintable(rig.lbRX().join('\n')));
    QVERIFY(anyContains(rig.lbRX(), "Einsatz"));
    // The evaluation also goes to the day's file under AW.
    QVERIFY(rig.bytes("AW/AW261212.TXT").contains("SK0: 12-345"));
}

void TestService::disabledChannelIsNotEvaluated()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    auto* fms = rig.control<QCheckBox>("frmaw", "chkFMS");
    QVERIFY(fms->isChecked());
    // Switched off after the login, so it applies to a running session.
    fms->click();
    rig.service.push(FakeDecoderService::fmsLine(1, "61234567", '3', 0, 1));
    const QByteArray five = FakeDecoderService::fiveToneLine(0, "54321", 0);
    // Pushed after the FMS line, so once edRX shows it the FMS line has already been handled.
    rig.service.push(five);
    QVERIFY(rig.runUntil([&] { return rig.text("edRX") == QString::fromLatin1(five); }));
    QVERIFY(anyContains(rig.lbA1(), "SK0: 54-321"));
    QVERIFY(!anyContains(rig.lbA1(), "SK1:"));

    // POCSAG is off in the file ("110"): shown raw, not evaluated.
    const QByteArray pocsag = FakeDecoderService::pocsagLine(2, "1234567", 0, "Einsatz");
    rig.service.push(pocsag);
    QVERIFY(rig.runUntil([&] { return rig.text("edRX") == QString::fromLatin1(pocsag); }));
    QVERIFY(!anyContains(rig.lbRX(), "Einsatz"));
}

void TestService::refusedConnectionShownAndRetried()
{
    Rig rig;
    // Nothing listens there, so the first connect is refused.
    const quint16 port = closedPort();
    TelnetIni ini;
    ini.port = QByteArray::number(port);
    rig.startWith(ini);

    // One tick is one restart step, which here is one connection attempt.
    rig.client().tmrneustart_Timer();
    QCOMPARE(rig.status(), QString("Warten - Verbindungsversuch zu Server 127.0.0.1"));
    // A refused connection is reported as such, never as a success.
    QVERIFY2(rig.hint().startsWith("  Keine Verbindung zu 127.0.0.1: "), qPrintable(rig.hint()));
    QVERIFY2(rig.hint().contains("abgewiesen"), qPrintable(rig.hint()));
    QVERIFY(rig.enabled("cmdConnect"));
    QVERIFY(!rig.enabled("cmddisconnect"));
    QVERIFY(rig.client().tmrneustart().isActive());
    QCOMPARE(rig.service.connectionsAccepted(), 0);

    rig.client().tmrneustart_Timer();
    // The second tick moves to step 2 and is refused again.
    QCOMPARE(rig.client().session().restartStep(), 2);
    QVERIFY(rig.hint().startsWith("  Keine Verbindung zu 127.0.0.1: "));

    // The service comes up: the sequence goes on and logs in.
    rig.redirects.insert(port, rig.service.port());
    QVERIFY(rig.established());
    QCOMPARE(rig.service.connectionsAccepted(), 1);
    QCOMPARE(rig.service.loggedInClients(), 1);
    QCOMPARE(rig.hint(), QString("  Verbindung erfolgreich zu 127.0.0.1"));
}

void TestService::givesUpWithAnAlarmLine()
{
    Rig rig;
    TelnetIni ini;
    ini.port = QByteArray::number(closedPort());
    rig.startWith(ini);
    // Eleven ticks: the ten connection steps and the one that gives up.
    for (int step = 1; step <= 11; ++step)
        rig.client().tmrneustart_Timer();
    QCOMPARE(rig.status(), QString("Verbindung nicht möglich"));
    QVERIFY(!rig.client().tmrneustart().isActive());
    QVERIFY(rig.lbRX().contains("  Verbindung nicht möglich, Abbruch!"));
    // The file has the alarm line in Latin-1 with CRLF, so the ö is the single byte 0xF6.
    QVERIFY(rig.bytes("AW/AW261212.TXT").contains("  Verbindung nicht m\xf6glich, Abbruch!\r\n"));
}

void TestService::givenUpIsTriedAgainUntilStopped_data()
{
    // How the slower attempts after the ten steps end: the service answers
    // (logged in again), or the operator or the end stops them for good.
    QTest::addColumn<QString>("end");
    QTest::addRow("service back") << "";
    QTest::addRow("Trennen") << "cmddisconnect";
    QTest::addRow("evaluation off") << "chkAWEIN";
    QTest::addRow("program end") << "end";
}

void TestService::givenUpIsTriedAgainUntilStopped()
{
    QFETCH(QString, end);
    Rig rig;
    TelnetIni ini;
    const quint16 port = closedPort();
    ini.port = QByteArray::number(port);
    rig.startWith(ini);
    QTimer& retry = rig.client().tmrRetry();
    for (int step = 1; step <= 11; ++step)
        rig.client().tmrneustart_Timer();
    QVERIFY(!rig.client().tmrneustart().isActive());
    QVERIFY(retry.isActive());
    // Giving up hands over to a slower retry every 5000 ms.
    QCOMPARE(retry.interval(), 5000);
    // Slowed to an hour so only the explicit tick below triggers it.
    retry.setInterval(3600 * 1000); // ticked here
    rig.client().tmrRetry_Timer();
    QCOMPARE(rig.status(), QString("Verbindung nicht möglich, neuer Versuch alle 5 s"));
    QVERIFY(retry.isActive());
    // The redirect is in place before the stop, so in the stop cases zero accepted connections
    // show that no retry was made, not that the service was down.
    rig.redirects.insert(port, rig.service.port());

    if (end == "cmddisconnect") {
        QVERIFY(rig.enabled("cmddisconnect"));
        rig.control<QPushButton>("frmaw", "cmddisconnect")->click();
    } else if (end == "chkAWEIN") {
        // chkAWEIN lives on frmsound, which is shown first so it can be clicked.
        test::formsOf(*rig.station).show("frmsound");
        rig.control<QCheckBox>("frmsound", "chkAWEIN")->click();
    } else if (end == "end") {
        rig.station->endWithoutQuestion();
    }
    rig.client().tmrRetry_Timer();
    if (end.isEmpty()) {
        QVERIFY(!retry.isActive());
        QVERIFY(rig.established());
        QCOMPARE(rig.service.loggedInClients(), 1);
        // A retry that gets through does not write the alarm line again.
        QCOMPARE(rig.lbRX().count("  Verbindung nicht möglich, Abbruch!"), 1);
        return;
    }
    QVERIFY(!retry.isActive());
    QVERIFY(!rig.client().tmrneustart().isActive());
    QCOMPARE(rig.service.connectionsAccepted(), 0);
}

void TestService::refusedLoginAsks_data()
{
    QTest::addColumn<bool>("endProgram");
    QTest::addRow("no: disconnected") << false;
    QTest::addRow("yes: program ends") << true;
}

void TestService::refusedLoginAsks()
{
    QFETCH(bool, endProgram);
    Rig rig;
    // The ini keeps the default password, so the station's login no longer matches and is refused.
    rig.service.setCredentials("User", "anders");
    // The one answer the prompter gives to the question that follows.
    rig.prompter.script(endProgram ? Prompter::Answer::Yes : Prompter::Answer::No);
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    rig.startWith();
    QVERIFY(rig.runUntil([&] { return !rig.prompter.shown().isEmpty(); }));

    QCOMPARE(rig.service.received().last(), kLogin);
    const auto& box = rig.prompter.shown().last();
    QCOMPARE(box.title, QString("INFO"));
    QCOMPARE(box.buttons, Prompter::Buttons::YesNo);
    QVERIFY2(box.text.endsWith("127.0.0.1\rLogin nicht OK, versuche Neustart mit Admin-Rechten\r"
                               "--Programm beenden?"),
             qPrintable(box.text));
    // The login answer never arrived as "100", the last row of a successful login.
    QVERIFY(rig.lbA1().last() != "100");
    QCOMPARE(rig.status(), QString(" Login nicht OK, versuche Neustart mit Admin-Rechten "));
    QCOMPARE(rig.hint(), QString("Verbindung zu Frontend beendet"));
    QVERIFY(rig.enabled("cmdConnect"));
    QVERIFY(!rig.client().tmrneustart().isActive());
    QVERIFY(!rig.station->service().tmrA1().isActive());
    // "Yes" ends the station as its own question's "Yes" does, without
    // asking that question too.
    QCOMPARE(rig.station->shutdown().ending(), endProgram);
    // Runs what the station does at the end, so a quit request made by a "Yes" can be counted.
    rig.runEndPhase();
    QCOMPARE(quit.count(), endProgram ? 1 : 0);
    // One box in all: the "Yes" does not lead to the station's own end question.
    QCOMPARE(rig.prompter.shown().size(), 1);
}

void TestService::wrongTokenShown()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    auto* entry = rig.control<QLineEdit>("frmaw", "edEingabe");
    // The same login as kLogin but with "9999" in its last field, which the service answers with
    // an error.
    QTest::keyClicks(entry, "220:55736572:4C6A766F636C756B:9999");
    QTest::keyClick(entry, Qt::Key_Return);
    QVERIFY(rig.runUntil([&] { return rig.status().startsWith("Antwort"); }));
    QCOMPARE(rig.status(), QString("Antwort 101:008  (Fehler)"));
    QCOMPARE(rig.text("edRX"), QString("101:008"));
    // The session keeps the error as a failed answer.
    QVERIFY(!rig.client().session().answerOk());
}

void TestService::connectionTestTicks()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    // Lines the service has received so far; the test cycle is measured against this count.
    const int sent = rig.service.received().size();
    // The first test 49 ticks after the connect: "202" on the 49th.
    rig.testTicksUntil(598);
    QCOMPARE(rig.service.received().size(), sent);
    rig.client().tmrOK_Timer();
    QCOMPARE(rig.client().session().testTickCount(), 599);
    // The send stops the receive loop so the next tmrOK tick reads the answer itself.
    QVERIFY(!rig.station->service().tmrA1().isActive());
    QVERIFY(rig.runUntil([&] { return rig.service.received().size() == sent + 1; }));
    QCOMPARE(rig.service.received().last(), QByteArray("202"));
    // The answer must be there before the next tick, which reads it.
    QTRY_VERIFY_WITH_TIMEOUT(rig.answerWaiting(), test::kRealTimeWaitMs);

    rig.client().tmrOK_Timer();
    // A good answer resets the count to 0, so the next test comes after a full 599 ticks.
    QCOMPARE(rig.client().session().testTickCount(), 0);
    QCOMPARE(rig.status(), QString("Verbindung zu MONITORD OK"));
    QVERIFY(rig.station->service().tmrA1().isActive());
    // A passed test sends the login again.
    QVERIFY(rig.runUntil([&] { return rig.service.received().size() == sent + 2; }));
    QCOMPARE(rig.service.received().last(), kLogin);
    // The next test is 599 ticks later.
    rig.testTicksUntil(598);
    QCOMPARE(rig.service.received().size(), sent + 2);
}

// The receive loop notices a service that closed the connection; the
// connection test would find it only at its next run, up to 50 s later.
void TestService::lostConnectionReconnects()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    // The service's last line goes out just before it closes.
    QCOMPARE(rig.service.push(FakeDecoderService::fiveToneLine(0, "54321", 1)), 1);
    rig.service.dropClients();
    QVERIFY(rig.runUntil([&] { return rig.status() == "Verbindung unterbrochen"; }));
    QVERIFY(anyContains(rig.lbRX(), "SK0: 54-321"));
    // On the break the count stands at 550 and the restart sequence is at step 0, about to start
    // over.
    QCOMPARE(rig.client().session().testTickCount(), 550);
    QCOMPARE(rig.client().session().restartStep(), 0);
    QVERIFY(rig.client().tmrneustart().isActive());
    QVERIFY(!rig.station->service().tmrA1().isActive());
    // The same rig then goes through a full new connection: two accepted in all, one logged in.
    QVERIFY(rig.established());
    QCOMPARE(rig.service.connectionsAccepted(), 2);
    QCOMPARE(rig.service.loggedInClients(), 1);
}

void TestService::missingTelnetIniUsesDefaults()
{
    Rig rig;
    // No telnet.ini is written, so the station uses its built-in values.
    rig.start();
    QCOMPARE(rig.text("edIP"), QString("127.0.0.1"));
    QCOMPARE(rig.text("edPort"), QString("9333"));
    QCOMPARE(rig.text("edUser"), QString("User"));
    QCOMPARE(rig.text("edPasswort"), QString("Ljvocluk"));
    for (const char* box : {"chkStart", "chkMinmiert", "chkSave", "chkZVEI", "chkFMS"})
        QVERIFY2(test::formsOf(*rig.station).isChecked("frmaw", box), box);
    QVERIFY(!test::formsOf(*rig.station).isChecked("frmaw", "chkPocsag"));
    // Without the file the window is shown for the operator to enter settings.
    QVERIFY(rig.frmaw()->isVisible());
    QVERIFY(rig.client().tmrneustart().isActive());
    // Using the defaults does not create the file.
    QVERIFY(!QFileInfo::exists(rig.file("INIsound/telnet.ini")));
}

void TestService::noAutomaticStart()
{
    Rig rig;
    TelnetIni ini;
    ini.start = '0';
    rig.startWith(ini);
    QVERIFY(!rig.client().tmrneustart().isActive());
    QVERIFY(!test::formsOf(*rig.station).isChecked("frmaw", "chkStart"));
    QVERIFY(!rig.frmaw()->isVisible());
    // Runs the receive loop a while to show that nothing connects by itself.
    rig.idle();
    QCOMPARE(rig.service.connectionsAccepted(), 0);
    // The operator connects by hand.
    rig.control<QPushButton>("frmaw", "cmdConnect")->click();
    QVERIFY(rig.established());
    QCOMPARE(rig.service.loggedInClients(), 1);
}

void TestService::saveWritesTelnetIni()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    test::formsOf(*rig.station).show("frmaw");
    rig.control<QLineEdit>("frmaw", "edUser")->setText("  Leitstelle ");
    rig.control<QCheckBox>("frmaw", "chkMinmiert")->click();
    rig.control<QCheckBox>("frmaw", "chkPocsag")->click();
    rig.control<QCheckBox>("frmaw", "chkZVEI")->click();
    // A minute later, so the header's time has to come from the save itself.
    rig.clock.advance(60 * 1000);
    // The header time the station writes, in the file's day.month.year/hour format.
    const QByteArray written = rig.clock.now().toString("dd.MM.yyyy/hh:mm:ss").toUtf8();
    // The clicks flipped minimise 1→0, POCSAG 0→1 and ZVEI 1→0, so the last line reads "011".
    rig.control<QPushButton>("frmaw", "cmdTelnetSpeichern")->click();

    const QByteArray expected =
        rig.dir.path().toUtf8() + "\\INIsound\\TELNET.INI " + written +
        "\r\n"
        "127.0.0.1           //IP-Adr. Server\r\n" +
        field(QByteArray::number(rig.service.port())) +
        "//Port Monitord\r\n"
        "Leitstelle          //User\r\n"
        "Ljvocluk            //Passwort\r\n"
        "1                   //autom. Start (0=nein)\r\n"
        "0                   //minimiert (0=nein)\r\n"
        "1                   //speichern (0=nein)\r\n"
        "011                 //ZVEI,FMS,Pocsag (111 alle EIN, 100 ZVEI EIN)\r\n";
    QCOMPARE(rig.bytes("INIsound/telnet.ini"), expected);
    // Saving hides the window and stops the test timer; reading the saved file back then starts a
    // new connection.
    QVERIFY(!rig.frmaw()->isVisible());
    QVERIFY(!rig.client().tmrOK().isActive());
    // Read back: the trimmed value, and a new connection with it.
    QCOMPARE(rig.text("edUser"), QString("Leitstelle"));
    QVERIFY(rig.client().tmrneustart().isActive());
    QVERIFY(rig.prompter.shown().isEmpty());
}

void TestService::longValueCutOnNextReading()
{
    Rig rig;
    TelnetIni ini;
    ini.start = '0';
    rig.startWith(ini);
    // 17 characters, which the file column holds whole but a later reading does not.
    rig.control<QLineEdit>("frmaw", "edIP")->setText("192.168.100.200.1");
    rig.control<QPushButton>("frmaw", "cmdTelnetSpeichern")->click();
    QVERIFY(
        rig.bytes("INIsound/telnet.ini").contains("\r\n192.168.100.200.1   //IP-Adr. Server\r\n"));
    // The operator is told; the next reading takes 15 characters.
    QCOMPARE(rig.prompter.shown().size(), 1);
    QCOMPARE(rig.prompter.shown().last().title, QString("Rufana Hinweis"));
    QCOMPARE(rig.text("edIP"), QString("192.168.100.200"));
}

void TestService::passwordNeverShown()
{
    Rig rig;
    rig.service.setCredentials("User", "Geheim12");
    TelnetIni ini;
    ini.password = "Geheim12";
    rig.startWith(ini);
    QVERIFY(rig.established());
    QCOMPARE(rig.control<QLineEdit>("frmaw", "edPasswort")->echoMode(), QLineEdit::Password);
    // The password field as the login line carries it; neither it nor the plain password may
    // appear on screen.
    const QString hex = "47656865696D3132";
    QVERIFY(rig.service.received().contains("220:55736572:" + hex.toLatin1() + ":0004"));
    // Runs a connection test (599 ticks, then the answer) so its rows and texts are covered too.
    rig.testTicksUntil(599);
    QTRY_VERIFY_WITH_TIMEOUT(rig.answerWaiting(), test::kRealTimeWaitMs);
    rig.client().tmrOK_Timer();
    QStringList shown = rig.lbA1() + rig.lbRX();
    for (const char* label : {"lblInfo", "lblHinweis", "edRX"})
        shown << rig.text(label);
    // The tooltip is checked as well because it is text the operator can see.
    shown << rig.control<QLabel>("frmaw", "lblInfo")->toolTip();
    QVERIFY(!anyContains(shown, "Geheim12"));
    QVERIFY(!anyContains(shown, hex));
    QVERIFY(!rig.bytes("AW/AW261212.TXT").contains("Geheim12"));
}

void TestService::closingHidesAndKeepsTheSession()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    test::formsOf(*rig.station).show("frmaw");
    // Closing only hides the window; the connection and its timers keep running.
    rig.frmaw()->close();
    QVERIFY(!rig.frmaw()->isVisible());
    // The session goes on: a message sent right after the close arrives,
    // without a reconnection.
    const QByteArray line = FakeDecoderService::fiveToneLine(0, "54321", 1);
    QCOMPARE(rig.service.push(line), 1);
    QVERIFY(rig.runUntil([&] { return anyContains(rig.lbRX(), "SK0: 54-321"); }));
    QCOMPARE(rig.service.loggedInClients(), 1);
    QCOMPARE(rig.service.connectionsAccepted(), 1);
    QCOMPARE(rig.status(), kEstablished);
    // The menu brings it back as it was.
    rig.station->mainWindow().frm1_MenuEvent(menu::kServiceClient);
    QVERIFY(rig.frmaw()->isVisible());
}

void TestService::disconnectAndConnectButtons()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    // Evaluation on, so lblsoundAW can show the break.
    test::formsOf(*rig.station).setChecked("frmsound", "chkAWEIN", true);
    rig.control<QPushButton>("frmaw", "cmddisconnect")->click();
    QCOMPARE(rig.hint(), QString("Verbindung zu Frontend beendet"));
    QVERIFY(rig.enabled("cmdConnect"));
    QVERIFY(!rig.enabled("cmddisconnect"));
    QVERIFY(!rig.station->service().tmrA1().isActive());
    QVERIFY(!rig.client().tmrOK().isActive());
    // After "Trennen" the evaluation indicator is red.
    QCOMPARE(test::formsOf(*rig.station).backColor("frmsound", "lblsoundAW"), 0xFF0000);
    // The service sees the client leave.
    QVERIFY(rig.runUntil([&] { return rig.service.loggedInClients() == 0; }));

    rig.control<QPushButton>("frmaw", "cmdConnect")->click();
    QVERIFY(rig.established());
    QCOMPARE(rig.service.connectionsAccepted(), 2);
    QCOMPARE(rig.service.loggedInClients(), 1);
}

void TestService::commandEntry()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    auto* entry = rig.control<QLineEdit>("frmaw", "edEingabe");
    QTest::keyClicks(entry, "202");
    QTest::keyClick(entry, Qt::Key_Return);
    // The entry is cleared after sending, and the command is remembered as the last one.
    QVERIFY(entry->text().isEmpty());
    QCOMPARE(rig.client().lastCommand(), QString("202"));
    QVERIFY(rig.runUntil([&] { return rig.service.received().last() == "202"; }));
    // The service's answer passes the receive loop.
    QVERIFY(rig.runUntil([&] { return rig.status() == "Verbindung zu MONITORD OK"; }));
    // The service answers "202" with "100", shown raw in edRX.
    QCOMPARE(rig.text("edRX"), QString("100"));
}

void TestService::receiveIntervalSteps()
{
    Rig rig;
    TelnetIni ini;
    ini.start = '0';
    rig.startWith(ini);
    // ini.dat line 07 columns 10-12 by default: 10 ms.
    QCOMPARE(rig.station->service().tmrA1().interval(), 10);
    QCOMPARE(rig.text("lblSK"), QString("10"));
    auto* up = rig.control<QToolButton>("frmaw", "udn1Up");
    auto* down = rig.control<QToolButton>("frmaw", "udn1Down");
    // One click is one millisecond.
    up->click();
    QCOMPARE(rig.station->service().tmrA1().interval(), 11);
    QCOMPARE(rig.text("lblSK"), QString("11"));
    // Fifteen clicks from 11 would go below zero; the interval stops at 1.
    for (int i = 0; i < 15; ++i)
        down->click();
    QCOMPARE(rig.station->service().tmrA1().interval(), 1);
    QCOMPARE(rig.text("lblSK"), QString("1"));
}

void TestService::menuShowsTheWindow()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    QVERIFY(!rig.frmaw()->isVisible());
    // The service client's menu entry shows the window and undoes the minimising.
    rig.station->mainWindow().frm1_MenuEvent(menu::kServiceClient);
    QVERIFY(rig.frmaw()->isVisible());
    QVERIFY(!(rig.frmaw()->windowState() & Qt::WindowMinimized));
}

void TestService::evaluatorSwitchEndsAndResumes()
{
    Rig rig;
    rig.startWith();
    QVERIFY(rig.established());
    test::formsOf(*rig.station).show("frmsound");
    auto* awein = rig.control<QCheckBox>("frmsound", "chkAWEIN");
    QVERIFY(awein->isChecked());
    // Unticking ends the session: the receive loop stops and the service sees the client leave.
    awein->click();
    QVERIFY(!rig.station->evaluationActive());
    QVERIFY(!rig.station->service().tmrA1().isActive());
    QVERIFY(rig.runUntil([&] { return rig.service.loggedInClients() == 0; }));
    // Started again by another part (an FMS send), tmrA1 reads nothing while
    // the evaluation is off.
    rig.station->service().tmrA1().start();
    // One tick is enough to stop the timer again while evaluation is off.
    rig.client().tmrA1_Timer();
    QVERIFY(!rig.station->service().tmrA1().isActive());

    // Ticking again starts a new connection, the second the service accepts.
    awein->click();
    QVERIFY(rig.station->evaluationActive());
    QVERIFY(rig.established());
    QCOMPARE(rig.service.connectionsAccepted(), 2);
    QCOMPARE(rig.service.loggedInClients(), 1);
}

void TestService::secondStartConnects()
{
    Rig rig;
    TelnetIni ini;
    ini.start = '0';
    rig.startWith(ini);
    // A second station on the same directory; startWith() then writes a file that starts
    // automatically.
    rig.rebuild();
    rig.startWith();
    QVERIFY(rig.station->evaluationActive());
    QVERIFY(rig.established());
    QCOMPARE(rig.service.loggedInClients(), 1);
}

void TestService::evaluationOffAtStartDoesNotConnect()
{
    Rig rig;
    // With this ini.dat line the station starts with evaluation off, as evaluationActive confirms
    // below.
    rig.setIniLine(35, "0111111001100");
    rig.rebuild();
    rig.startWith();
    QVERIFY(!rig.station->evaluationActive());
    // The settings are in the window, but nothing connects.
    QCOMPARE(rig.text("edPort"), QString::number(rig.service.port()));
    QVERIFY(!rig.client().tmrneustart().isActive());
    rig.idle();
    QCOMPARE(rig.service.connectionsAccepted(), 0);

    test::formsOf(*rig.station).show("frmsound");
    // Switching evaluation on connects without any other step.
    rig.control<QCheckBox>("frmsound", "chkAWEIN")->click();
    QVERIFY(rig.established());
    QCOMPARE(rig.service.loggedInClients(), 1);
}

// Creates the application and runs each private slot as a test, once per data row for the _data
// ones.
QTEST_MAIN(TestService)
#include "tst_service.moc"
