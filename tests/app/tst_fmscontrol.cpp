// The FMS side against fake views and a recording transmitter: the typed
// fields, the order of keying, sending and release on every path, remote
// requests and short texts. The widget-level behaviour is in
// tests/ui/tst_fmsoperator.
#include "EncoderFakes.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "settings/DataFiles.h"
#include "settings/IniFile.h"
#include "signal/FmsModulator.h"
#include "signal/RemoteRequest.h"
#include "signal/ShortText.h"
#include "signal/Synthesis.h"

#include <QTest>

using namespace rufana;
using namespace rufana::test;

// Registers FmsField so it can serve as a column type in the QTest data tables.
Q_DECLARE_METATYPE(rufana::FmsField)

namespace {

// Fixture that joins one FmsControl to its fakes. The status lists and the amplitude are filled in
// before the control is built, because the control receives them through Deps.
struct Fms
{
    Settings settings = defaultSettings(0);
    DataFiles data;
    ScriptedPrompter prompter;
    VirtualClock clock;
    signal::SynthesisState synth;
    RecordingTransmit tx;
    FakeFmsView view;
    FakeTransmitKeys keys;
    FakeKeypadView keypad;
    FakeStatusPickerView picker;
    FakeShortTextView shortText;
    FakeFrame mainWindow, toneParameterWindow, keypadWindow, pickerWindow, shortTextWindow;
    std::unique_ptr<FmsControl> fms;

    Fms()
    {
        // These parsed default lists fill the status picker; directionToggleSwitchesTheCodeList
        // reads its row 1.
        data.fmsStatusTexts = parseStatusList(defaultFmsStatusTexts());
        data.fmsInstructionTexts = parseStatusList(defaultFmsInstructionTexts());
        // The fixture's synthesis uses the same amplitude as telegram() below, so the samples sent
        // and the samples expected can match.
        synth.Amplitude = signal::kStationAmplitude;
        fms = std::make_unique<FmsControl>(
            FmsControl::Deps{settings, data, prompter, clock, synth,
                             std::make_unique<RecordingFmsTransmit>(tx)},
            FmsControl::Views{
                ViewRef<FmsView>(view), ViewRef<TransmitKeysView>(keys),
                ViewRef<KeypadView>(keypad), ViewRef<StatusPickerView>(picker),
                ViewRef<ShortTextView>(shortText), ViewRef<WindowFrame>(mainWindow),
                ViewRef<WindowFrame>(toneParameterWindow), ViewRef<WindowFrame>(keypadWindow),
                ViewRef<WindowFrame>(pickerWindow), ViewRef<WindowFrame>(shortTextWindow)});
    }
    void start(const std::string& line03 = "D86600313LI")
    {
        settings.fmsStartCode = line03;
        fms->initialise();
        tx.log.clear();
    }
    // The samples the signal library makes of an identifier text.
    std::string telegram(const char* identifier, signal::FmsCodeList list)
    {
        // If the identifier does not parse, this returns the parser's message instead of samples,
        // so a bad table row fails its comparison with that message shown.
        const auto id = signal::parseFmsIdentifier(identifier, list);
        if (!id.identifier)
            return "bad identifier in test: " + id.error;
        // A fresh synthesis state keeps the expected samples independent of anything the control
        // has changed in synth.
        signal::SynthesisState s;
        s.Amplitude = signal::kStationAmplitude;
        return signal::renderFmsTelegram(s, *id.identifier);
    }
};

} // namespace

