// The same message heard by several receivers is one alarm; a redelivery is
// never a second one; a repeat of the sender, or a hearing after the window,
// is a new alarm.
#include "evaluation/DuplicateWindow.h"
#include "wire/MessageLine.h"

#include <QTest>

using namespace rufana;
using namespace rufana::evaluation;

namespace {

// Base service time in seconds for every generated line; only the offsets added to it matter.
const std::int64_t kT0 = 1797228930;

// Identifier, direction and tactical are fixed, so two lines differ only in status or text. A null
// text leaves shortText unset instead of making it an empty string.
wire::FmsFields fms(int status, const char* text = nullptr)
{
    wire::FmsFields f;
    f.identifier = "61234567";
    f.status = status;
    f.direction = 0;
    f.tactical = 0;
    if (text)
        f.shortText = std::string(text);
    return f;
}

// The lines a script names: the same telegram on other channels and at other
// service times, and telegrams that differ in one field.
std::string line(const QString& name)
{
    if (name == "fms3")
        return wire::fmsLine(kT0, 0, fms(3));
    // Channel, service time and a trailing CR LF all differ from "fms3", but the key row "fms with
    // line end" shows none of them enter the key.
    if (name == "fms3-ch2-later")
        return wire::fmsLine(kT0 + 2, 2, fms(3)) + "\r\n";
    if (name == "fms4")
        return wire::fmsLine(kT0, 0, fms(4));
    if (name == "fms3-text")
        return wire::fmsLine(kT0, 0, fms(3, "BRAND"));
    if (name == "zvei")
        return wire::fiveToneLine(kT0, 0, "12345", wire::FiveToneKind::WakeTone);
    // The appended ":4142" is the service's text after the call, and the key leaves it out.
    if (name == "zvei-ch1-text")
        return wire::fiveToneLine(kT0 + 1, 1, "12345", wire::FiveToneKind::WakeTone) + ":4142";
    if (name == "zvei-siren")
        return wire::fiveToneLine(kT0, 0, "12345", wire::FiveToneKind::SirenFire);
    if (name == "pocsag")
        return wire::pocsagLine(kT0, 0, 1234567, 0, "Einsatz");
    if (name == "pocsag-b")
        return wire::pocsagLine(kT0, 3, 1234567, 1, "Einsatz");
    // A line HearingKey does not recognize; its key is empty.
    if (name == "raw")
        return "111:1:Dienst";
    // Stops the run at once on a name the tables misspell, instead of producing some line.
    qFatal("unknown line %s", qPrintable(name));
}

} // namespace

class TestDuplicateWindow : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void duplicateNotesTheFirstDisplayAndEveryReceiver();
    void memoryStaysBounded();
    void keyOfEachKind_data();
    void keyOfEachKind();
};

