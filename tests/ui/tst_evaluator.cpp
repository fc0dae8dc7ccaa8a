// The evaluator in the running station: decoder-service lines into the lists
// and logs of frm6, the gate's sources and the filter, the alarm sound, the
// automatic FMS acknowledgement, the window control, the switch labels of
// ini.dat line 35, the tabs and the change of day on tmr2.
#include "app/Evaluator.h"
#include "app/FmsControl.h"
#include "app/Transmitter.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QToolTip>

using namespace rufana;

namespace {

const QString kAt9 = QStringLiteral("12.12.2026 - 09:00:00");

struct Rig : test::StationRig
{
    // Starts with the given ini.dat lines and sets the clock to 09:00:00.
    void begin(const QList<QPair<int, QByteArray>>& iniLines = {})
    {
        // The ini.dat lines are written before start, because the station reads them when it
        // starts.
        for (const auto& [number, value] : iniLines)
            setIniLine(number, value);
        station->start();
        // The clock is set after start, so start-up entries do not carry the test's time.
        clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0)));
        sound.clear();
        // Snapshots of the day log and lbRX, so newDayLog and newRows report only what the test
        // itself caused.
        dayLogAtStart = bytes("AW/AW261212.TXT");
        rowsAtStart = station->lbRX()->rowCount();
    }
    Evaluator& evaluator() { return station->evaluator(); }
    // Passes the line to the evaluator as the decoder service would deliver it.
    void feed(const QByteArray& line) { evaluator().handleServiceLine(line.toStdString()); }
    // Rows lbRX gained since the start.
    QStringList newRows() { return station->lbRX()->stringList().mid(rowsAtStart); }
    QStringList rows(int list) { return evaluator().list(list)->stringList(); }
    // What the day log of all alarms gained since the start.
    QByteArray newDayLog() { return bytes("AW/AW261212.TXT").mid(dayLogAtStart.size()); }
    char line35(int position) { return iniLines()[35].at(position - 1); }
    // The header is element 0 of the split, so element n is ini.dat line n.
    QList<QByteArray> iniLines() { return bytes("INIsound/ini.dat").split('\n'); }
    QLabel* frm6Label(const char* name) { return control<QLabel>("frm6", name); }

    QByteArray dayLogAtStart;
    int rowsAtStart = 0;
};

// Each line is followed by CRLF, the form of the log files; an empty list gives an empty array.
QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

} // namespace

class TestEvaluator : public QObject
{
    Q_OBJECT
private slots:
    void serviceLinesReachListsAndLogs_data();
    void serviceLinesReachListsAndLogs();
    void gateAndFilter_data();
    void gateAndFilter();
    void rawLineOnlyInEdRX();
    void alarmSound_data();
    void alarmSound();
    void acknowledgement_data();
    void acknowledgement();
    void windowControl();
    void switchLabelsToggleAndPersist_data();
    void switchLabelsToggleAndPersist();
    void filterSwitchLabel();
    void hiddenTabClosesUp();
    void tabsBringTheirListsAndRefill();
    void rightButtonShowsTabInfo();
    void midnight_data();
    void midnight();
    void lostLogDirectoryIsMadeAgain();
    void unwritableLogIsReportedOnce();
};

