// The sound and COM settings window: opened from the menu, its choices go
// into the station's state at once and into ini.dat and platform.ini when
// it closes.
#include "app/BoxLink.h"
#include "app/MainWindowControl.h"
#include "app/SoundSettings.h"
#include "app/StationPort.h"
#include "app/Transmitter.h"
#include "settings/PlatformIni.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace rufana;

namespace {

// The devices the fake lister reports as present on the system.
const QStringList kSystemPorts{"/dev/ttyS0", "/dev/ttyUSB0"};

struct Rig : test::StationRig
{
    // The port lister and the sound devices have to be set before start, because start reads them.
    void start()
    {
        station->soundSettings().setPortLister([] {
            QList<SerialPortEntry> ports;
            for (const QString& p : kSystemPorts)
                ports.append({p, QString()});
            return ports;
        });
        sound.setDevices({{"sink-a", "Onboard"}, {"sink-b", "USB Audio"}});
        station->start();
    }
    // Menu item 221 opens frmsound.
    void open() { station->mainWindow().frm1_MenuEvent(221); }
    void click(const char* name) { control<QAbstractButton>("frmsound", name)->click(); }
    QComboBox* ports() { return control<QComboBox>("frmsound", "cb_COM"); }
    void pick(const QString& port)
    {
        QComboBox* cb = ports();
        const int index = cb->findText(port);
        QVERIFY2(index >= 0, qPrintable(port));
        cb->setCurrentIndex(index);
        // QComboBox emits textActivated only for user choices, not for setCurrentIndex, so the
        // signal is emitted here by hand.
        emit cb->textActivated(port);
    }
    void type(const QString& device)
    {
        // selectAll lets the typed text replace the old entry, and Return commits it.
        QLineEdit* edit = ports()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, device);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void close() { control<QPushButton>("frmsound", "cmdOK")->click(); }
    QList<QByteArray> ini() { return bytes("INIsound/ini.dat").split('\n'); }
    QByteArray platform() { return bytes("INIsound/platform.ini"); }
    QString caption() { return test::formsOf(*station).caption("frm6"); }
};

} // namespace

class TestFrmsound : public QObject
{
    Q_OBJECT
private slots:
    void openAndCloseFromMenu();
    void roundTrip();
    void typedDeviceGetsFreeDigit();
    void digitForChoice_data();
    void digitForChoice();
    void optionsRefreshModeLine_data();
    void optionsRefreshModeLine();
    void screenSwitchWritesAndOpensPort();
    void evaluatorSwitch();
    void soundDeviceApplied();
};

void TestFrmsound::openAndCloseFromMenu()
{
    Rig rig;
    rig.start();
    auto f = test::formsOf(*rig.station);
    // The box poll timer is started so that opening the window can be seen to stop it.
    rig.station->boxLink().tmr4().start();
    rig.open();
    QVERIFY(rig.window("frmsound")->isVisible());
    // The window opens 60 twips to the right of frm1 and 615 twips below it.
    QCOMPARE(f.leftTwips("frmsound"), f.leftTwips("frm1") + 60);
    QCOMPARE(f.topTwips("frmsound"), f.topTwips("frm1") + 615);
    for (const char* form : {"frm1", "frm3", "frm6"})
        QVERIFY2(!rig.window(form)->isEnabled(), form);
    QVERIFY(!rig.station->tmr2().isActive());
    QVERIFY(!rig.station->boxLink().tmr4().isActive());
    // Sound only (the default mode): no port or line-rate frame.
    QVERIFY(!rig.control<QWidget>("frmsound", "frxCOM")->isVisible());
    QVERIFY(!rig.control<QWidget>("frmsound", "frxBAUD")->isVisible());
    QVERIFY(rig.control<QWidget>("frmsound", "frxSound")->isVisible());
    QCOMPARE(rig.ports()->currentText(), QString("COM0"));
    // "COM0" plus the two system ports make three entries.
    QCOMPARE(rig.ports()->count(), 3);
    // Version digit "0" of the default line 06: the port runs at 4800 baud,
    // and the window says so.
    QVERIFY(f.isChecked("frmsound", "opt4800"));

    rig.close();
    QVERIFY(!rig.window("frmsound")->isVisible());
    for (const char* form : {"frm1", "frm3", "frm6"})
        QVERIFY2(rig.window(form)->isEnabled(), form);
    QVERIFY(rig.station->tmr2().isActive());
    // No port: the box is not polled.
    QVERIFY(!rig.station->boxLink().tmr4().isActive());
    // Closing writes ini.dat; its first line says "geändert" with ä stored as the byte 0xE4.
    QVERIFY(rig.ini()[0].startsWith("ini.dat zu Rufana.EXE, ge\xe4ndert"));
    QVERIFY(rig.platform().contains("com1=/dev/ttyS0\r\n"));
}

