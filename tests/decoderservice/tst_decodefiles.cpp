// Files through the real program: the station's own signals written by
// rufana-encode, POCSAG from the test generator, and broken files, each read
// with --input FILE --fast --print; what it prints is what clients receive.
#include "decoderservice/DecoderProcess.h"
#include "evaluation/FmsMessage.h"
#include "settings/Text.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/FmsTelegram.h"
#include "signal/WavFile.h"
#include "support/PocsagGenerator.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

using namespace rufana;
using test::DecoderProcess;

namespace {

// Upper bound in milliseconds for each child process to finish, used for both decoder and encoder
// runs.
constexpr int kRunMs = 120000;

// Holds what one decoder run over a file leaves behind: whether it ended in time, its exit code,
// stdout split into protocol and readable parts, and all of stderr.
struct Run
{
    bool ended = false;
    int exitCode = -1;
    QStringList lines;    // the protocol lines of stdout, without the readable part
    QStringList readable; // the readable part beside each, read as UTF-8
    QString err;
};

// Starts the decoder with --input, --fast and --print and waits for it to exit. If start() fails,
// the process either ended early or never printed its listening line; the run then carries stderr
// and whether the process had ended.
Run decodeFile(const QString& path, const QByteArray& config = {})
{
    Run run;
    DecoderProcess decoder;
    if (!decoder.start({"--input", path, "--fast", "--print"}, config)) {
        run.err = QString::fromLocal8Bit(decoder.err + decoder.process.readAllStandardError());
        run.exitCode = decoder.process.exitCode();
        run.ended = decoder.process.state() == QProcess::NotRunning;
        return run;
    }
    run.ended = decoder.process.waitForFinished(kRunMs);
    run.exitCode = decoder.process.exitCode();
    // Each stdout line is split at the first two spaces. On a line without them indexOf gives -1,
    // and left(-1) keeps the whole line.
    for (const QByteArray& line : decoder.process.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        run.lines << QString::fromLatin1(line.left(line.indexOf("  ")));
        run.readable << QString::fromUtf8(line.mid(line.indexOf("  ") + 2));
    }
    run.err = QString::fromLocal8Bit(decoder.err + decoder.process.readAllStandardError());
    return run;
}

// Runs rufana-encode with args. On a timeout or a non-zero exit code, error receives the encoder's
// stderr and the result is false.
bool encode(const QStringList& args, QString& error)
{
    QProcess encoder;
    encoder.start(test::binDir() + "/rufana-encode", args);
    if (!encoder.waitForFinished(kRunMs) || encoder.exitCode() != 0) {
        error = QString::fromLocal8Bit(encoder.readAllStandardError());
        return false;
    }
    return true;
}

// The protocol line without its time stamp: "310:*:0:..." reads "310:0:...".
QStringList withoutTime(const QStringList& lines)
{
    QStringList out;
    // This matches the three-digit code and the ten digits after it, so
    // "300:0123456789:0:12345:0:" becomes "300:0:12345:0:".
    static const QRegularExpression time("^(\\d{3}):\\d{10}:");
    for (const QString& line : lines)
        out << QString(line).replace(time, "\\1:");
    return out;
}

} // namespace

class TestDecodeFiles : public QObject
{
    Q_OBJECT
private slots:
    void fiveToneFromTheEncoder_data();
    void fiveToneFromTheEncoder();
    void fmsRoundTrip_data();
    void fmsRoundTrip();
    void fmsWithWrongCheckBitsIsNotReported();
    void shortTextFromTheEncoder_data();
    void shortTextFromTheEncoder();
    void pocsag_data();
    void pocsag();
    void brokenFiles_data();
    void brokenFiles();
    void fileNeedsNoPort();
    void missingTelnetIni_data();
    void missingTelnetIni();
};

void TestDecodeFiles::fiveToneFromTheEncoder_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("offset");
    // The offset column goes to --offset unchanged; the rows named +2 and -2 percent pass 20 and
    // -20.
    QTest::addRow("ZVEI1") << "ZVEI1"
                           << "12345"
                           << "0";
    QTest::addRow("ZVEI2 +2 percent") << "ZVEI2"
                                      << "60000"
                                      << "20";
    QTest::addRow("ZVEI3 -2 percent") << "ZVEI3"
                                      << "90909"
                                      << "-20";
    QTest::addRow("CCIR") << "CCIR"
                          << "11223"
                          << "0";
    QTest::addRow("EEA +2 percent") << "EEA"
                                    << "24680"
                                    << "20";
}

