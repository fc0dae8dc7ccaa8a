// The operating-mode line: caption of the evaluator window and the two
// evaluator indicators for every mode, evaluator switch and line rate.
#include "app/MainWindowControl.h"
#include "app/ModeLine.h"
#include "app/StationPort.h"
#include "app/Transmitter.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QTest>

using namespace rufana;

namespace {

// An indicator colour no row sets: it shows that a row left the indicator
// alone.
constexpr int kUntouched = 0x123456;
// The colour an indicator takes when it is lit.
constexpr int kGreen = 0x00FF80;
// An unlit indicator takes the form layer's button-face colour.
constexpr int kGrey = test::Forms::kButtonFace;

} // namespace

class TestModeLine : public QObject
{
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void evaluatorWindowShownOnlyWhenWanted();
    void indicatorsOnBothWindows();
};

// Each row feeds mode, evaluator switch and line rate in and expects caption, evaluator-window
// visibility and both indicator colours; the window is hidden only in mode 0 with the evaluator
// off.
void TestModeLine::rows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("evaluatorOn");
    QTest::addColumn<bool>("fastLine");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("frm6Hidden");
    QTest::addColumn<int>("soundAW");
    QTest::addColumn<int>("awUGA");

    // Mode 0 and 1 ignore the line rate.
    for (bool fast : {false, true}) {
        // The rate goes into the row name, so each mode 0 and 1 row appears twice with the same
        // expectations.
        const char* rate = fast ? "19200" : "4800";
        QTest::addRow("0 on %s", rate)
            << 0 << true << fast << " Auswerter und Geber über Soundkarte. Keine Sendertastung"
            << false << kGreen << kUntouched;
        QTest::addRow("0 off %s", rate)
            << 0 << false << fast << " Kein Auswerter, Geber über Soundkarte. Keine Sendertastung"
            << true << kGrey << kGrey;
        QTest::addRow("1 on %s", rate)
            << 1 << true << fast << " Auswerter und Geber über Soundkarte. Tastung: COM2" << false
            << kGreen << kUntouched;
        // Mode 1 off greys only the sound-card indicator, where mode 0 off greys both.
        QTest::addRow("1 off %s", rate)
            << 1 << false << fast << " Kein Auswerter, Geber über Soundkarte, Tastung: COM2" << true
            << kGrey << kUntouched;
    }
    // From mode 2 on the rate matters: the fast line names MI-2000-x at 19200 baud, the slow one
    // UGA at 4800.
    QTest::addRow("2 on 4800") << 2 << true << false
                               << " Auswerter: Soundkarte u. UGA, COM2, 4800 Baud, Geber an COM2"
                               << false << kGreen << kUntouched;
    QTest::addRow("2 on 19200")
        << 2 << true << true
        << " Auswerter: Soundkarte u. MI-2000-x, COM2, 19200 Baud, Geber an COM2" << false << kGreen
        << kUntouched;
    QTest::addRow("2 off 19200") << 2 << false << true
                                 << " Auswerter an MI-2000-x, COM2, 19200 Baud, Geber an Soundkarte"
                                 << false << kGrey << kUntouched;
    QTest::addRow("2 off 4800") << 2 << false << false
                                << " Auswerter an UGA, COM2, 4800 Baud, Geber an Soundkarte"
                                << false << kGrey << kUntouched;
    QTest::addRow("3 on 19200")
        << 3 << true << true
        << " Auswerter: Soundkarte u. MI-2000-x  COM2, 19200 Baud, Geber an MI-2000-x" << false
        << kGreen << kGreen;
    // Mode 3 at 4800 with the evaluator on lights only the UGA indicator and leaves the sound-card
    // one as it was.
    QTest::addRow("3 on 4800") << 3 << true << false
                               << " Auswerter: Soundkarte u. UGA  COM2, 4800 Baud, Geber an UGA"
                               << false << kUntouched << kGreen;
    // The evaluator is off: the sound-card indicator goes grey at 19200 baud
    // as it does at 4800, instead of keeping a green from before.
    QTest::addRow("3 off 19200") << 3 << false << true
                                 << " Auswerter an MI-2000-x, COM2, 19200 Baud, Geber an MI-2000-x"
                                 << false << kGrey << kGreen;
    QTest::addRow("3 off 4800") << 3 << false << false
                                << " Auswerter an UGA, COM2, 4800 Baud, Geber an UGA" << false
                                << kGrey << kGreen;
}