// One row per kind of line: the display lines it must produce, the list that shows them and the
// channel log that stores them.
void TestEvaluator::serviceLinesReachListsAndLogs_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("list");        // lbAnz1..6, 0 for none
    QTest::addColumn<QString>("logFile"); // the channel's own log, empty for none

    // Channel n appears in list n+3, so SK0 goes to lbAnz3; the code 12345 is shown as 12-345 and
    // padded up to the stamp.
    QTest::addRow("five-tone SK0")
        << QByteArray("300:1234567890:0:12345:0")
        << QStringList{"SK0: 12-345                 " + kAt9} << 3 << "AW/FK/AW261212.SK0";
    // With a last field of 2 the five-tone alarm gets a second display line.
    QTest::addRow("siren alarm SK1")
        << QByteArray("300:1234567890:1:60123:2")
        << QStringList{"SK1: 60-123                 " + kAt9, " Sirenenalarm Feuer"} << 4
        << "AW/FK/AW261212.SK1";
    QTest::addRow("FMS SK2") << QByteArray("310:1234567890:2:F8660031:3:1:0:1")
                             << QStringList{"SK2: F 8 66 00-31 3 L III   " + kAt9} << 5
                             << "AW/FK/AW261212.SK2";
    // Short-text FMS telegrams carry the text in hex after the last field; the decoded text forms
    // the second display line.
    QTest::addRow("FMS short text SK3")
        << QByteArray("310:1234567890:3:F8660031:A:1:0:1:48616C6C6F2057656C74")
        << QStringList{"SK3: F866 00-31    Kurztext " + kAt9, "     Hallo Welt"} << 6
        << "AW/FK/AW261212.SK3";
    // The gate moves continuation lines one column right.
    QTest::addRow("POCSAG SK0") << QByteArray("320:1234567890:0:1234567:3:48656C6C6F")
                                << QStringList{"      Pocsag (Num)",
                                               "SK0: Adr. 1234567/D         " + kAt9, "      Hello",
                                               "      ---------------------------------"}
                                << 3 << "AW/FK/AW261212.SK0";
    // A trailing CRLF left on the service line gives the same output as without it.
    QTest::addRow("line end kept by the caller")
        << QByteArray("300:1234567890:0:12345:0\r\n")
        << QStringList{"SK0: 12-345                 " + kAt9} << 3 << "AW/FK/AW261212.SK0";
    // Channels 4 and 5 have no list and no log of their own.
    QTest::addRow("five-tone SK4")
        << QByteArray("300:1234567890:4:55555:0")
        << QStringList{"SK4: 55-555                 " + kAt9} << 0 << QString();
}

void TestEvaluator::serviceLinesReachListsAndLogs()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, shown);
    QFETCH(int, list);
    QFETCH(QString, logFile);
    Rig rig;
    rig.begin();
    rig.feed(line);

    // The same lines must reach lbRX, the day log of all alarms and, where the row names one, a
    // single list and a single channel log.
    QCOMPARE(rig.newRows(), shown);
    QCOMPARE(rig.newDayLog(), crlf(shown));
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(rig.rows(n), n == list ? shown : QStringList());
    // The channel log directory must hold only the expected file, so no other channel's log was
    // written.
    const QStringList channelLogs = QDir(rig.file("AW/FK")).entryList(QDir::Files);
    if (logFile.isEmpty()) {
        QVERIFY2(channelLogs.isEmpty(), qPrintable(channelLogs.join(' ')));
    } else {
        QCOMPARE(channelLogs, QStringList{QFileInfo(logFile).fileName()});
        QCOMPARE(rig.bytes(logFile), crlf(shown));
    }
    // The newest entry is selected in the list that shows it.
    auto* lbRX = rig.control<QListView>("frm6", "lbRX");
    // QTRY_COMPARE retries while events are processed, because the selection in lbRX can follow
    // the new row later.
    QTRY_COMPARE(lbRX->currentIndex().row(), rig.station->lbRX()->rowCount() - 1);
}

void TestEvaluator::gateAndFilter_data()
{
    QTest::addColumn<QByteArray>("line35");
    QTest::addColumn<QByteArray>("line05");
    QTest::addColumn<bool>("serviceEvaluated");
    QTest::addColumn<QByteArray>("filterFile"); // empty: the file is deleted
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("shown");

    const QByteArray fiveTone = "300:1234567890:0:60123:0";
    const QByteArray fms = "310:1234567890:0:F8660031:3:1:0:1";
    // One line of patterns: the five-tone 60123 and the FMS F8660031 are expected to pass them,
    // while 12345 and D8660031 are not.
    const QByteArray patterns = "F8xxxxxxxxx  60xxx  FL XX\r\n";
    const QByteArray filterOn = "0111111001111";
    const QByteArray filterOff = "0111111001101";

    // With the filter off, even a line that does not match the patterns is shown.
    QTest::addRow("filter off") << filterOff << QByteArray("03 11025") << true << patterns
                                << QByteArray("300:1234567890:0:12345:0") << true;
    QTest::addRow("five-tone matches")
        << filterOn << QByteArray("03 11025") << true << patterns << fiveTone << true;
    QTest::addRow("five-tone does not match")
        << filterOn << QByteArray("03 11025") << true << patterns
        << QByteArray("300:1234567890:0:12345:0") << false;
    QTest::addRow("FMS matches") << filterOn << QByteArray("03 11025") << true << patterns << fms
                                 << true;
    QTest::addRow("FMS does not match") << filterOn << QByteArray("03 11025") << true << patterns
                                        << QByteArray("310:1234567890:0:D8660031:3:1:0:1") << false;
    QTest::addRow("missing file suppresses all")
        << filterOn << QByteArray("03 11025") << true << QByteArray() << fiveTone << false;
    QTest::addRow("empty file suppresses all")
        << filterOn << QByteArray("03 11025") << true << QByteArray("\r\n") << fiveTone << false;
    // This row differs from filterOff only at position 2, the FMS row at position 3 and the letter
    // row at position 5; each one removes its kind of line even with the filter off.
    QTest::addRow("five-tone switch off") << QByteArray("0011111001101") << QByteArray("03 11025")
                                          << true << patterns << fiveTone << false;
    QTest::addRow("FMS switch off") << QByteArray("0101111001101") << QByteArray("03 11025") << true
                                    << patterns << fms << false;
    QTest::addRow("FMS letter L off") << QByteArray("0111011001101") << QByteArray("03 11025")
                                      << true << patterns << fms << false;
    QTest::addRow("only the box evaluated")
        << filterOff << QByteArray("23 11025") << false << patterns << fiveTone << false;
    QTest::addRow("service and box evaluated")
        << filterOff << QByteArray("23 11025") << true << patterns << fiveTone << true;
}

