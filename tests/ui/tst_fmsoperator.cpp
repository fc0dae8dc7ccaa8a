// The FMS operator side: identifier fields, direction, keypad, picker,
// short texts and the remote "m" request. Every telegram is read back from
// the file the station wrote and compared with what the signal library
// makes of the expected identifier.
#include "app/BoxLink.h"
#include "app/FiveToneEncoder.h"
#include "app/FmsControl.h"
#include "app/ServiceControl.h"
#include "app/StationPort.h"
#include "app/Transmitter.h"
#include "platform/QtSerialLine.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/ShortText.h"
#include "signal/WavFile.h"
#include "support/Multimon.h"
#include "support/Pty.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

using namespace rufana;

namespace {

using Kind = MemorySerialLine::Event::Kind;

// The rig's station runs on a Linux kernel: its FMS files end in silence.
constexpr signal::FmsTail kStationTail = signal::FmsTail::Silence;

struct Rig : test::StationRig
{
    void begin(const QByteArray& line05 = "03 11025", const QByteArray& line06 = "00 $R1A")
    {
        setIniLine(5, line05);
        setIniLine(6, line06);
        station->start();
        // One run of the transmitter timer happens here, so its effects are cleared along with the
        // rest before the test starts.
        station->transmitter().tmrBerechne_Timer();
        sound.clear();
        serial.clearEvents();
        clock.waits();
    }
    FmsControl& fms() { return station->fms(); }
    QString text(const char* form, const char* control)
    {
        return test::formsOf(*station).text(form, control);
    }
    // The file bytes the station should have written for an identifier.
    QByteArray expectedFile(const std::string& address, const std::string& symbol,
                            const std::string& direction, const std::string& tki, int stage = 2,
                            bool commandList = false)
    {
        // The expected bytes are built through the signal library from the same text fields the
        // station uses.
        auto f = signal::fmsFieldsFromText({.address = address,
                                            .symbol = symbol,
                                            .direction = direction,
                                            .tki = tki,
                                            .stage = stage});
        // A refusal comes back as text starting with "refused: ", so a failed comparison shows the
        // library's error next to the file.
        if (!f.fields)
            return "refused: " + QByteArray::fromStdString(f.error);
        // Answer telegrams take their symbol from the command list, not from the status list.
        if (commandList)
            f.fields->codeList = signal::FmsCodeList::Command;
        const auto id = signal::makeFmsIdentifier(*f.fields);
        if (!id.identifier)
            return "refused: " + QByteArray::fromStdString(id.error);
        // The station renders at kStationAmplitude and ends its files with kStationTail; the
        // expected bytes have to match both.
        signal::SynthesisState synth;
        synth.Amplitude = signal::kStationAmplitude;
        return QByteArray::fromStdString(
            signal::FmsFileBytes(signal::renderFmsTelegram(synth, *id.identifier), kStationTail));
    }
    QByteArray raWav() const { return bytes("INIsound/ra.wav"); }
    void typeInto(const char* field, int key)
    {
        // Sends one key press to a field on frm1, so the field's input filter sees it as typed.
        QTest::keyClick(control<QLineEdit>("frm1", field), static_cast<Qt::Key>(key));
    }
};

} // namespace

class TestFmsOperator : public QObject
{
    Q_OBJECT
private slots:
    void keypadSendsEachKey_data();
    void keypadSendsEachKey();
    void keypadTelegramsDecode();
    void telegramFileEndsInSilence();
    void keyingOrderAndWaits();
    void fieldFilters();
    void steppersWrap();
    void popupEntry();
    void directionToggle();
    void pickerFillsAndSends();
    void badFieldIsRefused();
    void answerTelegramKeyedLikeTheSendKey_data();
    void answerTelegramKeyedLikeTheSendKey();
    void shortTextThroughSoundCard();
    void shortTextCommandToBoxOverPty();
    void remoteFmsRequest();
    void settingsLineFromFields();
};

// Each of the 16 keys is checked in both directions. In the L direction key n gives the hex status
// digit; in the F direction it gives the n-th entry of the command string, so key 10 gives 'A' in
// L and 'c' in F.
void TestFmsOperator::keypadSendsEachKey_data()
{
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("symbol");
    const char* status = "0123456789ABCDEF";
    const char* command = "0AECFHJLPUcdhoux";
    for (int n = 0; n < 16; ++n) {
        QTest::addRow("L key %d", n) << false << n << QString(QChar(status[n]));
        QTest::addRow("F key %d", n) << true << n << QString(QChar(command[n]));
    }
}

