// The five-tone encoder panel of the main window and the tone-parameter
// window: code fields, call types, tone parameters and repetition.
#include "app/FiveToneEncoder.h"
#include "app/Transmitter.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace rufana;

namespace {

struct Rig : test::StationRig
{
    // Starts the station, then runs one transmitter calculation tick; the recorded sound is
    // cleared only afterwards, so callsSent and the other sound checks count nothing that start-up
    // played.
    void begin()
    {
        station->start();
        station->transmitter().tmrBerechne_Timer();
        sound.clear();
    }
    // The five-tone encoder that every test here drives, either through frm1's controls or through
    // its own step and click methods.
    FiveToneEncoder& encoder() { return station->fiveTone(); }
    // Reads a control's caption through the test forms helper, so a test can check labels on frm1
    // and frm2 by form and control name.
    QString text(const char* form, const char* control)
    {
        return test::formsOf(*station).text(form, control);
    }
    QLineEdit* edit(const char* name) { return control<QLineEdit>("frm1", name); }
    // Each played ra.wav counts as one call sent, so a repeated call raises the count by one for
    // each playback.
    int callsSent() { return sound.playedFiles().count(file("INIsound/ra.wav")); }
};

} // namespace

// Each slot builds a fresh Rig, so no test depends on state left by another; each _data slot
// supplies the rows for the slot of the same name.
class TestEncoderPanel : public QObject
{
    Q_OBJECT
private slots:
    void digitFieldsTakeDigitsOnly();
    void clickSelectsBothLeadingCharacters_data();
    void clickSelectsBothLeadingCharacters();
    void steppersWrap_data();
    void steppersWrap();
    void codeFromSettingsAndNameList();
    void callTypeSelection_data();
    void callTypeSelection();
    void callTypesOfferedBySettings();
    void toneSetStepsAndCaption();
    void offsetAndDurationLimits();
    void repetitionOfFiveToneCalls();
    void repetitionStepsDown();
    void codeWrittenToSettings();
};

// ed53 holds a single digit: a digit key replaces it and changes the code at once (60500 after
// pressing 5). A letter is refused, Backspace cannot empty the field, and text set without a key
// press is put back to the code's digit on Return.
void TestEncoderPanel::digitFieldsTakeDigitsOnly()
{
    Rig rig;
    rig.begin();
    QLineEdit* ed53 = rig.edit("ed53");
    QTest::keyClick(ed53, Qt::Key_5);
    QCOMPARE(ed53->text(), QString("5"));
    QCOMPARE(rig.encoder().FiveToneCode(), std::string("60500"));
    QTest::keyClick(ed53, Qt::Key_A);
    QTest::keyClick(ed53, Qt::Key_Backspace);
    QCOMPARE(ed53->text(), QString("5"));
    ed53->setText("9");
    QTest::keyClick(ed53, Qt::Key_Return);
    QCOMPARE(ed53->text(), QString("5"));
    // The first two characters take anything and are sent as they stand.
    QTest::keyClicks(rig.edit("ed5Lk"), "");
    // Cleared first so the two typed characters are the whole field; the other three positions
    // keep 500 from the code above.
    rig.edit("ed5Lk")->clear();
    QTest::keyClicks(rig.edit("ed5Lk"), "7A");
    QCOMPARE(rig.encoder().codeFromFields(), std::string("7A500"));
}

// Each gesture is a different way of clicking into ed5Lk; all of them must end with both leading
// characters selected.
void TestEncoderPanel::clickSelectsBothLeadingCharacters_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addRow("click between the characters") << "middle";
    QTest::addRow("click behind the characters") << "end";
    // The second click lands in the selection the first one made.
    QTest::addRow("click into the selection") << "twice";
    QTest::addRow("double click") << "double";
    // The field has the focus already, with the cursor and no selection.
    QTest::addRow("click while the cursor is in the field") << "focused";
}