void TestDuplicateWindow::rule_data()
{
    // Each hearing: "receiver time-ms line [id]"; verdicts: A alarm, D
    // duplicate, R redelivery. The window is 3000 ms.
    QTest::addColumn<QStringList>("hearings");
    QTest::addColumn<QString>("verdicts");

    // Both receivers send the same telegram within 800 ms of the first hearing, so the second is a
    // duplicate of the first.
    QTest::addRow("two receivers, same telegram")
        << QStringList{"Nord 0 fms3 Nord-1", "Sued 800 fms3 Sued-7"} << "AD";
    QTest::addRow("other channel and service time are the same message")
        << QStringList{"Nord 0 fms3", "Sued 100 fms3-ch2-later"} << "AD";
    QTest::addRow("TCP and MQTT hear the same telegram")
        << QStringList{"Dekoderdienst 0 fms3", "Nord 40 fms3 Nord-1"} << "AD";
    // The window is half-open: 2999 ms after the first hearing is still a duplicate, while 3000 ms
    // starts a new alarm.
    QTest::addRow("window counted from the first hearing")
        << QStringList{"Nord 0 fms3", "Sued 2999 fms3", "West 3000 fms3"} << "ADA";
    // The duplicate at 2500 does not move the start. At 3200, 3200 − 0 ≥ 3000, so it is a new
    // alarm.
    QTest::addRow("later hearings do not stretch the window")
        << QStringList{"Nord 0 fms3", "Sued 2500 fms3", "West 3200 fms3"} << "ADA";
    QTest::addRow("genuine repeat after the window")
        << QStringList{"Nord 0 fms3", "Nord 5000 fms3", "Sued 5100 fms3"} << "AAD";
    // Nord hearing the key again at 1000 ms, inside the window, is a new alarm. Sued at 1200 is
    // then a duplicate of that new alarm, not of the first one.
    QTest::addRow("the same receiver again is the sender's repeat")
        << QStringList{"Nord 0 fms3", "Sued 200 fms3", "Nord 1000 fms3", "Sued 1200 fms3"}
        << "ADAD";
    QTest::addRow("one receiver, as before the network")
        << QStringList{"Dekoderdienst 0 fms3", "Dekoderdienst 10 fms3"} << "AA";
    QTest::addRow("another status is another message")
        << QStringList{"Nord 0 fms3", "Sued 100 fms4"} << "AA";
    QTest::addRow("a short text makes another message")
        << QStringList{"Nord 0 fms3", "Sued 100 fms3-text"} << "AA";
    QTest::addRow("five-tone: the service's text is no part of the call")
        << QStringList{"Nord 0 zvei", "Sued 100 zvei-ch1-text"} << "AD";
    QTest::addRow("five-tone: another follow-up is another call")
        << QStringList{"Nord 0 zvei", "Sued 100 zvei-siren"} << "AA";
    QTest::addRow("pocsag: another function is another message")
        << QStringList{"Nord 0 pocsag", "Sued 100 pocsag-b"} << "AA";
    // Redelivery depends on the receiver's id alone. It wins regardless of elapsed time, even
    // 600000 ms later, and even when the first delivery was itself a duplicate.
    QTest::addRow("redelivery within the window")
        << QStringList{"Nord 0 fms3 Nord-1", "Nord 500 fms3 Nord-1"} << "AR";
    QTest::addRow("redelivery long after the window")
        << QStringList{"Nord 0 fms3 Nord-1", "Nord 600000 fms3 Nord-1"} << "AR";
    QTest::addRow("redelivery of a duplicate")
        << QStringList{"Nord 0 fms3 Nord-1", "Sued 100 fms3 Sued-1", "Sued 900 fms3 Sued-1"}
        << "ADR";
    QTest::addRow("a new id after the window is a new alarm")
        << QStringList{"Nord 0 fms3 Nord-1", "Nord 4000 fms3 Nord-2"} << "AA";
    // A hearing timed 1000 ms before the first is treated as a new alarm, not as a duplicate.
    QTest::addRow("clock set back: never an alarm lost")
        << QStringList{"Nord 10000 fms3", "Sued 9000 fms3"} << "AA";
    // An empty key is never matched, so such lines always alarm.
    QTest::addRow("lines that are no message are never held back")
        << QStringList{"Nord 0 raw", "Sued 10 raw"} << "AA";
}

void TestDuplicateWindow::rule()
{
    QFETCH(QStringList, hearings);
    QFETCH(QString, verdicts);

    DuplicateWindow window(3000);
    QString got;
    for (const QString& h : hearings) {
        const QStringList p = h.split(' ');
        // Fields in order: key, receiver, id (empty when the script gives none), and time in
        // milliseconds.
        const DuplicateWindow::Decision d =
            window.hear({HearingKey(line(p[2])), p[0].toStdString(),
                         p.size() > 3 ? p[3].toStdString() : std::string{}, p[1].toLongLong()});
        got += d.verdict == DuplicateWindow::Verdict::Alarm       ? 'A'
               : d.verdict == DuplicateWindow::Verdict::Duplicate ? 'D'
                                                                  : 'R';
    }
    QCOMPARE(got, verdicts);
}

