/*
 * Runs the built rufana-encode tool as a separate process and checks what it writes against the
 * library. For FMS telegrams and short texts, the WAV file must equal, byte for byte, what the
 * library renders at the station amplitude with the silence tail. Each FMS file must also decode
 * in multimon-ng with a correct CRC. For bad input the tool must exit with code 2, print exactly
 * one German line on stderr and leave no file. initTestCase checks that the binary exists before
 * any row runs.
 */
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/ShortText.h"
#include "signal/Synthesis.h"
#include "signal/WavFile.h"
#include "support/Multimon.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana::signal;

namespace {

// exitCode stays -1 when the run times out or does not end normally, so the comparisons with 0 or
// 2 fail instead of reading leftover output.
struct Run
{
    int exitCode = -1;
    QString stdErr;
    QString stdOut;
};

// Starts the tool from the test binary directory and waits at most 60000 ms. Exit code and output
// are read only after a normal exit, and a crash or timeout returns the untouched Run.
Run runEncode(const QStringList& args)
{
    Run run;
    QProcess process;
    process.start(rufana::test::binDir() + "/rufana-encode", args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.stdErr = QString::fromUtf8(process.readAllStandardError());
    run.stdOut = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

// The tool writes what the station writes on a system other than Windows.
constexpr FmsTail kStationTail = FmsTail::Silence;

// Builds the array with an explicit length, so every byte of the rendered samples is kept,
// including the zero bytes of the silence tail.
QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Reproduces the file the tool should write from parsed fields: identifier, telegram rendered at
// the station amplitude, then FmsFileBytes with the silence tail. If the identifier cannot be
// made, an empty array comes back, and the later comparison with the written file fails.
QByteArray expectedTelegramFile(const FmsFields& fields)
{
    const FmsIdentifierResult id = makeFmsIdentifier(fields);
    if (!id.identifier)
        return {};
    // Only the amplitude differs from the default state, so the tool's other synthesis settings
    // must match these defaults for the byte comparison to hold.
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    return bytes(FmsFileBytes(renderFmsTelegram(state, *id.identifier), kStationTail));
}

} // namespace

class TestFmsTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void telegramFile_data();
    void telegramFile();
    void shortTextFile_data();
    void shortTextFile();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
};

// Stops the whole case early when the binary is missing, so the rows do not each fail with a bare
// exit code of -1.
void TestFmsTool::initTestCase()
{
    QVERIFY2(QFile::exists(rufana::test::binDir() + "/rufana-encode"),
             "rufana-encode is not built");
}

void TestFmsTool::telegramFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("tki");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("decodedStatus"); // as multimon-ng prints it

    QTest::addRow("defaults L, I, stage 2") << QStringList{"--status", "3"} << "3"
                                            << "L"
                                            << "I" << 2 << "Status 3=";
    // This row and the status A row expect the same decoded text, "Status a=".
    QTest::addRow("command c towards the vehicle")
        << QStringList{"--status", "c", "--direction", "F", "--tki", "IV", "--stage", "1"} << "c"
        << "F"
        << "IV" << 1 << "Status a=";
    QTest::addRow("status A towards the control centre")
        << QStringList{"--status", "A", "--direction", "L", "--tki", "III"} << "A"
        << "L"
        << "III" << 2 << "Status a=";
}