void TestDecodeFiles::fiveToneFromTheEncoder()
{
    QFETCH(QString, set);
    QFETCH(QString, code);
    QFETCH(QString, offset);
    QTemporaryDir dir;
    const QString file = dir.filePath("ra.wav");
    QString error;
    QVERIFY2(
        encode({"fivetone", "--code", code, "--set", set, "--offset", offset, "-o", file}, error),
        qPrintable(error));
    // The configuration sets channel 0 to the row's tone set, so only that set is decoded there.
    const Run run = decodeFile(file, "user = u\npassword = p\nchannel0 = " + set.toLatin1() + "\n");
    QVERIFY2(run.ended && run.exitCode == 0, qPrintable(run.err));
    // Exactly one line is expected: 300 on channel 0 with the code, then a 0 field.
    QCOMPARE(withoutTime(run.lines), QStringList{"300:0:" + code + ":0:"});
}

void TestDecodeFiles::fmsRoundTrip_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("tki");
    QTest::addColumn<QString>("symbol");
    QTest::addRow("L I") << "L"
                         << "I"
                         << "3";
    QTest::addRow("L III") << "L"
                           << "III"
                           << "7";
    QTest::addRow("F II") << "F"
                          << "II"
                          << "H";
    QTest::addRow("F IV") << "F"
                          << "IV"
                          << "0";
}

// rufana-encode fms --direction X --tki Y, decoded, and read back by the
// station's own parser of "310" lines: X and Y again.
void TestDecodeFiles::fmsRoundTrip()
{
    QFETCH(QString, direction);
    QFETCH(QString, tki);
    QFETCH(QString, symbol);
    QTemporaryDir dir;
    const QString file = dir.filePath("fms.wav");
    QString error;
    QVERIFY2(encode({"fms", "--id", "61234567", "--status", symbol, "--direction", direction,
                     "--tki", tki, "-o", file},
                    error),
             qPrintable(error));
    // The default configuration of DecoderProcess is used, which has channel 0 only.
    const Run run = decodeFile(file);
    QVERIFY2(run.ended && run.exitCode == 0, qPrintable(run.err));
    // Exactly one telegram is expected. Its line goes back through ParseServiceFms with a CRLF
    // added, as a client would receive it.
    QCOMPARE(run.lines.size(), 1);
    const evaluation::FmsParse parsed =
        evaluation::ParseServiceFms(run.lines.first().toStdString() + "\r\n");
    QVERIFY2(parsed.telegram, parsed.reason.c_str());
    QCOMPARE(parsed.telegram->identifier, std::string("61234567"));
    QCOMPARE(QString(QChar(parsed.telegram->directionLetter)), direction);
    QCOMPARE(QString::fromStdString(trim(parsed.telegram->tacticalText)), tki);
    // The parsed status is one hex digit: the index of the symbol in the direction's code list. A
    // symbol such as H is therefore compared through its index, not as a letter.
    const auto list =
        signal::fmsCodeListFor(*signal::fmsDirectionFromLetter(direction.toStdString()));
    const int index = *signal::fmsSymbolIndex(list, symbol.at(0).toLatin1());
    QCOMPARE(parsed.telegram->status, "0123456789ABCDEF"[index]);
}

void TestDecodeFiles::fmsWithWrongCheckBitsIsNotReported()
{
    // Builds the telegram bits for one address and status. Each broken copy is rendered here
    // directly, without rufana-encode.
    signal::FmsFields fields;
    fields.address = "61234567";
    fields.symbol = "3";
    const auto id = signal::makeFmsIdentifier(fields);
    QVERIFY(id.identifier);
    std::string bits = signal::fmsTelegramBits(*id.identifier);
    QTemporaryDir dir;
    // One check bit, and one data bit, turned: neither telegram may appear.
    for (const int wrongBit : {63, 30}) {
        // Each pass starts from the unbroken bits, so every file differs in one bit only.
        std::string broken = bits;
        broken[static_cast<std::size_t>(wrongBit)] =
            broken[static_cast<std::size_t>(wrongBit)] == '1' ? '0' : '1';
        signal::SynthesisState state;
        state.Amplitude = signal::kStationAmplitude;
        const std::string file =
            signal::FmsFileBytes(signal::renderFmsBits(state, broken), signal::FmsTail::Silence);
        const QString path = dir.filePath(QString("broken%1.wav").arg(wrongBit));
        QVERIFY(test::writeAll(path, QByteArray(file.data(), qsizetype(file.size()))));
        const Run run = decodeFile(path);
        QVERIFY2(run.ended && run.exitCode == 0, qPrintable(run.err));
        // The decoder still exits with 0; it just reports no telegram.
        QCOMPARE(run.lines, QStringList());
    }
}

