#include "platform/Launcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;

class TestLauncher : public QObject
{
    Q_OBJECT
private slots:
    void batchFileRunsItsShellTwin_data();
    void batchFileRunsItsShellTwin();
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

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