void TestEncoderPanel::clickSelectsBothLeadingCharacters()
{
    // One run per gesture row; the branches below translate the row name into mouse events at two
    // fixed points of the field.
    QFETCH(QString, gesture);
    Rig rig;
    rig.begin();
    QLineEdit* ed5Lk = rig.edit("ed5Lk");
    QCOMPARE(ed5Lk->text(), QString("60"));
    // The middle point falls between the two characters of "60"; the end point lies 2 pixels
    // inside the right edge, behind the text.
    const QPoint middle = ed5Lk->rect().center();
    const QPoint end(ed5Lk->rect().right() - 2, middle.y());
    if (gesture == "middle") {
        QTest::mouseClick(ed5Lk, Qt::LeftButton, {}, middle);
    } else if (gesture == "end") {
        QTest::mouseClick(ed5Lk, Qt::LeftButton, {}, end);
    } else if (gesture == "twice") {
        QTest::mouseClick(ed5Lk, Qt::LeftButton, {}, middle);
        QTest::mouseClick(ed5Lk, Qt::LeftButton, {}, middle);
    } else if (gesture == "double") {
        // As the system delivers it: a click, then the double click and its
        // release.
        QTest::mouseClick(ed5Lk, Qt::LeftButton, {}, middle);
        QTest::mouseDClick(ed5Lk, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(ed5Lk, Qt::LeftButton, {}, middle);
    } else {
        // The focus and the cursor after the first character come before the click, so the click
        // must make the selection itself rather than keep a cursor.
        ed5Lk->setFocus();
        ed5Lk->setCursorPosition(1);
        QTest::mouseClick(ed5Lk, Qt::LeftButton, {}, middle);
    }
    QCOMPARE(ed5Lk->selectedText(), QString("60"));
    // The selection only helps if frm1's focus is on the field, because the following key clicks
    // go to the focused widget.
    QCOMPARE(rig.window("frm1")->focusWidget(), ed5Lk);
    // Two keys replace both characters; with the cursor alone the full field
    // would take none.
    QTest::keyClicks(ed5Lk, "42");
    QCOMPARE(ed5Lk->text(), QString("42"));
    // The other three fields keep their start value, so the code is the typed pair followed by
    // 000.
    QCOMPARE(rig.encoder().codeFromFields(), std::string("42000"));
}

// The two stepper buttons move ed54 by one through the digits 0 to 9 and wrap at both ends: 9 up
// gives 0, and 0 down gives 9.
void TestEncoderPanel::steppersWrap_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    QTest::addRow("up 8") << "8"
                          << "cmd54u"
                          << "9";
    QTest::addRow("up 9") << "9"
                          << "cmd54u"
                          << "0";
    QTest::addRow("up 0") << "0"
                          << "cmd54u"
                          << "1";
    QTest::addRow("down 1") << "1"
                            << "cmd54d"
                            << "0";
    QTest::addRow("down 0") << "0"
                            << "cmd54d"
                            << "9";
}

void TestEncoderPanel::steppersWrap()
{
    QFETCH(QString, start);
    QFETCH(QString, button);
    QFETCH(QString, result);
    Rig rig;
    rig.begin();
    // The start digit goes into the fourth position of 123x5, so only ed54 is affected and the
    // other four digits show that nothing else moved.
    rig.encoder().setFiveToneCode("123" + start.toStdString() + "5");
    // A press alone steps the digit; no release is sent.
    QTest::mousePress(rig.control<QToolButton>("frm1", qPrintable(button)), Qt::LeftButton);
    QCOMPARE(rig.edit("ed54")->text(), result);
    // The code follows the field, so start 9 with the up button gives 12305.
    QCOMPARE(QString::fromStdString(rig.encoder().FiveToneCode()), "123" + result + "5");
}

void TestEncoderPanel::codeFromSettingsAndNameList()
{
    Rig rig;
    rig.setIniLine(2, "12345 Wache 1");
    rig.begin();
    QCOMPARE(rig.edit("ed5Lk")->text(), QString("12"));
    QCOMPARE(rig.edit("ed55")->text(), QString("5"));
    // The 11-character field of line 02, blanks included.
    QCOMPARE(rig.edit("edtext")->text(), QString("Wache 1    "));
    // The fifth record of the feuer name list, index 4; QVERIFY stops the test if the list is
    // shorter.
    const NameRecord* record = rig.station->dataFiles().feuer.recordAt(4);
    QVERIFY(record);
    // Applying the record sets the code fields, the name field and the FMS start code in settings
    // in one step.
    rig.station->applyNameRecord(*record);
    QCOMPARE(rig.encoder().codeFromFields(), std::string("34567"));
    QCOMPARE(rig.edit("edtext")->text(), QString("F-Nord    "));
    QCOMPARE(rig.station->settings().fmsStartCode, std::string("34567890AFI"));
}

// Per option: the caption expected in lbl9 and the repeat interval in seconds that the option
// sets.
void TestEncoderPanel::callTypeSelection_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("lbl9");
    QTest::addColumn<int>("interval");
    QTest::addRow("opt1") << 1 << "(1-Ton/5-Ton)" << 2;
    QTest::addRow("opt2") << 2 << "(1-Ton/5-Ton)" << 15;
    QTest::addRow("opt3") << 3 << "Sir.-Doppelton (P)" << 15;
    QTest::addRow("opt4") << 4 << "Sir.-Doppelton (F)" << 15;
    QTest::addRow("opt5") << 5 << "Sir.-Doppelton (K)" << 15;
}