void TestFmsOperator::keypadSendsEachKey()
{
    QFETCH(bool, vehicle);
    QFETCH(int, key);
    QFETCH(QString, symbol);
    Rig rig;
    rig.begin();
    // One click switches the direction from L to F.
    if (vehicle)
        rig.fms().cmdRichtung_Click();
    // Pressing a key only sets ed11; the telegram is written on the release.
    rig.fms().lblZ_MouseDown(key);
    QCOMPARE(rig.text("frm1", "ed11"), symbol);
    rig.fms().lblZ_MouseUp(key);
    // The file must match the rendering for identifier D8660031, with direction L or F and TKI
    // "I".
    QCOMPARE(rig.raWav(),
             rig.expectedFile("D8660031", symbol.toStdString(), vehicle ? "F" : "L", "I"));
    QCOMPARE(rig.text("frm3", "lblST9"), symbol);
    // After sending, lblFMS is back to the button face colour.
    QCOMPARE(test::formsOf(*rig.station).backColor("frm1", "lblFMS"), test::Forms::kButtonFace);
}

void TestFmsOperator::keypadTelegramsDecode()
{
    Rig rig;
    rig.begin();
    rig.fms().lblZ_MouseDown(10);
    rig.fms().lblZ_MouseUp(10);
    // multimon decodes the written file on its own, outside the signal library.
    const auto run = test::runMultimon(rig.file("INIsound/ra.wav"), "FMSFSK");
    QVERIFY2(run.ran, qPrintable(run.error));
    // The CRC has to check without multimon swapping anything.
    QVERIFY2(run.output.contains("CRC correct") && !run.output.contains("AFTER SWAPPING"),
             qPrintable(run.output));
    // Key 10 is status A; D8660031 has to decode as place 0x66 and vehicle 0031.
    QVERIFY2(run.output.contains("FZG 0031") && run.output.contains("Ort 0x66") &&
                 run.output.contains("Status a"),
             qPrintable(run.output));
}

// The tail that keeps the sound path from cutting the telegram short is
// silence on Linux, never blanks: as 16-bit samples those are a click on air
// after every telegram. It counts in the header, so it is played.
void TestFmsOperator::telegramFileEndsInSilence()
{
    Rig rig;
    rig.begin();
    rig.fms().lblZ_MouseDown(3);
    rig.fms().lblZ_MouseUp(3);
    const QByteArray file = rig.raWav();
    // After the 44-byte WAV header come the samples and then a tail of 6000 zero bytes plus CRLF.
    QVERIFY(file.size() > 44 + 6002);
    QCOMPARE(file.right(6002), QByteArray(6000, '\0') + "\r\n");
    // The data size at header offset 40 counts every byte after the header except the final CRLF,
    // rounded down to a multiple of 4. For example, 10006 such bytes are stored as 10004.
    const qsizetype sampleBytes = file.size() - 44 - 2;
    QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 40), quint32(sampleBytes / 4 * 4));
}

void TestFmsOperator::keyingOrderAndWaits()
{
    Rig rig;
    // Mode 1 with port digit 1: keying goes over the serial line and the telegram also goes to the
    // box.
    rig.begin("13 11025", "10 $R1A");
    rig.fms().pressAndRelease();
    // Keyed, 110 ms, telegram to the box, 110 ms, playback, released, 110 ms.
    QCOMPARE(rig.serial.events().size(), 3);
    QCOMPARE(rig.serial.events()[0].kind, Kind::Dtr);
    QCOMPARE(rig.serial.events()[0].data, QByteArray("1"));
    QCOMPARE(rig.serial.events()[1].kind, Kind::Write);
    QCOMPARE(rig.serial.events()[1].data, QByteArray("$R1mD866003131\r"));
    QCOMPARE(rig.serial.events()[2].data, QByteArray("0"));
    // Only the last four waits belong to this send; the first and last of them are the 110 ms
    // waits around keying.
    const QList<int> waits = rig.clock.waits().mid(rig.clock.waits().size() - 4);
    QCOMPARE(waits.first(), 110);
    QCOMPARE(waits.last(), 110);
    // The sent telegram is also logged to RA-RX.dat.
    QVERIFY(rig.bytes("RA-RX.dat").startsWith("$1RX5"));
    QVERIFY(rig.bytes("RA-RX.dat").endsWith("D866003131\r\n"));
    // Both the box poll timer and the service timer are running after the send.
    QVERIFY(rig.station->boxLink().tmr4().isActive());
    QVERIFY(rig.station->service().tmrA1().isActive());
}