void TestFrmsound::roundTrip()
{
    Rig rig;
    rig.start();
    rig.open();
    // Mode 3 shows the port and rate frames.
    rig.click("optTXUGA");
    QVERIFY(rig.control<QWidget>("frmsound", "frxCOM")->isVisible());
    QVERIFY(rig.control<QWidget>("frmsound", "frxBAUD")->isVisible());
    rig.pick("/dev/ttyUSB0");
    rig.click("opt19200");
    // The mode line shows the choice before anything is written.
    QCOMPARE(rig.caption(),
             QString(" Auswerter: Soundkarte u. MI-2000-x  COM2, 19200 Baud, Geber an MI-2000-x"));
    QCOMPARE(test::formsOf(*rig.station).text("frmsound", "lblCOMDevice"),
             QString("COM2 = /dev/ttyUSB0"));
    rig.serial.clearEvents();
    // Closing writes the files and opens the chosen port.
    rig.close();

    // ttyS1 (the default device of COM2) is not on this system, so the
    // adapter took digit 2; the version digit "2" stands for 19200 baud.
    QVERIFY2(rig.ini()[5].startsWith("33 11025"), rig.ini()[5].constData());
    QVERIFY2(rig.ini()[6].startsWith("22 $R1A"), rig.ini()[6].constData());
    QVERIFY(rig.platform().contains("com2=/dev/ttyUSB0\r\n"));
    QVERIFY(rig.platform().contains("com1=/dev/ttyS0\r\n"));
    QVERIFY(rig.serial.isOpen());
    QCOMPARE(rig.serial.device(), QString("/dev/ttyUSB0"));
    QCOMPARE(rig.serial.baudRate(), 19200);
    QVERIFY(rig.station->boxLink().tmr4().isActive());

    // The next start shows the same choices.
    rig.makeStation();
    rig.start();
    auto f = test::formsOf(*rig.station);
    QVERIFY(f.isChecked("frmsound", "optTXUGA"));
    QVERIFY(f.isChecked("frmsound", "opt19200"));
    QCOMPARE(rig.station->stationPort().name(), QString("COM2"));
    QCOMPARE(rig.station->soundSettings().portText(), QString("/dev/ttyUSB0"));
    QCOMPARE(rig.ports()->currentText(), QString("/dev/ttyUSB0"));
    QCOMPARE(rig.caption(),
             QString(" Auswerter: Soundkarte u. MI-2000-x  COM2, 19200 Baud, Geber an MI-2000-x"));

    // Back to 4800 baud and no port.
    rig.open();
    rig.click("opt4800");
    rig.pick("COM0");
    rig.close();
    QVERIFY2(rig.ini()[6].startsWith("01 $R1A"), rig.ini()[6].constData());
    QVERIFY(!rig.serial.isOpen());
    // The device stays known under its digit.
    QVERIFY(rig.platform().contains("com2=/dev/ttyUSB0\r\n"));
}