void TestFmsTool::telegramFile()
{
    QFETCH(QStringList, options);
    QFETCH(QString, symbol);
    QFETCH(QString, direction);
    QFETCH(QString, tki);
    QFETCH(int, stage);
    QFETCH(QString, decodedStatus);
    QTemporaryDir dir;
    const QString path = dir.filePath("ra.wav");
    // The address D8660031 is fixed for every row; the row's options go between it and the output
    // path.
    const Run run =
        runEncode(QStringList{"fms", "--id", "D8660031"} + options + QStringList{"-o", path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.stdErr, QString());

    // The expected bytes come from the library's own text parser fed the same values, so the
    // tool's parsing and the library's must agree.
    const FmsFieldsResult fields = fmsFieldsFromText({.address = "D8660031",
                                                      .symbol = symbol.toStdString(),
                                                      .direction = direction.toStdString(),
                                                      .tki = tki.toStdString(),
                                                      .stage = stage});
    QVERIFY2(fields.fields, fields.error.c_str());
    const QByteArray file = rufana::test::readAll(path);
    QCOMPARE(file, expectedTelegramFile(*fields.fields));
    // Whatever the kernel, the samples end in 6000 bytes of silence, then CR LF:
    // blanks would be a click on air after the telegram.
    QCOMPARE(file.right(6002), QByteArray(6000, '\0') + "\r\n");

    // An independent check of the FSK signal: the decoder must report a correct CRC, must not
    // print "AFTER SWAPPING", and must show the row's status.
    const rufana::test::MultimonResult decoded = rufana::test::runMultimon(path, "FMSFSK");
    QVERIFY2(decoded.ran, qPrintable(decoded.error));
    QVERIFY2(decoded.output.contains("CRC correct"), qPrintable(decoded.output));
    QVERIFY2(!decoded.output.contains("AFTER SWAPPING"), qPrintable(decoded.output));
    QVERIFY2(decoded.output.contains(decodedStatus), qPrintable(decoded.output));
}

// Each row pairs the UTF-8 text given on the command line with the Windows-1252 bytes fed to the
// library. For example, ü, ß and ö become 0xFC, 0xDF and 0xF6, and LF or CR LF becomes a single
// CR.
void TestFmsTool::shortTextFile_data()
{
    QTest::addColumn<QString>("utf8");
    QTest::addColumn<QByteArray>("text1252"); // what the station would hold

    QTest::addRow("umlauts") << QString::fromUtf8("Grüße aus Köln")
                             << QByteArray("Gr\xFC\xDF"
                                           "e aus K\xF6ln");
    QTest::addRow("shell line break becomes CR")
        << QString::fromUtf8("Zeile 1\nZeile 2") << QByteArray("Zeile 1\rZeile 2");
    QTest::addRow("CR LF becomes CR")
        << QString::fromUtf8("Zeile 1\r\nZeile 2") << QByteArray("Zeile 1\rZeile 2");
}

void TestFmsTool::shortTextFile()
{
    QFETCH(QString, utf8);
    QFETCH(QByteArray, text1252);
    QTemporaryDir dir;
    const QString path = dir.filePath("ra.wav");
    // This run uses a different address, 6F0A4711, from the telegram rows.
    const Run run = runEncode({"shorttext", "--id", "6F0A4711", "--text", utf8, "-o", path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.stdErr, QString());

    const ShortTextResult coded =
        codeShortText("6F0A4711", std::string(text1252.constData(), std::size_t(text1252.size())));
    QVERIFY2(coded.coding, coded.error.c_str());
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    const QByteArray file = rufana::test::readAll(path);
    QCOMPARE(file, bytes(FmsFileBytes(renderShortText(state, *coded.coding), kStationTail)));
    QCOMPARE(file.right(6002), QByteArray(6000, '\0') + "\r\n");
}

// Each row gives arguments the tool must refuse and a fragment of the message it must print. The
// stage and missing-status rows expect the option name itself rather than a field name.
void TestFmsTool::badInputWritesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::addRow("G in the vehicle")
        << QStringList{"fms", "--id", "D866003G", "--status", "3"} << "Feld Fahrzeug";
    QTest::addRow("blank place") << QStringList{"fms", "--id", "D8 60031", "--status", "3"}
                                 << "Feld Ort";
    QTest::addRow("command symbol towards the control centre")
        << QStringList{"fms", "--id", "D8660031", "--status", "x"} << "Feld Status";
    QTest::addRow("status digit towards the vehicle")
        << QStringList{"fms", "--id", "D8660031", "--status", "3", "--direction", "F"}
        << "Feld Befehl";
    QTest::addRow("direction") << QStringList{"fms", "--id",        "D8660031", "--status",
                                              "3",   "--direction", "R"}
                               << "Feld Richtung";
    QTest::addRow("TKI") << QStringList{"fms", "--id", "D8660031", "--status", "3", "--tki", "V"}
                         << "Feld TKI";
    QTest::addRow("stage") << QStringList{"fms", "--id",    "D8660031", "--status",
                                          "3",   "--stage", "3"}
                           << "--stage";
    QTest::addRow("missing status") << QStringList{"fms", "--id", "D8660031"} << "--status";
    QTest::addRow("short text too short")
        << QStringList{"shorttext", "--id", "D8660031", "--text", "Hi!"} << "zu kurz";
    QTest::addRow("short text with e acute")
        << QStringList{"shorttext", "--id", "D8660031", "--text", QString::fromUtf8("Café au lait")}
        << "0xE9";
    QTest::addRow("short text outside 1252")
        << QStringList{"shorttext", "--id", "D8660031", "--text", QString::fromUtf8("Grüße ☺")}
        << "1252";
    QTest::addRow("short text bad address")
        << QStringList{"shorttext", "--id", "D86600", "--text", "Hallo"} << "6 Zeichen statt 8";
}

// The file must not exist afterwards, so refused input may not leave even a partly written file at
// the output path.
void TestFmsTool::badInputWritesNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("ra.wav");
    const Run run = runEncode(args + QStringList{"-o", path});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.stdErr.contains(message), qPrintable(run.stdErr));
    // Exactly one newline together with the trailing newline means the message is one single line.
    QCOMPARE(run.stdErr.count('\n'), 1);
    QVERIFY(run.stdErr.endsWith('\n'));
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestFmsTool)
#include "tst_fms_tool.moc"