class TestFmsControl : public QObject
{
    Q_OBJECT
private slots:
    void startCodeFillsTheTypedFields_data();
    void startCodeFillsTheTypedFields();
    void typedKeysPerField_data();
    void typedKeysPerField();
    void directionToggleSwitchesTheCodeList();
    void tkiStepsRound();
    void keypadKeySendsItsSymbol_data();
    void keypadKeySendsItsSymbol();
    void fieldTheTelegramCannotCarryIsRefused();
    void answerUsesTheCommandList_data();
    void answerUsesTheCommandList();
    void remoteRequests_data();
    void remoteRequests();
    void popupEntry();
    void keypadFollowsItsBox();
    void shortTextCounter_data();
    void shortTextCounter();
    void shortTextThroughTheSoundCard();
    void shortTextToTheBox_data();
    void shortTextToTheBox();
    void shortTextTheBoxCannotCarry();
};

void TestFmsControl::startCodeFillsTheTypedFields_data()
{
    QTest::addColumn<QString>("line03");
    QTest::addColumn<QString>("row");       // ed3..ed13 as shown
    QTest::addColumn<QString>("startCode"); // line 03 written back
    QTest::addColumn<QString>("keys");      // keypad captions

    QTest::addRow("default") << "D86600313LI"
                             << "D86600313LI"
                             << "D86600313LI"
                             << "0123456789ABCDEF";
    QTest::addRow("towards the vehicle") << "12345678cFI"
                                         << "12345678cFI"
                                         << "12345678cFI"
                                         << "0AECFHJLPUcdhoux";
    // A letter that is no direction reads as towards the control centre;
    // the TKI always starts as I.
    QTest::addRow("no direction letter") << "D86600313XV"
                                         << "D86600313LI"
                                         << "D86600313LI"
                                         << "0123456789ABCDEF";
    QTest::addRow("short line") << "D866"
                                << "D866LI"
                                << "D866LI"
                                << "0123456789ABCDEF";
}

void TestFmsControl::startCodeFillsTheTypedFields()
{
    QFETCH(QString, line03);
    QFETCH(QString, row);
    QFETCH(QString, startCode);
    QFETCH(QString, keys);
    Fms f;
    f.start(line03.toStdString());
    QCOMPARE(f.view.row(), row);
    QCOMPARE(QString::fromStdString(f.fms->startCode()), startCode);
    QCOMPARE(f.keypad.captions, keys);
    // The short text key is offered only when sending towards the control centre.
    QCOMPARE(f.view.shortTextKey, !f.fms->towardsVehicle());
}

// Rules for typed keys, row by row. BOS takes upper-case hex but not lower case. Land refuses G.
// Both place fields and the first vehicle digit take anything. The last vehicle digit refuses 'z'.
// Status takes 'c' and refuses '7'. Direction and TKI take no typed keys at all. Two characters at
// once are refused.
void TestFmsControl::typedKeysPerField_data()
{
    QTest::addColumn<FmsField>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("taken");

    QTest::addRow("BOS upper hex") << FmsField::Bos << "B" << true;
    QTest::addRow("BOS lower case") << FmsField::Bos << "b" << false;
    QTest::addRow("Land G") << FmsField::Land << "G" << false;
    QTest::addRow("place anything") << FmsField::Place1 << "x" << true;
    QTest::addRow("second place anything") << FmsField::Place2 << QString::fromUtf8("ä") << true;
    QTest::addRow("first vehicle digit anything") << FmsField::Vehicle1 << "#" << true;
    QTest::addRow("last vehicle digit hex") << FmsField::Vehicle4 << "z" << false;
    QTest::addRow("status: command codes") << FmsField::Status << "c" << true;
    QTest::addRow("status: no status digits") << FmsField::Status << "7" << false;
    QTest::addRow("direction by click only") << FmsField::Direction << "F" << false;
    QTest::addRow("TKI by click only") << FmsField::Tki << "I" << false;
    QTest::addRow("two characters") << FmsField::Bos << "AB" << false;
}

