#include "settings/IniFile.h"
#include "settings/Text.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

using namespace rufana;
namespace fs = std::filesystem;

namespace {

// kCreated is the date in the default fixture's name and kChanged the one in the rewritten
// fixture; the header line carries the date, so fixed values keep the output byte-exact.
const LocalDateTime kCreated{2026, 12, 12, 8, 0, 0};
const LocalDateTime kChanged{2026, 12, 24, 18, 30, 5};

std::string fixtureBytes(const QString& name)
{
    return test::readAll(test::fixture("settings/" + name)).toStdString();
}

LineTable defaultTable()
{
    return LineTable::fromBytes(fixtureBytes("ini_default_20261212.dat"));
}

// "NN=text" replaces line NN of the table.
LineTable withLines(const QStringList& overrides)
{
    LineTable table = defaultTable();
    for (const QString& o : overrides)
        table.setLine(static_cast<std::size_t>(o.left(2).toInt()), o.mid(3).toStdString());
    return table;
}

std::string renderedLine(const std::string& file, int line)
{
    // Index 0 of the split file is the header, so the index equals the ini line number.
    return splitLines(file, LineTable::kCapacity).at(static_cast<std::size_t>(line));
}

QString valuePart(const std::string& file, int line)
{
    // Mid counts from 1: columns 1-17 hold a line's value and column 18 starts its "/NN" comment,
    // so "1800             /20 ..." yields "1800" once trailing blanks are trimmed.
    return QString::fromStdString(trimRight(Mid(renderedLine(file, line), 1, 17)));
}

} // namespace

// Lets WindowPlacement serve as a column type in extremeMeasuresClamped_data.
Q_DECLARE_METATYPE(rufana::WindowPlacement)

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void defaultFileIsByteExact();
    void defaultFileReadsAsDocumented();
    void rewriteIsByteExact();
    void heightsFollowSystemType_data();
    void heightsFollowSystemType();
    void windowPositions_data();
    void windowPositions();
    void acknowledgementAndSampleRate_data();
    void acknowledgementAndSampleRate();
    void switchedOffAcknowledgementStaysOff();
    void writerRules_data();
    void writerRules();
    void writerUpdatesProgramState();
    void toneCallComments();
    void dashHidesChannelTab();
    void rewriteReadsBackToSameSettings();
    void shortAndMissingLines();
    void lineTableIsBounded();
    void tolerantLineEnds();
    void loadCreatesDefaultOnce();
    void loadWithoutDirectoryStillGivesDefaults();
    void writeIniReplacesFileAtomically();
    void extremeMeasuresClamped_data();
    void extremeMeasuresClamped();
    void damagedLinesRepaired_data();
    void damagedLinesRepaired();
    void fileCutAnywhereStartsSound();
    void repairNotice_data();
    void repairNotice();
    void directoryInsteadOfFileIsKept();
};

void TestIniFile::defaultFileIsByteExact()
{
    // Header date included, the generated default must equal the fixture byte for byte.
    QCOMPARE(QByteArray::fromStdString(defaultIniFile(kCreated)),
             test::readAll(test::fixture("settings/ini_default_20261212.dat")));
}

