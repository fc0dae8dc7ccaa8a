// The five-tone encoder against fake views and a recording transmitter: what
// it sends, in which order it asks the transmitter, and what it keeps in the
// settings. The widget-level behaviour is in tests/ui/tst_encoderpanel.
#include "EncoderFakes.h"
#include "settings/IniFile.h"
#include "settings/StationPaths.h"

#include <QTemporaryDir>
#include <QTest>

using namespace rufana;
using namespace rufana::test;

namespace {

// Fixture that joins one FiveToneEncoder to the fakes below. Members are built in declaration
// order, so dir has to come before paths, which is made from dir's path; the encoder comes last,
// so it is destroyed first, before the fakes it was handed.
struct Encoder
{
    QTemporaryDir dir;
    StationPaths paths{std::filesystem::path(dir.path().toStdString())};
    // Tests change these fields before start(), because initialise is where the encoder reads them
    // into the views.
    Settings settings = defaultSettings(0);
    // The encoder gets a RecordingFiveToneTransmit made from tx, and the tests read what it sent
    // and in which order through tx.log.
    RecordingTransmit tx;
    FakeFiveToneView view;
    FakeTransmitKeys keys;
    FakeToneParameterView toneParameters;
    FakeFrame mainWindow;
    FakeFrame toneParameterWindow;
    // Counts calls of the callback given in Deps. repetitionSendsOnEachTick uses it to see the FMS
    // repetition fire.
    int fmsPresses = 0;
    std::unique_ptr<FiveToneEncoder> encoder;

    Encoder()
    {
        encoder = std::make_unique<FiveToneEncoder>(
            FiveToneEncoder::Deps{settings, paths, std::make_unique<RecordingFiveToneTransmit>(tx),
                                  [this] { ++fmsPresses; }},
            FiveToneEncoder::Views{ViewRef<FiveToneView>(view), ViewRef<TransmitKeysView>(keys),
                                   ViewRef<ToneParameterView>(toneParameters),
                                   ViewRef<WindowFrame>(mainWindow),
                                   ViewRef<WindowFrame>(toneParameterWindow)});
    }
    // The log is cleared after initialise, so each test compares only what its own steps sent.
    void start()
    {
        encoder->initialise();
        tx.log.clear();
    }
    // A complete key press is a down followed by an up; an up on its own sends nothing, as
    // releaseWithoutPressSendsNothing checks.
    void press()
    {
        encoder->lblTXEIN_MouseDown();
        encoder->lblTXEIN_MouseUp();
    }
    // Creates INIsound with P, F and K files holding four bytes each. A failing QVERIFY here
    // returns only from this helper, so the calling test goes on running.
    void makeSirenFiles()
    {
        QVERIFY(paths.ensureDirectory("INIsound"));
        for (const char* file : {"INIsound/P.wav", "INIsound/F.wav", "INIsound/K.wav"})
            QVERIFY(paths.writeFileAtomically(file, "RIFF"));
    }
};

} // namespace

class TestFiveToneEncoder : public QObject
{
    Q_OBJECT
private slots:
    void startShowsTheSettings();
    void sendKeySendsTheFieldsAsTheyStand_data();
    void sendKeySendsTheFieldsAsTheyStand();
    void releaseWithoutPressSendsNothing();
    void toneCallKeyPressAndRelease_data();
    void toneCallKeyPressAndRelease();
    void sirenOptionComputesOnlyAMissingSiren_data();
    void sirenOptionComputesOnlyAMissingSiren();
    void sirenKeyDiscardsAndRecomputes();
    void repetitionBoxesExcludeEachOther();
    void repetitionSendsOnEachTick();
    void nameFieldReachesTheSettings();
};

// initialise has to carry the settings into the views: the code fields, the name, which options
// are offered, the chosen option and the call type it gives, the captions and the tone parameters.
void TestFiveToneEncoder::startShowsTheSettings()
{
    Encoder e;
    e.settings.fiveToneStartCode = "12345";
    e.settings.edtext = "Wache \xC4nne"; // 1252: an umlaut in the name
    e.settings.preselection[4] = "0";    // opt4 not offered
    e.settings.preselection[6] = "2";
    e.settings.preselection[7] = "0"; // no repetition boxes
    e.start();
    QCOMPARE(e.view.codeFields(), QString("12345"));
    // The name is stored as code page 1252 bytes, and the view gets it back as Unicode text.
    QCOMPARE(e.view.label, QString::fromUtf8("Wache Änne"));
    // preselection[4] of "0" hides only the fourth of the five options; the other four stay
    // visible.
    QCOMPARE(e.view.optionVisible, (std::array<bool, 5>{true, true, true, false, true}));
    // preselection[6] of "2" selects option 2, and option 2 gives call type 'K'.
    QCOMPARE(e.view.selected, 2);
    QCOMPARE(e.encoder->CallType(), 'K');
    QVERIFY(!e.view.repeatBoxesVisible);
    QCOMPARE(e.view.frameCaption, QString::fromUtf8("Fünfton ZVEI1"));
    QVERIFY(e.view.toneCallCaption[0].startsWith("Aussendung Tonruf 1 ("));
    QCOMPARE(e.toneParameters.toneSet, QString("ZVEI1"));
    // With no repetition box checked, the interval is 15. repetitionBoxesExcludeEachOther shows it
    // dropping to 2 while FMS repetition runs.
    QCOMPARE(e.toneParameters.repeatInterval, 15);
}