void TestEvaluator::gateAndFilter()
{
    QFETCH(QByteArray, line35);
    QFETCH(QByteArray, line05);
    QFETCH(bool, serviceEvaluated);
    QFETCH(QByteArray, filterFile);
    QFETCH(QByteArray, line);
    QFETCH(bool, shown);
    Rig rig;
    // The filter file is written after a first start; makeStation then builds a new station that
    // reads it when begin() starts it.
    rig.station->start();
    QVERIFY(test::writeAll(rig.file("INIsound/filter.txt"), filterFile));
    rig.makeStation();
    rig.begin({{35, line35}, {5, line05}});
    // Evaluation of the service's lines is switched on or off as the row asks, before any line is
    // fed.
    rig.station->setEvaluationActive(serviceEvaluated);
    // Deleted while the station runs (a missing file is made again at start).
    if (filterFile.isEmpty())
        QVERIFY(QFile::remove(rig.file("INIsound/filter.txt")));
    rig.feed(line);

    // A line passes or fails in all three places together: lbRX, the day log and the SK0 channel
    // log.
    QCOMPARE(rig.newRows().size(), shown ? 1 : 0);
    QCOMPARE(rig.newDayLog().isEmpty(), !shown);
    QCOMPARE(QFileInfo::exists(rig.file("AW/FK/AW261212.SK0")), shown);
}

void TestEvaluator::rawLineOnlyInEdRX()
{
    Rig rig;
    rig.begin();
    // An FMS line cut off inside its telegram field; it must produce no display row and no log
    // entry.
    const QByteArray bad = "310:1234567890:0:F86";
    rig.feed(bad);
    // The raw line is checked only where frmaw has an edRX control.
    if (test::formsOf(*rig.station).hasControl("frmaw", "edRX")) {
        const QObject* edRX = test::formsOf(*rig.station).control("frmaw", "edRX");
        // edRX may expose its text as text or as plainText, so whichever property is valid is
        // read.
        const QVariant text =
            edRX->property("text").isValid() ? edRX->property("text") : edRX->property("plainText");
        QCOMPARE(text.toString(), QString(bad));
    }
    QVERIFY(rig.newRows().isEmpty());
    QVERIFY(rig.newDayLog().isEmpty());
}

void TestEvaluator::alarmSound_data()
{
    QTest::addColumn<QByteArray>("line35");
    QTest::addColumn<int>("pings");
    QTest::addRow("off") << QByteArray("0111111001101") << 0;
    // One ping a line: the siren alarm has two.
    QTest::addRow("on") << QByteArray("0111111101101") << 2;
}

void TestEvaluator::alarmSound()
{
    QFETCH(QByteArray, line35);
    QFETCH(int, pings);
    Rig rig;
    rig.begin({{35, line35}});
    rig.feed("300:1234567890:0:12345:2");
    const QStringList played = rig.sound.playedFiles();
    QCOMPARE(played.size(), pings);
    // Every ping must be ping.wav; absolute paths are compared, so differently spelled paths to
    // the same file still match.
    for (const QString& f : played)
        QCOMPARE(QFileInfo(f).absoluteFilePath(),
                 QFileInfo(rig.file("INIsound/ping.wav")).absoluteFilePath());
}