void TestIniFile::defaultFileReadsAsDocumented()
{
    // Read without height correction; preselection[0] and tabNames[0] are empty, tabNames has
    // eight entries to tabCaptions' seven, and the last check ties the fixture to
    // defaultSettings(0).
    const Settings s = applyIni(defaultTable(), 0);
    QCOMPARE(s.encoderPage, std::string("1"));
    QCOMPARE(s.screenFlag, 1);
    QCOMPARE(s.line01Tail, std::string());
    QCOMPARE(s.fiveToneStartCode, std::string("60000"));
    QCOMPARE(s.edtext, std::string(11, ' '));
    QCOMPARE(s.fmsStartCode, std::string("D86600313LI"));
    QCOMPARE(s.frm1, (WindowPlacement{15, 30, 0}));
    QCOMPARE(s.operatingMode, 0);
    QCOMPARE(s.acknowledgementState, 3);
    QCOMPARE(s.sampleRateHz, 11025);
    QCOMPARE(s.comPortDigit, std::string("0"));
    QCOMPARE(s.TxPort, std::string("COM0"));
    QCOMPARE(s.configuredPort, std::string("COM0"));
    QCOMPARE(s.ugaVersionDigit, std::string("0"));
    QCOMPARE(s.ugaAddress, std::string("$R1A"));
    QCOMPARE(s.ugaAddressDigit, std::string("1"));
    QCOMPARE(s.toneSet, 1);
    QCOMPARE(s.tmr4IntervalMs, 10);
    QCOMPARE(s.tmrA1IntervalMs, 10);
    QCOMPARE(s.ownToneFreqHz, (std::array<int, 11>{2000, 1000, 1200, 1300, 1400, 1500, 1600, 1700,
                                                   1800, 1900, 2100}));
    QCOMPARE(s.ownToneDurationMs, 75);
    QCOMPARE(s.toneCall1FreqHz, 1750);
    QCOMPARE(s.toneCall1DurationMs, 1000);
    QCOMPARE(s.toneCall2FreqHz, 2135);
    QCOMPARE(s.toneCall2DurationMs, 1000);
    QCOMPARE(s.preselection,
             (std::array<std::string, 9>{"", "1", "1", "1", "1", "1", "1", "1", "1"}));
    QCOMPARE(s.toneParameterFlag, std::string("1"));
    QCOMPARE(s.outputLevel, 46);
    QCOMPARE(s.padFlag, 0);
    QCOMPARE(s.plainTextFlag, 0);
    QCOMPARE(s.constructionStage, 2);
    QCOMPARE(s.modulationHintFlag, std::string("1"));
    QCOMPARE(s.evaluatorSwitches, (std::array<int, 14>{0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1}));
    QCOMPARE(s.frm6, (WindowPlacement{15, 2880, 2850}));
    QCOMPARE(s.FRM7, (WindowPlacement{15, 5730, 3720}));
    QCOMPARE(s.tabCaptions, (std::array<std::string, 7>{"Gesamt", "FK1 UGA", "FK2 UGA", "SK0",
                                                        "SK1", "SK2", "SK3"}));
    QCOMPARE(s.tabNames,
             (std::array<std::string, 8>{"", "FK1 FK1 UGA", "FK2 FK2 UGA", "SK0 SK0", "SK1 SK1",
                                         "SK2 SK2", "SK3 SK3", "    Gesamt"}));
    QCOMPARE(s.rspPinOrder, std::string("1234"));
    QCOMPARE(s.rspPins, (std::array<int, 4>{1, 2, 3, 4}));
    QCOMPARE(s.rspInversionTexts, (std::array<std::string, 4>{"1", "1", "1", "1"}));
    QCOMPARE(s.rspInversion, (std::array<int, 4>{1, 1, 1, 1}));
    QCOMPARE(s.keyLine, std::string("RTS"));
    QCOMPARE(s.systemType, 0);
    QVERIFY(s == defaultSettings(0));
}

void TestIniFile::rewriteIsByteExact()
{
    const LineTable table = withLines({"50=2                /50 System: 1=XT, 2=w7, 3=w10"});
    const int correction = windowCorrectionsFor(2).heightCorrection;
    Settings s = applyIni(table, correction);
    QCOMPARE(s.frm6.height, 2730);
    QCOMPARE(QByteArray::fromStdString(renderIni(s, table, kChanged, correction)),
             test::readAll(test::fixture("settings/ini_rewritten_type2_20261224.dat")));
}

// Type 1 gives −90/390, type 2 −120/390, type 3 0/530, while 0 and unknown types get none; shown
// heights are 2850 and 3720 plus the height correction, e.g. 2850 − 90 = 2760.
void TestIniFile::heightsFollowSystemType_data()
{
    QTest::addColumn<int>("systemType");
    QTest::addColumn<int>("heightCorrection");
    QTest::addColumn<int>("widthCorrection");
    QTest::addColumn<int>("frm6Shown");
    QTest::addColumn<int>("frm7Shown");
    QTest::addRow("none chosen") << 0 << 0 << 0 << 2850 << 3720;
    QTest::addRow("XP") << 1 << -90 << 390 << 2760 << 3630;
    QTest::addRow("Windows 7") << 2 << -120 << 390 << 2730 << 3600;
    QTest::addRow("Windows 10") << 3 << 0 << 530 << 2850 << 3720;
    QTest::addRow("unknown type") << 7 << 0 << 0 << 2850 << 3720;
}

void TestIniFile::heightsFollowSystemType()
{
    QFETCH(int, systemType);
    QFETCH(int, heightCorrection);
    QFETCH(int, widthCorrection);
    QFETCH(int, frm6Shown);
    QFETCH(int, frm7Shown);
    const WindowCorrections corrections = windowCorrectionsFor(systemType);
    QCOMPARE(corrections, (WindowCorrections{heightCorrection, widthCorrection}));
    const LineTable table = defaultTable();
    Settings s = applyIni(table, corrections.heightCorrection);
    QCOMPARE(s.frm6.height, frm6Shown);
    QCOMPARE(s.FRM7.height, frm7Shown);
    const std::string file = renderIni(s, table, kChanged, corrections.heightCorrection);
    QCOMPARE(valuePart(file, 37), QString("  2850"));
    QCOMPARE(valuePart(file, 39), QString("  3720"));
}

void TestIniFile::windowPositions_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addRow("plain") << 4 << "100/200" << 100 << 200;
    QTest::addRow("blanks around") << 4 << "   15 /   30" << 15 << 30;
    QTest::addRow("default layout") << 4 << "15     /30       /04 Startposition" << 15 << 30;
    QTest::addRow("written layout") << 4 << "    15/    30    /04 Startposition" << 15 << 30;
    QTest::addRow("negative, left monitor") << 4 << " -1200/   -45" << -1200 << -45;
    QTest::addRow("top cut after 6 characters") << 4 << "1/12345678" << 1 << 123456;
    QTest::addRow("8 characters for frm6") << 36 << "1/00012345678" << 1 << 12345;
    QTest::addRow("8 characters for FRM7") << 38 << "15     /5730     /38" << 15 << 5730;
    QTest::addRow("no slash") << 4 << "15" << 15 << 0;
    QTest::addRow("empty") << 36 << "" << 0 << 0;
}

