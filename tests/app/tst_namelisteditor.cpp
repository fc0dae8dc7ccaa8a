// The editor of the data files against fake views: the file choice and its
// cancelling, the window's measures, trying records without sending, saving
// with its refusals and backup, the ini.dat question and closing.
#include "EditorFakes.h"
#include "FakeFrame.h"
#include "app/NameListEditor.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "settings/DataFiles.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace rufana;
using namespace rufana::test;

namespace {

// These are the encoder codes before any record is tried. Closing without saving must bring them
// back.
const EncoderCodes kBefore{"60000", "D86600313LI"};
const QString kRestartNote = QString::fromUtf8("Änderungen werden nach einem Neustart wirksam");

// The rig builds a temporary station folder with an INIsound subfolder holding feuer.dat and
// ini.dat. It shows the main window frm1 and starts tmrRep at 2000 ms, so tests can see the
// repetition paused while the editor is open and restarted after it closes.
struct Rig
{
    QTemporaryDir dir;
    StationPaths paths{dir.path().toStdString()};
    // The expected heights below subtract 120, the first of these two values.
    WindowCorrections corrections{-120, 390};
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    QTimer tmrRep;
    EncoderCodes codes = kBefore;
    // Every showCodes call is logged here, so a test can tell that no record was tried (empty
    // list) from a try that set the same codes.
    QList<EncoderCodes> shownCodes;
    // These counters record how often the editor called each station-side action.
    int pings = 0, reloads = 0, applied = 0, rereads = 0, toneDisplays = 0;

    FakeEditorView view;
    // frame is the editor's own window, and frm1 is the main window it hides and disables.
    FakeFrame frame, frm1;
    std::unique_ptr<NameListEditor> editor;

    // The encoder and the settings as the editor sees them.
    struct Links final : NameListEditor::Encoder, NameListEditor::StationSide
    {
        // One object serves as both the encoder and the station side, forwarding each call into
        // the rig's fields.
        Rig& rig;
        explicit Links(Rig& r) : rig(r) {}
        EncoderCodes codes() const override { return rig.codes; }
        void showCodes(const EncoderCodes& c) override
        {
            rig.codes = c;
            rig.shownCodes.append(c);
        }
        void refreshToneDisplay() override { ++rig.toneDisplays; }
        // The pause covers only tmrRep and restarts only the timers that were running when it
        // began. That is why tmrRep stops while records are tried and runs again after closing.
        PollingPause holdRepetition() override
        {
            return PollingPause({&rig.tmrRep}, PollingPause::Restart::ThoseThatRan);
        }
        void playPing() override { ++rig.pings; }
        void reloadDataFiles() override { ++rig.reloads; }
        // Saving ini.dat gives new codes here, so a later close can be shown to keep them rather
        // than go back to kBefore.
        void applySavedSettings() override
        {
            ++rig.applied;
            rig.codes = {"12345", "D86612345LI"};
        }
        void rereadSettings() override { ++rig.rereads; }
    } links{*this};

    // The editor is created in the constructor body, after every member it refers to, including
    // links, has been constructed.
    Rig()
    {
        QDir(dir.path()).mkdir("INIsound");
        write("feuer.dat", defaultNameList(NameListKind::Feuer));
        // The settings file is made with a fixed local time, so the header line the box shows can
        // be compared exactly.
        write("ini.dat", defaultIniFile(LocalDateTime{2026, 12, 12, 8, 0, 0}));
        frm1.visible = true;
        tmrRep.setInterval(2000);
        tmrRep.start();
        // The same links object is passed as both the encoder and the station.
        editor = std::make_unique<NameListEditor>(
            NameListEditor::Deps{
                .paths = paths,
                .corrections = corrections,
                .prompter = prompter,
                .chooser = chooser,
                .encoder = links,
                .station = links,
            },
            NameListEditor::Views{
                .view = ViewRef<EditorView>(view),
                .frame = ViewRef<WindowFrame>(frame),
                .frm1 = ViewRef<WindowFrame>(frm1),
            });
    }
    QString path(const QString& name) const { return dir.filePath("INIsound/" + name); }
    void write(const QString& name, const std::string& bytes)
    {
        // A failing QVERIFY returns only from this helper. The failure is still recorded for the
        // running test.
        QVERIFY(writeAll(path(name), QByteArray::fromStdString(bytes)));
    }
    QByteArray bytes(const QString& name) const { return readAll(path(name)); }
    // Menu item 17 with this file chosen.
    void open(const QString& name)
    {
        chooser.script(path(name));
        editor->cd1_OnHelp();
    }
    // Only the texts of all shown prompts are collected, in order.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& shown : prompter.shown())
            texts << shown.text;
        return texts;
    }
};

} // namespace

