// The workshop frame on the real main window offscreen: its controls under
// their names, the level keys and slider with their display, the test-sound
// keys and the hints over the frame.
#include "app/ModulationTest.h"
#include "ui/StationRig.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace rufana;

namespace {

// Each helper finds a child of the "frm1" window by object name; control returns null for an
// unknown name, and shown, text and slider dereference that result, so they may only be given
// names that exist.
struct Rig : test::StationRig
{
    QWidget* control(const char* name) { return window("frm1")->findChild<QWidget*>(name); }
    // Visibility is checked relative to "frm1", so the answer does not depend on whether the
    // offscreen window itself counts as visible.
    bool shown(const char* name) { return control(name)->isVisibleTo(window("frm1")); }
    QString text(const char* name) { return static_cast<QLabel*>(control(name))->text(); }
    QSlider* slider() { return static_cast<QSlider*>(control("slipegel")); }
    // Sends a buttonless move at local point (2,2) straight to the control, so its hover handler
    // runs without a real cursor.
    void hover(const char* name)
    {
        QWidget* w = control(name);
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    // Press and release go to the control's centre, giving one complete click.
    void click(const char* name)
    {
        QTest::mousePress(control(name), Qt::LeftButton);
        QTest::mouseRelease(control(name), Qt::LeftButton);
    }
};

} // namespace

class TestWorkshop : public QObject
{
    Q_OBJECT
private slots:
    void controlsOnTheWorkshopPage();
    void levelFromKeysAndSlider();
    void hintsOverTheFrame_data();
    void hintsOverTheFrame();
    void missingUserSoundFromItsKey();
};

void TestWorkshop::controlsOnTheWorkshopPage()
{
    Rig rig;
    rig.setIniLine(1, "21");
    rig.station->start();
    QVERIFY(rig.shown("fr6"));
    for (const char* name :
         {"slipegel", "cmdPegelP", "cmdPegelM", "lblModAnz", "lbldB", "lblModulation", "lblPEGEL",
          "lblModTest1", "lblModTest2", "lblModTest3", "lb2"})
        QVERIFY2(rig.control(name), name);
    // The hint list is present but stays hidden until something is hovered.
    QVERIFY(!rig.shown("lb2"));
    // Line 31's level, 46 by default.
    QCOMPARE(rig.slider()->value(), 46);
    QCOMPARE(rig.text("lblModAnz"), QString("+- 2,75 kHz"));
    QCOMPARE(rig.text("lbldB"), QString("-0,16 dB"));
}

void TestWorkshop::levelFromKeysAndSlider()
{
    Rig rig;
    rig.setIniLine(1, "21");
    rig.station->start();
    // A lower slider value is a higher level: the Plus key moves 46 to 45, and the display rises
    // from 2,75 to 2,80 kHz and from -0,16 to 0,00 dB.
    rig.click("cmdPegelP");
    QCOMPARE(rig.slider()->value(), 45);
    QCOMPARE(rig.text("lblModAnz"), QString("+- 2,80 kHz"));
    QCOMPARE(rig.text("lbldB"), QString("0,00 dB"));
    // The sound output takes the 16-bit volume word scaled to 0..1, i.e. volumeWord(45) divided by
    // 65535.
    QCOMPARE(rig.sound.volume(), ModulationTest::volumeWord(45) / 65535.0);
    rig.click("cmdPegelM");
    rig.click("cmdPegelM");
    // Two Minus presses from 45 land on 47, so each key press moves the slider by one step.
    QCOMPARE(rig.slider()->value(), 47);
    rig.slider()->setValue(100);
    QCOMPARE(rig.text("lblModAnz"), QString("+- 0,05 kHz"));
    // Kept in line 31 when the settings are written.
    rig.station->store().write();
    QVERIFY(rig.bytes("INIsound/ini.dat").split('\n').value(31).startsWith("1 100"));
}

void TestWorkshop::hintsOverTheFrame_data()
{
    QTest::addColumn<QByteArray>("line34");
    QTest::addColumn<QByteArray>("over");
    QTest::addColumn<QString>("first"); // empty: no hints
    QTest::addRow("test sound") << QByteArray("11") << QByteArray("lblModTest2")
                                << "Modulationstest 1:";
    QTest::addRow("level") << QByteArray("11") << QByteArray("lbldB")
                           << "Die Pegelangabe bezieht sich auf";
    QTest::addRow("modulation label")
        << QByteArray("11") << QByteArray("lblModulation") << "Die Pegelangabe bezieht sich auf";
    QTest::addRow("switched off") << QByteArray("10") << QByteArray("lblModTest1") << "";
}

void TestWorkshop::hintsOverTheFrame()
{
    QFETCH(QByteArray, line34);
    QFETCH(QByteArray, over);
    QFETCH(QString, first);
    Rig rig;
    rig.setIniLine(1, "21");
    rig.setIniLine(34, line34);
    rig.station->start();
    rig.hover(over.constData());
    auto* lb2 = static_cast<QListWidget*>(rig.control("lb2"));
    QCOMPARE(rig.shown("lb2"), !first.isEmpty());
    if (first.isEmpty())
        return;
    // Hovering fills the list with eight hint lines; only the first is compared.
    QCOMPARE(lb2->count(), 8);
    QCOMPARE(lb2->item(0)->text(), first);
    // Moving over the frame itself hides the list again.
    rig.hover("fr6");
    QVERIFY(!rig.shown("lb2"));
}

void TestWorkshop::missingUserSoundFromItsKey()
{
    Rig rig;
    rig.setIniLine(1, "21");
    rig.station->start();
    // Cleared after start so that only the message caused by the click is counted.
    rig.prompter.clear();
    rig.click("lblModTest2");
    QCOMPARE(rig.prompter.shown().size(), 1);
    QCOMPARE(rig.prompter.shown().last().text,
             QString("Die Sound-Datei 'ModTest2.WAV'\rist nicht vorhanden!\r"));
    // After the missing-file message the key must not stay in its pressed state.
    QVERIFY(!rig.control("lblModTest2")->property("pressed").toBool());
}

QTEST_MAIN(TestWorkshop)
#include "tst_workshop.moc"
