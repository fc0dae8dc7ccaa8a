// The siren-trigger supervision window frm400 in a whole station: a station
// with FAU.DAT builds its rows as control arrays at start, the menu opens it,
// a report from the decoder service reaches a row through the filter's
// display step, the receiver labels open the alarm log of their receiver;
// without FAU.INI the station writes one and ends.
#include "app/Evaluator.h"
#include "app/LogViewer.h"
#include "app/MainWindowControl.h"
#include "app/MenuDefinition.h"
#include "app/SirenSupervision.h"
#include "support/FauLines.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace rufana;

namespace {

// The active flag is the character '1' or '0'. The test time defaults to empty, so only rows given
// one carry it.
QByteArray stationLine(char active, const char* coding, const char* match, const char* minimum,
                       const char* testTime = "")
{
    return test::fauStationLine(active, coding, match, minimum, testTime);
}

// Writes an FAU.DAT with a header line and two station rows: the first active with a test time,
// the second inactive. withIni decides whether FAU.INI is written; when it is, it holds the
// absolute path of the rig's netz directory followed by CR LF.
struct Rig : test::StationRig
{
    explicit Rig(bool withIni)
    {
        QDir(dir.path()).mkpath("INIsound");
        QDir(dir.path()).mkpath("netz");
        test::writeAll(file("INIsound/FAU.DAT"),
                       "FK Name\r\n" + stationLine('1', "F8121115", "F8121", "115", "06:00:00") +
                           "\r\n" + stationLine('0', "F8122115", "F8122", "120") + "\r\n");
        if (withIni)
            test::writeAll(file("FAU.INI"), file("netz").toUtf8() + "\r\n");
    }
    // A control array's members in row order.
    template <typename T> QList<T*> array(const char* name)
    {
        // Sorting by the dynamic "index" property puts the members in row order, whatever order
        // findChildren returns them in.
        QList<T*> members = window("frm400")->findChildren<T*>(name);
        std::sort(members.begin(), members.end(), [](T* a, T* b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        return members;
    }
    // Returns the texts of one label array in row order.
    QStringList texts(const char* name)
    {
        QStringList out;
        for (QLabel* l : array<QLabel>(name))
            out.append(l->text());
        return out;
    }
};

} // namespace

class TestSupervision : public QObject
{
    Q_OBJECT
private slots:
    void rowsBuiltAtStart();
    void reportReachesItsRow();
    void receiverLabelsOpenTheirLog();
    void withoutFauIniTheStationEnds();
    void menuGreyedWithoutStationList();
};

void TestSupervision::rowsBuiltAtStart()
{
    Rig rig(true);
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    rig.station->start();
    QVERIFY(quit.isEmpty());

    const QList<QCheckBox*> active = rig.array<QCheckBox>("chk_Aktiv");
    QCOMPARE(active.size(), 2);
    QVERIFY(active[0]->isChecked());
    QVERIFY(!active[1]->isChecked());
    QCOMPARE(active[1]->property("index").toInt(), 2);
    QCOMPARE(rig.texts("lbl_FK"), (QStringList{"FK 1", "FK 1"}));
    const QList<QPushButton*> names = rig.array<QPushButton>("cmd_Name");
    QCOMPARE(names.size(), 2);
    QCOMPARE(names[0]->text(), QString("Sirene Nord"));
    QCOMPARE(rig.texts("lbl_Code"), (QStringList{"F8121115", "F8122115"}));
    QCOMPARE(rig.texts("lbl_soll"), (QStringList{"11,5", "12,0"}));
    QCOMPARE(rig.texts("lbl_RX"), (QStringList{"UB =", "-"}));
    QCOMPARE(rig.texts("lbl_AN"), (QStringList{"???", "???"}));
    QCOMPARE(rig.control<QLabel>("frm400", "lblAlarmzeit")->text(),
             QString("Testzeit: tgl. 06:00:00"));

    QStringList labels;
    // The column headings have no fixed object names, so they are found by their text among all
    // labels of the form.
    for (QLabel* l : rig.window("frm400")->findChildren<QLabel*>())
        labels.append(l->text());
    for (const char* heading :
         {"Aktiv?", "Auslösung", "Kodierung", "Mindestwert (V)", "Istwert (V)"})
        QVERIFY2(labels.contains(QString::fromUtf8(heading)), heading);
    // These names contain a non-ASCII character, hence QString::fromUtf8.
    for (const char* name : {"lbl_ANZ_löschen", "lblRX_1", "lblRX_2", "lblAW_1", "lblAW_2"})
        QVERIFY2(rig.window("frm400")->findChild<QLabel*>(QString::fromUtf8(name)), name);
    QVERIFY(rig.station->supervision().tmrSek().isActive());

    QVERIFY(!rig.window("frm400")->isVisible());
    rig.station->mainWindow().frm1_MenuEvent(menu::kSirenSupervision);
    QVERIFY(rig.window("frm400")->isVisible());

    // Ticked, the second row waits for its first report.
    active[1]->click();
    QCOMPARE(rig.texts("lbl_RX")[1], QString("UB = "));
}

void TestSupervision::reportReachesItsRow()
{
    Rig rig(true);
    rig.station->start();
    rig.station->evaluator().handleServiceLine("310:1234567890:0:F8121115:9:1:0:1\r\n");
    QCOMPARE(rig.texts("lbl_RX")[0], QString("UB = 11,5 V"));
    QLabel* state = rig.array<QLabel>("lbl_AN")[0];
    QCOMPARE(state->text(), QString("OK"));
    QCOMPARE(state->property("foreColor").toInt(), 0x00FF00);

    rig.station->evaluator().handleServiceLine("310:1234567890:0:F8121114:9:1:0:1\r\n");
    QCOMPARE(state->text(), QString("???"));
    QCOMPARE(state->property("foreColor").toInt(), 0xFF0080);
}

// A left click on lblAW_2 opens FRM7 with the viewer restricted to Fk2. Opening the viewer through
// the evaluator's button clears that restriction again.
void TestSupervision::receiverLabelsOpenTheirLog()
{
    Rig rig(true);
    rig.station->start();
    QLabel* fk2 = rig.control<QLabel>("frm400", "lblAW_2");
    QTest::mouseClick(fk2, Qt::LeftButton);
    QVERIFY(rig.window("FRM7")->isVisible());
    LogViewer& viewer = rig.station->evaluator().viewer();
    QCOMPARE(viewer.restriction(), evaluation::ViewerRestriction::Fk2);
    // From the evaluator the viewer shows every receiver again.
    rig.station->evaluator().cmdAnsehenDrucken_Click();
    QCOMPARE(viewer.restriction(), evaluation::ViewerRestriction::None);
}

// Without FAU.INI, start writes one, creates rufana-nw/netz in the station directory, and tells
// the operator about the path among its boxes. After runEndPhase, quitRequested has fired once.
void TestSupervision::withoutFauIniTheStationEnds()
{
    Rig rig(false);
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    rig.station->start();
    rig.runEndPhase();
    QCOMPARE(quit.size(), 1);
    QVERIFY(QFileInfo::exists(rig.file("FAU.INI")));
    QVERIFY(QFileInfo(rig.file("rufana-nw/netz")).isDir());
    // The boxes are searched for the hint because other boxes may come before it.
    bool told = false;
    for (const ScriptedPrompter::Shown& s : rig.prompter.shown())
        told = told || s.text.startsWith(QString::fromUtf8("Sie müssen den Pfad in der Datei: "));
    QVERIFY(told);
}

// Built on the base rig, without this file's FAU.DAT, the menu entry for frm400 is disabled and
// supervision is not active.
void TestSupervision::menuGreyedWithoutStationList()
{
    test::StationRig rig;
    rig.station->start();
    const MenuItem* item = menu::find(rig.station->mainWindow().menu(), menu::kSirenSupervision);
    QVERIFY(item);
    QVERIFY(!item->enabled);
    QVERIFY(!rig.station->supervision().SupervisionActive());
}

// As in the other test programs, main builds a RufanaApplication before running the tests.
int main(int argc, char** argv)
{
    ui::RufanaApplication app(argc, argv);
    TestSupervision test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_supervision.moc"