class TestNameListEditor : public QObject
{
    Q_OBJECT
private slots:
    void cancelledChoiceShowsMainWindow();
    void opensNameList();
    void opensSettingsFile();
    void unreadableFileLeavesNothingOpen();
    void tryingRecords_data();
    void tryingRecords();
    void closingRestoresEverything();
    void savingKeepsBackupAndCloses();
    void fullListRoundTrip();
    void refusedSaves_data();
    void refusedSaves();
    void settingsFileYes();
    void settingsFileNo();
};

void TestNameListEditor::cancelledChoiceShowsMainWindow()
{
    Rig rig;
    // An empty scripted answer stands for a cancelled choice.
    rig.chooser.script(QString());
    rig.editor->cd1_OnHelp();
    QCOMPARE(rig.chooser.requests().size(), 1);
    const FileChooser::Request& asked = rig.chooser.requests().first();
    QCOMPARE(asked.title, QString::fromUtf8("Datei zum Anpassen auswählen"));
    QCOMPARE(asked.pattern, QString("*.DAT"));
    // Canonical paths are compared, so two spellings of the same folder count as equal.
    QCOMPARE(QDir(asked.directory).canonicalPath(), QDir(rig.path("")).canonicalPath());

    QVERIFY(!rig.editor->isOpen());
    QVERIFY(rig.frm1.visible);
    QVERIFY(rig.frm1.enabled);
    QVERIFY(!rig.frame.visible);
    QVERIFY(rig.tmrRep.isActive());
}

void TestNameListEditor::opensNameList()
{
    Rig rig;
    rig.open("feuer.dat");
    QVERIFY(rig.editor->isOpen());
    QVERIFY(!rig.frm1.visible);
    QVERIFY(!rig.frm1.enabled);
    QVERIFY(rig.frame.visible);
    // raised counts how often the editor window was brought to the front.
    QVERIFY(rig.frame.raised > 0);
    // The repetition waits while records are tried.
    QVERIFY(!rig.tmrRep.isActive());

    // The title is "Edit ...." followed by the last 20 characters of the file's full path.
    QCOMPARE(rig.frame.title, "Edit ...." + rig.path("feuer.dat").right(20));
    QCOMPARE(rig.frame.width, 3510);
    // The height is the record count times 240, plus 1350, minus 120. Five records give 1200 +
    // 1230 = 2430.
    QCOMPARE(rig.frame.height, 5 * 240 + 1350 - 120);
    QCOMPARE(rig.view.layout.textWidth, 220);
    QCOMPARE(rig.view.layout.textHeight, 80);
    QCOMPARE(rig.view.layout.frameHeight, 111);
    QCOMPARE(rig.view.layout.buttonsTop, 115);
    QCOMPARE(rig.view.headings, QStringList({"Bezeichner", "FMS", "5-Ton"}));
    QCOMPARE(rig.view.box, EditorView::Box::NameList);
    // The file's CRLF lines are shown with \n, and the last record has no line end.
    QCOMPARE(rig.view.shownText, QString("Fl-A K468 D8669711C 60123\nF-Sued    123456789 12345\n"
                                         "F-West    234567890 23456\nF-Nord    34567890A 34567\n"
                                         "F-Ost     4567890A1 45678"));
}