void TestIniFile::windowPositions()
{
    QFETCH(int, line);
    QFETCH(QString, value);
    QFETCH(int, left);
    QFETCH(int, top);
    const Settings s =
        applyIni(withLines({QString("%1=%2").arg(line, 2, 10, QChar('0')).arg(value)}), 0);
    const WindowPlacement& p = line == 4 ? s.frm1 : line == 36 ? s.frm6 : s.FRM7;
    QCOMPARE(p.left, left);
    QCOMPARE(p.top, top);
}

void TestIniFile::acknowledgementAndSampleRate_data()
{
    QTest::addColumn<QString>("line05");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<QString>("written");
    QTest::addRow("blank column 2") << "0  8000" << 0 << 3 << false << 8000 << "03  8000";
    QTest::addRow("default") << "03 11025" << 0 << 3 << false << 11025 << "03 11025";
    QTest::addRow("display on") << "11 11025" << 1 << 1 << true << 11025 << "11 11025";
    QTest::addRow("display off") << "20 22050" << 2 << 1 << false << 22050 << "20 22050";
    QTest::addRow("other digit is off") << "32 44100" << 3 << 1 << false << 44100 << "32 44100";
    QTest::addRow("zero rate") << "03 00000" << 0 << 3 << false << 22050 << "03 22050";
    QTest::addRow("short line") << "1" << 1 << 1 << false << 22050 << "10 22050";
    QTest::addRow("empty line") << "" << 0 << 1 << false << 22050 << "00 22050";
}

void TestIniFile::acknowledgementAndSampleRate()
{
    QFETCH(QString, line05);
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(bool, on);
    QFETCH(int, sampleRate);
    QFETCH(QString, written);
    const LineTable table = withLines({"05=" + line05});
    Settings s = applyIni(table, 0);
    QCOMPARE(s.operatingMode, mode);
    QCOMPARE(s.acknowledgementState, state);
    QCOMPARE(s.acknowledgementOn(), on);
    QCOMPARE(s.sampleRateHz, sampleRate);
    // The written line must read back to the same state and on-flag even where the digit changes:
    // a blank column 2 is written as 3, a missing one as 0.
    const std::string file = renderIni(s, table, kChanged, 0);
    QCOMPARE(valuePart(file, 5), written);
    const Settings again = applyIni(LineTable::fromBytes(file), 0);
    QCOMPARE(again.acknowledgementState, state);
    QCOMPARE(again.acknowledgementOn(), on);
}

void TestIniFile::switchedOffAcknowledgementStaysOff()
{
    const LineTable table = withLines({"05=11 11025"});
    Settings s = applyIni(table, 0);
    QVERIFY(s.acknowledgementOn());
    s.acknowledgementDigit = "0"; // lblCMDLQ_Click switches the display off
    // The digit, not acknowledgementState, decides what is written: the state rereads as 1, but
    // digit "0" leaves the display off.
    const Settings reread = applyIni(LineTable::fromBytes(renderIni(s, table, kChanged, 0)), 0);
    QCOMPARE(reread.acknowledgementState, 1);
    QVERIFY(!reread.acknowledgementOn());
}

void TestIniFile::writerRules_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("written");
    QTest::addRow("line 01 value carried over") << QStringList{"01=12XY  /01"} << 1 << "12XY";
    QTest::addRow("line 01 comment in column 3") << QStringList{"01=10/01 Schirm"} << 1 << "10";
    QTest::addRow("line 01 empty keeps columns") << QStringList{"01="} << 1 << " 0";
    QTest::addRow("page 0 clears pad flag") << QStringList{"01=01", "32=1"} << 32 << "0";
    QTest::addRow("page 0 clears plain-text flag") << QStringList{"01=01", "33=1"} << 33 << "0";
    QTest::addRow("page 1 keeps pad flag") << QStringList{"01=11", "32=1"} << 32 << "1";
    QTest::addRow("page 2 keeps plain-text flag") << QStringList{"01=21", "33=1"} << 33 << "1";
    QTest::addRow("edtext") << QStringList{"02=60000 Wache"} << 2 << "60000 Wache";
    QTest::addRow("line 04 fixed widths") << QStringList{"04=100/200"} << 4 << "   100/   200";
    QTest::addRow("box address cut to 4") << QStringList{"06=32 $R12AB"} << 6 << "32 $R12";
    QTest::addRow("intervals right-aligned")
        << QStringList{"07=6  50    100"} << 7 << "6   50   100";
    QTest::addRow("tone parameter column forced") << QStringList{"31=0  12"} << 31 << "1  12";
    QTest::addRow("repetition 2 written as 1") << QStringList{"30=2"} << 30 << "1";
    QTest::addRow("stage 1, hint 0") << QStringList{"34=10"} << 34 << "10";
    QTest::addRow("stage from any other digit") << QStringList{"34=31"} << 34 << "11";
    QTest::addRow("switches 11 and 13 forced on")
        << QStringList{"35=0000000000000"} << 35 << "0000000000101";
    QTest::addRow("filter switch 2 kept")
        << QStringList{"35=1111111111021"} << 35 << "1111111111121";
    QTest::addRow("hidden tab trimmed") << QStringList{"43=  -"} << 43 << "-";
    QTest::addRow("tab name cut to 17")
        << QStringList{"40=Alle Kanaele ges.x"} << 40 << "Alle Kanaele ges.";
    QTest::addRow("pin order from table") << QStringList{"47=4321x"} << 47 << "4321";
    QTest::addRow("inversion texts") << QStringList{"48=1010"} << 48 << "1010";
    QTest::addRow("empty key line") << QStringList{"49="} << 49 << "RTS";
    QTest::addRow("DTR key line") << QStringList{"49=DTR"} << 49 << "DTR";
    QTest::addRow("system type") << QStringList{"50=3"} << 50 << "3";
}