void TestEvaluator::acknowledgement_data()
{
    QTest::addColumn<QByteArray>("line05");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("answered");

    // The encoder's direction field holds "L" (line 03): telegrams towards
    // the vehicle (direction digit 1) are answered.
    const QByteArray toVehicle = "310:1234567890:0:F8660031:3:1:1:1";
    QTest::addRow("answered") << QByteArray("11 11025") << toVehicle << true;
    QTest::addRow("switch off") << QByteArray("10 11025") << toVehicle << false;
    QTest::addRow("display state 3") << QByteArray("13 11025") << toVehicle << false;
    QTest::addRow("not through the sound card") << QByteArray("01 11025") << toVehicle << false;
    QTest::addRow("other direction")
        << QByteArray("11 11025") << QByteArray("310:1234567890:0:F8660031:3:1:0:1") << false;
    // A status letter instead of a digit gets no answer even in the right direction.
    QTest::addRow("status not a digit")
        << QByteArray("11 11025") << QByteArray("310:1234567890:0:F8660031:A:1:1:1") << false;
}

void TestEvaluator::acknowledgement()
{
    QFETCH(QByteArray, line05);
    QFETCH(QByteArray, line);
    QFETCH(bool, answered);
    Rig rig;
    rig.begin({{5, line05}});
    // Removing ra.wav first means its existence afterwards shows that an answer was written.
    QFile::remove(rig.file("INIsound/ra.wav"));
    // Only the waits added by this telegram are checked; an answer adds one of 33.
    const int waitsBefore = rig.clock.waits().size();
    rig.feed(line);
    // The display line follows either way, before any answer.
    QCOMPARE(rig.newRows().size(), 1);
    QVERIFY(!QFileInfo::exists(rig.file("INIsound/ra.wav")));
    // The answer goes out after the receive tick.
    AutomaticAnswerSink& answers = rig.evaluator().answers();
    // Waits until the answer sink has nothing pending and its timer has stopped, so absence of an
    // answer is final rather than early.
    QTRY_VERIFY(answers.pending() == 0 && !answers.tmrAnswer().isActive());

    QCOMPARE(rig.clock.waits().mid(waitsBefore).contains(33), answered);
    QCOMPARE(QFileInfo::exists(rig.file("INIsound/ra.wav")), answered);
    QCOMPARE(rig.station->settings().acknowledgementState, line05.at(1) == '3' ? 3 : 1);
    if (!answered)
        return;
    // The answer is the FMS encoder's answer to exactly this telegram.
    const QByteArray sent = rig.bytes("INIsound/ra.wav");
    QFile::remove(rig.file("INIsound/ra.wav"));
    rig.station->fms().SendFmsAnswer(line.toStdString());
    QCOMPARE(rig.bytes("INIsound/ra.wav"), sent);
}

void TestEvaluator::windowControl()
{
    Rig rig;
    rig.begin();
    QVERIFY(rig.window("frm6")->isVisible());
    // An FMS status 0 for this address hides frm6, and status 1 shows it again.
    rig.feed("310:1234567890:0:C0071065:0:1:0:0");
    QVERIFY(!rig.window("frm6")->isVisible());
    rig.feed("310:1234567890:0:C0071065:1:1:0:0");
    QVERIFY(rig.window("frm6")->isVisible());
    // Other statuses leave it as it is.
    rig.feed("310:1234567890:0:C0071065:2:1:0:0");
    QVERIFY(rig.window("frm6")->isVisible());
}

void TestEvaluator::switchLabelsToggleAndPersist_data()
{
    QTest::addColumn<int>("position");
    // One row per switch position 1 to 8, named after the label that shows it.
    for (int position = 1; position <= 8; ++position)
        QTest::addRow("%s", Evaluator::kSwitchLabels[position]) << position;
}