void TestEncoderPanel::callTypeSelection()
{
    QFETCH(int, option);
    QFETCH(QString, lbl9);
    QFETCH(int, interval);
    Rig rig;
    rig.begin();
    QTest::mouseClick(rig.control<QWidget>("frm1", qPrintable(QString("opt%1").arg(option))),
                      Qt::LeftButton);
    // Option number to call type by the string's position: option 1 gives '0', option 2 gives 'K'
    // and option 3 gives 'P'.
    QCOMPARE(QString(QChar(rig.encoder().CallType())), QString("0KPSZ"[option - 1]));
    QCOMPARE(rig.text("frm1", "lbl9"), lbl9);
    // The interval appears both in the encoder and in frm2's lblW3, so the two must agree.
    QCOMPARE(rig.encoder().RepeatIntervalS(), interval);
    QCOMPARE(rig.text("frm2", "lblW3"), QString::number(interval));
    // The chosen option is stored as its number in text in element 6 of the preselection settings.
    QCOMPARE(rig.station->settings().preselection[6], std::to_string(option));
    // The siren options 3 to 5 colour lbl9 grey; options 1 and 2 keep the button face colour.
    QCOMPARE(test::formsOf(*rig.station).backColor("frm1", "lbl9"),
             option >= 3 ? 0xC0C0C0 : test::Forms::kButtonFace);
    // Index 16 of a siren caption is the letter inside the brackets; for "Sir.-Doppelton (P)" the
    // tooltip must contain "(Sir.P)".
    if (option >= 3)
        QVERIFY(test::formsOf(*rig.station)
                    .get("frm1", "lbl9", "toolTip")
                    .toString()
                    .contains(QString("(Sir.%1)").arg(lbl9.at(16))));
}

void TestEncoderPanel::callTypesOfferedBySettings()
{
    Rig rig;
    rig.setIniLine(26, "0");
    rig.setIniLine(29, "2");
    rig.setIniLine(30, "0");
    rig.begin();
    // isVisibleTo judges visibility relative to frm1, so the check holds whether or not the window
    // is on screen.
    QVERIFY(!rig.control<QWidget>("frm1", "opt3")->isVisibleTo(rig.window("frm1")));
    QVERIFY(rig.control<QWidget>("frm1", "opt4")->isVisibleTo(rig.window("frm1")));
    // With these lines, opt2 is preselected at start, which sets call type 'K'.
    QVERIFY(test::formsOf(*rig.station).isChecked("frm1", "opt2"));
    QCOMPARE(rig.encoder().CallType(), 'K');
    QVERIFY(!rig.control<QWidget>("frm1", "chk1")->isVisibleTo(rig.window("frm1")));
}

void TestEncoderPanel::toneSetStepsAndCaption()
{
    Rig rig;
    rig.begin();
    QCOMPARE(test::formsOf(*rig.station).get("frm1", "fr1", "title").toString(),
             QString("Fünfton ZVEI1"));
    // One step down from ZVEI1 reaches the tone set named Eigen, whose duration is 75 ms.
    QTest::mouseClick(rig.control<QToolButton>("frm2", "udnSDown"), Qt::LeftButton);
    QCOMPARE(rig.text("frm2", "lblS3"), QString("Eigen"));
    QCOMPARE(rig.text("frm2", "lblT3"), QString("75 ms"));
    // For Eigen the frame title also carries the frequency offset and the tone duration.
    QCOMPARE(test::formsOf(*rig.station).get("frm1", "fr1", "title").toString(),
             QString("Eigen    F=+0,0 %   T=75 ms"));
    QVERIFY(test::formsOf(*rig.station)
                .get("frm1", "fr1", "styleSheet")
                .toString()
                .contains("#ff0000"));
    // udnS(+1) steps as frm2's up button would; back at ZVEI1 the frame loses the red style and
    // shows navy.
    rig.encoder().udnS(+1);
    QCOMPARE(rig.text("frm2", "lblS3"), QString("ZVEI1"));
    QVERIFY(test::formsOf(*rig.station)
                .get("frm1", "fr1", "styleSheet")
                .toString()
                .contains("#000080"));
    // Three further steps up from ZVEI1 reach CCIR, whose tone duration is 100 ms.
    for (int i = 0; i < 3; ++i)
        rig.encoder().udnS(+1);
    QCOMPARE(rig.text("frm2", "lblS3"), QString("CCIR"));
    QCOMPARE(rig.encoder().parameters().ToneDurationMs, 100);
}