void TestIniFile::writerRules()
{
    QFETCH(QStringList, lines);
    QFETCH(int, check);
    QFETCH(QString, written);
    const LineTable table = withLines(lines);
    Settings s = applyIni(table, 0);
    const std::string file = renderIni(s, table, kChanged, 0);
    QCOMPARE(valuePart(file, check), written);
    // Columns 18-20 must hold "/NN" with the line's own number, even when the patched line had no
    // comment or had it in column 3.
    QCOMPARE(Mid(renderedLine(file, check), 18, 3),
             QString("/%1").arg(check, 2, 10, QChar('0')).toStdString());
}

// renderIni changes the Settings it is given: it pads edtext to 11 characters and, when the
// table's encoder page is '0', clears padFlag and plainTextFlag. The page comes from the table
// through setEncoderPage, not from Settings.
void TestIniFile::writerUpdatesProgramState()
{
    LineTable table = defaultTable();
    Settings s = applyIni(table, 0);
    s.edtext = "Wache";
    s.fiveToneStartCode = "600"; // a code field left empty
    s.padFlag = 1;
    s.plainTextFlag = -1;
    table.setEncoderPage('2');
    std::string file = renderIni(s, table, kChanged, 0);
    QCOMPARE(s.edtext, std::string("Wache      "));
    QCOMPARE(valuePart(file, 1), QString("21"));
    QCOMPARE(valuePart(file, 2), QString("600   Wache"));
    QCOMPARE(valuePart(file, 32), QString("1"));
    // A plainTextFlag of −1 is written as "1".
    QCOMPARE(valuePart(file, 33), QString("1"));
    QCOMPARE(applyIni(LineTable::fromBytes(file), 0).edtext, std::string("Wache      "));

    table.setEncoderPage('0');
    file = renderIni(s, table, kChanged, 0);
    QCOMPARE(s.padFlag, 0);
    QCOMPARE(s.plainTextFlag, 0);
    QCOMPARE(valuePart(file, 1), QString("01"));
}

void TestIniFile::toneCallComments()
{
    const LineTable table = defaultTable();
    Settings s = applyIni(table, 0);
    s.toneCall1FreqHz = 1800;
    s.toneCall1DurationMs = 1500;
    s.toneCall2FreqHz = 2135;
    s.toneCall2DurationMs = 12000;
    const std::string file = renderIni(s, table, kChanged, 0);
    QCOMPARE(renderedLine(file, 20), std::string("1800             /20 Tonruf I = 1800 Hz"));
    QCOMPARE(renderedLine(file, 21), std::string("1500             /21 Tondauer Ruf I (1500mS)"));
    QCOMPARE(renderedLine(file, 22), std::string("2135             /22 Tonruf II = 2135 Hz"));
    QCOMPARE(renderedLine(file, 23), std::string("12000            /23 Tondauer Ruf 2 (12000mS)"));
}

void TestIniFile::dashHidesChannelTab()
{
    const Settings s = applyIni(withLines({"40=-", "43=  -     "}), 0);
    QCOMPARE(s.tabCaptions[3], std::string("-"));
    QVERIFY(!s.tabVisible(3));
    QVERIFY(s.tabVisible(0));
    QVERIFY(s.tabVisible(1));
    QVERIFY(s.tabVisible(6));
    QVERIFY(!s.tabVisible(7));
}

