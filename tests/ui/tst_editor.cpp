// The editor window frmeditor on the real widgets offscreen: menu item 17
// with a chosen file opens it at the size of the file, keys in edBez1 try the
// record under the cursor, and ini.dat saved in it keeps the operator's
// edits through the next write of the settings.
#include "app/FiveToneEncoder.h"
#include "app/FmsControl.h"
#include "app/MainWindowControl.h"
#include "app/MenuDefinition.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace rufana;

namespace {

struct Rig : test::StationRig
{
    Rig()
    {
        // Windows 7 window sizes: a height correction of -120 twips.
        setIniLine(50, "2");
        station->start();
    }
    // The chooser is scripted before the menu event fires, so the file dialog the adjust-files
    // item opens answers at once with the absolute path of the given file.
    void chooseFromMenu(const QString& relative)
    {
        fileChooser.script(file(relative));
        station->mainWindow().frm1_MenuEvent(menu::kAdjustFiles);
    }
    test::Forms forms() { return test::formsOf(*station); }
    QPlainTextEdit* box(const char* name) { return control<QPlainTextEdit>("frmeditor", name); }
    // Read from the main window's fields, so a test can compare the codes before, during and after
    // the editor is open.
    std::string fiveToneCode() { return station->fiveTone().codeFromFields(); }
    std::string fmsCode() { return station->fms().startCode(); }
};

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT
private slots:
    void menuOpensNameListAtItsSize();
    void keysTryRecordsAndClosingRestores();
    void closingTheWindowBringsMainWindowBack();
    void savedSettingsSurviveTheNextWrite();
};

// Expected height traced: 5 * 240 + 1350 - 120 = 2430 twips. Control sizes are given as pixel
// values times 15 twips and converted back by the forms helper. The caption keeps only the last 20
// characters of the file path.
void TestEditor::menuOpensNameListAtItsSize()
{
    Rig rig;
    rig.chooseFromMenu("INIsound/feuer.dat");
    QTRY_VERIFY(rig.window("frmeditor")->isVisible());
    QVERIFY(!rig.window("frm1")->isVisible());
    QVERIFY(!rig.window("frm1")->isEnabled());

    // A name list shows edBez1, while the plain edBez box stays hidden.
    test::Forms forms = rig.forms();
    QCOMPARE(forms.widthTwips("frmeditor"), 3510);
    QCOMPARE(forms.heightTwips("frmeditor"), 5 * 240 + 1350 - 120);
    QCOMPARE(forms.caption("frmeditor"), "Edit ...." + rig.file("INIsound/feuer.dat").right(20));
    QCOMPARE(rig.box("edBez1")->height(), forms.toPixels(80 * 15));
    QCOMPARE(rig.control<QLabel>("frmeditor", "lbleditor")->height(), forms.toPixels(111 * 15));
    QCOMPARE(rig.control<QPushButton>("frmeditor", "cmdeditor3")->y(), forms.toPixels(115 * 15));
    QCOMPARE(rig.control<QLabel>("frmeditor", "lbl5")->text(), QString("Bezeichner"));
    QVERIFY(rig.box("edBez1")->isVisible());
    QVERIFY(!rig.box("edBez")->isVisible());
    QVERIFY(rig.box("edBez1")->toPlainText().startsWith("Fl-A K468 D8669711C 60123\n"));
}

// The name is typed first so the test can later check that closing the editor neither loses it nor
// keeps the tried record's codes.
void TestEditor::keysTryRecordsAndClosingRestores()
{
    Rig rig;
    QLineEdit* edtext = rig.control<QLineEdit>("frm1", "edtext");
    edtext->clear();
    QTest::keyClicks(edtext, "Wache 1");
    const std::string fiveTone = rig.fiveToneCode();
    const std::string fms = rig.fmsCode();
    rig.chooseFromMenu("INIsound/feuer.dat");
    QPlainTextEdit* box = rig.box("edBez1");
    // Three Down keys from the first line put the cursor on block 3, the fourth record. Its codes
    // then stand in the main window's fields.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->textCursor().blockNumber(), 3);
    QCOMPARE(rig.fiveToneCode(), std::string("34567"));
    QCOMPARE(rig.fmsCode(), std::string("34567890AFI"));
    // Nothing went out while trying.
    QVERIFY(std::none_of(rig.sound.calls().begin(), rig.sound.calls().end(), [](const auto& c) {
        return c.kind == RecordingSoundOutput::Call::Kind::Play;
    }));

    // cmdEditor2 closes the editor, re-enables frm1 and puts back the codes captured before the
    // menu was used.
    QTest::mouseClick(rig.control<QPushButton>("frmeditor", "cmdEditor2"), Qt::LeftButton);
    QVERIFY(!rig.window("frmeditor")->isVisible());
    QVERIFY(rig.window("frm1")->isVisible());
    QVERIFY(rig.window("frm1")->isEnabled());
    QCOMPARE(rig.fiveToneCode(), fiveTone);
    QCOMPARE(rig.fmsCode(), fms);
    // The settings read again on closing do not take back the name typed
    // before: the next write stores what the window shows.
    QVERIFY(rig.station->store().write());
    QVERIFY(rig.bytes("INIsound/ini.dat").split('\n')[2].startsWith("60000 Wache 1    "));
}

void TestEditor::closingTheWindowBringsMainWindowBack()
{
    Rig rig;
    rig.chooseFromMenu("INIsound/feuer.dat");
    rig.window("frmeditor")->close();
    QVERIFY(!rig.window("frmeditor")->isVisible());
    QVERIFY(rig.window("frm1")->isVisible());
    QVERIFY(rig.window("frm1")->isEnabled());
}

// ini.dat opens in the plain edBez box with the caption "Editor". The Yes answer is scripted
// before cmdeditor3 so the save prompt is accepted.
void TestEditor::savedSettingsSurviveTheNextWrite()
{
    Rig rig;
    rig.chooseFromMenu("INIsound/ini.dat");
    QPlainTextEdit* box = rig.box("edBez");
    QVERIFY(box->isVisible());
    QCOMPARE(rig.forms().caption("frmeditor"), QString("Editor"));
    QString text = box->toPlainText();
    // Line 02: another start code; line 07: tone set 3.
    QVERIFY(text.contains("\n60000 "));
    // A start code begins its line, so matching the newline keeps other occurrences of 60000 out
    // of the replacement.
    text.replace("\n60000 ", "\n12321 ");
    text.replace("\n1   10   10 ", "\n3   10   10 ");
    box->setPlainText(text);
    rig.prompter.script(Prompter::Answer::Yes);
    QTest::mouseClick(rig.control<QPushButton>("frmeditor", "cmdeditor3"), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(rig.file("INIsound/ini.dat.bak")));
    // The saved start code reaches the five-tone fields before the window is closed.
    QCOMPARE(rig.fiveToneCode(), std::string("12321"));

    QTest::mouseClick(rig.control<QPushButton>("frmeditor", "cmdEditor2"), Qt::LeftButton);
    QVERIFY(rig.station->store().write());
    const QList<QByteArray> lines = rig.bytes("INIsound/ini.dat").split('\n');
    QVERIFY(lines[0].startsWith("ini.dat zu Rufana.EXE, ge"));
    QVERIFY2(lines[2].startsWith("12321 "), lines[2].constData());
    QVERIFY2(lines[7].startsWith("3   "), lines[7].constData());
}

int main(int argc, char** argv)
{
    // The program's own application object runs the tests, so the widgets run under it rather than
    // under a plain test application.
    ui::RufanaApplication app(argc, argv);
    TestEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor.moc"