void TestNameListEditor::opensSettingsFile()
{
    Rig rig;
    rig.open("ini.dat");
    QCOMPARE(rig.view.box, EditorView::Box::Settings);
    QCOMPARE(rig.frame.title, QString("Editor"));
    // A settings file gets the generic title and three empty column headings.
    QCOMPARE(rig.view.headings, QStringList({"", "", ""}));
    // The 51 lines are counted like records: 12240 + 1350 - 120 = 13470.
    QCOMPARE(rig.frame.height, 51 * 240 + 1350 - 120);
    QVERIFY(rig.view.shownText.startsWith("ini.dat zu Rufana.EXE, erzeugt 12.12.2026 08:00:00\n"));
}

void TestNameListEditor::unreadableFileLeavesNothingOpen()
{
    Rig rig;
    // The chooser returns a name that does not exist in the folder.
    rig.chooser.script(rig.path("fehlt.dat"));
    rig.editor->cd1_OnHelp();
    QVERIFY(!rig.editor->isOpen());
    QCOMPARE(rig.messages().size(), 1);
    // The one message starts with its reason line. The editor stays closed, and the main window
    // and the repetition are restored.
    QVERIFY(rig.messages()[0].startsWith("Die Datei kann nicht bearbeitet werden:\r"));
    QVERIFY(rig.frm1.visible);
    QVERIFY(rig.frm1.enabled);
    QVERIFY(rig.tmrRep.isActive());
}

void TestNameListEditor::tryingRecords_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    // An empty fiveTone means the row expects no showCodes call at all.
    QTest::addColumn<QString>("fiveTone"); // empty: nothing tried
    QTest::addColumn<QString>("fms");
    // "F-Nord" is the file's fourth record, on line index 3; its column 19
    // is a letter.
    QTest::addRow("F-Nord") << "feuer.dat" << 3 << "34567"
                            << "34567890AFI";
    QTest::addRow("F-Sued, digit in column 19") << "feuer.dat" << 1 << "12345"
                                                << "123456789LI";
    QTest::addRow("ini.dat lines are no records") << "ini.dat" << 3 << ""
                                                  << "";
    QTest::addRow("a station list is no name list") << "FAU.DAT" << 1 << ""
                                                    << "";
}

void TestNameListEditor::tryingRecords()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, fiveTone);
    QFETCH(QString, fms);
    Rig rig;
    // FAU.DAT holds a well-formed record line, so its row shows that the file kind, not the line's
    // content, stops the try.
    rig.write("FAU.DAT", "Stationen\r\nF-Sued    123456789 12345\r\n");
    rig.open(file);
    rig.view.cursor = line;
    // The settings box and the name-list box each have their own key handler.
    if (file == "ini.dat")
        rig.editor->edBez_KeyUp();
    else
        rig.editor->edBez1_KeyUp();
    if (fiveTone.isEmpty()) {
        QVERIFY(rig.shownCodes.isEmpty());
        return;
    }
    QCOMPARE(rig.codes, (EncoderCodes{fiveTone.toStdString(), fms.toStdString()}));
    // Nothing is sent: the repetition stands still.
    QVERIFY(!rig.tmrRep.isActive());
}

void TestNameListEditor::closingRestoresEverything()
{
    Rig rig;
    rig.open("feuer.dat");
    rig.view.cursor = 4;
    rig.editor->edBez1_KeyUp();
    // Line index 4 is F-Ost, whose five-tone field is 45678.
    QCOMPARE(rig.codes.fiveTone, std::string("45678"));

    // This button closes without saving.
    rig.editor->cmdEditor2_Click();
    QCOMPARE(rig.codes, kBefore);
    QCOMPARE(rig.reloads, 1);
    // Closing reloads the data files once and refreshes the tone display once.
    QCOMPARE(rig.toneDisplays, 1);
    QVERIFY(!rig.frame.visible);
    QVERIFY(rig.frm1.visible);
    QVERIFY(rig.frm1.enabled);
    QVERIFY(rig.tmrRep.isActive());
    QVERIFY(!rig.editor->isOpen());
    // Nothing was written.
    QVERIFY(!QFile::exists(rig.path("feuer.dat.bak")));
    QCOMPARE(rig.bytes("feuer.dat"),
             QByteArray::fromStdString(defaultNameList(NameListKind::Feuer)));
}

