// QtSerialLine over a real pseudo-terminal: the test plays the encoder box on
// the master side.

#include "platform/QtSerialLine.h"
#include "platform/SerialPorts.h"
#include "support/Pty.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QTest>

using namespace rufana;

namespace {

// readAvailable returns what has come so far; the box's line may arrive in
// pieces.
QByteArray readUntil(QtSerialLine& line, qsizetype count)
{
    QByteArray bytes;
    // Reads in pieces until count bytes have come or test::kRealTimeWaitMs runs out; on timeout
    // the shorter buffer is returned and the caller's comparison fails instead of hanging.
    const QDeadlineTimer deadline(test::kRealTimeWaitMs);
    while (bytes.size() < count && !deadline.hasExpired())
        bytes += line.readAvailable(30);
    return bytes;
}

// The byte values 0 to 255 in order, so a byte the port's settings altered, dropped or added, such
// as CR, LF or 0, would show in the comparison.
QByteArray allByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

class TestQtSerialLine : public QObject
{
    Q_OBJECT
private slots:
    void opensWithLineSettings_data();
    void opensWithLineSettings();
    void bytesPassUnchanged_data();
    void bytesPassUnchanged();
    void readWithNothingBufferedIsEmpty();
    void modemLinesOnPtyKeepPortOpen();
    void baudRateChangesOpenPort();
    void openFailsWithReason_data();
    void openFailsWithReason();
    void closedPortIsHarmless();
    void portListOrder_data();
    void portListOrder();
};

void TestQtSerialLine::opensWithLineSettings_data()
{
    QTest::addColumn<int>("baud");
    QTest::addRow("UGA") << 4800;
    QTest::addRow("MI-2000") << 19200;
}

// Opens the slave side at the row's rate and reads back from the pseudo-terminal what the line
// set: the rate, 8 data bits, no parity, one stop bit and neither hardware nor software flow
// control.
void TestQtSerialLine::opensWithLineSettings()
{
    QFETCH(int, baud);
    test::Pty pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.error()));
    QtSerialLine line;
    QVERIFY2(line.open(pty.slavePath(), baud), qPrintable(line.errorString()));
    QVERIFY(line.isOpen());
    test::Pty::LineSettings settings;
    QVERIFY(pty.lineSettings(settings));
    QCOMPARE(settings.baudRate, baud);
    QCOMPARE(settings.dataBits, 8);
    QVERIFY(!settings.parity);
    QVERIFY(!settings.twoStopBits);
    QVERIFY(!settings.hardwareFlow);
    QVERIFY(!settings.softwareFlow);
}

void TestQtSerialLine::bytesPassUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("five-tone command") << QByteArray("$R1t060000\r");
    QTest::addRow("poll") << QByteArray("$R1A\r");
    QTest::addRow("box FMS line, CR LF") << QByteArray("$1RX5D866003131\r\n");
    QTest::addRow("every byte value") << allByteValues();
    // The 256 byte values repeated 20 times give 5120 bytes in each direction.
    QTest::addRow("longer than a pipe chunk") << allByteValues().repeated(20);
}

void TestQtSerialLine::bytesPassUnchanged()
{
    QFETCH(QByteArray, bytes);
    test::Pty pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.error()));
    QtSerialLine line;
    QVERIFY2(line.open(pty.slavePath(), 4800), qPrintable(line.errorString()));

    // Station to box: written and flushed before write() returns, so the
    // box sees it although no event loop runs here.
    QVERIFY2(line.write(bytes), qPrintable(line.errorString()));
    // The master side must read back exactly what write() sent.
    QCOMPARE(pty.receive(bytes.size()), bytes);

    // Box to station.
    QVERIFY2(pty.send(bytes), qPrintable(pty.error()));
    QCOMPARE(readUntil(line, bytes.size()), bytes);
    // Once the whole echo is read nothing is left over, so no byte was duplicated or added on the
    // way in.
    QVERIFY(line.readAvailable(0).isEmpty());
}

void TestQtSerialLine::readWithNothingBufferedIsEmpty()
{
    test::Pty pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.error()));
    QtSerialLine line;
    QVERIFY2(line.open(pty.slavePath(), 4800), qPrintable(line.errorString()));
    // Both a waiting read and one with 0 return empty when nothing is buffered.
    QVERIFY(line.readAvailable(30).isEmpty());
    QVERIFY(line.readAvailable(0).isEmpty());
    // A timeout is not an error, and the port goes on.
    QVERIFY(line.errorString().isEmpty());
    QVERIFY(line.isOpen());
    QVERIFY(pty.send("$1RX3"));
    QCOMPARE(readUntil(line, 5), QByteArray("$1RX3"));
}

void TestQtSerialLine::modemLinesOnPtyKeepPortOpen()
{
    test::Pty pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.error()));
    QtSerialLine line;
    QVERIFY2(line.open(pty.slavePath(), 4800), qPrintable(line.errorString()));

    // A pseudo-terminal has no modem lines.
    QVERIFY(!line.setDtr(true));
    QVERIFY2(line.errorString().startsWith("DTR setzen: "), qPrintable(line.errorString()));
    QVERIFY(!line.setRts(false));
    QVERIFY2(line.errorString().startsWith("RTS löschen: "), qPrintable(line.errorString()));
    const SerialLine::ModemLines inputs = line.modemLines();
    // Reading the inputs on a pseudo-terminal yields all four as false.
    QVERIFY(!inputs.cts && !inputs.dsr && !inputs.dcd && !inputs.ri);

    // The failed modem-line calls leave the port open and writing.
    QVERIFY(line.isOpen());
    QVERIFY2(line.write("$R1A\r"), qPrintable(line.errorString()));
    QCOMPARE(pty.receive(5), QByteArray("$R1A\r"));
}