void TestEvaluator::switchLabelsToggleAndPersist()
{
    QFETCH(int, position);
    Rig rig;
    rig.begin();
    const char before = rig.line35(position);
    const char* name = Evaluator::kSwitchLabels[position];
    // A switch reading '1' is spring green, and a switch reading '0' has the button face colour.
    auto colourFor = [](char c) {
        return c == '1' ? test::Forms::kSpringGreen : test::Forms::kButtonFace;
    };
    QCOMPARE(test::formsOf(*rig.station).backColor("frm6", name), colourFor(before));

    QTest::mouseClick(rig.frm6Label(name), Qt::LeftButton);
    const char after = before == '1' ? '0' : '1';
    QCOMPARE(rig.line35(position), after);
    QCOMPARE(test::formsOf(*rig.station).backColor("frm6", name), colourFor(after));
    // Positions 11 and 13 stay "1", the others as they were.
    QCOMPARE(rig.iniLines()[35].left(13).mid(10), QByteArray("101"));

    rig.makeStation();
    rig.station->start();
    QCOMPARE(test::formsOf(*rig.station).backColor("frm6", name), colourFor(after));
    QTest::mouseClick(rig.frm6Label(name), Qt::LeftButton);
    QCOMPARE(rig.line35(position), before);
}

void TestEvaluator::filterSwitchLabel()
{
    Rig rig;
    rig.begin();
    // A handle on the test forms, reused for the colour checks below.
    auto f = test::formsOf(*rig.station);
    QLabel* label = rig.frm6Label("lblFilter");
    QCOMPARE(label->text(), QString("Filter AUS"));
    // The right button opens the filter window only while the filter is on.
    QTest::mouseClick(label, Qt::RightButton);
    QVERIFY(!rig.window("frmFilter")->isVisible());
    QCOMPARE(rig.line35(12), '0');

    // A left click switches the filter on: caption, green colour and position 12 change together.
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QString("Filter EIN"));
    QCOMPARE(f.backColor("frm6", "lblFilter"), test::Forms::kSpringGreen);
    QCOMPARE(rig.line35(12), '1');
    QTest::mouseClick(label, Qt::RightButton);
    QVERIFY(rig.window("frmFilter")->isVisible());

    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QString("Filter AUS"));
    QCOMPARE(f.backColor("frm6", "lblFilter"), test::Forms::kButtonFace);
    QCOMPARE(rig.line35(12), '0');

    // The mode comes back with the next start.
    QTest::mouseClick(label, Qt::LeftButton);
    rig.makeStation();
    rig.station->start();
    QCOMPARE(rig.frm6Label("lblFilter")->text(), QString("Filter EIN"));
}

void TestEvaluator::hiddenTabClosesUp()
{
    Rig rig;
    rig.begin({{43, "-"}});
    QWidget* frm6 = rig.window("frm6");
    // The window is shown and exposed so that isVisible and the tab positions reflect real layout.
    frm6->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm6));
    QLabel* tab2 = rig.frm6Label("lblAnz2");
    QLabel* tab4 = rig.frm6Label("lblAnz4");
    QVERIFY(!rig.frm6Label("lblAnz3")->isVisible());
    for (const char* name : {"lblAnzAlle", "lblAnz1", "lblAnz2", "lblAnz4", "lblAnz5", "lblAnz6"})
        QVERIFY2(rig.frm6Label(name)->isVisible(), name);
    // The tab after the hidden one takes its place.
    QVERIFY(tab4->x() > tab2->x());
    // The gap between tab 2 and tab 4 is less than half a tab width, so no empty slot is left
    // where tab 3 would be.
    QVERIFY(tab4->x() - (tab2->x() + tab2->width()) < tab2->width() / 2);
    // The tab-name list keeps the line: the viewer's circles are not shifted.
    QCOMPARE(rig.station->settings().tabCaptions[3], std::string("-"));
}

