// The decoder-service client's controller against a recording window and the
// in-memory socket: where the window goes at start-up and when it connects,
// that closing the window keeps the session, what "Trennen" ends, and that a
// failed save keeps what the operator typed.
#include "EvaluatorFakes.h"
#include "app/ServiceControl.h"
#include "evaluation/TelnetIni.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "settings/IniFile.h"
#include "settings/StationPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;
using Kind = MemoryServiceSocket::Event::Kind;

namespace {

struct Rig
{
    QTemporaryDir dir;
    StationPaths paths{dir.path().toStdString()};
    Settings settings = defaultSettings(0);
    VirtualClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0))};
    ScriptedPrompter prompter;
    QTimer tmrA1;
    QTimer tmr4;
    test::FakeServiceWindowView view;
    test::FakeFrame frame;
    test::FakeFrame mainFrame;
    bool evaluating = true;
    QList<int> indicator;
    QList<std::string> handled;
    MemoryServiceSocket* socket = nullptr;
    std::unique_ptr<ServiceControl> client;

    Rig()
    {
        auto s = std::make_unique<MemoryServiceSocket>();
        socket = s.get();
        client = std::make_unique<ServiceControl>(
            ServiceControl::Deps{
                .settings = settings,
                .paths = paths,
                .clock = clock,
                .prompter = prompter,
                .tmrA1 = tmrA1,
                .tmr4 = tmr4,
                .view = ViewRef<ServiceWindowView>(view),
                .frame = ViewRef<WindowFrame>(frame),
                .mainFrame = ViewRef<WindowFrame>(mainFrame),
                .evaluationActive = [this] { return evaluating; },
                .showIndicator = [this](int rgb) { indicator.append(rgb); },
                .handleServiceLine = [this](const std::string& line) { handled.append(line); },
                .outputStationLine = [](const std::string&) {},
                .endProgram = [] {},
            },
            std::move(s));
    }
    void writeTelnetIni(bool autoStart)
    {
        evaluation::ConnectionSettings s;
        s.autoStart = autoStart;
        QVERIFY(QDir(dir.path()).mkpath("INIsound"));
        QVERIFY(evaluation::writeTelnetIni(paths, s, "C:\\Rufana", {}));
    }
    int events(Kind kind) const
    {
        return int(std::count_if(socket->events().begin(), socket->events().end(),
                                 [kind](const auto& e) { return e.kind == kind; }));
    }
    // Prepared, and the socket opened by the first reconnection step.
    void connected()
    {
        client->prepare();
        client->tmrneustart_Timer();
        QCOMPARE(events(Kind::Connect), 1);
    }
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
    void failedSaveKeepsTheFields();
};

void TestServiceControl::startUp_data()
{
    QTest::addColumn<int>("telnetIni"); // -1 missing, else its automatic-start flag
    QTest::addColumn<bool>("evaluating");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("connecting");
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
    QCOMPARE(rig.tmrA1.interval(), 1);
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

    rig.client->frmaw_Close();
    QVERIFY(!rig.frame.visible);
    QCOMPARE(rig.events(Kind::Close), 0);
    // A message after the close still reaches the evaluator.
    rig.socket->feed("300:1234567890:0:12345:1\r\n");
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
    rig.evaluating = evaluating;
    rig.indicator.clear();
    rig.client->cmddisconnect_Click();
    QCOMPARE(rig.events(Kind::Close), 1);
    QVERIFY(!rig.view.connected);
    QCOMPARE(rig.view.hint, QString("Verbindung zu Frontend beendet"));
    QVERIFY(!rig.client->tmrneustart().isActive());
    QCOMPARE(rig.indicator, indicator);
}

void TestServiceControl::failedSaveKeepsTheFields()
{
    Rig rig;
    rig.writeTelnetIni(false);
    rig.client->prepare();
    rig.frame.visible = true;
    rig.view.shown.user = QStringLiteral("Leitstelle");
    // Something that is no file holds the name.
    QVERIFY(
        QFile::remove(QString::fromStdString(rig.paths.resolve("INIsound/telnet.ini").string())));
    QVERIFY(QDir(rig.dir.path()).mkpath("INIsound/telnet.ini"));

    QVERIFY(!rig.client->SaveConnectionSettings());
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(rig.prompter.shown()[0].text.startsWith(
        "Die Verbindungseinstellungen konnten nicht gespeichert werden."));
    QCOMPARE(rig.view.shown.user, QString("Leitstelle"));
    QVERIFY(rig.frame.visible);
}

QTEST_GUILESS_MAIN(TestServiceControl)
#include "tst_servicecontrol.moc"