void TestFmsControl::typedKeysPerField()
{
    QFETCH(FmsField, field);
    QFETCH(QString, key);
    QFETCH(bool, taken);
    Fms f;
    f.start();
    const QString before = f.view.field(field);
    QCOMPARE(f.fms->fieldKeyPress(field, key), taken);
    QCOMPARE(f.view.field(field), taken ? key : before);
    // Each key that is taken writes the start code back, and it stays eleven characters long.
    if (taken)
        QCOMPARE(QString::fromStdString(f.settings.fmsStartCode).size(), 11);
}

// Toggling from L to F turns status 3 into C and switches the keypad to the command captions and
// the picker to the vehicle side. It hides the short text key, logs restoreAfterFms, and stores
// "D8660031CFI".
void TestFmsControl::directionToggleSwitchesTheCodeList()
{
    Fms f;
    f.start();
    f.fms->cmdRichtung_Click();
    QCOMPARE(f.view.field(FmsField::Direction), QString("F"));
    QCOMPARE(f.view.field(FmsField::Status), QString("C"));
    QCOMPARE(f.keypad.captions, QString("0AECFHJLPUcdhoux"));
    QCOMPARE(f.keypad.mirror.direction, QString("F"));
    QCOMPARE(f.picker.direction, QString(" Richtung Fahrzeug"));
    QCOMPARE(f.picker.rows.value(1), QString(" (A) - Betrieblicher Sammelruf"));
    QVERIFY(!f.view.shortTextKey);
    QCOMPARE(f.tx.log, QStringList{"restoreAfterFms"});
    QCOMPARE(f.settings.fmsStartCode, std::string("D8660031CFI"));
    // Stepping the command list wraps from x to 0.
    f.fms->setField(FmsField::Status, "x");
    f.fms->stepField(FmsField::Status, +1);
    QCOMPARE(f.view.field(FmsField::Status), QString("0"));

    // A press on ed12 sets status 3, leaves the keypad's last key empty and shows the short text
    // key again.
    f.fms->ed12_MouseDown();
    QCOMPARE(f.view.field(FmsField::Status), QString("3"));
    QCOMPARE(f.keypad.lastKey, QString());
    QVERIFY(f.view.shortTextKey);
}

// Each click on ed13 steps the TKI I, II, III, IV and back to I, and the keypad mirror follows
// each step.
void TestFmsControl::tkiStepsRound()
{
    Fms f;
    f.start();
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        f.fms->ed13_MouseDown();
        f.fms->ed13_MouseUp();
        shown << f.view.field(FmsField::Tki) + "/" + f.keypad.mirror.tki;
    }
    QCOMPARE(shown, (QStringList{"II/II", "III/III", "IV/IV", "I/I"}));
}

// The key is an index from 0 to 15 into the captions. In the command captions, index 10 is 'c' and
// index 15 is 'x'. The box line carries the index in hex instead (10 as A, 15 as F), and its last
// character is 1 towards the centre and 3 towards the vehicle.
void TestFmsControl::keypadKeySendsItsSymbol_data()
{
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("identifier"); // what the telegram carries
    QTest::addColumn<QString>("sent");

    QTest::addRow("status A") << false << 10 << "D8660031A1"
                              << "Fms $R1mD8660031A1";
    QTest::addRow("status 0") << false << 0 << "D866003101"
                              << "Fms $R1mD866003101";
    // The box gets the command's index, the telegram its symbol.
    QTest::addRow("command c") << true << 10 << "D8660031c3"
                               << "Fms $R1mD8660031A3";
    QTest::addRow("command x") << true << 15 << "D8660031x3"
                               << "Fms $R1mD8660031F3";
}