void TestDecodeFiles::shortTextFromTheEncoder_data()
{
    QTest::addColumn<QString>("text");        // as typed, UTF-8
    QTest::addColumn<QByteArray>("reported"); // the 1252 text of the line
    QTest::addRow("four characters") << "Halt" << QByteArray("Halt");
    // In the expected bytes, letters that follow a hex escape are written as escapes too. A C++
    // hex escape would otherwise take a following hex letter into the same character.
    QTest::addRow("umlauts, 70 characters")
        << QString::fromUtf8("Übung: Ölspur auf der Brücke, Fahrbahn glatt. Straße gesperrt, Äste!")
        << QByteArray("\xDC\x62ung: \xD6lspur auf der Br\xFC\x63ke, Fahrbahn glatt. Stra\xDF\x65 "
                      "gesperrt, \xC4ste!");
}

// rufana-encode shorttext, decoded: one "310" line with the header's fields
// (status A, the short-text trailer read as control nibble) and the text, in
// 1252 hex as on the wire; the readable text beside it is UTF-8, so a
// terminal shows the text as it was typed.
void TestDecodeFiles::shortTextFromTheEncoder()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, reported);
    QTemporaryDir dir;
    const QString file = dir.filePath("kurztext.wav");
    QString error;
    QVERIFY2(encode({"shorttext", "--id", "D8660031", "--text", text, "-o", file}, error),
             qPrintable(error));
    const Run run = decodeFile(file);
    QVERIFY2(run.ended && run.exitCode == 0, qPrintable(run.err));
    // After the fixed header fields comes the text as capital hex of the 1252 bytes, compared
    // without the time stamp.
    QCOMPARE(withoutTime(run.lines), QStringList{"310:0:D8660031:A:0:1:3:" +
                                                 QString::fromLatin1(reported.toHex().toUpper())});
    QCOMPARE(run.readable.size(), 1);
    // The readable part is checked only at its end, where the text appears in quotes.
    QVERIFY2(run.readable.first().endsWith(" text \"" + text + "\""),
             qPrintable(run.readable.first()));
}

// A file is decoded beside a service that holds the usual port: without
// --listen no port is bound at all.
void TestDecodeFiles::fileNeedsNoPort()
{
    QTcpServer holder;
    // Taken by this test, or already by a service running here: either way
    // the port is not free.
    const bool taken = holder.listen(QHostAddress::LocalHost, 9333);
    QVERIFY2(taken || holder.serverError() == QAbstractSocket::AddressInUseError,
             qPrintable(holder.errorString()));
    QTemporaryDir dir;
    const QString file = dir.filePath("ra.wav");
    QString error;
    QVERIFY2(encode({"fivetone", "--code", "12345", "-o", file}, error), qPrintable(error));
    // This configuration has no listen setting, and --listen is not passed, so the run has no
    // reason to bind anything.
    QVERIFY(test::writeAll(dir.filePath("decoder.conf"), "user = u\npassword = p\n"));
    QProcess decoder;
    decoder.start(test::binDir() + "/rufana-decoder",
                  {"--config", dir.filePath("decoder.conf"), "--input", file, "--fast", "--print"});
    QVERIFY(decoder.waitForFinished(kRunMs));
    const QString err = QString::fromLocal8Bit(decoder.readAllStandardError());
    QVERIFY2(decoder.exitStatus() == QProcess::NormalExit && decoder.exitCode() == 0,
             qPrintable(err));
    // stderr must not mention listening at all, since no port is bound.
    QVERIFY2(!err.contains("listen"), qPrintable(err));
    // The five-tone call must still be decoded and printed on channel 0.
    QVERIFY(decoder.readAllStandardOutput().contains(":0:12345:"));
}

void TestDecodeFiles::missingTelnetIni_data()
{
    QTest::addColumn<QString>("listen");
    QTest::addColumn<bool>("starts");
    QTest::addRow("on this machine: the default login") << "127.0.0.1" << true;
    QTest::addRow("on every address: refused") << "0.0.0.0" << false;
    QTest::addRow("on every address, IPv6 too: refused") << "*" << false;
}