void TestEvaluator::tabsBringTheirListsAndRefill()
{
    Rig rig;
    rig.begin();
    auto f = test::formsOf(*rig.station);
    // At start the tab for all alarms, lbRX, is in front and coloured green.
    QCOMPARE(f.backColor("frm6", "lblAnzAlle"), test::Forms::kSpringGreen);
    rig.feed("300:1234567890:0:12345:0");
    // Written by another run of the same day.
    QVERIFY(test::writeAll(rig.file("AW/FK/AW261212.FK1"), "FK1: 1\r\nFK1: 2\r\n"));

    // Choosing tab 1 brings lbAnz1 to the front, hides lbRX and fills the list from that channel's
    // log file of today.
    QTest::mouseClick(rig.frm6Label("lblAnz1"), Qt::LeftButton);
    QCOMPARE(f.backColor("frm6", "lblAnz1"), test::Forms::kSpringGreen);
    QCOMPARE(f.backColor("frm6", "lblAnzAlle"), test::Forms::kButtonFace);
    auto* lbAnz1 = rig.control<QListView>("frm6", "lbAnz1");
    QVERIFY(lbAnz1->isVisible());
    QVERIFY(!rig.control<QListView>("frm6", "lbRX")->isVisible());
    QCOMPARE(rig.rows(1), (QStringList{"FK1: 1", "FK1: 2"}));
    // The last row of the refilled list, index 1, is selected.
    QTRY_COMPARE(lbAnz1->currentIndex().row(), 1);
    // The channel 0 line fed earlier stays in lbAnz3.
    QCOMPARE(rig.rows(3), QStringList{"SK0: 12-345                 " + kAt9});

    // Releasing the first tab reads today's log of all alarms again.
    QVERIFY(test::writeAll(rig.file("AW/AW261212.TXT"), "A\r\nB\r\n"));
    QTest::mouseClick(rig.frm6Label("lblAnzAlle"), Qt::LeftButton);
    QVERIFY(!lbAnz1->isVisible());
    QVERIFY(rig.control<QListView>("frm6", "lbRX")->isVisible());
    // lbRX holds exactly the lines of the day log as it now stands, and the tab caption becomes
    // "zurück".
    QCOMPARE(rig.station->lbRX()->stringList(), (QStringList{"A", "B"}));
    QCOMPARE(f.text("frm6", "lblAnzAlle"), QString("zurück"));
}

void TestEvaluator::rightButtonShowsTabInfo()
{
    Rig rig;
    rig.begin();
    rig.feed("300:1234567890:0:12345:0");
    QWidget* frm6 = rig.window("frm6");
    frm6->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm6));
    QLabel* tab = rig.frm6Label("lblAnz3");
    // The tooltip tells the user that the right button gives information.
    QCOMPARE(tab->toolTip(), QString("Info mit Maustaste rechts"));

    QTest::mouseClick(tab, Qt::RightButton);
    QTRY_VERIFY(QToolTip::isVisible());
    // The information names the tab, its source and channel, the one line fed today and the
    // channel's log path.
    QCOMPARE(QToolTip::text(),
             QString::fromUtf8("SK0 SK0\nQuelle: MONITORD, Kanal 0 (SK0)\n"
                               "Heute protokolliert: 1 Zeilen\nProtokoll: \\aw\\FK\\AW261212.SK0"));
    // It chooses nothing: the first tab stays in front.
    QCOMPARE(test::formsOf(*rig.station).backColor("frm6", "lblAnzAlle"),
             test::Forms::kSpringGreen);
    QVERIFY(rig.control<QListView>("frm6", "lbRX")->isVisible());
    // The information must come without any prompt.
    QVERIFY(rig.prompter.shown().isEmpty());
}

void TestEvaluator::midnight_data()
{
    QTest::addColumn<QList<QTime>>("ticks"); // on 13.12. after a tick at 23:59:59
    QTest::addColumn<QString>("stamp");
    QTest::addRow("tick at 00:00:00")
        << QList<QTime>{QTime(0, 0, 0), QTime(0, 0, 0, 500)} << "00:00:00";
    // A handler blocked over midnight: the first tick comes at 00:00:03.
    QTest::addRow("second skipped") << QList<QTime>{QTime(0, 0, 3), QTime(0, 0, 4)} << "00:00:03";
}

