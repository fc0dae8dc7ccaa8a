#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/ShortText.h"
#include "signal/Synthesis.h"
#include "signal/WavFile.h"
#include "support/Multimon.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana::signal;
using rufana::test::runMultimon;

namespace {

// One decoded telegram as multimon-ng's FMSFSK demodulator prints it:
//   FMS: 65131300668d (d=Rettungsdienst<TAB>8=Niedersachsen<TAB>Ort 0x66=102<TAB>
//   FZG 0031<TAB>Status 3=Einsatz Ab<TAB>0=FZG->LST<TAB>0=I  (ohneNA,ohneSIGNAL)<TAB>) CRC correct
// The twelve hex digits are the 48 received bits from the last to the first,
// so read backwards they are the ten identifier positions (the construction
// stage, which the text omits, is bit 0 of the tenth) and the check bits.
struct Decoded
{
    QString hex;
    QString bos, land, ort, fahrzeug, status;
    int direction = -1;
    int tki = -1;
};

const QRegularExpression kFmsLine(
    QStringLiteral("^FMS: ([0-9a-f]{12}) \\(([0-9a-f])=[^\\t]*\\t([0-9a-f])=[^\\t]*\\t"
                   "Ort 0x([ 0-9a-f]{2})=\\d+\\tFZG ([0-9a-f]{4})\\tStatus ([0-9a-f])=[^\\t]*\\t"
                   "([01])=[^\\t]*\\t([0-3])=[^\\t]*\\t\\) CRC correct$"));

QList<Decoded> decodeFile(const QString& path, QString& failure)
{
    QList<Decoded> found;
    const rufana::test::MultimonResult result = runMultimon(path, "FMSFSK");
    if (!result.ran) {
        failure = result.error;
        return found;
    }
    for (const QString& line : result.output.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith("FMS"))
            continue;
        // A corrected telegram means the signal carried a wrong bit.
        if (line.contains("AFTER SWAPPING") || line.contains("CRC INCORRECT") ||
            line.contains("unable to correct")) {
            failure = "decoder: " + line;
            return {};
        }
        const QRegularExpressionMatch m = kFmsLine.match(line);
        if (!m.hasMatch()) {
            failure = "unexpected decoder line: " + line;
            return {};
        }
        Decoded d;
        d.hex = m.captured(1).toUpper();
        d.bos = m.captured(2).toUpper();
        d.land = m.captured(3).toUpper();
        d.ort = m.captured(4).trimmed().rightJustified(2, '0').toUpper();
        d.fahrzeug = m.captured(5).toUpper();
        d.status = m.captured(6).toUpper();
        d.direction = m.captured(7).toInt();
        d.tki = m.captured(8).toInt();
        found.append(d);
    }
    return found;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const std::string& samples)
{
    const QString path = dir.filePath(name);
    const std::string file = FmsFileBytes(samples, FmsTail::Silence);
    if (!rufana::test::writeAll(path, QByteArray(file.data(), qsizetype(file.size()))))
        return {};
    return path;
}

// The first ten received positions: the hex text read backwards.
QString receivedPositions(const QString& hex)
{
    QString positions;
    for (qsizetype i = hex.size() - 1; i >= hex.size() - 10; --i)
        positions += hex[i];
    return positions;
}

QString hexDigit(int value)
{
    return QString::number(value, 16).toUpper();
}

} // namespace

class TestFmsDecoder : public QObject
{
    Q_OBJECT
private slots:
    void telegramDecodesAsSent_data();
    void telegramDecodesAsSent();
    void shortTextHeaderDecodes_data();
    void shortTextHeaderDecodes();
};