void TestFmsOperator::fieldFilters()
{
    Rig rig;
    rig.begin();
    // ed3 starts as "D", and the refused key G leaves it unchanged.
    rig.typeInto("ed3", Qt::Key_G);
    QCOMPARE(rig.text("frm1", "ed3"), QString("D"));
    // Lower case is refused here, while the upper case letter is taken.
    QTest::keyClick(rig.control<QLineEdit>("frm1", "ed3"), 'b');
    QCOMPARE(rig.text("frm1", "ed3"), QString("D"));
    QTest::keyClicks(rig.control<QLineEdit>("frm1", "ed3"), "B");
    QCOMPARE(rig.text("frm1", "ed3"), QString("B"));
    QTest::keyClicks(rig.control<QLineEdit>("frm1", "ed9"), "F");
    QCOMPARE(rig.text("frm1", "ed9"), QString("F"));
    // ed11 takes the command codes only.
    QTest::keyClicks(rig.control<QLineEdit>("frm1", "ed11"), "7");
    QCOMPARE(rig.text("frm1", "ed11"), QString("3"));
    QTest::keyClicks(rig.control<QLineEdit>("frm1", "ed11"), "c");
    QCOMPARE(rig.text("frm1", "ed11"), QString("c"));
    // Enter is never field input; the mirror follows the fields.
    rig.typeInto("ed3", Qt::Key_Return);
    QCOMPARE(rig.text("frm1", "ed3"), QString("B"));
    QCOMPARE(rig.text("frm3", "lblSt1"), QString("B"));
    QCOMPARE(rig.text("frm3", "lblSt5678"), QString("00-F1"));
}

void TestFmsOperator::steppersWrap()
{
    Rig rig;
    rig.begin();
    // The up and down steppers wrap: F steps up to 0 and 0 steps down to F.
    rig.fms().setField(FmsField::Vehicle4, "F");
    QTest::mousePress(rig.control<QWidget>("frm1", "cmd21"), Qt::LeftButton);
    QCOMPARE(rig.text("frm1", "ed10"), QString("0"));
    QTest::mousePress(rig.control<QWidget>("frm1", "cmd22"), Qt::LeftButton);
    QCOMPARE(rig.text("frm1", "ed10"), QString("F"));
    rig.fms().setField(FmsField::Status, "F");
    // stepField wraps the same way as the buttons.
    rig.fms().stepField(FmsField::Status, +1);
    QCOMPARE(rig.text("frm1", "ed11"), QString("0"));
    // In the F direction "x" is the last command code, so stepping up wraps to "0".
    rig.fms().cmdRichtung_Click();
    rig.fms().setField(FmsField::Status, "x");
    QTest::mousePress(rig.control<QWidget>("frm1", "cmd23"), Qt::LeftButton);
    QCOMPARE(rig.text("frm1", "ed11"), QString("0"));
}

void TestFmsOperator::popupEntry()
{
    Rig rig;
    rig.begin();
    // ed7_MouseUp opens the ed14 entry popup, filled with "4711".
    rig.fms().ed7_MouseUp();
    auto* ed14 = rig.control<QLineEdit>("frm1", "ed14");
    QVERIFY(ed14->isVisibleTo(rig.window("frm1")));
    QCOMPARE(ed14->text(), QString("4711"));
    // The fourth digit closes the popup and sets the vehicle digits, which show as "12-34" in frm3
    // and at positions 4 to 7 of startCode.
    QTest::keyClicks(ed14, "1234");
    QVERIFY(!ed14->isVisibleTo(rig.window("frm1")));
    QCOMPARE(rig.text("frm3", "lblSt5678"), QString("12-34"));
    QCOMPARE(rig.fms().startCode().substr(4, 4), std::string("1234"));
    rig.fms().ed7_MouseUp();
    QTest::keyClicks(ed14, "9");
    // Return closes the popup early; the missing digits are filled with zeros, so "9" becomes
    // "90-00".
    QTest::keyClick(ed14, Qt::Key_Return);
    QCOMPARE(rig.text("frm3", "lblSt5678"), QString("90-00"));
    rig.fms().ed5_MouseUp();
    // The ed5 popup sets the two digits that frm3 shows in lblSt34.
    QTest::keyClicks(rig.control<QLineEdit>("frm1", "ed15"), "77");
    QCOMPARE(rig.text("frm3", "lblSt34"), QString("77"));
}