void TestIniFile::rewriteReadsBackToSameSettings()
{
    // Round trip with the XP correction (−90), first of the unchanged defaults, then of a Settings
    // with nearly every field changed but kept consistent with itself: port COM3 with digit 3, box
    // $R2B with digit 2, state 1 with digit 1.
    const int correction = windowCorrectionsFor(1).heightCorrection;
    const LineTable table = defaultTable();

    Settings defaults = applyIni(table, correction);
    const std::string first = renderIni(defaults, table, kChanged, correction);
    QVERIFY(applyIni(LineTable::fromBytes(first), correction) == defaults);

    Settings s = applyIni(table, correction);
    s.screenFlag = 0;
    s.fiveToneStartCode = "21345";
    s.edtext = "Pf\xF6rtner";
    s.fmsStartCode = "D86647133LI";
    s.frm1 = {-1200, 45, 0};
    s.operatingMode = 2;
    s.acknowledgementState = 1;
    s.acknowledgementDigit = "1";
    s.sampleRateHz = 44100;
    s.comPortDigit = "3";
    s.configuredPort = s.TxPort = "COM3";
    s.ugaVersionDigit = "2";
    s.ugaAddress = "$R2B";
    s.ugaAddressDigit = "2";
    s.toneSet = 6;
    s.tmr4IntervalMs = 250;
    s.tmrA1IntervalMs = 5;
    s.ownToneFreqHz = {1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2400, 2600};
    s.ownToneDurationMs = 100;
    s.toneCall1FreqHz = 1800;
    s.toneCall1DurationMs = 2500;
    s.toneCall2FreqHz = 2200;
    s.toneCall2DurationMs = 500;
    s.preselection = {"", "1", "0", "1", "0", "1", "3", "0", "1"};
    s.outputLevel = 3;
    s.padFlag = 1;
    s.plainTextFlag = 1;
    s.constructionStage = 1;
    s.evaluatorSwitches = {0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1};
    // The writer forces switches 11 and 13 on, so they must be 1 here for the reread to compare
    // equal.
    s.evaluatorSwitches[11] = 1;
    s.evaluatorSwitches[13] = 1;
    s.frm6 = {300, 9000, 4000};
    s.FRM7 = {0, 0, 1000};
    s.rspInversionTexts = {"0", "1", "0", "1"};
    s.rspInversion = {0, 1, 0, 1};
    s.keyLine = "DTR";
    s.systemType = 1;
    // renderIni pads s.edtext in place, so the comparisons below see the padded text on both
    // sides.
    const std::string changed = renderIni(s, table, kChanged, correction);
    const Settings reread = applyIni(LineTable::fromBytes(changed), correction);
    QCOMPARE(reread.edtext, s.edtext);
    QCOMPARE(reread.frm6, s.frm6);
    QVERIFY(reread == s);
}

void TestIniFile::shortAndMissingLines()
{
    const LineTable table =
        LineTable::fromBytes("ini.dat zu Rufana.EXE, erzeugt 12.12.2026 08:00:00\r\n11\r\n");
    Settings s = applyIni(table, -120);
    QCOMPARE(s.screenFlag, 1);
    QCOMPARE(s.fiveToneStartCode, std::string());
    QCOMPARE(s.sampleRateHz, 22050);
    QCOMPARE(s.toneCall1FreqHz, 0);
    QCOMPARE(s.frm6.height, -120);
    QCOMPARE(s.preselection[7], std::string("1"));
    QCOMPARE(s.preselection[8], std::string("1"));
    QCOMPARE(s.keyLine, std::string());
    QCOMPARE(s.TxPort, std::string("COM"));
    // Writing fills in all 51 lines: the empty key line becomes RTS, and the height −120 minus the
    // correction −120 is written as 0.
    const std::string file = renderIni(s, table, kChanged, -120);
    QCOMPARE(splitLines(file, 100).size(), std::size_t{51});
    QCOMPARE(valuePart(file, 49), QString("RTS"));
    QCOMPARE(valuePart(file, 37), QString("     0"));
    const Settings reread = applyIni(LineTable::fromBytes(file), -120);
    QCOMPARE(reread.keyLine, std::string("RTS"));
    QCOMPARE(reread.sampleRateHz, 22050);
}

void TestIniFile::lineTableIsBounded()
{
    std::string bytes = fixtureBytes("ini_default_20261212.dat");
    for (int extra = 51; extra < 70; ++extra)
        bytes += "extra " + std::to_string(extra) + "\r\n";
    const LineTable table = LineTable::fromBytes(bytes);
    QCOMPARE(table.size(), LineTable::kCapacity);
    QCOMPARE(table.line(60), std::string("extra 60"));
    QCOMPARE(table.line(61), std::string());
    QVERIFY(applyIni(table, 0) == defaultSettings(0));

    // setLine past the end of an empty table does not grow it.
    LineTable grown;
    grown.setLine(100, "ignored");
    QCOMPARE(grown.size(), std::size_t{0});
}

void TestIniFile::tolerantLineEnds()
{
    // With every CR removed, the final LF dropped and a UTF-8 byte order mark put in front, the
    // file must still read as the default settings.
    std::string bytes = fixtureBytes("ini_default_20261212.dat");
    std::string lfOnly;
    for (const char c : bytes) {
        if (c != '\r')
            lfOnly.push_back(c);
    }
    lfOnly.pop_back(); // no final line end
    const Settings s = applyIni(LineTable::fromBytes("\xEF\xBB\xBF" + lfOnly), 0);
    QVERIFY(s == defaultSettings(0));
}