void TestFmsDecoder::telegramDecodesAsSent_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("tki");
    QTest::addColumn<int>("stage");

    // Every status towards the control centre and every command towards the
    // vehicle, cycling through the four TKIs and both stages, with addresses
    // that put every hexadecimal digit into every field.
    const QString tkis[] = {"I", "II", "III", "IV"};
    const QString addresses[] = {"D8660031", "12345678", "9ABCDEF0", "00000000",
                                 "FFFFFFFF", "6F0A4711", "C3B29E5D", "70E1D8A4"};
    for (int list = 0; list < 2; ++list) {
        const std::string_view symbols = list == 0 ? kFmsStatusSymbols : kFmsCommandSymbols;
        const QString direction = list == 0 ? "L" : "F";
        for (int i = 0; i < 16; ++i) {
            const QString symbol(QChar(symbols[std::size_t(i)]));
            const QString tki = tkis[i % 4];
            const int stage = (i / 4 + list) % 2 == 0 ? 2 : 1;
            const QString address = addresses[(i + list) % 8];
            QTest::addRow("%s %s %s stage %d %s", qPrintable(direction), qPrintable(symbol),
                          qPrintable(tki), stage, qPrintable(address))
                << address << symbol << direction << tki << stage;
        }
    }
}

void TestFmsDecoder::telegramDecodesAsSent()
{
    QFETCH(QString, address);
    QFETCH(QString, symbol);
    QFETCH(QString, direction);
    QFETCH(QString, tki);
    QFETCH(int, stage);

    const FmsFieldsResult fields = fmsFieldsFromText({.address = address.toStdString(),
                                                      .symbol = symbol.toStdString(),
                                                      .direction = direction.toStdString(),
                                                      .tki = tki.toStdString(),
                                                      .stage = stage});
    QVERIFY2(fields.fields, fields.error.c_str());
    const FmsIdentifierResult id = makeFmsIdentifier(*fields.fields);
    QVERIFY2(id.identifier, id.error.c_str());

    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    QTemporaryDir dir;
    const QString path = writeFile(dir, "ra.wav", renderFmsTelegram(state, *id.identifier));
    QVERIFY(!path.isEmpty());

    QString failure;
    const QList<Decoded> decoded = decodeFile(path, failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(decoded.size(), 1);
    const Decoded& d = decoded.first();
    QCOMPARE(d.bos, address.mid(0, 1));
    QCOMPARE(d.land, address.mid(1, 1));
    QCOMPARE(d.ort, address.mid(2, 2));
    QCOMPARE(d.fahrzeug, address.mid(4, 4));
    QCOMPARE(d.status, hexDigit(id.identifier->nibbles[8]));
    QCOMPARE(d.direction, direction == "F" ? 1 : 0);
    QCOMPARE(d.tki, QStringList({"I", "II", "III", "IV"}).indexOf(tki));
    // The stage only shows in the raw bits: position 10, read backwards.
    const QString positions = receivedPositions(d.hex);
    QCOMPARE(positions, QString::fromStdString(id.identifier->text.substr(0, 8)) +
                            hexDigit(id.identifier->nibbles[8]) +
                            hexDigit(id.identifier->nibbles[9]));
    QCOMPARE(id.identifier->nibbles[9] & 1, stage == 2 ? 1 : 0);
}

void TestFmsDecoder::shortTextHeaderDecodes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("text1252");

    QTest::addRow("four characters") << "D8660031" << QByteArray("ABCD");
    QTest::addRow("umlauts and line break") << "6F0A4711"
                                            << QByteArray("Gr\xFC\xDF"
                                                          "e\rAnfahrt \xFC"
                                                          "ber Nord");
    QTest::addRow("99 characters") << "9ABCDEF0" << QByteArray(99, 'x');
}

// The decoder knows no short texts: it reports the header as a telegram
// with status A and control nibble E (the trailer "01010111" in the place of
// status and control nibble) and passes over the text blocks, which carry
// no synchronisation word. So it checks the address, the header's check
// bits and that the text blocks do not disturb it.
void TestFmsDecoder::shortTextHeaderDecodes()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, text1252);
    const ShortTextResult coded = codeShortText(address.toStdString(), text1252.toStdString());
    QVERIFY2(coded.coding, coded.error.c_str());

    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    QTemporaryDir dir;
    const QString path = writeFile(dir, "kt.wav", renderShortText(state, *coded.coding));
    QVERIFY(!path.isEmpty());

    QString failure;
    const QList<Decoded> decoded = decodeFile(path, failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(decoded.size(), 1);
    const QString positions = receivedPositions(decoded.first().hex);
    QCOMPARE(positions, address + "AE");
}

QTEST_GUILESS_MAIN(TestFmsDecoder)
#include "tst_fms_decoder.moc"