void TestFmsOperator::directionToggle()
{
    Rig rig;
    rig.begin();
    QVERIFY(rig.control<QWidget>("frm1", "cmdKT")->isEnabled());
    // A press on ed12 switches to F: ed11 becomes the command code C, frm3 shows "c", and the
    // short text button is disabled.
    QTest::mousePress(rig.control<QWidget>("frm1", "ed12"), Qt::LeftButton);
    QCOMPARE(rig.text("frm1", "ed12"), QString("F"));
    QCOMPARE(rig.text("frm1", "ed11"), QString("C"));
    QCOMPARE(rig.text("frm3", "lblZA"), QString("c"));
    QCOMPARE(rig.text("frm3", "lblST10"), QString("F"));
    QVERIFY(!rig.control<QWidget>("frm1", "cmdKT")->isEnabled());
    // Switching back to L puts status 3 into ed11.
    rig.fms().cmdRichtung_Click();
    QCOMPARE(rig.text("frm1", "ed11"), QString("3"));
    QCOMPARE(rig.text("frm3", "lblZA"), QString("A"));
    // A press on ed13 steps the TKI from "I" to "II".
    QTest::mousePress(rig.control<QWidget>("frm1", "ed13"), Qt::LeftButton);
    QCOMPARE(rig.text("frm1", "ed13"), QString("II"));
}

void TestFmsOperator::pickerFillsAndSends()
{
    Rig rig;
    rig.begin();
    // The picker lists 16 rows for the current direction, with the caption of that direction.
    rig.fms().ed11_MouseUp();
    QVERIFY(rig.window("frm4")->isVisible());
    const QStringList rows = rig.station->fmsPicker()->stringList();
    QCOMPARE(rows.size(), 16);
    QCOMPARE(rows[0], QString(" (0) - Notruf"));
    QCOMPARE(test::formsOf(*rig.station).caption("frm4"), QString(" Richtung Leitstelle"));
    // Choosing row 10 sends status A at once.
    rig.fms().lb1_MouseUp(10);
    QCOMPARE(rig.raWav(), rig.expectedFile("D8660031", "A", "L", "I"));
    rig.fms().cmdRichtung_Click();
    rig.fms().ed11_MouseUp();
    // In the F direction row 1 is the command code A.
    QCOMPARE(rig.station->fmsPicker()->stringList()[1], QString(" (A) - Betrieblicher Sammelruf"));
    QCOMPARE(rig.text("frm4", "lblRichtung"), QString(" Richtung Fahrzeug"));
}

void TestFmsOperator::badFieldIsRefused()
{
    Rig rig;
    rig.begin("13 11025", "10 $R1A");
    // The field takes "x", but the identifier builder refuses it at send time.
    rig.fms().setField(FmsField::Place1, "x"); // the place field takes anything typed
    rig.fms().pressAndRelease();
    // One prompt naming the place ("Ort"), and no sound file is written.
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(rig.prompter.shown()[0].text.contains("Ort"));
    QVERIFY(!QFileInfo::exists(rig.file("INIsound/ra.wav")));
    // Keyed and released again; nothing went to the box.
    QCOMPARE(rig.serial.events().size(), 2);
    QCOMPARE(rig.serial.events()[1].data, QByteArray("0"));
}

void TestFmsOperator::answerTelegramKeyedLikeTheSendKey_data()
{
    QTest::addColumn<QByteArray>("line05");
    QTest::addColumn<bool>("keyed");
    QTest::addRow("sound only") << QByteArray("03 11025") << false;
    QTest::addRow("keyed sound card") << QByteArray("13 11025") << true;
    QTest::addRow("box receives") << QByteArray("23 11025") << true;
    QTest::addRow("box transmits") << QByteArray("33 11025") << true;
}

void TestFmsOperator::answerTelegramKeyedLikeTheSendKey()
{
    QFETCH(QByteArray, line05);
    QFETCH(bool, keyed);
    Rig rig;
    rig.begin(line05, "10 $R1A");
    // The identifier expected in the answer is characters 17 to 24 of the service line,
    // "87654323", sent as command code "u" in direction L.
    rig.fms().SendFmsAnswer("310:0:1:0:xxxxx:6876543231:1:1");
    QList<QByteArray> keying;
    // Only DTR events count as keying.
    for (const auto& e : rig.serial.events())
        if (e.kind == Kind::Dtr)
            keying.append(e.data);
    // An answer nobody hears would be reported as sent: on air in every
    // mode that keys, and released again.
    if (keyed)
        QCOMPARE(keying, (QList<QByteArray>{"1", "0"}));
    else
        QVERIFY(!keying.contains("1"));
    QCOMPARE(rig.raWav(),
             rig.expectedFile(std::string("310:0:1:0:xxxxx:6876543231:1:1").substr(17, 8), "u", "L",
                              "I", 2, true));
    // Once the answer has been sent, the transmitter is not busy.
    QVERIFY(!rig.station->transmitter().isBusy());
}