void TestModeLine::rows()
{
    QFETCH(int, mode);
    QFETCH(bool, evaluatorOn);
    QFETCH(bool, fastLine);
    QFETCH(QString, caption);
    QFETCH(bool, frm6Hidden);
    QFETCH(int, soundAW);
    QFETCH(int, awUGA);

    test::StationRig rig;
    rig.station->start();
    auto f = test::formsOf(*rig.station);
    // Both indicators start at kUntouched so a row can tell an indicator left alone from one that
    // was set.
    f.setBackColor("frm6", "lblsoundAW", kUntouched);
    f.setBackColor("frm6", "lblAWUGA", kUntouched);
    rig.station->settings().operatingMode = mode;
    // ugaVersionDigit "2" stands for the fast line and "3" for the slow one.
    rig.station->settings().ugaVersionDigit = fastLine ? "2" : "3";
    rig.station->stationPort().setName("COM2");
    rig.station->setEvaluationActive(evaluatorOn);
    // Applies mode, rate, port name and evaluator switch to frm6 in one call.
    rig.station->mainWindow().refreshModeLine();

    QCOMPARE(f.caption("frm6"), caption);
    // Line 35 asks for the evaluator window (position 11 is 1 by default).
    QCOMPARE(rig.window("frm6")->isVisible(), !frm6Hidden);
    QCOMPARE(f.backColor("frm6", "lblsoundAW"), soundAW);
    QCOMPARE(f.backColor("frm6", "lblAWUGA"), awUGA);
    // The pure computation agrees.
    const ModeLine line = ModeLine::compute(mode, evaluatorOn, fastLine, "COM2");
    QCOMPARE(line.caption, caption);
    QCOMPARE(line.hideEvaluatorWindow, frm6Hidden);
}

void TestModeLine::evaluatorWindowShownOnlyWhenWanted()
{
    test::StationRig rig;
    rig.setIniLine(35, "0111111001001"); // position 11: no evaluator window
    rig.station->start();
    // Hidden first, so a refresh that showed it would be noticed.
    rig.window("frm6")->hide();
    rig.station->settings().operatingMode = 3;
    rig.station->mainWindow().refreshModeLine();
    QVERIFY(!rig.window("frm6")->isVisible());
    // The caption is still updated while the window stays hidden.
    QVERIFY(test::formsOf(*rig.station).caption("frm6").startsWith(" Auswerter"));
}

void TestModeLine::indicatorsOnBothWindows()
{
    test::StationRig rig;
    rig.station->start();
    // Mode 3, fast line and evaluator on is the row where both indicators are green.
    rig.station->settings().operatingMode = 3;
    rig.station->settings().ugaVersionDigit = "2";
    rig.station->setEvaluationActive(true);
    rig.station->mainWindow().refreshModeLine();
    // Both indicators exist on frm6 and on frmsound, and both copies are set.
    for (const char* form : {"frm6", "frmsound"}) {
        QCOMPARE(test::formsOf(*rig.station).backColor(form, "lblsoundAW"), kGreen);
        QCOMPARE(test::formsOf(*rig.station).backColor(form, "lblAWUGA"), kGreen);
        // The colour also reaches the label's style sheet, written in lowercase hex.
        QVERIFY(test::formsOf(*rig.station)
                    .get(form, "lblAWUGA", "styleSheet")
                    .toString()
                    .contains("00ff80"));
    }
}

int main(int argc, char** argv)
{
    ui::RufanaApplication app(argc, argv);
    TestModeLine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_modeline.moc"