// The press lights the keypad key and the FMS key. The release sends the line, then logs
// restoreAfterFms and unlights the key. The samples must equal the telegram rendered from the
// symbol form, and the status field and the keypad mirror show the identifier's character at index
// 8.
void TestFmsControl::keypadKeySendsItsSymbol()
{
    QFETCH(bool, vehicle);
    QFETCH(int, key);
    QFETCH(QString, identifier);
    QFETCH(QString, sent);
    Fms f;
    f.start();
    if (vehicle)
        f.fms->cmdRichtung_Click();
    f.tx.log.clear();
    f.fms->lblZ_MouseDown(key);
    QVERIFY(f.keypad.pressed[std::size_t(key)]);
    QVERIFY(f.keys.fmsKey);
    f.fms->lblZ_MouseUp(key);
    QCOMPARE(f.tx.log, (QStringList{sent, "restoreAfterFms"}));
    QVERIFY(!f.keypad.pressed[std::size_t(key)]);
    QCOMPARE(f.tx.samples,
             f.telegram(identifier.toLatin1().constData(),
                        vehicle ? signal::FmsCodeList::Command : signal::FmsCodeList::Status));
    QCOMPARE(f.keypad.lastKey, identifier.mid(8, 1));
    QCOMPARE(f.view.field(FmsField::Status), identifier.mid(8, 1));
}

// 'x' can be typed into the place field, but the telegram cannot carry it, so the press logs a
// single refusal that names the field, and nothing else.
void TestFmsControl::fieldTheTelegramCannotCarryIsRefused()
{
    Fms f;
    f.start();
    f.fms->setField(FmsField::Place1, "x");
    f.fms->pressAndRelease();
    QCOMPARE(f.tx.log.size(), 1);
    QVERIFY2(f.tx.log[0].startsWith("Fms refused: Feld Ort"), qPrintable(f.tx.log[0]));
}

// The same answer line gives a different command depending on the direction. 'u' sits at index 14
// of the command captions and goes out as E; 'x' sits at index 15 and goes out as F.
void TestFmsControl::answerUsesTheCommandList_data()
{
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<QString>("command");
    QTest::addRow("towards the control centre: u") << false << "FmsAnswer $R1m87654323E1";
    QTest::addRow("towards the vehicle: x") << true << "FmsAnswer $R1m87654323F3";
}

void TestFmsControl::answerUsesTheCommandList()
{
    QFETCH(bool, vehicle);
    QFETCH(QString, command);
    Fms f;
    f.start();
    if (vehicle)
        f.fms->cmdRichtung_Click();
    f.tx.log.clear();
    f.fms->SendFmsAnswer("310:0:1:0:xxxxx:6876543231:1:1");
    QCOMPARE(f.tx.log, QStringList{command});
    // The answer leaves the keypad's mirror alone.
    QCOMPARE(f.keypad.lastKey, QString());
}

// Each remote line is parsed, fed to remoteRequest, and must leave the fields as row shows them
// and send exactly one Fms line. In the second row, the request's C shows as direction F with TKI
// IV, and the line sent differs from the request.
void TestFmsControl::remoteRequests_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("row"); // ed3..ed13 afterwards
    QTest::addColumn<QString>("sent");

    QTest::addRow("status 3 L I") << QByteArray("$R1mD866003131") << "D86600313LI"
                                  << "Fms $R1mD866003131";
    QTest::addRow("C is F IV") << QByteArray("$R1m12345678AC") << "12345678AFIV"
                               << "Fms $R1m123456781F";
    QTest::addRow("status F L III") << QByteArray("$R1m6F0A4711F9") << "6F0A4711FLIII"
                                    << "Fms $R1m6F0A4711F9";
}

void TestFmsControl::remoteRequests()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, row);
    QFETCH(QString, sent);
    Fms f;
    f.start();
    const signal::RemoteRequestResult parsed = signal::ParseRemoteRequest(line.toStdString());
    QVERIFY2(parsed.request, parsed.error.c_str());
    f.fms->remoteRequest(*parsed.request);
    QCOMPARE(f.view.row(), row);
    QCOMPARE(f.tx.log.filter("Fms "), QStringList{sent});
    // Index 9 of row is the direction, and it drives both the keypad mirror and the short text
    // key.
    QCOMPARE(f.keypad.mirror.direction, row.mid(9, 1));
    QCOMPARE(f.view.shortTextKey, row.mid(9, 1) == "L");
}

