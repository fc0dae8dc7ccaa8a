// The help: every topic reaches a section of the manual that comes with the
// program, a window without a topic of its own lands on the overview, and
// a station's own help document wins over the built-in manual.
#include "app/Help.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/PlatformIni.h"
#include "settings/StationPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;
using namespace rufana::test;

namespace {

// Records each heading the help asks to show, in call order, so a test checks both which section
// appeared and that it appeared once.
struct FakeHelpView : HelpView
{
    QStringList sections;
    void showSection(const QString& heading) override { sections << heading; }
};

// Collects the level-two headings of the manual found under docs two directories above
// RUFANA_FIXTURES. A "### Detail" line is left out because its third byte is '#', not a space. An
// unreadable file gives an empty list, which the caller reports as its own failure.
QStringList manualHeadings()
{
    QFile file(qEnvironmentVariable("RUFANA_FIXTURES") + "/../../docs/handbuch.md");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList headings;
    // Splitting on '\n' alone leaves a '\r' on CRLF files; the trim afterwards removes it, so "##
    // Auswerter\r" still matches "Auswerter".
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("## "))
            headings << QString::fromUtf8(line.mid(3)).trimmed();
    }
    return headings;
}

// Builds a Help over a fresh temporary station directory, with default platform settings and fakes
// that record prompts, launches and shown sections. Members are built in declaration order, so dir
// exists before paths reads it, and help comes last, after every member its Deps names.
struct Rig
{
    QTemporaryDir dir;
    StationPaths paths{dir.path().toStdString()};
    PlatformIni platformIni = PlatformIni::defaults();
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    FakeHelpView view;
    Help help{Help::Deps{
        .paths = paths,
        .platformIni = platformIni,
        .prompter = prompter,
        .launcher = launcher,
        .view = ViewRef<HelpView>(view),
    }};
};

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    void everyTopicHasItsSectionOnce();
    void windowsReachTheirTopic_data();
    void windowsReachTheirTopic();
    void unknownTopicShowsTheOverview();
    void whichHelpOpens_data();
    void whichHelpOpens();
};

// A heading found in no section would show nothing, and one found twice would be ambiguous, so
// each must occur exactly once; the failure message names the heading.
void TestHelp::everyTopicHasItsSectionOnce()
{
    const QStringList headings = manualHeadings();
    QVERIFY2(!headings.isEmpty(), "docs/handbuch.md not found or without sections");
    for (const HelpTopic& topic : helpTopics()) {
        // Built from pointer and explicit size as UTF-8, so the heading need not be
        // null-terminated and umlauts compare equal to the manual's text.
        const QString heading =
            QString::fromUtf8(topic.heading.data(), static_cast<qsizetype>(topic.heading.size()));
        QVERIFY2(headings.count(heading) == 1, qPrintable(heading));
    }
}

// Names are spelled as the rows give them, mixed case included, and each must still reach its
// heading through windowByName; the last two rows name windows without a topic of their own.
void TestHelp::windowsReachTheirTopic_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("heading");
    QTest::addRow("main window") << "frm1"
                                 << "Hauptfenster (Tongeber)";
    QTest::addRow("evaluator") << "frm6"
                               << "Auswerter";
    QTest::addRow("alarm logs") << "FRM7"
                                << "Alarmprotokolle";
    QTest::addRow("editor") << "frmeditor"
                            << "Namenslisten-Editor";
    QTest::addRow("start-up window: overview") << "frmInstall"
                                               << "Übersicht";
    QTest::addRow("no station window: overview") << "frmhilfe"
                                                 << "Übersicht";
}

// Help for a window goes to the built-in view alone: no message and no external viewer.
void TestHelp::windowsReachTheirTopic()
{
    QFETCH(QString, window);
    QFETCH(QString, heading);
    Rig rig;
    rig.help.showForWindow(windowByName(window));
    QCOMPARE(rig.view.sections, QStringList{heading});
    QVERIFY(rig.prompter.shown().isEmpty());
    QVERIFY(rig.launcher.calls().isEmpty());
}

// Neither 0 nor 4711 is a topic; each call still shows the overview once, giving two entries in
// call order.
void TestHelp::unknownTopicShowsTheOverview()
{
    Rig rig;
    rig.help.showTopic(0);
    rig.help.showTopic(4711);
    QCOMPARE(rig.view.sections, (QStringList{"Übersicht", "Übersicht"}));
}

// A configured file that exists wins over the station's rufana.pdf. A configured file that is
// missing gives only the message and nothing else, neither the pdf nor the built-in manual.
void TestHelp::whichHelpOpens_data()
{
    QTest::addColumn<bool>("stationPdf");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<bool>("configuredExists");
    QTest::addColumn<QString>("opened");  // document handed to the viewer, "" none
    QTest::addColumn<QString>("message"); // expected message, "" none
    QTest::addRow("built-in manual") << false << "" << false << ""
                                     << "";
    QTest::addRow("station's own pdf") << true << "" << false << "hilfe/rufana.pdf"
                                       << "";
    QTest::addRow("configured file") << true << "hilfe/eigene.html" << true << "hilfe/eigene.html"
                                     << "";
    QTest::addRow("configured file missing")
        << true << "hilfe/fehlt.pdf" << false << ""
        << "Die Hilfedatei \r\r[%1/HILFE/FEHLT.PDF]\r\rist nicht vorhanden!";
}

// Topic 1100 is the one the built-in row expects to appear as "Auswerter".
void TestHelp::whichHelpOpens()
{
    QFETCH(bool, stationPdf);
    QFETCH(QString, configured);
    QFETCH(bool, configuredExists);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    Rig rig;
    QDir(rig.dir.path()).mkpath("hilfe");
    if (stationPdf)
        QVERIFY(writeAll(rig.dir.filePath("hilfe/rufana.pdf"), "%PDF-1.4\n"));
    if (!configured.isEmpty()) {
        // The value is relative; the expected launch path and message show it resolved against the
        // station directory.
        rig.platformIni.setValue(Help::kHelpFileKey, configured.toStdString());
        if (configuredExists)
            QVERIFY(writeAll(rig.dir.filePath(configured), "<html></html>"));
    }
    rig.help.showTopic(1100);

    if (opened.isEmpty()) {
        QVERIFY(rig.launcher.calls().isEmpty());
    } else {
        QCOMPARE(rig.launcher.calls().size(), 1);
        QVERIFY(rig.launcher.calls()[0].document);
        // Canonical paths keep a symlinked temporary directory or differing separators from
        // failing the comparison.
        QCOMPARE(QFileInfo(rig.launcher.calls()[0].path).canonicalFilePath(),
                 QFileInfo(rig.dir.filePath(opened)).canonicalFilePath());
    }
    if (message.isEmpty()) {
        QVERIFY(rig.prompter.shown().isEmpty());
    } else {
        QCOMPARE(rig.prompter.shown().size(), 1);
        // The directory is upper-cased into the message, e.g. /tmp/abc gives
        // [/TMP/ABC/HILFE/FEHLT.PDF].
        QCOMPARE(rig.prompter.shown()[0].text, message.arg(rig.dir.path().toUpper()));
        QCOMPARE(rig.prompter.shown()[0].title, QString("Rufana Hinweis"));
    }
    // The built-in manual is used only when nothing was launched or prompted; otherwise the view
    // stays untouched.
    const bool builtIn = opened.isEmpty() && message.isEmpty();
    QCOMPARE(rig.view.sections, builtIn ? QStringList{"Auswerter"} : QStringList{});
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