void TestNameListEditor::savingKeepsBackupAndCloses()
{
    Rig rig;
    rig.open("feuer.dat");
    rig.view.cursor = 1;
    rig.editor->edBez1_KeyUp();
    // "F-Süd " is padded to six characters like "F-Sued", so the name column stays ten wide.
    rig.view.shownText.replace("F-Sued", QString::fromUtf8("F-Süd "));
    rig.editor->cmdeditor3_Click();

    // The file is saved with CRLF line ends in Windows-1252, where ü is the single byte 0xFC. The
    // literal is split after \xfc because a hex escape would otherwise swallow the following "d".
    QCOMPARE(rig.bytes("feuer.dat"),
             QByteArray("Fl-A K468 D8669711C 60123\r\nF-S\xfc"
                        "d     123456789 12345\r\n"
                        "F-West    234567890 23456\r\nF-Nord    34567890A 34567\r\n"
                        "F-Ost     4567890A1 45678\r\n"));
    // The backup holds the file exactly as it was before the save.
    QCOMPARE(rig.bytes("feuer.dat.bak"),
             QByteArray::fromStdString(defaultNameList(NameListKind::Feuer)));
    QCOMPARE(rig.messages(), QStringList{kRestartNote});
    QCOMPARE(rig.prompter.shown()[0].title, QString("Rufana Hinweis"));
    // Saved, then closed: the codes as before, lists and menus read again.
    QCOMPARE(rig.codes, kBefore);
    QCOMPARE(rig.reloads, 1);
    QVERIFY(!rig.editor->isOpen());
    QVERIFY(rig.frm1.visible);
}

void TestNameListEditor::fullListRoundTrip()
{
    Rig rig;
    // Sixty records of 25 characters plus CRLF make 60 × 27 = 1620 bytes.
    const std::string full = test::nameListRecords(60);
    QCOMPARE(full.size(), std::size_t(1620));
    rig.write("feuer.dat", full);
    rig.open("feuer.dat");
    // 60 × 240 + 1350 - 120 = 15630.
    QCOMPARE(rig.frame.height, 60 * 240 + 1350 - 120);
    // Each line shows as 25 characters plus \n, and the last has no \n: 60 × 26 - 1 = 1559.
    QCOMPARE(rig.view.shownText.size(), 60 * 26 - 1);
    rig.editor->cmdeditor3_Click();
    QCOMPARE(rig.messages(), QStringList{kRestartNote});
    // Saving unchanged text writes back the very same bytes.
    QCOMPARE(rig.bytes("feuer.dat"), QByteArray::fromStdString(full));
}

void TestNameListEditor::refusedSaves_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // These are the 60 allowed records with \n line ends, as the box shows them. One more record
    // makes 61.
    const QString sixty = QString::fromStdString(test::nameListRecords(60)).replace("\r\n", "\n");
    QTest::addRow("61 records") << sixty + "Neu       123456789 12345"
                                << QString::fromUtf8("Die Datei wird nicht gespeichert:\rDie Liste "
                                                     "hat 61 Einträge; gelesen werden höchstens "
                                                     "60. Bitte kürzen.");
    // The name here is followed by five spaces instead of four. That moves every later field one
    // column right, so column 20 is no longer blank.
    QTest::addRow("shifted record")
        << "F-Nord     34567890A 34567"
        << QString::fromUtf8("Die Datei wird nicht gespeichert:\rZeile 1 ist verrutscht: Spalte "
                             "20 trennt FMS- und 5-Ton-Kennung und muss leer bleiben (Name 1-10, "
                             "FMS 11-19, 5-Ton 21-25).");
    // € has a code in Windows-1252 and ✓ does not, so only one character is counted.
    QTest::addRow("no 1252 character")
        << QString::fromUtf8("F-Nord €  34567890A 34567\nF-Ost ✓   4567890A1 45678")
        << QString::fromUtf8("Die Datei wird nicht gespeichert: 1 Zeichen des Textes kann die "
                             "Datei nicht aufnehmen (Zeichensatz Windows-1252).");
}