void TestEncoderPanel::offsetAndDurationLimits()
{
    Rig rig;
    rig.begin();
    // Sixty steps up stop at +5,0 %, a factor of 1.05, so the offset has an upper limit.
    for (int i = 0; i < 60; ++i)
        rig.encoder().udnF(+1);
    QCOMPARE(rig.text("frm2", "lblF3"), QString("+5,0 %"));
    QCOMPARE(rig.encoder().parameters().FrequencyFactor, 1.05);
    // From +5,0 %, 51 steps down reach -0,1 %, so each step is 0,1 %; negative values are written
    // with a blank after the minus sign.
    for (int i = 0; i < 51; ++i)
        rig.encoder().udnF(-1);
    QCOMPARE(rig.text("frm2", "lblF3"), QString("- 0,1 %"));
    // Fifty steps up stop at 100 ms, and a hundred steps down stop at 40 ms.
    for (int i = 0; i < 50; ++i)
        rig.encoder().udnT(+1);
    QCOMPARE(rig.encoder().parameters().ToneDurationMs, 100);
    for (int i = 0; i < 100; ++i)
        rig.encoder().udnT(-1);
    QCOMPARE(rig.text("frm2", "lblT3"), QString("40 ms"));
}

void TestEncoderPanel::repetitionOfFiveToneCalls()
{
    Rig rig;
    rig.begin();
    auto* chk1 = rig.control<QCheckBox>("frm1", "chk1");
    // Checking the box starts repetition at the default of 2 s: the caption shows the interval and
    // tmrRep runs at 2000 ms.
    chk1->click();
    QVERIFY(chk1->isChecked());
    QCOMPARE(chk1->text(), QString("2 S"));
    QVERIFY(rig.encoder().tmrRep().isActive());
    QCOMPARE(rig.encoder().tmrRep().interval(), 2000);
    // The first call goes out at once, the next on each tick.
    QCOMPARE(rig.callsSent(), 1);
    // Eleven transmitter ticks run before the repeat tick; after them a single tmrRep tick sends
    // the second call.
    rig.station->transmitter().tmr1_Timer();
    for (int i = 0; i < 10; ++i)
        rig.station->transmitter().tmr1_Timer();
    rig.encoder().tmrRep_Timer();
    QCOMPARE(rig.callsSent(), 2);
    // frm1 is enabled again once the ticks have run.
    QVERIFY(rig.window("frm1")->isEnabled());
    // Unchecking stops repetition and restores the "Rep." caption; a later tmrRep tick sends
    // nothing more.
    chk1->click();
    QVERIFY(!chk1->isChecked());
    QCOMPARE(chk1->text(), QString("Rep."));
    rig.encoder().tmrRep_Timer();
    QCOMPARE(rig.callsSent(), 2);
}

void TestEncoderPanel::repetitionStepsDown()
{
    Rig rig;
    rig.begin();
    // One step down from 2 s gives 0, which stops tmrRep and shows 0 in lblW3.
    rig.encoder().udnW(-1);
    QCOMPARE(rig.encoder().RepeatIntervalS(), 0);
    QVERIFY(!rig.encoder().tmrRep().isActive());
    QCOMPARE(rig.text("frm2", "lblW3"), QString("0"));
    // Checking the box again starts at 2 s rather than switching itself off.
    rig.control<QCheckBox>("frm1", "chk1")->click();
    QCOMPARE(rig.encoder().RepeatIntervalS(), 2);
    QVERIFY(rig.encoder().tmrRep().isActive());

    // Option 2 sets 15 s, and 15 is also the floor for it: a step down leaves 15.
    rig.encoder().opt_Click(2);
    QCOMPARE(rig.encoder().RepeatIntervalS(), 15);
    rig.encoder().udnW(-1);
    QCOMPARE(rig.encoder().RepeatIntervalS(), 15);
    for (int i = 0; i < 45; ++i)
        rig.encoder().udnW(+1);
    QCOMPARE(rig.encoder().RepeatIntervalS(), 2); // 60 wraps to 2
}

void TestEncoderPanel::codeWrittenToSettings()
{
    // The code reaches ini.dat only through store().write().
    Rig rig;
    rig.begin();
    rig.encoder().setFiveToneCode("24680");
    rig.station->store().write();
    QVERIFY(rig.bytes("INIsound/ini.dat").split('\n')[2].startsWith("24680 "));
}

int main(int argc, char** argv)
{
    // The application object must exist before qExec, which creates the widgets the tests need.
    ui::RufanaApplication app(argc, argv);
    TestEncoderPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_encoderpanel.moc"