// Each row sets an option, types a lead into ed5Lk, and gives the complete line the transmitter
// has to receive. After "$R1t" comes one character picked by the option ('0' for 1, 'K' for 2, 'Z'
// for 5), then the lead, then zeros. For example, lead "7A" with option 1 gives "07A000".
void TestFiveToneEncoder::sendKeySendsTheFieldsAsTheyStand_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("lead"); // what ed5Lk holds, typed over without a filter
    QTest::addColumn<QString>("sent");

    QTest::addRow("plain call") << 1 << "60"
                                << "FiveTone $R1t060000";
    QTest::addRow("alert tone") << 2 << "60"
                                << "FiveTone $R1tK60000";
    QTest::addRow("siren K") << 5 << "60"
                             << "FiveTone $R1tZ60000";
    QTest::addRow("box address in ed5Lk") << 1 << "7A"
                                          << "FiveTone $R1t07A000";
    // The umlaut passes through unchanged. The columns are QString, so the comparison happens in
    // Unicode.
    QTest::addRow("umlaut in ed5Lk, as code page 1252")
        << 1 << QString::fromUtf8("Ä1") << QString::fromUtf8("FiveTone $R1t0Ä1000");
}

void TestFiveToneEncoder::sendKeySendsTheFieldsAsTheyStand()
{
    QFETCH(int, option);
    QFETCH(QString, lead);
    QFETCH(QString, sent);
    Encoder e;
    e.makeSirenFiles();
    e.start();
    e.encoder->opt_Click(option);
    e.view.lead = lead;
    e.encoder->ed5Lk_Changed(lead);
    // The log is cleared after the option and the lead are set, so only the key press's own
    // traffic is compared.
    e.tx.log.clear();
    e.press();
    // The press pauses box polling first and then sends the line, and the send key is shown
    // pressed.
    QCOMPARE(e.tx.log, (QStringList{"pauseBoxPolling", sent}));
    QVERIFY(e.keys.sendKey);
}

void TestFiveToneEncoder::releaseWithoutPressSendsNothing()
{
    Encoder e;
    e.start();
    e.encoder->lblTXEIN_MouseUp();
    // A release with no press before it must leave the log empty.
    QVERIFY(e.tx.log.isEmpty());
}

void TestFiveToneEncoder::toneCallKeyPressAndRelease_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("sent");
    QTest::addRow("Tonruf I") << 1 << "ToneCall $R1e1100";
    QTest::addRow("Tonruf II") << 2 << "ToneCall $R1e2100";
}

// Pressing only marks things: the n-th tone call key is down (index n - 1, so n is 1 or 2), the
// send key is lit and the main window is busy. The line goes out on release.
void TestFiveToneEncoder::toneCallKeyPressAndRelease()
{
    QFETCH(int, n);
    QFETCH(QString, sent);
    Encoder e;
    e.start();
    e.encoder->cmdToneCall_MouseDown(n);
    QVERIFY(e.keys.toneCallDown[static_cast<std::size_t>(n - 1)]);
    QVERIFY(e.keys.sendKey);
    QVERIFY(e.mainWindow.busy);
    QVERIFY(e.tx.log.isEmpty());
    e.encoder->cmdToneCall_MouseUp(n);
    QCOMPARE(e.tx.log, QStringList{sent});
}

// Option 1 shows "(1-Ton/5-Ton)". Options 3 to 5 name siren P, F or K. The missing sirens are
// computed only when their files are absent, so opt4 with its files present asks for no computing.
void TestFiveToneEncoder::sirenOptionComputesOnlyAMissingSiren_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("filesExist");
    QTest::addColumn<QString>("lbl9");
    QTest::addColumn<bool>("computed");
    QTest::addRow("opt1") << 1 << false << "(1-Ton/5-Ton)" << false;
    QTest::addRow("opt3, P missing") << 3 << false << "Sir.-Doppelton (P)" << true;
    QTest::addRow("opt4, F there") << 4 << true << "Sir.-Doppelton (F)" << false;
    QTest::addRow("opt5, K missing") << 5 << false << "Sir.-Doppelton (K)" << true;
}