void TestNameListEditor::refusedSaves()
{
    QFETCH(QString, text);
    Rig rig;
    rig.open("feuer.dat");
    rig.view.shownText = text;
    rig.editor->cmdeditor3_Click();
    // QTEST compares with the "message" column by name. value(0) yields an empty string when
    // nothing was shown, so the check fails instead of reading past the list's end.
    QTEST(rig.messages().value(0), "message");
    QCOMPARE(rig.messages().size(), 1);
    QCOMPARE(rig.bytes("feuer.dat"),
             QByteArray::fromStdString(defaultNameList(NameListKind::Feuer)));
    // A refused save must neither touch the file nor leave a backup.
    QVERIFY(!QFile::exists(rig.path("feuer.dat.bak")));
    // Still open, with the operator's text, to be put right.
    QVERIFY(rig.editor->isOpen());
    QCOMPARE(rig.view.shownText, text);
    QCOMPARE(rig.reloads, 0);
}

void TestNameListEditor::settingsFileYes()
{
    Rig rig;
    const QByteArray before = rig.bytes("ini.dat");
    rig.open("ini.dat");
    QString text = rig.view.shownText;
    // The box shows \n line ends, so the replaced pattern starts with \n. The file itself uses
    // \r\n, which is why the expected bytes are built with the CRLF form.
    text.replace("\n1   10   10 ", "\n6   10   10 ");
    // This guards against a pattern that is not in the text, which would let the test pass without
    // any edit.
    QVERIFY(text != rig.view.shownText);
    rig.view.shownText = text;
    rig.prompter.script(Prompter::Answer::Yes);
    rig.editor->cmdeditor3_Click();

    QCOMPARE(rig.prompter.shown().size(), 1);
    QCOMPARE(rig.prompter.shown()[0].text,
             QString::fromUtf8("Änderungen werden beim Speichern sofort wirksam, sonst "
                               "verworfen.\r\r\rwollen Sie speichern?"));
    // Saving ini.dat first asks a yes/no question instead of showing the restart note.
    QCOMPARE(rig.prompter.shown()[0].buttons, Prompter::Buttons::YesNo);
    QByteArray expected = before;
    expected.replace("\r\n1   10   10 ", "\r\n6   10   10 ");
    QCOMPARE(rig.bytes("ini.dat"), expected);
    QCOMPARE(rig.bytes("ini.dat.bak"), before);
    // Yes writes the file with a backup, plays one ping, and applies the saved settings once.
    QCOMPARE(rig.pings, 1);
    QCOMPARE(rig.applied, 1);
    // The editor stays open; closing keeps the codes the saved file gave.
    QVERIFY(rig.editor->isOpen());
    rig.editor->cmdEditor2_Click();
    QCOMPARE(rig.codes, (EncoderCodes{"12345", "D86612345LI"}));
}

void TestNameListEditor::settingsFileNo()
{
    Rig rig;
    const QByteArray before = rig.bytes("ini.dat");
    rig.open("ini.dat");
    const QString fromFile = rig.view.shownText;
    rig.view.shownText.replace("\n1   10   10 ", "\n6   10   10 ");
    rig.prompter.script(Prompter::Answer::No);
    rig.editor->cmdeditor3_Click();

    // No leaves the file and writes no backup. The settings are read again once, and nothing is
    // pinged or applied.
    QCOMPARE(rig.bytes("ini.dat"), before);
    QVERIFY(!QFile::exists(rig.path("ini.dat.bak")));
    QCOMPARE(rig.rereads, 1);
    QCOMPARE(rig.pings, 0);
    QCOMPARE(rig.applied, 0);
    // The edits are gone from the box too.
    QCOMPARE(rig.view.shownText, fromFile);
    QVERIFY(rig.editor->isOpen());
}

QTEST_GUILESS_MAIN(TestNameListEditor)
#include "tst_namelisteditor.moc"
