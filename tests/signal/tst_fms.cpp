/*
 * Qt Test cases for FMS telegrams. They cover the control nibble built from construction stage,
 * direction and TKI, and the checks that refuse bad fields with a message naming the field. They
 * also cover the bit layout of a telegram with its check bits, the transmit command text, and the
 * audio built from four bit templates. Text fields pass through fmsFieldsFromText and then
 * makeFmsIdentifier; stored ten-character text goes through parseFmsIdentifier instead. The audio
 * tests set SynthesisState::Amplitude before rendering the templates or a whole telegram.
 */
#include "signal/FmsCodes.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/FmsTelegram.h"
#include "signal/Synthesis.h"

#include <QTest>
#include <cmath>
#include <numbers>

using namespace rufana::signal;

namespace {

// A malformed identifier in a test table aborts the whole run through qFatal, because it is a
// broken table, not a failed test.
FmsIdentifier identifierOf(const char* text, FmsCodeList list = FmsCodeList::Status)
{
    const FmsIdentifierResult result = parseFmsIdentifier(text, list);
    if (!result.identifier)
        qFatal("bad identifier in test table: %s", result.error.c_str());
    return *result.identifier;
}

// Passing the size explicitly keeps any zero bytes in the sample data, which a C-string
// constructor would cut off. It also lets QCOMPARE show byte differences.
QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

class TestFms : public QObject
{
    Q_OBJECT
private slots:
    void controlNibble_data();
    void controlNibble();
    void telegramBits_data();
    void telegramBits();
    void refusesCharactersOutsideTheirList_data();
    void refusesCharactersOutsideTheirList();
    void storedIdentifierText_data();
    void storedIdentifierText();
    void txCommand_data();
    void txCommand();
    void templatesAreCutAtTheirPhase_data();
    void templatesAreCutAtTheirPhase();
    void modulatorStates_data();
    void modulatorStates();
    void telegramAudioLength_data();
    void telegramAudioLength();
};

void TestFms::controlNibble_data()
{
    QTest::addColumn<int>("stageNumber");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("tki");
    QTest::addColumn<int>("expected"); // -1: no nibble

    const char* tkis[] = {"I", "II", "III", "IV"};
    const int table[4][4] = {{3, 7, 11, 15}, {1, 5, 9, 13}, {2, 6, 10, 14}, {0, 4, 8, 12}};
    const struct
    {
        int stage;
        const char* direction;
    } rows[] = {{2, "F"}, {2, "L"}, {1, "F"}, {1, "L"}};
    for (int r = 0; r < 4; ++r) {
        for (int t = 0; t < 4; ++t) {
            QTest::addRow("stage %d %s %s", rows[r].stage, rows[r].direction, tkis[t])
                << rows[r].stage << rows[r].direction << tkis[t] << table[r][t];
        }
    }
    // Only the number 2 is stage 2; the stored value may be anything.
    QTest::addRow("stage 0 is stage 1") << 0 << "L"
                                        << "I" << 0;
    // Stage 3 counts as stage 1, so F with TKI II gives 4 + 0 + 2 = 6.
    QTest::addRow("stage 3 is stage 1") << 3 << "F"
                                        << "II" << 6;
    // Only upper-case "F" and "L" are accepted as the direction.
    QTest::addRow("lower-case direction") << 2 << "l"
                                          << "I" << -1;
    QTest::addRow("blank direction") << 2 << " "
                                     << "I" << -1;
    QTest::addRow("TKI V") << 2 << "L"
                           << "V" << -1;
    QTest::addRow("TKI 1") << 2 << "L"
                           << "1" << -1;
    QTest::addRow("empty TKI") << 2 << "L"
                               << "" << -1;
}

void TestFms::controlNibble()
{
    QFETCH(int, stageNumber);
    QFETCH(QString, direction);
    QFETCH(QString, tki);
    QFETCH(int, expected);
    // Members not named in the designated initializer keep their defaults. The -1 comes from
    // fmsFieldsFromText refusing the text, not from fmsControlNibble.
    const FmsFieldsResult fields = fmsFieldsFromText(
        {.direction = direction.toStdString(), .tki = tki.toStdString(), .stage = stageNumber});
    const int nibble =
        fields.fields
            ? fmsControlNibble(fields.fields->stage, fields.fields->direction, fields.fields->tki)
            : -1;
    QCOMPARE(nibble, expected);
}

void TestFms::telegramBits_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("dataBits");
    QTest::addColumn<QString>("checkBits");