void TestQtSerialLine::baudRateChangesOpenPort()
{
    test::Pty pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.error()));
    QtSerialLine line;
    QVERIFY2(line.open(pty.slavePath(), 4800), qPrintable(line.errorString()));
    QVERIFY2(line.setBaudRate(19200), qPrintable(line.errorString()));
    test::Pty::LineSettings settings;
    QVERIFY(pty.lineSettings(settings));
    QCOMPARE(settings.baudRate, 19200);
    // A rate of 0 is refused, but the port stays open.
    QVERIFY(!line.setBaudRate(0));
    QVERIFY(line.isOpen());
}

void TestQtSerialLine::openFailsWithReason_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("systemReason"); // the system's reason follows the message
    // A missing path and /dev/null, which is no terminal, fail with the system's reason after the
    // prefix; an empty device and a rate of 0 fail with a fixed text and nothing appended.
    QTest::addRow("missing device")
        << "/dev/rufana-no-such-port" << 4800 << "Öffnen von /dev/rufana-no-such-port: " << true;
    QTest::addRow("not a terminal") << "/dev/null" << 4800 << "Öffnen von /dev/null: " << true;
    QTest::addRow("no device") << "" << 4800 << "Öffnen von : kein Gerät angegeben" << false;
    QTest::addRow("bad rate") << "/dev/ttyS0" << 0 << "Öffnen von /dev/ttyS0: ungültige Baudrate 0"
                              << false;
}

// Rows with systemReason expect the message as a prefix followed by more text; the others expect
// exactly the message.
void TestQtSerialLine::openFailsWithReason()
{
    QFETCH(QString, device);
    QFETCH(int, baud);
    QFETCH(QString, message);
    QFETCH(bool, systemReason);
    QtSerialLine line;
    QVERIFY(!line.open(device, baud));
    QVERIFY(!line.isOpen());
    if (systemReason) {
        QVERIFY2(line.errorString().startsWith(message), qPrintable(line.errorString()));
        QVERIFY2(line.errorString().size() > message.size(), qPrintable(line.errorString()));
    } else {
        QCOMPARE(line.errorString(), message);
    }
}

void TestQtSerialLine::closedPortIsHarmless()
{
    // Every call on a port never opened fails or returns nothing, and the error text is that of
    // the last failed call: setRts then setDtr(false) leaves only the DTR clearing text.
    QtSerialLine line;
    QVERIFY(!line.setRts(true));
    QVERIFY(!line.setDtr(false));
    QCOMPARE(line.errorString(), QString("DTR löschen: Anschluss nicht geöffnet"));
    QVERIFY(!line.write("$R1A\r"));
    QVERIFY(line.readAvailable(0).isEmpty());
    const SerialLine::ModemLines inputs = line.modemLines();
    QVERIFY(!inputs.cts && !inputs.dsr && !inputs.dcd && !inputs.ri);
    // close() on a closed port is allowed, and the same object is opened afterwards.
    line.close();

    // Closing and opening again, and a second open replacing the first.
    test::Pty first;
    test::Pty second;
    QVERIFY(first.isValid() && second.isValid());
    QVERIFY(line.open(first.slavePath(), 4800));
    // Opening again without close replaces the first port: the byte reaches only the second
    // pseudo-terminal, and the first receives nothing within the short wait of 50 passed to
    // receive.
    QVERIFY(line.open(second.slavePath(), 4800));
    QVERIFY(line.write("x"));
    QCOMPARE(second.receive(1), QByteArray("x"));
    QCOMPARE(first.receive(1, 50), QByteArray());
    line.close();
    QVERIFY(!line.isOpen());
}

void TestQtSerialLine::portListOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // ttyS2 sorts before ttyS10, unlike plain string order, and ttyS02 counts as 2, before ttyS3;
    // a name with no number comes before the same name with one, and COM names sort the same way.
    QTest::addRow("numbers by value") << "/dev/ttyS2"
                                      << "/dev/ttyS10";
    QTest::addRow("leading zeros") << "/dev/ttyS02"
                                   << "/dev/ttyS3";
    QTest::addRow("name before number") << "/dev/ttyS9"
                                        << "/dev/ttyUSB0";
    QTest::addRow("prefix first") << "/dev/ttyS"
                                  << "/dev/ttyS0";
    QTest::addRow("Windows names") << "COM2"
                                   << "COM10";
}

void TestQtSerialLine::portListOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    // Each row is checked as a strict order: a before b, never b before a, and never a before
    // itself.
    QVERIFY(SerialPorts::lessByName(a, b));
    QVERIFY(!SerialPorts::lessByName(b, a));
    QVERIFY(!SerialPorts::lessByName(a, a));
    // The system's list is sorted the same way and never holds a
    // pseudo-terminal.
    const QList<SerialPortEntry> ports = SerialPorts::available();
    // Adjacent entries of available() never stand out of order under lessByName; equal neighbours
    // pass.
    for (qsizetype i = 1; i < ports.size(); ++i)
        QVERIFY(!SerialPorts::lessByName(ports[i].device, ports[i - 1].device));
    for (const SerialPortEntry& port : ports)
        QVERIFY2(!port.device.startsWith("/dev/pts/"), qPrintable(port.device));
}

QTEST_GUILESS_MAIN(TestQtSerialLine)
#include "tst_qtserialline.moc"