// Midnight is handled by tmr2: the first tick of a new day deletes old logs, empties the lists and
// notes the deletions.
void TestEvaluator::midnight()
{
    QFETCH(QList<QTime>, ticks);
    QFETCH(QString, stamp);
    Rig rig;
    rig.begin();
    // Day -31 of 13.12.2026 is 12.11.2026; the day before stays.
    for (const char* name :
         {"AW/AW261112.TXT", "AW/FK/AW261112.SK0", "AW/FK/AW261112.FK2", "AW/AW261111.TXT"})
        QVERIFY(test::writeAll(rig.file(name), "x\r\n"));
    // A fed line fills lbAnz3, so the test can show later that the change of day empties it.
    rig.feed("300:1234567890:0:12345:0");
    QVERIFY(!rig.rows(3).isEmpty());

    // A tick still on the 12th must delete nothing.
    rig.clock.set(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)));
    rig.station->tmr2_Timer();
    QVERIFY(QFileInfo::exists(rig.file("AW/AW261112.TXT")));
    // The stamp of the notes is the time of the first tick of the new day; the second tick must
    // not add them again.
    for (const QTime& t : ticks) {
        rig.clock.set(QDateTime(QDate(2026, 12, 13), t));
        rig.station->tmr2_Timer();
    }

    // Both the log of all alarms and the channel logs of the old day are deleted.
    for (const char* name : {"AW/AW261112.TXT", "AW/FK/AW261112.SK0", "AW/FK/AW261112.FK2"})
        QVERIFY2(!QFileInfo::exists(rig.file(name)), name);
    // The older file survives, so only the one day is removed.
    QVERIFY(QFileInfo::exists(rig.file("AW/AW261111.TXT")));
    // All six lists are empty after the change of day.
    for (int n = 1; n <= 6; ++n)
        QVERIFY(rig.rows(n).isEmpty());
    // Once, in the order of the deletion, into the new day's log.
    const QStringList deleted = {"Datei \\aw\\AW261112.TXT gelöscht. " + stamp,
                                 "Datei \\aw\\FK\\AW261112.FK2 gelöscht. " + stamp,
                                 "Datei \\aw\\FK\\AW261112.SK0 gelöscht. " + stamp};
    // lbRX holds only the deletion notes, in the order shown, and nothing from the old day.
    QCOMPARE(rig.station->lbRX()->stringList(), deleted);
    QByteArray expected;
    for (const QString& l : deleted)
        expected += l.toLatin1() + "\r\n";
    // The new day's log contains exactly those notes, each ending in CRLF.
    QCOMPARE(rig.bytes("AW/AW261213.TXT"), expected);
}

void TestEvaluator::lostLogDirectoryIsMadeAgain()
{
    Rig rig;
    rig.begin();
    // The whole AW tree is gone before the next line arrives.
    QVERIFY(QDir(rig.file("AW")).removeRecursively());
    rig.feed("300:1234567890:0:12345:0");
    const QByteArray line = "SK0: 12-345                 12.12.2026 - 09:00:00\r\n";
    // Looks the files up through the station's own path mapping of backslash paths, not through
    // the test's file helper.
    auto bytesOf = [&rig](const char* programPath) {
        return test::readAll(
            QString::fromStdString(rig.station->paths().resolve(programPath).string()));
    };
    // Both the day log and the channel log are made again and receive the line, without any
    // prompt.
    QCOMPARE(bytesOf("\\aw\\AW261212.TXT"), line);
    QCOMPARE(bytesOf("\\aw\\FK\\AW261212.SK0"), line);
    QVERIFY(rig.prompter.shown().isEmpty());
}

void TestEvaluator::unwritableLogIsReportedOnce()
{
    Rig rig;
    rig.begin();
    // Something that is no file holds the channel log's name.
    QVERIFY(QDir(rig.dir.path()).mkpath("AW/FK/AW261212.SK0"));
    // The first failing write to the channel 0 log.
    rig.feed("300:1234567890:0:12345:0");
    // Another channel's log takes its line meanwhile: the fault goes on.
    rig.feed("300:1234567890:1:12346:0");
    rig.feed("300:1234567890:0:12347:0");
    // Shown all the same, and the log of all alarms still has them.
    QCOMPARE(rig.newRows().size(), 3);
    QCOMPARE(rig.rows(3).size(), 2);
    QCOMPARE(rig.newDayLog().count("\r\n"), 3);
    // One prompt for the whole period of failure, however many lines fail.
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(
        rig.prompter.shown()[0].text.startsWith("Die Alarmzeile konnte nicht gespeichert werden:"));

    // The log can be written again: said once, with what it misses.
    QVERIFY(QDir(rig.file("AW/FK/AW261212.SK0")).removeRecursively());
    // The next channel 0 line is stored again, and a second prompt counts the two lines lost
    // meanwhile.
    rig.feed("300:1234567890:0:12348:0");
    QCOMPARE(rig.prompter.shown().size(), 2);
    QCOMPARE(rig.prompter.shown()[1].text, QString("Die Alarmzeilen werden wieder gespeichert.\r"
                                                   "2 Zeilen fehlen in den Protokollen."));
    // Further lines raise no more prompts once storing works again.
    rig.feed("300:1234567890:0:12349:0");
    QCOMPARE(rig.prompter.shown().size(), 2);
}

int main(int argc, char** argv)
{
    // The application object must exist before qExec, which creates the windows the tests need.
    ui::RufanaApplication app(argc, argv);
    TestEvaluator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_evaluator.moc"