// ed7 opens the vehicle popup showing "4711". Typed digits replace that text, and the fourth digit
// closes the popup and fills the vehicle "12-34". Enter after one digit pads with zeros to
// "90-00". The place needs two digits, and Enter does not close its popup. The end result is
// "D87790003LI": place 77, vehicle 9000.
void TestFmsControl::popupEntry()
{
    Fms f;
    f.start();
    f.fms->ed7_MouseUp();
    QVERIFY(f.view.popupOpen[std::size_t(FmsPopup::Vehicle)]);
    QCOMPARE(f.view.popupText[std::size_t(FmsPopup::Vehicle)], QString("4711"));
    for (const char* key : {"1", "2", "3"})
        f.fms->popupKeyPress(FmsPopup::Vehicle, key, false);
    QCOMPARE(f.view.popupText[std::size_t(FmsPopup::Vehicle)], QString("123"));
    f.fms->popupKeyPress(FmsPopup::Vehicle, "4", false);
    QVERIFY(!f.view.popupOpen[std::size_t(FmsPopup::Vehicle)]);
    QCOMPARE(f.keypad.mirror.vehicle, QString("12-34"));
    // Enter takes the vehicle number short, the rest as zeros.
    f.fms->ed7_MouseUp();
    f.fms->popupKeyPress(FmsPopup::Vehicle, "9", false);
    f.fms->popupKeyPress(FmsPopup::Vehicle, QString(), true);
    QCOMPARE(f.keypad.mirror.vehicle, QString("90-00"));
    // The place takes exactly two; Enter does not shorten it.
    f.fms->ed5_MouseUp();
    f.fms->popupKeyPress(FmsPopup::Place, "7", false);
    f.fms->popupKeyPress(FmsPopup::Place, QString(), true);
    QVERIFY(f.view.popupOpen[std::size_t(FmsPopup::Place)]);
    f.fms->popupKeyPress(FmsPopup::Place, "7", false);
    QCOMPARE(f.keypad.mirror.place, QString("77"));
    QCOMPARE(f.settings.fmsStartCode, std::string("D87790003LI"));
}

// padFlag 1 shows the keypad at start. Unchecking chk4 hides it and stores 0. Checking it again
// after a direction toggle titles the window for the vehicle side and stores 1.
void TestFmsControl::keypadFollowsItsBox()
{
    Fms f;
    f.settings.padFlag = 1;
    f.start();
    QVERIFY(f.keypadWindow.visible);
    QVERIFY(f.view.keypadChecked);
    f.fms->chk4_Click(false);
    QVERIFY(!f.keypadWindow.visible);
    QCOMPARE(f.settings.padFlag, 0);
    f.fms->cmdRichtung_Click();
    f.fms->chk4_Click(true);
    QCOMPARE(f.keypadWindow.title, QString(" Richtung Fahrzeug"));
    QCOMPARE(f.keypad.lastKey, QString());
    QCOMPARE(f.settings.padFlag, 1);
}

// The free count is 99 minus the characters typed, not counting line breaks, and it never goes
// below 0. Sending is enabled from four characters up. For example, "AB\nC\n" counts 3, which
// leaves 96.
void TestFmsControl::shortTextCounter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("free");
    QTest::addColumn<bool>("sendable");
    QTest::addRow("three characters") << "ABC" << 96 << false;
    QTest::addRow("four") << "ABCD" << 95 << true;
    QTest::addRow("line breaks do not count") << "AB\nC\n" << 96 << false;
    QTest::addRow("only line breaks") << "\n\n\n\n\n" << 99 << false;
    QTest::addRow("beyond 99 stays at 0") << QString(120, 'x') << 0 << true;
}

