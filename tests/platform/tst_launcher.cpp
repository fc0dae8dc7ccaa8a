#include "platform/Launcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;

Q_DECLARE_METATYPE(rufana::Launcher::Show)

class TestLauncher : public QObject
{
    Q_OBJECT
private slots:
    void batchFileRunsItsShellTwin_data();
    void batchFileRunsItsShellTwin();
    void argumentsReachTheProgram_data();
    void argumentsReachTheProgram();
};

void TestLauncher::batchFileRunsItsShellTwin_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("runs");
    QTest::addRow("sh twin") << QStringList{"install-dienst.sh"} << "install-dienst.bat"
                             << "install-dienst.sh";
    QTest::addRow("upper-case BAT") << QStringList{"_stop.sh"} << "_stop.BAT"
                                    << "_stop.sh";
    QTest::addRow("missing") << QStringList{} << "MONITORD-start.bat"
                             << "";
    QTest::addRow("bat alone does not run") << QStringList{"x.bat"} << "x.bat"
                                            << "";
    QTest::addRow("program") << QStringList{"DCF.EXE"} << "DCF.EXE"
                             << "DCF.EXE";
}

void TestLauncher::batchFileRunsItsShellTwin()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, asked);
    QFETCH(QString, runs);
    QTemporaryDir dir;
    for (const QString& name : existing) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString got = Launcher::runnableFor(dir.filePath(asked));
    QCOMPARE(got, runs.isEmpty() ? QString() : dir.filePath(runs));
}

void TestLauncher::argumentsReachTheProgram_data()
{
    QTest::addColumn<Launcher::Show>("show");
    QTest::addRow("hidden") << Launcher::Show::Hidden;
    QTest::addRow("shown") << Launcher::Show::Normal;
}

// A shell script started with arguments writes them, one a line, into a file
// in its working directory (the script's own directory).
void TestLauncher::argumentsReachTheProgram()
{
    QFETCH(Launcher::Show, show);
    QTemporaryDir dir;
    QFile script(dir.filePath("args.sh"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("for a in \"$@\"; do echo \"$a\"; done > got.tmp && mv got.tmp got.txt\n");
    script.close();
    ProcessLauncher launcher;
    QVERIFY(launcher.run(dir.filePath("args.sh"), {"datetime", "two words"}, show));
    QTRY_VERIFY(QFile::exists(dir.filePath("got.txt")));
    QFile got(dir.filePath("got.txt"));
    QVERIFY(got.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), QByteArray("datetime\ntwo words\n"));
    QVERIFY(!launcher.run(dir.filePath("missing.sh"), {"x"}, show));
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