void TestDuplicateWindow::duplicateNotesTheFirstDisplayAndEveryReceiver()
{
    // Default window length. The checks below hold only if it exceeds 2000 ms, since West at 2000
    // must still count as a duplicate.
    DuplicateWindow window;
    const std::string key = HearingKey(line("fms3"));
    QVERIFY(window.hear({key, "Nord", "Nord-1", 0}).verdict == DuplicateWindow::Verdict::Alarm);
    // shown() attaches display text to the open alarm for this key; later duplicates hand it back
    // so the same display is referenced.
    window.shown(key, "SK0: 6 1 23 4567 3");
    const DuplicateWindow::Decision d = window.hear({key, "Sued", "Sued-1", 1000});
    QVERIFY(d.verdict == DuplicateWindow::Verdict::Duplicate);
    QCOMPARE(d.display, std::string("SK0: 6 1 23 4567 3"));
    window.hear({key, "West", "West-1", 2000});
    QCOMPARE(window.receivers(key), (std::vector<std::string>{"Nord", "Sued", "West"}));
    // A repeat of the sender begins a new alarm with nothing shown yet.
    const DuplicateWindow::Decision repeat = window.hear({key, "Nord", "Nord-2", 2500});
    QVERIFY(repeat.verdict == DuplicateWindow::Verdict::Alarm);
    QCOMPARE(window.hear({key, "Sued", "Sued-2", 2600}).display, std::string());
    QCOMPARE(window.receivers(key), (std::vector<std::string>{"Nord", "Sued"}));
}

void TestDuplicateWindow::memoryStaysBounded()
{
    // Window of 3000 ms, with at most 100 ids remembered.
    DuplicateWindow window(3000, 100);
    for (int i = 0; i < 10000; ++i) {
        const std::string l = wire::pocsagLine(kT0, 0, 1000000 + i, 0, "x");
        // Each pocsag address gives a distinct key, so every hearing is an alarm 10 ms after the
        // previous one.
        window.hear({HearingKey(l), "Nord", "Nord-" + std::to_string(i), i * 10});
    }
    QCOMPARE(window.rememberedIds(), std::size_t(100));
    // 3 s of traffic at one message per 10 ms.
    QCOMPARE(window.openAlarms(), std::size_t(300));
    // The oldest ids are forgotten, the newest still known.
    QVERIFY(window.hear({"", "Nord", "Nord-9999", 200000}).verdict ==
            DuplicateWindow::Verdict::Redelivery);
    QVERIFY(window.hear({"", "Nord", "Nord-0", 200000}).verdict == DuplicateWindow::Verdict::Alarm);
}

void TestDuplicateWindow::keyOfEachKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    // The key starts with a kind prefix, then colon-separated fields. Channel, time and the
    // five-tone service text are left out.
    QTest::addRow("five-tone") << "zvei-ch1-text"
                               << "300:12345:1";
    // The short text enters as hex, two digits per byte: five bytes of "BRAND" give ten digits. A
    // line without text has no such field.
    QTest::addRow("fms") << "fms3-text"
                         << "310:61234567:3:0:0:0:4252414E44";
    // The function value (1 for pocsag-b) is a key field; channel 3 is not.
    QTest::addRow("pocsag") << "pocsag-b"
                            << "320:1234567:1:45696E7361747A";
    QTest::addRow("fms with line end") << "fms3-ch2-later"
                                       << "310:61234567:3:0:0:0";
    QTest::addRow("no message line") << "raw"
                                     << "";
}

void TestDuplicateWindow::keyOfEachKind()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(QString::fromStdString(HearingKey(line(name))), key);
}

QTEST_APPLESS_MAIN(TestDuplicateWindow)
#include "tst_duplicatewindow.moc"