    // The identifier is the eight-character address, the status symbol and the control nibble.
    // Each of the ten nibbles becomes four data bits, least significant bit first: D (1101) is
    // sent as 1011, and 8 as 0001.
    QTest::addRow("D8660031 status 3, L, I, stage 2") << "D866003131"
                                                      << "1011000101100110000000001100100011001000"
                                                      << "1010011";
    QTest::addRow("only the first bit set") << "1000000000"
                                            << "1000000000000000000000000000000000000000"
                                            << "0110010";
    // All-zero data gives all-zero check bits.
    QTest::addRow("all zero") << "0000000000" << QString(40, '0') << "0000000";
    QTest::addRow("all ones") << "FFFFFFFFFF" << QString(40, '1') << "1011100";
}

void TestFms::telegramBits()
{
    QFETCH(QString, identifier);
    QFETCH(QString, dataBits);
    QFETCH(QString, checkBits);
    const FmsIdentifier id = identifierOf(identifier.toLatin1().constData());
    QCOMPARE(QString::fromStdString(fmsDataBits(id)), dataBits);
    QCOMPARE(QString::fromStdString(fmsCheckBits(dataBits.toStdString())), checkBits);
    // A whole telegram is 12 ones, the word "00011010", the 40 data bits, the 7 check bits and a
    // final "0": 68 bits in all.
    QCOMPARE(QString::fromStdString(fmsTelegramBits(id)), "111111111111"
                                                          "00011010" +
                                                              dataBits + checkBits + "0");
}

void TestFms::refusesCharactersOutsideTheirList_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("tki");
    QTest::addColumn<QString>("field"); // named in the message

    // The last column is a substring that the error text must contain; each field check names its
    // field in German.
    QTest::addRow("lower-case BOS") << "d8660031"
                                    << "3"
                                    << "L"
                                    << "I"
                                    << "Feld BOS";
    QTest::addRow("G as country") << "DG660031"
                                  << "3"
                                  << "L"
                                  << "I"
                                  << "Feld Land";
    QTest::addRow("blank place") << "D8 60031"
                                 << "3"
                                 << "L"
                                 << "I"
                                 << "Feld Ort";
    QTest::addRow("G in vehicle") << "D866003G"
                                  << "3"
                                  << "L"
                                  << "I"
                                  << "Feld Fahrzeug";
    // In UTF-8 the ä takes two bytes, so the address is eight bytes long and the vehicle field
    // refuses it, not the length check.
    QTest::addRow("umlaut in vehicle") << "D86600\xC3\xA4"
                                       << "3"
                                       << "L"
                                       << "I"
                                       << "Feld Fahrzeug";
    QTest::addRow("address too short") << "D866003"
                                       << "3"
                                       << "L"
                                       << "I"
                                       << "8 (BOS, Land";
    QTest::addRow("address too long") << "D86600311"
                                      << "3"
                                      << "L"
                                      << "I"
                                      << "8 (BOS, Land";
    // The direction chooses the symbol list: L takes status symbols and F takes command symbols,
    // so "c" is refused with L, and "3" is refused with F.
    QTest::addRow("command symbol as status") << "D8660031"
                                              << "c"
                                              << "L"
                                              << "I"
                                              << "Feld Status";
    QTest::addRow("lower-case status") << "D8660031"
                                       << "a"
                                       << "L"
                                       << "I"
                                       << "Feld Status";
    QTest::addRow("status digit as command") << "D8660031"
                                             << "3"
                                             << "F"
                                             << "I"
                                             << "Feld Befehl";
    QTest::addRow("blank command") << "D8660031"
                                   << " "
                                   << "F"
                                   << "I"
                                   << "Feld Befehl";
    QTest::addRow("empty status") << "D8660031"
                                  << ""
                                  << "L"
                                  << "I"
                                  << "Feld Status";
    QTest::addRow("two symbols") << "D8660031"
                                 << "12"
                                 << "L"
                                 << "I"
                                 << "Feld Status";
    QTest::addRow("direction X") << "D8660031"
                                 << "3"
                                 << "X"
                                 << "I"
                                 << "Feld Richtung";
    QTest::addRow("TKI V") << "D8660031"
                           << "3"
                           << "L"
                           << "V"
                           << "Feld TKI";
}

void TestFms::refusesCharactersOutsideTheirList()
{
    QFETCH(QString, address);
    QFETCH(QString, symbol);
    QFETCH(QString, direction);
    QFETCH(QString, tki);
    QFETCH(QString, field);
    const FmsFieldsResult fields = fmsFieldsFromText({.address = address.toStdString(),
                                                      .symbol = symbol.toStdString(),
                                                      .direction = direction.toStdString(),
                                                      .tki = tki.toStdString()});
    const FmsIdentifierResult result =
        fields.fields ? makeFmsIdentifier(*fields.fields) : FmsIdentifierResult{{}, fields.error};
    QVERIFY(!result.identifier);
    QVERIFY2(QString::fromStdString(result.error).contains(field), result.error.c_str());
    // The message must be a single line.
    QVERIFY(result.error.find('\n') == std::string::npos);
}