// Besides the label and the look, the chosen option must be stored in preselection[6] and the tone
// parameter window given its title.
void TestFiveToneEncoder::sirenOptionComputesOnlyAMissingSiren()
{
    QFETCH(int, option);
    QFETCH(bool, filesExist);
    QFETCH(QString, lbl9);
    QFETCH(bool, computed);
    Encoder e;
    if (filesExist)
        e.makeSirenFiles();
    e.start();
    e.encoder->opt_Click(option);
    QCOMPARE(e.view.sirenText, lbl9);
    QCOMPARE(e.view.sirenLook,
             option >= 3 ? FiveToneView::SirenKeyLook::Siren : FiveToneView::SirenKeyLook::Plain);
    QCOMPARE(e.tx.log.contains("computeMissingSirens"), computed);
    // std::to_string stores the option as its decimal digit, so option 3 is stored as "3".
    QCOMPARE(e.settings.preselection[6], std::to_string(option));
    QCOMPARE(e.toneParameterWindow.title, QString("Ton-Parameter"));
}

// With option 4 and its files present, a siren key press logs, in this order, discardSiren 1,
// computeMissingSirens and discardSirenAtExit 1. Meanwhile the main window is disabled and then
// enabled again.
void TestFiveToneEncoder::sirenKeyDiscardsAndRecomputes()
{
    Encoder e;
    e.makeSirenFiles();
    e.start();
    e.encoder->opt_Click(4);
    e.tx.log.clear();
    e.encoder->lbl9_MouseDown();
    e.encoder->lbl9_MouseUp();
    QCOMPARE(e.tx.log,
             (QStringList{"discardSiren 1", "computeMissingSirens", "discardSirenAtExit 1"}));
    QCOMPARE(e.mainWindow.enabledHistory, (QList<bool>{false, true}));
    // showSirenBusy switches the key's look to Computing, and back to Siren when it ends.
    e.encoder->showSirenBusy(true);
    QCOMPARE(e.view.sirenLook, FiveToneView::SirenKeyLook::Computing);
    e.encoder->showSirenBusy(false);
    QCOMPARE(e.view.sirenLook, FiveToneView::SirenKeyLook::Siren);
}

// Checking one repetition box clears the other. The checked box's caption reads "2 S", and the
// five-tone caption reads "Rep." when the FMS box is checked. Picking a new option clears both and
// puts the interval back to 15.
void TestFiveToneEncoder::repetitionBoxesExcludeEachOther()
{
    using Box = FiveToneView::RepeatBox;
    Encoder e;
    e.start();
    e.encoder->chk1_Click(true);
    QCOMPARE(e.view.repeatChecked, (std::array<bool, 2>{true, false}));
    QCOMPARE(e.view.repeatCaption[std::size_t(Box::FiveTone)], QString("2 S"));
    e.encoder->chk2_Click(true);
    QCOMPARE(e.view.repeatChecked, (std::array<bool, 2>{false, true}));
    QCOMPARE(e.view.repeatCaption[std::size_t(Box::FiveTone)], QString("Rep."));
    QCOMPARE(e.view.repeatCaption[std::size_t(Box::Fms)], QString("2 S"));
    QCOMPARE(e.toneParameters.repeatInterval, 2);
    // A new call type ends any repetition.
    e.encoder->opt_Click(2);
    QCOMPARE(e.view.repeatChecked, (std::array<bool, 2>{false, false}));
    QCOMPARE(e.toneParameters.repeatInterval, 15);
}

// chk2 starts tmrRep and presses FMS at once (count 1), and each tick adds one more. After
// switching to chk1, two five-tone lines are in the log after one tick and the FMS count stays at
// 2. After unchecking chk1, a tick adds no more lines.
void TestFiveToneEncoder::repetitionSendsOnEachTick()
{
    Encoder e;
    e.start();
    e.encoder->chk2_Click(true);
    QVERIFY(e.encoder->tmrRep().isActive());
    QCOMPARE(e.fmsPresses, 1);
    e.encoder->tmrRep_Timer();
    QCOMPARE(e.fmsPresses, 2);
    QVERIFY(e.tx.log.filter("FiveTone").isEmpty());

    e.encoder->chk1_Click(true);
    e.encoder->tmrRep_Timer();
    QCOMPARE(e.tx.log.filter("FiveTone").size(), 2);
    QCOMPARE(e.fmsPresses, 2);
    e.encoder->chk1_Click(false);
    e.encoder->tmrRep_Timer();
    QCOMPARE(e.tx.log.filter("FiveTone").size(), 2);
}

// A typed name is stored back as 1252 bytes, with ö becoming the single byte 0xF6.
// applyNameSelection sets the name, the label and the code fields together.
void TestFiveToneEncoder::nameFieldReachesTheSettings()
{
    Encoder e;
    e.start();
    e.encoder->edtext_Changed(QString::fromUtf8("Löschzug"));
    QCOMPARE(e.settings.edtext, std::string("L\xF6schzug"));

    e.encoder->applyNameSelection("F-Nord", "34567");
    QCOMPARE(e.settings.edtext, std::string("F-Nord"));
    QCOMPARE(e.view.label, QString("F-Nord"));
    QCOMPARE(e.encoder->codeFromFields(), std::string("34567"));
}

// Runs without a GUI application, since every view here is a fake.
QTEST_GUILESS_MAIN(TestFiveToneEncoder)
#include "tst_fivetoneencoder.moc"