void TestFrmsound::typedDeviceGetsFreeDigit()
{
    Rig rig;
    rig.start();
    rig.open();
    // optSound is a keying mode, so a typed device gets a port digit.
    rig.click("optSound");
    // The typed device is not present on the system, so it takes the first digit whose device is
    // absent, here 2.
    rig.type("/dev/pts/7");
    QCOMPARE(rig.station->stationPort().name(), QString("COM2"));
    QCOMPARE(rig.caption(), QString(" Auswerter und Geber über Soundkarte. Tastung: COM2"));
    // Typing the same device again changes nothing.
    rig.type("/dev/pts/7");
    QCOMPARE(rig.station->stationPort().name(), QString("COM2"));
    // A listed device keeps its own digit.
    rig.pick("/dev/ttyS0");
    QCOMPARE(rig.station->stationPort().name(), QString("COM1"));
    // "COM3" typed is the digit itself.
    rig.type("com3");
    QCOMPARE(rig.station->stationPort().name(), QString("COM3"));
    rig.type("/dev/pts/7");
    QCOMPARE(rig.station->stationPort().name(), QString("COM2"));
    rig.close();
    QVERIFY(rig.platform().contains("com2=/dev/pts/7\r\n"));
    QVERIFY2(rig.ini()[6].startsWith("20 "), rig.ini()[6].constData());
    QCOMPARE(rig.serial.device(), QString("/dev/pts/7"));
}

void TestFrmsound::digitForChoice_data()
{
    QTest::addColumn<QString>("text");
    // Entry n of mapping is stored as comn.
    QTest::addColumn<QStringList>("mapping"); // com1..comN as stored
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<int>("digit"); // -1: none free
    const QStringList defaults{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    // The cases: COM0 and blanks mean no port, "comN" is its own digit, a mapped device keeps its
    // digit after trimming, and a new device takes the first digit whose device is absent.
    QTest::addRow("COM0") << "COM0" << defaults << kSystemPorts << 0;
    QTest::addRow("empty is no port") << "  " << defaults << kSystemPorts << 0;
    QTest::addRow("COMn any case") << "com4" << defaults << kSystemPorts << 4;
    QTest::addRow("mapped device") << "/dev/ttyS2" << defaults << kSystemPorts << 3;
    QTest::addRow("blanks around") << " /dev/ttyS0 " << defaults << kSystemPorts << 1;
    QTest::addRow("new device, first absent digit")
        << "/dev/ttyUSB0" << defaults << kSystemPorts << 2;
    // With all four default devices present, the new device gets digit 5.
    QTest::addRow("all four present: digit 5")
        << "/dev/ttyUSB1" << defaults
        << QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"} << 5;
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << QString("/dev/ttyUSB%1").arg(i);
    // When all nine digits are mapped to present devices, no digit is free.
    QTest::addRow("nine present devices") << "/dev/pts/3" << nine << nine << -1;
    // "COM10" is treated as a device name, not as a digit, so it gets the first absent digit, 2.
    QTest::addRow("COM10 is a device name") << "COM10" << defaults << kSystemPorts << 2;
}

void TestFrmsound::digitForChoice()
{
    QFETCH(QString, text);
    QFETCH(QStringList, mapping);
    QFETCH(QStringList, system);
    QFETCH(int, digit);
    PlatformIni ini = PlatformIni::defaults();
    for (int d = 1; d <= mapping.size(); ++d)
        ini.setComDevice(d, mapping[d - 1].toStdString());
    const std::optional<int> got = SoundSettings::digitForChoice(text, ini, system);
    // No digit is compared as -1.
    QCOMPARE(got.value_or(-1), digit);
}

void TestFrmsound::optionsRefreshModeLine_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    // Each option sets its operating mode number and the mode line on frm6 at once.
    QTest::addRow("optsound0") << "optsound0" << 0
                               << " Auswerter und Geber über Soundkarte. Keine Sendertastung";
    QTest::addRow("optSound") << "optSound" << 1
                              << " Auswerter und Geber über Soundkarte. Tastung: COM0";
    QTest::addRow("optTXSound") << "optTXSound" << 2
                                << " Auswerter: Soundkarte u. UGA, COM0, 4800 Baud, Geber an COM0";
    QTest::addRow("optTXUGA") << "optTXUGA" << 3
                              << " Auswerter: Soundkarte u. UGA  COM0, 4800 Baud, Geber an UGA";
}