void TestIniFile::loadCreatesDefaultOnce()
{
    // With a lower-case inisound directory, the first load writes the default fixture and reports
    // created; after writeIni a later load with another date reads the existing file instead of
    // creating it anew, so system type 2 survives.
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    fs::create_directory(root / "inisound");
    const StationPaths paths(root);

    const IniLoad first = loadIni(paths, kCreated);
    QVERIFY2(first.error.empty(), first.error.c_str());
    QVERIFY(first.created);
    QCOMPARE(test::readAll(QString::fromStdString((root / "inisound/ini.dat").string())),
             test::readAll(test::fixture("settings/ini_default_20261212.dat")));
    QVERIFY(applyIni(first.table, 0) == defaultSettings(0));

    Settings s = applyIni(first.table, 0);
    s.systemType = 2;
    QVERIFY(writeIni(paths, s, first.table, kChanged, 0).ok);
    const IniLoad second = loadIni(paths, LocalDateTime{2027, 1, 1, 0, 0, 0});
    QVERIFY(!second.created);
    QVERIFY(second.error.empty());
    QCOMPARE(second.table.line(0).substr(0, 22), std::string("ini.dat zu Rufana.EXE,"));
    QCOMPARE(applyIni(second.table, 0).systemType, 2);
}

void TestIniFile::loadWithoutDirectoryStillGivesDefaults()
{
    // Without an inisound directory the load reports an error, yet its table still reads as the
    // defaults.
    QTemporaryDir dir;
    const IniLoad load = loadIni(StationPaths(dir.path().toStdString()), kCreated);
    QVERIFY(!load.error.empty());
    QVERIFY(applyIni(load.table, 0) == defaultSettings(0));
}

void TestIniFile::writeIniReplacesFileAtomically()
{
    // After writing, INIsound holds one entry, so nothing temporary is left, and readFileBytes
    // finds it under a name in other case; the header now carries "geändert" in Windows-1252 and
    // kChanged's date.
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    fs::create_directory(root / "INIsound");
    const StationPaths paths(root);
    const LineTable table = defaultTable();
    Settings s = applyIni(table, 0);
    const FileResult written = writeIni(paths, s, table, kChanged, 0);
    QVERIFY2(written.ok, written.error.c_str());
    QCOMPARE(std::distance(fs::directory_iterator(root / "INIsound"), fs::directory_iterator()), 1);
    const FileBytes read = paths.readFileBytes("inisound/INI.DAT");
    QVERIFY(read.ok);
    QCOMPARE(read.bytes.substr(0, 35), std::string("ini.dat zu Rufana.EXE, ge\xE4ndert 24."));

    // A non-empty directory in the file's place makes writeIni fail with an error naming ini.dat,
    // and INIsound still holds just that one entry.
    fs::remove(root / "INIsound/ini.dat");
    fs::create_directories(root / "INIsound/ini.dat/busy");
    const FileResult failed = writeIni(paths, s, table, kChanged, 0);
    QVERIFY(!failed.ok);
    QVERIFY(failed.error.find("ini.dat") != std::string::npos);
    QCOMPARE(std::distance(fs::directory_iterator(root / "INIsound"), fs::directory_iterator()), 1);
}

void TestIniFile::extremeMeasuresClamped_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("correction");
    QTest::addColumn<WindowPlacement>("frm1");
    QTest::addColumn<WindowPlacement>("frm6");
    QTest::addColumn<WindowPlacement>("frm7");
    // Left and top are clamped to ±kScreenLimitTwips and heights to the limit before the height
    // correction is added, which is why the last row expects limit − 120.
    constexpr int limit = kScreenLimitTwips;
    QTest::addRow("largest int left")
        << QStringList{"04=2147483647/30", "36=2147483647/0", "38=-2147483648/0"} << 0
        << WindowPlacement{limit, 30, 0} << WindowPlacement{limit, 0, 2850}
        << WindowPlacement{-limit, 0, 3720};
    // Line 04 keeps Top in 6 columns: one more digit or a wider sign would
    // not read back the same.
    QTest::addRow("tops beyond their columns")
        << QStringList{"04=0/999999", "36=0/99999999", "38=0/-9999999"} << 0
        << WindowPlacement{0, limit, 0} << WindowPlacement{0, limit, 2850}
        << WindowPlacement{0, -limit, 3720};
    QTest::addRow("line 04 negative Top in 6 columns")
        << QStringList{"04=0/-99999"} << 0 << WindowPlacement{0, -99999, 0}
        << WindowPlacement{15, 2880, 2850} << WindowPlacement{15, 5730, 3720};
    QTest::addRow("huge heights") << QStringList{"37=99999999", "39=999999"} << -120
                                  << WindowPlacement{15, 30, 0}
                                  << WindowPlacement{15, 2880, limit - 120}
                                  << WindowPlacement{15, 5730, limit - 120};
}

