// "ra-tx.dat" against recording actions: one request per tick, the rest of
// the file kept for the next ticks, bad lines refused without holding up the
// lines behind them, and nothing taken while a call holds the transmitter.
#include "app/RemoteRequests.h"
#include "platform/Prompter.h"
#include "settings/StationPaths.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;

namespace {

// Gives each test its own temporary station directory and a RemoteRequests whose actions only
// record what they were asked to do. A test reads the outcome from `done`, `shownInEvaluator` and
// the prompter.
struct Rig
{
    QTemporaryDir dir;
    // Members are built in declaration order, so `dir` must stay above `paths`, and both above
    // `requests`. Otherwise the RemoteRequests would be handed a path built from a directory that
    // does not exist yet.
    StationPaths paths{std::filesystem::path(dir.path().toStdString())};
    ScriptedPrompter prompter;
    QStringList done;
    QStringList shownInEvaluator;
    // Returned by the last action. True stands for a call holding the transmitter; while it is
    // true, checkRemoteRequest leaves the file as it is.
    bool busy = false;
    RemoteRequests requests{
        paths, prompter,
        RemoteRequests::Actions{
            [this](const std::string& line) { shownInEvaluator << QString::fromStdString(line); },
            [this] { done << "Ende"; }, [this](int n) { done << QString("Tonruf %1").arg(n); },
            [this](const signal::RemoteRequest& r) {
                // Joins the fields, a space, then the direction letter and the TKI text with
                // nothing between them. "$R1mD866003131" is expected to come out as "FMS D86600313
                // LI".
                done << QString::fromStdString(
                    "FMS " + r.fmsFields + " " +
                    std::string(signal::fmsDirectionLetter(r.direction)) +
                    std::string(signal::fmsTkiText(r.tki)));
            },
            [this](const signal::RemoteRequest& r) {
                // Records the code and the option. In oneLinePerTick, "$R1t012345" is expected as
                // "Fünfton 12345 opt1" and "$R1tK54321" as "Fünfton 54321 opt2".
                done << QString::fromStdString("Fünfton " + r.code + " opt" +
                                               std::to_string(r.option));
            },
            [this] { return busy; }}};

    QString file() const { return dir.filePath("ra-tx.dat"); }
    // Replaces the whole file, so each test starts from exactly the bytes it writes; `left` reads
    // back what has not been taken yet.
    void write(const QByteArray& bytes) { QVERIFY(test::writeAll(file(), bytes)); }
    QByteArray left() const { return test::readAll(file()); }
};

} // namespace

class TestRemoteRequests : public QObject
{
    Q_OBJECT
private slots:
    void oneLinePerTick();
    void badLineRefusedAndTheNextOneTaken_data();
    void badLineRefusedAndTheNextOneTaken();
    void waitsWhileACallHoldsTheTransmitter();
    void longLinesShownInTheEvaluator();
};

void TestRemoteRequests::oneLinePerTick()
{
    Rig rig;
    // Three lines in one file: each tick takes only the first line and writes the rest back, so
    // the file shrinks line by line.
    rig.write("$R1t012345\r\n$R1tK54321\r\n$R1E2\r\n");
    rig.requests.checkRemoteRequest();
    QCOMPARE(rig.done, QStringList{"Fünfton 12345 opt1"});
    QCOMPARE(rig.left(), QByteArray("$R1tK54321\r\n$R1E2\r\n"));
    rig.requests.checkRemoteRequest();
    rig.requests.checkRemoteRequest();
    QCOMPARE(rig.done, (QStringList{"Fünfton 12345 opt1", "Fünfton 54321 opt2", "Tonruf 2"}));
    // Once the last line is taken, the file is removed rather than left empty; a fourth tick then
    // finds no file and neither runs nor shows anything.
    QVERIFY(!QFileInfo::exists(rig.file()));
    rig.requests.checkRemoteRequest();
    QCOMPARE(rig.done.size(), 3);
    QVERIFY(rig.prompter.shown().isEmpty());
}

void TestRemoteRequests::badLineRefusedAndTheNextOneTaken_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<QString>("reason");
    // The reason counts the whole line's characters against the length the form needs: "$R1t" has
    // 4 where 10 are needed.
    QTest::addRow("t alone") << QByteArray("$R1t") << "4 Zeichen statt 10";
    QTest::addRow("t code too short") << QByteArray("$R1tR902") << "8 Zeichen statt 10";
    QTest::addRow("m too short") << QByteArray("$R1mB8") << "6 Zeichen statt 14";
    QTest::addRow("m one short") << QByteArray("$R1mB83456787") << "13 Zeichen statt 14";
    // "$R1tR" is 5 characters plus 10000 nines, so the reason reads 10005.
    QTest::addRow("ten thousand nines")
        << QByteArray("$R1tR") + QByteArray(10000, '9') << "10005 Zeichen statt 10";
    QTest::addRow("random bytes") << QByteArray("\x8f\x01Z\xe4q\x7f\xff", 7)
                                  << "Unbekannter Auftrag";
}

void TestRemoteRequests::badLineRefusedAndTheNextOneTaken()
{
    QFETCH(QByteArray, bad);
    QFETCH(QString, reason);
    Rig rig;
    // A good line follows the bad one: the first tick refuses only the bad line, and the second
    // tick runs "Ende".
    rig.write(bad + "\r\nEnde\r\n");
    rig.requests.checkRemoteRequest();
    QVERIFY(rig.done.isEmpty());
    QCOMPARE(rig.prompter.shown().size(), 1);
    const auto& shown = rig.prompter.shown()[0];
    QVERIFY2(shown.text.contains("abgewiesen") && shown.text.contains(reason),
             qPrintable(shown.text));
    // A refusal only informs; there is nothing to choose.
    QCOMPARE(shown.buttons, Prompter::Buttons::Ok);
    // A long line is cut in the message.
    QVERIFY(shown.text.size() < 300);
    rig.requests.checkRemoteRequest();
    QCOMPARE(rig.done, QStringList{"Ende"});
}

void TestRemoteRequests::waitsWhileACallHoldsTheTransmitter()
{
    Rig rig;
    rig.write("$R1E1\r\n");
    // Set before the tick: the line must stay in the file byte for byte and run on the first tick
    // after `busy` is cleared.
    rig.busy = true;
    rig.requests.checkRemoteRequest();
    QVERIFY(rig.done.isEmpty());
    QCOMPARE(rig.left(), QByteArray("$R1E1\r\n"));
    rig.busy = false;
    rig.requests.checkRemoteRequest();
    QCOMPARE(rig.done, QStringList{"Tonruf 1"});
}

void TestRemoteRequests::longLinesShownInTheEvaluator()
{
    Rig rig;
    rig.write("$R1mD866003131\r\n$R1E1\r\nhallo welt\r\n");
    for (int i = 0; i < 3; ++i)
        rig.requests.checkRemoteRequest();
    // Of the three lines, the FMS request and the unknown text reach the evaluator; the short
    // tone-call line does not.
    QCOMPARE(rig.shownInEvaluator, (QStringList{"$R1mD866003131", "hallo welt"}));
    QCOMPARE(rig.done, (QStringList{"FMS D86600313 LI", "Tonruf 1"}));
    // Over all three ticks, exactly one message is shown to the operator.
    QCOMPARE(rig.prompter.shown().size(), 1);
}

QTEST_GUILESS_MAIN(TestRemoteRequests)

#include "tst_remoterequests.moc"
