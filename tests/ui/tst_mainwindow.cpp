// The main window on the real widgets offscreen: the encoder pages change
// what it shows, and the operator can click the acknowledgement switch.
#include "app/MainWindowControl.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

using namespace rufana;

namespace {

// Station rig with lookups on the main window frm1; each test builds its own, so no window state
// carries over between rows or tests.
struct Rig : test::StationRig
{
    QWidget* frm1() { return window("frm1"); }
    // Asks whether the named control would be shown together with frm1, via isVisibleTo, so the
    // answer does not depend on whether the offscreen window itself is mapped; a control that does
    // not exist counts as not shown.
    bool shows(const char* control)
    {
        const auto* w = frm1()->findChild<QWidget*>(control);
        return w && w->isVisibleTo(frm1());
    }
    QLabel* acknowledgement() { return control<QLabel>("frm1", "lblCMDLQ"); }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void workshopFrameLabelled();
    void acknowledgementSwitchClicked();
};

void TestMainWindow::pages_data()
{
    QTest::addColumn<QByteArray>("line01");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("fmsRow");
    QTest::addColumn<bool>("workshopFrame");
    QTest::addColumn<QString>("caption");
    const QString program = "Signalgeber (BOS)";
    QTest::addRow("five-tone at start")
        << QByteArray("01") << QList<int>{} << false << false << program;
    QTest::addRow("FMS at start") << QByteArray("11") << QList<int>{} << true << false << program;
    QTest::addRow("workshop at start")
        << QByteArray("21") << QList<int>{} << true << true << program;
    QTest::addRow("FMS chosen") << QByteArray("01") << QList<int>{211} << true << false
                                << "5-Ton- und FMS-Geber BOS";
    QTest::addRow("workshop chosen")
        << QByteArray("01") << QList<int>{212} << true << true << "Werkstatt-Tongeber Soundkarte";
    // Choosing the page that is already open switches it off: starting on the workshop page, 212
    // returns to the five-tone page, hiding both the FMS row and the workshop frame.
    QTest::addRow("workshop left")
        << QByteArray("21") << QList<int>{212} << false << false << "5-Tongeber BOS";
    QTest::addRow("workshop to FMS")
        << QByteArray("21") << QList<int>{211} << true << false << "5-Ton- und FMS-Geber BOS";
    QTest::addRow("FMS to workshop")
        << QByteArray("11") << QList<int>{212} << true << true << "Werkstatt-Tongeber Soundkarte";
}

void TestMainWindow::pages()
{
    QFETCH(QByteArray, line01);
    QFETCH(QList<int>, ids);
    QFETCH(bool, fmsRow);
    QFETCH(bool, workshopFrame);
    QFETCH(QString, caption);
    Rig rig;
    rig.setIniLine(1, line01);
    rig.station->start();
    for (int id : ids)
        rig.station->mainWindow().frm1_MenuEvent(id);
    QCOMPARE(rig.shows("frFMS"), fmsRow);
    QCOMPARE(rig.shows("fr6"), workshopFrame);
    // The five-tone controls are on every page.
    QVERIFY(rig.shows("fr1"));
    QVERIFY(rig.shows("lblTXEIN"));
    QCOMPARE(rig.frm1()->windowTitle(), caption);
    // The keypad stands beside the window, not over it.
    if (rig.window("frm3")->isVisible())
        QVERIFY(rig.frm1()->frameGeometry().right() < rig.window("frm3")->x());
}

void TestMainWindow::workshopFrameLabelled()
{
    Rig rig;
    rig.setIniLine(1, "11");
    rig.station->start();
    // Measured on the FMS page, which lies between the workshop and five-tone widths.
    const int fmsWidth = rig.frm1()->width();
    rig.station->mainWindow().frm1_MenuEvent(menu::kWorkshopPage);
    auto* fr6 = rig.control<QGroupBox>("frm1", "fr6");
    QVERIFY(!fr6->title().isEmpty());
    QVERIFY(fr6->findChild<QWidget*>("slipegel"));
    QVERIFY(fr6->findChild<QWidget*>("lblModTest1"));
    // Each page takes its own width: the workshop page is the widest, the
    // five-tone page the narrowest.
    QVERIFY(rig.frm1()->width() > fmsWidth);
    // The same command again leaves the workshop page for the five-tone page, not the FMS page,
    // hence narrower than the start width.
    rig.station->mainWindow().frm1_MenuEvent(menu::kWorkshopPage);
    QVERIFY(rig.frm1()->width() < fmsWidth);
}

void TestMainWindow::acknowledgementSwitchClicked()
{
    Rig rig;
    rig.setIniLine(5, "11 11025"); // keyed sound card, acknowledgement on
    rig.station->start();
    QLabel* label = rig.acknowledgement();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("FQ ist AN"));

    // Only a left click switches.
    QTest::mouseClick(label, Qt::RightButton);
    QCOMPARE(label->text(), QString("FQ ist AN"));

    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QString("FQ ist AUS"));
    // Off has its own text colour; both colours are checked so that a switch which only changed
    // the text would fail.
    QCOMPARE(label->property("foreColor").toInt(), 0xFF8000);
    QVERIFY(rig.bytes("INIsound/ini.dat").split('\n')[5].startsWith("10 11025"));

    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QString("FQ ist AN"));
    QCOMPARE(label->property("foreColor").toInt(), 0x0000FF);
    QVERIFY(rig.bytes("INIsound/ini.dat").split('\n')[5].startsWith("11 11025"));
}

int main(int argc, char** argv)
{
    // The application object is built before the test object so the windows each rig creates have
    // an application to live in.
    ui::RufanaApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