void TestIniFile::extremeMeasuresClamped()
{
    QFETCH(QStringList, lines);
    QFETCH(int, correction);
    QFETCH(WindowPlacement, frm1);
    QFETCH(WindowPlacement, frm6);
    QFETCH(WindowPlacement, frm7);
    const LineTable table = withLines(lines);
    Settings s = applyIni(table, correction);
    QCOMPARE(s.frm1, frm1);
    QCOMPARE(s.frm6, frm6);
    QCOMPARE(s.FRM7, frm7);
    // Written and read again, the same: nothing wraps on the way.
    const Settings reread =
        applyIni(LineTable::fromBytes(renderIni(s, table, kChanged, correction)), correction);
    QCOMPARE(reread.frm1, frm1);
    QCOMPARE(reread.frm6, frm6);
    QCOMPARE(reread.FRM7, frm7);
}

void TestIniFile::damagedLinesRepaired_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QList<int>>("replaced");
    using L = QList<int>;
    QTest::addRow("sound default file") << QStringList{} << L{} << L{};
    QTest::addRow("values the station writes")
        << QStringList{"01=20",      "04=  -600/   -45", "05=3  8000",
                       "06=42 $R2B", "07=6   50   100",  "21=12000",
                       "34=1",       "35=1111111111021", "36=0/0",
                       "37=0",       "48=1010",          "49=DTR",
                       "50=3"}
        << L{} << L{};
    QTest::addRow("blank key line is RTS") << QStringList{"49=   /49"} << L{} << L{};
    QTest::addRow("short line 05 as read before") << QStringList{"05=1"} << L{} << L{};
    QTest::addRow("empty text lines keep their comment")
        << QStringList{"02=                 /02", "43=                 /43"} << L{} << L{};
    QTest::addRow("empty lines are missing") << QStringList{"20=", "41="} << L{20, 41} << L{};
    QTest::addRow("garbage in line 06, no port") << QStringList{"06=xyz"} << L{} << L{6};
    QTest::addRow("port digit beyond 4") << QStringList{"06=90 $R1A"} << L{} << L{6};
    QTest::addRow("box address cut") << QStringList{"06=00 $R"} << L{} << L{6};
    QTest::addRow("tone set 0") << QStringList{"07=0   10   10"} << L{} << L{7};
    QTest::addRow("interval not a number") << QStringList{"07=1   1x   10"} << L{} << L{7};
    QTest::addRow("interval missing") << QStringList{"07=1   10"} << L{} << L{7};
    QTest::addRow("frequency with letters") << QStringList{"12=14OO"} << L{} << L{12};
    QTest::addRow("position without slash") << QStringList{"04=15"} << L{} << L{4};
    QTest::addRow("position with letters") << QStringList{"36=15/top"} << L{} << L{36};
    QTest::addRow("negative height") << QStringList{"39=-5000"} << L{} << L{39};
    QTest::addRow("twelve evaluator switches") << QStringList{"35=011111100110"} << L{} << L{35};
    QTest::addRow("switch not a digit") << QStringList{"35=01111110011x1"} << L{} << L{35};
    QTest::addRow("page 3") << QStringList{"01=31"} << L{} << L{1};
    QTest::addRow("polarity 2") << QStringList{"48=1211"} << L{} << L{48};
    QTest::addRow("key line CTS") << QStringList{"49=CTS"} << L{} << L{49};
    QTest::addRow("system type 4") << QStringList{"50=4"} << L{} << L{50};
    // The writer holds the level in three columns: a larger one would come
    // back cut ("44434" as "4443").
    QTest::addRow("output level of four digits") << QStringList{"31=144434"} << L{} << L{31};
    QTest::addRow("output level of three digits") << QStringList{"31=1 999"} << L{} << L{};
    QTest::addRow("missing and replaced")
        << QStringList{"03=", "29=x", "30=", "31=", "32="} << L{3, 30, 31, 32} << L{29};
}

void TestIniFile::damagedLinesRepaired()
{
    // A line left empty counts as missing and one that cannot be read as replaced; both are
    // swapped for the default fixture's line while every other line stays as it was, and a blank
    // text line that keeps its "/NN" is not missing.
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, missing);
    QFETCH(QList<int>, replaced);
    LineTable table = withLines(lines);
    // Copy of the patched table, so lines repairIni leaves alone can be compared with their
    // earlier text.
    const LineTable before = table;
    const IniRepairs repairs = repairIni(table);
    QCOMPARE(QList<int>(repairs.missing.begin(), repairs.missing.end()), missing);
    QCOMPARE(QList<int>(repairs.replaced.begin(), repairs.replaced.end()), replaced);
    const LineTable defaults = defaultTable();
    for (std::size_t line = 1; line <= 50; ++line) {
        const bool repaired = missing.contains(int(line)) || replaced.contains(int(line));
        QCOMPARE(table.line(line), repaired ? defaults.line(line) : before.line(line));
    }
    // What the writer makes of the repaired table needs no repair.
    Settings s = applyIni(table, 0);
    LineTable rewritten = LineTable::fromBytes(renderIni(s, table, kChanged, 0));
    QVERIFY(repairIni(rewritten).empty());
}