void TestFmsOperator::shortTextThroughSoundCard()
{
    Rig rig;
    rig.begin();
    rig.fms().cmdKT_Click();
    auto* text = rig.control<QPlainTextEdit>("frmKT", "edKText");
    auto* send = rig.control<QPushButton>("frmKT", "cmdKTsenden");
    text->setPlainText("ABC");
    // Three characters are too few to send; lblZeichen reads 96 at that point.
    QVERIFY(!send->isEnabled());
    QCOMPARE(rig.text("frmKT", "lblZeichen"), QString("96"));
    text->setPlainText("ABCD");
    // Four characters enable the send button.
    QVERIFY(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    signal::SynthesisState synth;
    synth.Amplitude = signal::kStationAmplitude;
    // The expected file is built from the library's short text coding for D8660031.
    const auto coded = signal::codeShortText("D8660031", "ABCD");
    QVERIFY(coded.coding);
    QCOMPARE(rig.raWav(), QByteArray::fromStdString(signal::FmsFileBytes(
                              signal::renderShortText(synth, *coded.coding), kStationTail)));
    // frm3 is enabled again after sending.
    QVERIFY(rig.window("frm3")->isEnabled());
}

void TestFmsOperator::shortTextCommandToBoxOverPty()
{
    // A pseudo terminal stands in for the box, and QtSerialLine drives the station's port.
    test::Pty pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.error()));
    QtSerialLine port;
    Rig rig;
    rig.line = &port;
    rig.makeStation();
    // makeStation has to run after the real line is set; mode 3 with port digit 1.
    rig.begin("33 11025", "10 $R1A");
    // COM1 is mapped to the terminal before the port is opened.
    rig.station->platformIni().setComDevice(1, pty.slavePath().toStdString());
    rig.station->stationPort().open();
    QVERIFY(port.isOpen());
    rig.fms().cmdKT_Click();
    rig.control<QPlainTextEdit>("frmKT", "edKText")->setPlainText(QString::fromUtf8(" Grüße #1 "));
    rig.fms().cmdKTsenden_MouseDown();
    rig.fms().cmdKTsenden_MouseUp();
    // In box mode the short text goes to the box as a "$R1K" command with the converted text, and
    // nothing is played.
    QCOMPARE(pty.receive(20), QByteArray("$R1KD8660031Gr}~e 1\r"));
    QVERIFY(rig.sound.playedFiles().isEmpty());
    // The send includes a wait of 1099 ms.
    QVERIFY(rig.clock.waits().contains(1099));
}

void TestFmsOperator::remoteFmsRequest()
{
    Rig rig;
    rig.begin();
    // A remote "m" request in ra-tx.dat is read on the next tick of tmr2 and sent like a key
    // press.
    test::writeAll(rig.file("ra-tx.dat"), "$R1mD866003131\r\n");
    rig.station->tmr2_Timer();
    QCOMPARE(rig.raWav(), rig.expectedFile("D8660031", "3", "L", "I"));
    // A request without a line end still counts; its identifier and fields are copied into the
    // form, setting direction F and TKI IV.
    test::writeAll(rig.file("ra-tx.dat"), "$R1m12345678AC");
    rig.station->tmr2_Timer();
    QCOMPARE(rig.text("frm1", "ed12"), QString("F"));
    QCOMPARE(rig.text("frm1", "ed13"), QString("IV"));
    QCOMPARE(rig.raWav(), rig.expectedFile("12345678", "A", "F", "IV"));
}

void TestFmsOperator::settingsLineFromFields()
{
    Rig rig;
    rig.begin();
    rig.fms().setField(FmsField::Bos, "6");
    rig.fms().cmdRichtung_Click();
    rig.station->store().write();
    QVERIFY(rig.bytes("INIsound/ini.dat").split('\n')[3].startsWith("68660031CFI "));
}

int main(int argc, char** argv)
{
    // The application object has to exist before any widget is built.
    ui::RufanaApplication app(argc, argv);
    TestFmsOperator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fmsoperator.moc"