// A configuration that names a telnet.ini that does not exist: its stand-in
// is the station's default login, known to everyone, so the service takes it
// only where no one else can reach it.
void TestDecodeFiles::missingTelnetIni()
{
    QFETCH(QString, listen);
    QFETCH(bool, starts);
    QTemporaryDir dir;
    const QString config = dir.filePath("decoder.conf");
    // telnet-ini points into the temporary directory, where no INIsound folder exists.
    QVERIFY(test::writeAll(config, "telnet-ini = " + dir.filePath("INIsound/telnet.ini").toUtf8() +
                                       "\nchannel1 = off\n"));
    QProcess decoder;
    const QString port = QString::number(test::freePort());
    decoder.start(test::binDir() + "/rufana-decoder",
                  {"--listen", listen + ":" + port, "--config", config, "--stdin"});
    QByteArray err;
    if (!starts) {
        QVERIFY(decoder.waitForFinished(kRunMs));
        err = decoder.readAllStandardError();
        QCOMPARE(decoder.exitCode(), 2);
        QVERIFY2(err.contains("telnet.ini does not exist") && err.contains("127.0.0.1"),
                 err.constData());
        QVERIFY(!err.contains("listening"));
        return;
    }
    // QTRY polls and appends stderr on each try until the listening line appears or the wait runs
    // out.
    QTRY_VERIFY_WITH_TIMEOUT((err += decoder.readAllStandardError()).contains("listening on"),
                             test::kRealTimeWaitMs);
    QTcpSocket station;
    station.connectToHost(QHostAddress::LocalHost, port.toUShort());
    QVERIFY(station.waitForConnected(test::kRealTimeWaitMs));
    // This is the same login line as kGoodLogin in the session tests.
    station.write("220:55736572:4C6A766F636C756B:0004\r\n");
    QByteArray received;
    // The greeting comes first, so the 100 that answers the login is looked for after a CRLF.
    QTRY_VERIFY_WITH_TIMEOUT((received += station.readAll()).contains("\r\n100\r\n"),
                             test::kRealTimeWaitMs);
    decoder.terminate();
    QVERIFY(decoder.waitForFinished(kRunMs));
}

void TestDecodeFiles::pocsag_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("ric");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // The expected line is 320, the channel, the RIC as seven digits (100 gives 0000100), the
    // function, and the text as capital hex. Tone only leaves the text empty.
    QTest::addRow("1200 alpha") << 1200 << int(test::PocsagText::Alpha) << 1234567 << 3
                                << "Einsatz B2"
                                << "320:0:1234567:3:45696E7361747A204232";
    QTest::addRow("512 numeric") << 512 << int(test::PocsagText::Numeric) << 100 << 0 << "112"
                                 << "320:0:0000100:0:313132";
    QTest::addRow("2400 tone only") << 2400 << int(test::PocsagText::ToneOnly) << 2097151 << 1 << ""
                                    << "320:0:2097151:1:";
}

void TestDecodeFiles::pocsag()
{
    QFETCH(int, baud);
    QFETCH(int, kind);
    QFETCH(int, ric);
    QFETCH(int, function);
    QFETCH(QString, text);
    QFETCH(QString, line);
    // pocsagBits builds the bit stream from the RIC, function, text kind and text, and
    // pocsagSamples renders it at the row's baud rate.
    const auto bits = test::pocsagBits(ric, function, test::PocsagText(kind), text.toStdString());
    // At 48 kHz, as a sound card records: the program resamples it.
    QTemporaryDir dir;
    const QString path = dir.filePath("pocsag.wav");
    QVERIFY(test::writeAll(path, test::wav16(test::pocsagSamples(bits, baud, 48000), 48000)));
    const Run run = decodeFile(path);
    QVERIFY2(run.ended && run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(withoutTime(run.lines), QStringList{line});
}

void TestDecodeFiles::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Empty and text files exit with 3 before any samples are read.
    QTest::addRow("empty") << QByteArray() << 3 << "not a RIFF/WAVE file";
    QTest::addRow("text") << QByteArray("hello world\n") << 3 << "not a RIFF/WAVE file";
    // wav16 writes a 44-byte header. The first 40 bytes keep the "data" tag but cut its size
    // field, and that run reports no data chunk.
    QTest::addRow("header only") << test::wav16({}, 22050).left(40) << 3 << "no data chunk";
    // The header promises more than the file holds: what is there is read.
    QByteArray cut = test::wav16(std::vector<float>(22050, 0.1F), 22050);
    cut.chop(10001);
    // The message is empty, and contains() of an empty string is true, so only the exit code 0 is
    // really checked.
    QTest::addRow("cut off") << cut << 0 << "";
}

void TestDecodeFiles::brokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.wav");
    QVERIFY(test::writeAll(path, bytes));
    DecoderProcess decoder;
    // The result of start() is not checked, because a broken file may end the process before it
    // listens. Only a process still running is waited for.
    decoder.start({"--input", path, "--fast"});
    if (decoder.process.state() != QProcess::NotRunning)
        QVERIFY(decoder.process.waitForFinished(kRunMs));
    QCOMPARE(decoder.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(decoder.process.exitCode(), exitCode);
    const QString err =
        QString::fromLocal8Bit(decoder.err + decoder.process.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestDecodeFiles)
#include "tst_decodefiles.moc"
