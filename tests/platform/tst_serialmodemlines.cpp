// The modem lines through the real QSerialPort path. A pseudo-terminal
// refuses them, so this test links an ioctl stand-in that records the
// modem-line requests and lets them succeed (support/ioctl_interposer.h).

#include "platform/QtSerialLine.h"
#include "support/Pty.h"
#include "support/ioctl_interposer.h"

#include <QTest>
#include <sys/ioctl.h>

using namespace rufana;
namespace fake = rufana::test::ioctlfake;

namespace {

// Turns a recorded request into text: the request name (TIOCMBIS set, TIOCMBIC clear, TIOCMSET
// assign, else ?), then RTS, DTR and any remaining bits as a number, joined by '+'; TIOCMBIS with
// RTS and DTR gives 'set RTS+DTR'.
QString describe(const fake::Request& r)
{
    QString name = r.request == TIOCMBIS   ? "set"
                   : r.request == TIOCMBIC ? "clear"
                   : r.request == TIOCMSET ? "assign"
                                           : "?";
    QStringList lines;
    if (r.bits & TIOCM_RTS)
        lines << "RTS";
    if (r.bits & TIOCM_DTR)
        lines << "DTR";
    if (r.bits & ~(TIOCM_RTS | TIOCM_DTR))
        lines << QString::number(r.bits & ~(TIOCM_RTS | TIOCM_DTR));
    return name + " " + lines.join('+');
}

// All requests the fake has recorded, described in the order they came.
QStringList recorded()
{
    QStringList list;
    for (int i = 0; i < fake::count(); ++i)
        list << describe(fake::at(i));
    return list;
}

} // namespace

class TestSerialModemLines : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingDropsRtsAndDtr();
    void keyingLines_data();
    void keyingLines();
    void inputLines_data();
    void inputLines();

private:
    // One pseudo-terminal serves every test function; init checks it before each.
    test::Pty m_pty;
};

void TestSerialModemLines::init()
{
    QVERIFY2(m_pty.isValid(), qPrintable(m_pty.error()));
    fake::setLineState(TIOCM_RTS | TIOCM_DTR); // as a driver may leave them
    // The record is emptied after the line state is set and before the fake is enabled, so each
    // test starts with no requests recorded and both outputs high.
    fake::clear();
    fake::setEnabled(true);
}

void TestSerialModemLines::cleanup()
{
    fake::setEnabled(false);
}

void TestSerialModemLines::openingDropsRtsAndDtr()
{
    QtSerialLine line;
    QVERIFY2(line.open(m_pty.slavePath(), 4800), qPrintable(line.errorString()));
    // Opening must clear DTR and then RTS, each as its own request and nothing else, leaving both
    // outputs low in the fake's state.
    QCOMPARE(recorded(), QStringList({"clear DTR", "clear RTS"}));
    QCOMPARE(fake::lineState() & (TIOCM_RTS | TIOCM_DTR), 0);
}

void TestSerialModemLines::keyingLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("request");
    QTest::addRow("key with DTR") << "DTR" << true << "set DTR";
    QTest::addRow("release DTR") << "DTR" << false << "clear DTR";
    QTest::addRow("key with RTS") << "RTS" << true << "set RTS";
    QTest::addRow("release RTS") << "RTS" << false << "clear RTS";
}

void TestSerialModemLines::keyingLines()
{
    QFETCH(QString, line);
    QFETCH(bool, on);
    QFETCH(QString, request);
    QtSerialLine port;
    QVERIFY2(port.open(m_pty.slavePath(), 4800), qPrintable(port.errorString()));
    // Emptied after open, so only the single request from setRts or setDtr is compared.
    fake::clear();
    const bool done = line == "RTS" ? port.setRts(on) : port.setDtr(on);
    QVERIFY2(done, qPrintable(port.errorString()));
    QCOMPARE(recorded(), QStringList{request});
    const int bit = line == "RTS" ? TIOCM_RTS : TIOCM_DTR;
    // The fake's state bit for the line follows on, and a successful call leaves no error text.
    QCOMPARE((fake::lineState() & bit) != 0, on);
    QVERIFY(port.errorString().isEmpty());
}

void TestSerialModemLines::inputLines_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("cts");
    QTest::addColumn<bool>("dsr");
    QTest::addColumn<bool>("dcd");
    QTest::addColumn<bool>("ri");
    QTest::addRow("none") << 0 << false << false << false << false;
    QTest::addRow("CTS") << int(TIOCM_CTS) << true << false << false << false;
    QTest::addRow("DSR") << int(TIOCM_DSR) << false << true << false << false;
    QTest::addRow("DCD") << int(TIOCM_CD) << false << false << true << false;
    QTest::addRow("RI") << int(TIOCM_RI) << false << false << false << true;
    // RTS and DTR in the state are outputs and must not show as any of the four inputs.
    QTest::addRow("all, outputs ignored")
        << int(TIOCM_CTS | TIOCM_DSR | TIOCM_CD | TIOCM_RI | TIOCM_RTS | TIOCM_DTR) << true << true
        << true << true;
}

void TestSerialModemLines::inputLines()
{
    QFETCH(int, bits);
    QFETCH(bool, cts);
    QFETCH(bool, dsr);
    QFETCH(bool, dcd);
    QFETCH(bool, ri);
    QtSerialLine port;
    QVERIFY2(port.open(m_pty.slavePath(), 4800), qPrintable(port.errorString()));
    // Set after open, so modemLines reads these bits rather than the state from init.
    fake::setLineState(bits);
    const SerialLine::ModemLines lines = port.modemLines();
    QCOMPARE(lines.cts, cts);
    QCOMPARE(lines.dsr, dsr);
    QCOMPARE(lines.dcd, dcd);
    QCOMPARE(lines.ri, ri);
}

QTEST_GUILESS_MAIN(TestSerialModemLines)
#include "tst_serialmodemlines.moc"