void TestIniFile::fileCutAnywhereStartsSound()
{
    // A station's own file with a value differing from the default in every
    // line that is not a text, cut after every byte.
    const LineTable defaults = defaultTable();
    Settings own = applyIni(defaults, 0);
    own.screenFlag = 0;
    own.frm1 = {300, 600, 0};
    own.operatingMode = 1;
    own.comPortDigit = "2";
    own.toneSet = 3;
    own.ownToneFreqHz = {1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2400, 2600};
    own.ownToneDurationMs = 100;
    own.toneCall1FreqHz = 1800;
    own.evaluatorSwitches = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    own.frm6 = {45, 9000, 4000};
    own.keyLine = "DTR";
    own.systemType = 2;
    const std::string file = renderIni(own, defaults, kChanged, 0);
    const std::vector<std::string> ownLines = splitLines(file, LineTable::kCapacity);

    // Nothing is missing once line 50 holds its value and its "/50".
    const std::size_t complete = file.rfind(ownLines[50]) + 20;

    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        // Each prefix of the rendered file, from empty to complete, is read from memory by
        // readIni.
        const IniLoad load = readIni(std::string_view(file).substr(0, cut));
        // Every setting line holds the station's own value or the default
        // one; a line cut inside its comment keeps its value.
        const auto value = [](const std::string& line) { return Mid(line, 1, 17); };
        for (std::size_t line = 1; line <= 50; ++line) {
            const std::string held = value(load.table.line(line));
            if (held != value(ownLines[line]) && held != value(defaults.line(line)))
                QFAIL(qPrintable(QString("cut at %1: line %2 is \"%3\"")
                                     .arg(cut)
                                     .arg(line)
                                     .arg(QString::fromStdString(held))));
        }
        const Settings s = applyIni(load.table, 0);
        // At every cut switch 13 reads as 1, and the port is either the station's own COM2 or the
        // default COM0.
        QCOMPARE(s.evaluatorSwitches[13], 1);
        QVERIFY(s.TxPort == "COM0" || s.TxPort == "COM2");
        QCOMPARE(load.repairs.empty(), cut >= complete);
    }
}

// Numbers have two digits, a run such as 01, 02, 03 shrinks to "01 bis 03" while a pair 03, 04
// stays listed, each list ends with CR, and missing lines come before unreadable ones.
void TestIniFile::repairNotice_data()
{
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QList<int>>("replaced");
    QTest::addColumn<QString>("lines");
    using L = QList<int>;
    QTest::addRow("nothing") << L{} << L{} << "";
    QTest::addRow("one missing") << L{50} << L{} << "Fehlende Zeilen: 50\r";
    QTest::addRow("two in a row") << L{3, 4} << L{} << "Fehlende Zeilen: 03, 04\r";
    QTest::addRow("runs") << L{1, 2, 3, 7, 36, 37, 38, 39, 50} << L{}
                          << "Fehlende Zeilen: 01 bis 03, 07, 36 bis 39, 50\r";
    QTest::addRow("replaced") << L{} << L{6} << "Nicht lesbare Zeilen: 06\r";
    QTest::addRow("both") << L{36, 37, 38} << L{6, 35}
                          << "Fehlende Zeilen: 36 bis 38\rNicht lesbare Zeilen: 06, 35\r";
}

void TestIniFile::repairNotice()
{
    QFETCH(QList<int>, missing);
    QFETCH(QList<int>, replaced);
    QFETCH(QString, lines);
    // The first list holds the missing lines, the second the replaced ones.
    const IniRepairs repairs{{missing.begin(), missing.end()}, {replaced.begin(), replaced.end()}};
    const QString notice = QString::fromStdString(describeRepairs(repairs));
    // With no repairs the notice is empty, without the surrounding text.
    if (lines.isEmpty()) {
        QVERIFY(notice.isEmpty());
        return;
    }
    QCOMPARE(notice, "Die Datei INIsound/ini.dat ist unvollständig oder fehlerhaft.\r\r" + lines +
                         "\rFür diese Zeilen gelten die Grundeinstellungen. Beim Beenden wird die "
                         "Datei vollständig geschrieben.");
}

void TestIniFile::directoryInsteadOfFileIsKept()
{
    // A directory named ini.dat: loadIni creates nothing, sets keepFile and an error mentioning
    // "Verzeichnis", still yields the default settings, and leaves the directory in place.
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    fs::create_directories(root / "INIsound/ini.dat");
    const IniLoad load = loadIni(StationPaths(root), kCreated);
    QVERIFY(!load.created);
    QVERIFY(load.keepFile);
    QVERIFY2(load.error.find("Verzeichnis") != std::string::npos, load.error.c_str());
    QVERIFY(applyIni(load.table, 0) == defaultSettings(0));
    QVERIFY(fs::is_directory(root / "INIsound/ini.dat"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