void TestFmsControl::shortTextCounter()
{
    QFETCH(QString, text);
    QFETCH(int, free);
    QFETCH(bool, sendable);
    Fms f;
    f.start();
    f.shortText.typed = text;
    f.fms->edKText_KeyUp();
    QCOMPARE(f.shortText.free, free);
    QCOMPARE(f.shortText.sendEnabled, sendable);
    // cmdloeschen empties the text and resets the count to 99.
    f.fms->cmdloeschen_Click();
    QCOMPARE(f.shortText.typed, QString());
    QCOMPARE(f.shortText.free, 99);
}

// With mode 1 the short text goes through the sound card. As the expected coding shows, line
// breaks are coded as CR. The keypad window, disabled before the press, is enabled again
// afterwards.
void TestFmsControl::shortTextThroughTheSoundCard()
{
    Fms f;
    f.tx.mode = 1;
    f.start();
    f.shortText.typed = "Hallo\nWelt";
    f.keypadWindow.enabled = false;
    f.fms->cmdKTsenden_MouseDown();
    QVERIFY(f.keys.fmsKey);
    f.fms->cmdKTsenden_MouseUp();
    // The telegram's command goes to the box; the samples are the chain.
    QCOMPARE(f.tx.log, QStringList{"ShortText $R1mD866003131"});
    const auto coded = signal::codeShortText("D8660031", "Hallo\rWelt");
    QVERIFY2(coded.coding, coded.error.c_str());
    signal::SynthesisState s;
    s.Amplitude = signal::kStationAmplitude;
    QCOMPARE(f.tx.samples, signal::renderShortText(s, *coded.coding));
    QVERIFY(f.keypadWindow.enabled);
}

// Rows for whether the write to the box port succeeds or fails.
void TestFmsControl::shortTextToTheBox_data()
{
    QTest::addColumn<bool>("writes");
    QTest::addRow("the box takes it") << true;
    QTest::addRow("the port fails") << false;
}

// With mode 3 and a box port, 'é' cannot be carried. Nothing is logged, the FMS key stays off, and
// a single prompt names the character as 0xE9.
void TestFmsControl::shortTextTheBoxCannotCarry()
{
    Fms f;
    f.tx.mode = 3;
    f.tx.boxPort = true;
    f.start();
    f.shortText.typed = QString::fromUtf8("Café au lait");
    f.fms->cmdKTsenden_MouseDown();
    f.fms->cmdKTsenden_MouseUp();
    QVERIFY(f.tx.log.isEmpty());
    QVERIFY(!f.keys.fmsKey);
    QCOMPARE(f.prompter.shown().size(), 1);
    QVERIFY2(f.prompter.shown()[0].text.startsWith("Kurztext: Zeichen 0xE9"),
             qPrintable(f.prompter.shown()[0].text));
}

// With mode 3 and a box port, the converted line reaches the box whether or not the write
// succeeds. Either way the FMS key ends up off, and the keypad window is enabled again.
void TestFmsControl::shortTextToTheBox()
{
    QFETCH(bool, writes);
    Fms f;
    f.tx.mode = 3;
    f.tx.boxPort = true;
    f.tx.boxWrites = writes;
    f.start();
    f.shortText.typed = QString::fromUtf8(" Grüße\n#1 ");
    f.fms->cmdKTsenden_MouseDown();
    f.keypadWindow.enabled = false;
    f.fms->cmdKTsenden_MouseUp();
    // Converted to the 7-bit set, "#" dropped, blanks trimmed, CR as 0x0C.
    QCOMPARE(f.tx.log, QStringList{"box $R1KD8660031Gr}~e\f1\r"});
    // The box is given its second only when the line left.
    QCOMPARE(f.clock.waits().contains(1099), writes);
    QVERIFY(!f.keys.fmsKey);
    QVERIFY(f.keypadWindow.enabled);
}

// Runs without a GUI application, since every view here is a fake.
QTEST_GUILESS_MAIN(TestFmsControl)
#include "tst_fmscontrol.moc"