void TestFms::storedIdentifierText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("commandList");
    QTest::addColumn<QString>("error"); // empty: accepted

    // commandList picks FmsCodeList::Command for the stored symbol; "u" passes there but not as a
    // status.
    QTest::addRow("keypad default") << "D866003131" << false << "";
    QTest::addRow("answer x") << "D8660031x3" << true << "";
    QTest::addRow("answer u") << "D8660031u1" << true << "";
    QTest::addRow("u is no status") << "D8660031u1" << false << "Feld Status";
    QTest::addRow("blank control nibble") << "D86600313 " << false << "Feld Baustufe/Richtung/TKI";
    QTest::addRow("nine characters") << "D86600313" << false << "9 Zeichen statt 10";
}

void TestFms::storedIdentifierText()
{
    QFETCH(QString, text);
    QFETCH(bool, commandList);
    QFETCH(QString, error);
    const FmsIdentifierResult result = parseFmsIdentifier(
        text.toStdString(), commandList ? FmsCodeList::Command : FmsCodeList::Status);
    if (error.isEmpty()) {
        QVERIFY2(result.identifier, result.error.c_str());
        // An accepted identifier keeps the exact text it was parsed from.
        QCOMPARE(QString::fromStdString(result.identifier->text), text);
    } else {
        QVERIFY(!result.identifier);
        QVERIFY2(QString::fromStdString(result.error).contains(error), result.error.c_str());
    }
}

void TestFms::txCommand_data()
{
    QTest::addColumn<QString>("boxAddress");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("tki");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("command");

    QTest::addRow("status 3 L I") << "$R1A"
                                  << "3"
                                  << "L"
                                  << "I" << 2 << "$R1mD866003131";
    QTest::addRow("status F L IV stage 1") << "$R1A"
                                           << "F"
                                           << "L"
                                           << "IV" << 1 << "$R1mD8660031FC";
    // Command symbols are not sent as themselves: c goes out as A. The nibble for stage 2, F and
    // TKI IV is 12 + 1 + 2 = 15, written F.
    QTest::addRow("command c F IV") << "$R1A"
                                    << "c"
                                    << "F"
                                    << "IV" << 2 << "$R1mD8660031AF";
    QTest::addRow("command x F I") << "$R1A"
                                   << "x"
                                   << "F"
                                   << "I" << 2 << "$R1mD8660031F3";
    QTest::addRow("command C F II") << "$R2B"
                                    << "C"
                                    << "F"
                                    << "II" << 2 << "$R2mD866003137";
    QTest::addRow("short box address") << "$R"
                                       << "0"
                                       << "F"
                                       << "III" << 1 << "$RmD86600310A";
}

void TestFms::txCommand()
{
    QFETCH(QString, boxAddress);
    QFETCH(QString, symbol);
    QFETCH(QString, direction);
    QFETCH(QString, tki);
    QFETCH(int, stage);
    QFETCH(QString, command);
    const FmsFieldsResult fields = fmsFieldsFromText({.address = "D8660031",
                                                      .symbol = symbol.toStdString(),
                                                      .direction = direction.toStdString(),
                                                      .tki = tki.toStdString(),
                                                      .stage = stage});
    QVERIFY2(fields.fields, fields.error.c_str());
    const FmsIdentifierResult result = makeFmsIdentifier(*fields.fields);
    QVERIFY2(result.identifier, result.error.c_str());
    QCOMPARE(QString::fromStdString(fmsTxCommand(boxAddress.toStdString(), *result.identifier)),
             command);
}

void TestFms::templatesAreCutAtTheirPhase_data()
{
    QTest::addColumn<int>("which"); // 0..3 = A..D
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("freqHz");
    // Sample index (in 1/44100 s) of the template's first full frame, and how
    // many bytes into the template that frame starts: C begins half a frame
    // in, with the second channel of sample 1.
    QTest::addColumn<int>("sampleIndex");
    QTest::addColumn<int>("byteOffset");

    // Templates are 148 bytes long except D, which has 144.
    QTest::addRow("A: 1200 Hz from phase 0") << 0 << 148 << 1200.0 << 0 << 0;
    QTest::addRow("B: 1200 Hz half a period on") << 1 << 148 << 1200.0 << 19 << 0;
    QTest::addRow("C: 1800 Hz 1.5 samples in") << 2 << 148 << 1800.0 << 2 << 2;
    QTest::addRow("D: 1800 Hz 14 samples in") << 3 << 144 << 1800.0 << 14 << 0;
}