void TestFrmsound::optionsRefreshModeLine()
{
    QFETCH(QString, option);
    QFETCH(int, mode);
    QFETCH(QString, caption);
    Rig rig;
    rig.start();
    rig.open();
    rig.click(option.toLatin1().constData());
    QCOMPARE(rig.station->settings().operatingMode, mode);
    QCOMPARE(rig.caption(), caption);
}

void TestFrmsound::screenSwitchWritesAndOpensPort()
{
    Rig rig;
    rig.start();
    rig.open();
    // Picking the port before the click lets the monitor switch open it.
    rig.pick("/dev/ttyS0");
    rig.clock.advance(2000);
    rig.click("chkMonitor"); // on by default: now off
    QVERIFY2(rig.ini()[1].startsWith("10 "), rig.ini()[1].constData());
    QVERIFY(rig.serial.isOpen());
    QCOMPARE(rig.serial.device(), QString("/dev/ttyS0"));
    QCOMPARE(rig.serial.baudRate(), 4800);
}

void TestFrmsound::evaluatorSwitch()
{
    Rig rig;
    rig.start();
    rig.open();
    // The launcher calls are counted from here, so only the two clicks below are seen.
    const int before = rig.launcher.calls().size();
    QVERIFY(test::formsOf(*rig.station).isChecked("frmsound", "chkAWEIN"));
    // Switching the evaluator off runs the monitord stop script and clears the label colour;
    // switching it on runs the start script and colours the label 0x00FF80.
    rig.click("chkAWEIN");
    QVERIFY(!rig.station->evaluationActive());
    QVERIFY(rig.launcher.calls().last().path.endsWith("monitord/_stop.bat"));
    QCOMPARE(rig.caption(), QString(" Kein Auswerter, Geber über Soundkarte. Keine Sendertastung"));
    QCOMPARE(test::formsOf(*rig.station).backColor("frmsound", "lblsoundAW"),
             int(test::Forms::kButtonFace));
    // The change is written to ini.dat at once, as the "geändert" header line shows.
    QVERIFY(rig.ini()[0].contains("ge\xe4ndert"));
    rig.click("chkAWEIN");
    QVERIFY(rig.station->evaluationActive());
    QVERIFY(rig.launcher.calls().last().path.endsWith("monitord/MONITORD-start.bat"));
    QCOMPARE(rig.launcher.calls().size(), before + 2);
    QCOMPARE(test::formsOf(*rig.station).backColor("frmsound", "lblsoundAW"), 0x00FF80);
}

void TestFrmsound::soundDeviceApplied()
{
    Rig rig;
    rig.start();
    rig.open();
    QComboBox* cb = rig.control<QComboBox>("frmsound", "cbSound");
    // The two devices plus a first entry for the system default make three.
    QCOMPARE(cb->count(), 3);
    QCOMPARE(cb->currentIndex(), 0); // the system's default
    const int usb = cb->findText("USB Audio");
    cb->setCurrentIndex(usb);
    // Activating the entry switches the sound output to that device's sink.
    emit cb->activated(usb);
    QCOMPARE(rig.sound.device(), QString("sink-b"));
    rig.close();
    // The chosen sink is stored in platform.ini on close.
    QVERIFY(rig.platform().contains("sound_device=sink-b\r\n"));

    // Stored but not connected at the next start: still chosen, marked.
    rig.makeStation();
    // At the next start only sink-a is connected, but the stored sink-b is still used and is
    // listed as missing.
    rig.sound.setDevices({{"sink-a", "Onboard"}});
    rig.station->start();
    QCOMPARE(rig.sound.device(), QString("sink-b"));
    rig.open();
    cb = rig.control<QComboBox>("frmsound", "cbSound");
    QCOMPARE(cb->currentText(), QString("sink-b (nicht vorhanden)"));
}

int main(int argc, char** argv)
{
    ui::RufanaApplication app(argc, argv);
    TestFrmsound test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmsound.moc"