void TestFms::templatesAreCutAtTheirPhase()
{
    QFETCH(int, which);
    QFETCH(int, length);
    QFETCH(double, freqHz);
    QFETCH(int, sampleIndex);
    QFETCH(int, byteOffset);
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    // The templates are built from state.Amplitude, which the expected values repeat below.
    const FmsBitTemplates templates = renderFmsBitTemplates(state);
    const std::string* all[] = {&templates.BitTemplateA, &templates.BitTemplateB,
                                &templates.BitTemplateC, &templates.BitTemplateD};
    const std::string& t = *all[which];
    QCOMPARE(int(t.size()), length);

    // Four consecutive frames from the named phase, both channels equal.
    for (int k = 0; k < 4; ++k) {
        // Each expected sample is recomputed as a sine at 44100 samples per second and turned into
        // two bytes by SampleBytes16, so the test follows any change to that encoding.
        const double v = kStationAmplitude *
                         std::sin(2 * std::numbers::pi * freqHz * (sampleIndex + k) / 44100.0);
        const auto expected = SampleBytes16(v);
        for (int channel = 0; channel < 2; ++channel) {
            // A frame takes four bytes, and the second channel sits two bytes after the first.
            const std::size_t at = std::size_t(byteOffset + 4 * k + 2 * channel);
            QCOMPARE(quint8(t[at]), expected[0]);
            QCOMPARE(quint8(t[at + 1]), expected[1]);
        }
    }
}

void TestFms::modulatorStates_data()
{
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("templates");

    // With the markers "A" to "D" as templates, the output names the template chosen for each bit.
    // A 0 after A or D gives C; a 1 after C or B gives B; a 0 after C or B gives D; a 1 after D,
    // or at the start, gives A.
    QTest::addRow("ones stay in state 1") << "1111"
                                          << "AAAA";
    QTest::addRow("zero from state 1") << "0"
                                       << "C";
    QTest::addRow("one after zero starts half a period on") << "01"
                                                            << "CB";
    QTest::addRow("ones stay in state 2") << "0111"
                                          << "CBBB";
    QTest::addRow("zero from state 2") << "010"
                                       << "CBD";
    QTest::addRow("two zeros") << "00"
                               << "CD";
    QTest::addRow("three zeros") << "000"
                                 << "CDC";
    QTest::addRow("one after state 4") << "001"
                                       << "CDA";
    QTest::addRow("preamble and sync word") << "11111111111100011010"
                                            << "AAAAAAAAAAAACDCBBDAC";
    // Every character other than '1' is sent as a zero bit.
    QTest::addRow("anything but 1 is 0") << "1x1"
                                         << "ACB";
    QTest::addRow("no bits") << ""
                             << "";
}

void TestFms::modulatorStates()
{
    QFETCH(QString, bits);
    QFETCH(QString, templates);
    const FmsBitTemplates marks{"A", "B", "C", "D"};
    QCOMPARE(QString::fromStdString(modulateFms(bits.toStdString(), marks)), templates);
}

void TestFms::telegramAudioLength_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("sampleBytes");

    // 68 templates of 148 bytes, less 4 for every "0" sent from state 2 or 3.
    QTest::addRow("D866003131") << "D866003131" << 9996;
    QTest::addRow("1000000000") << "1000000000" << 9968;
    // All zero: the sync word sends two D templates, then the 48 zero bits that follow alternate D
    // and C from C, adding 24 more. Those 26 D templates make 68 × 148 − 26 × 4 = 9960 bytes.
    QTest::addRow("all zero") << "0000000000" << 9960;
}

void TestFms::telegramAudioLength()
{
    QFETCH(QString, identifier);
    QFETCH(int, sampleBytes);
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    const std::string samples =
        renderFmsTelegram(state, identifierOf(identifier.toLatin1().constData()));
    QCOMPARE(int(samples.size()), sampleBytes);
    // The telegram opens with the preamble: twelve unchanged 1200 Hz cycles.
    const FmsBitTemplates templates = renderFmsBitTemplates(state);
    // Template A is 148 bytes, so the first and the twelfth preamble bits start at 0 and at 11 ×
    // 148.
    QCOMPARE(bytes(samples.substr(0, 148)), bytes(templates.BitTemplateA));
    QCOMPARE(bytes(samples.substr(11 * 148, 148)), bytes(templates.BitTemplateA));
}

QTEST_GUILESS_MAIN(TestFms)
#include "tst_fms.moc"
