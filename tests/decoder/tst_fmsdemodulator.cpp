// FMS telegrams and short texts as the station renders them (signal/FmsModulator,
// ShortText), through the resampler to the decoders' 22050 Hz and into the
// demodulator, with white noise and a sender whose clock is off.
#include "decoder/FmsDemodulator.h"
#include "decoder/Resampler.h"
#include "signal/FmsCodes.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/FmsTelegram.h"
#include "signal/ShortText.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>

using namespace rufana;

Q_DECLARE_METATYPE(std::string)

namespace {

constexpr int kDecoderRate = 22050;
constexpr const char* kAddress = "D8660031";

using Samples = std::vector<float>;

// No noise at all.
constexpr double kClean = std::numeric_limits<double>::infinity();

// One channel (0 left, 1 right) of the station's 16-bit stereo bytes.
Samples channelOf(const std::string& stereo, std::size_t channel)
{
    Samples samples;
    for (std::size_t i = 2 * channel; i + 3 < stereo.size() + 2 * channel; i += 4) {
        const auto low = static_cast<unsigned char>(stereo[i]);
        const auto high = static_cast<signed char>(stereo[i + 1]);
        samples.push_back(static_cast<float>(high * 256 + low) / 32768.0F);
    }
    return samples;
}

// The left channel of the station's 16-bit stereo bytes, read as if the sound
// card ran at renderRate (a sender whose clock is off plays everything, bit
// rate and tones, that much slower or faster), resampled to the decoders'
// rate with a second of silence either side, and white noise over all.
Samples received(const std::string& stereo, int renderRate, double snrDb, unsigned seed,
                 std::size_t channel = 0)
{
    const Samples left = channelOf(stereo, channel);
    Samples padded(static_cast<std::size_t>(renderRate), 0.0F);
    padded.insert(padded.end(), left.begin(), left.end());
    padded.insert(padded.end(), static_cast<std::size_t>(renderRate), 0.0F);
    decoder::Resampler resampler(renderRate, kDecoderRate);
    Samples out;
    resampler.process(padded.data(), padded.size(), out);
    resampler.finish(out);

    double power = 0;
    for (const float x : left)
        power += static_cast<double>(x) * x;
    power /= static_cast<double>(left.size());
    if (std::isinf(snrDb))
        return out;
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(
        0.0F, static_cast<float>(std::sqrt(power / std::pow(10, snrDb / 10))));
    for (float& x : out)
        x += noise(random);
    return out;
}

std::vector<decoder::FmsReport> demodulate(const Samples& samples)
{
    decoder::FmsDemodulator demodulator(3, kDecoderRate);
    std::vector<decoder::FmsReport> out;
    // In pieces, as the sound card delivers them.
    constexpr std::size_t kPiece = 1000;
    for (std::size_t at = 0; at < samples.size(); at += kPiece)
        demodulator.feed(samples.data() + at, std::min(kPiece, samples.size() - at), out);
    return out;
}

std::string shortTextSamples(const std::string& text1252)
{
    const signal::ShortTextResult coded = signal::codeShortText(kAddress, text1252);
    if (!coded.coding)
        return {};
    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    return signal::renderShortText(state, *coded.coding);
}

std::string telegramBits(const std::string& symbol)
{
    signal::FmsFields fields;
    fields.address = kAddress;
    fields.symbol = symbol;
    const signal::FmsIdentifierResult id = signal::makeFmsIdentifier(fields);
    return id.identifier ? signal::fmsTelegramBits(*id.identifier) : std::string();
}

std::string rendered(const std::string& bits)
{
    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    return signal::renderFmsBits(state, bits);
}

// A comfortable SNR over the whole 0-11 kHz band: about 20 dB in the FMS
// channel's own 1.2 kHz.
constexpr double kComfortableSnrDb = 10;

} // namespace

class TestFmsDemodulator : public QObject
{
    Q_OBJECT
private slots:
    void shortTexts_data();
    void shortTexts();
    void telegramBesideAShortText();
    void everyTelegramOfARangeReadsAsSent_data();
    void everyTelegramOfARangeReadsAsSent();
    void telegramsUnderMainsHum_data();
    void telegramsUnderMainsHum();
    void onlyTheTelegramSentIsReported_data();
    void onlyTheTelegramSentIsReported();
    void noiseMatchingThePatternMakesNoTelegram_data();
    void noiseMatchingThePatternMakesNoTelegram();
    void wrongCheckBitsAreNeverReported_data();
    void wrongCheckBitsAreNeverReported();
    void damagedShortTextGivesOnlyItsHeader();
};

void TestFmsDemodulator::shortTexts_data()
{
    QTest::addColumn<std::string>("text1252"); // as typed
    QTest::addColumn<std::string>("expected"); // as reported
    QTest::addColumn<int>("renderRate");
    const std::string umlauts = "Br\xE4nde: \xD6l, \xFC\x62\x65r Stra\xDF\x65 \xC4 \xDC \xF6";
    QTest::addRow("four characters") << std::string("Halt") << std::string("Halt") << 44100;
    QTest::addRow("umlauts and eszett") << umlauts << umlauts << 44100;
    QTest::addRow("line break") << std::string("Zeile 1\rZeile 2")
                                << std::string("Zeile 1\nZeile 2") << 44100;
    QTest::addRow("hash dropped") << std::string("Einsatz #12") << std::string("Einsatz 12")
                                  << 44100;
    // 61 characters need more blocks than the plain count formula gives.
    const std::string sixtyOne(61, 'x');
    QTest::addRow("61 characters") << sixtyOne << sixtyOne << 44100;
    std::string longest;
    for (int i = 0; longest.size() < signal::kShortTextMaxChars; ++i)
        longest += "Feuer " + std::to_string(i) + ", ";
    longest.resize(signal::kShortTextMaxChars);
    QTest::addRow("99 characters") << longest << longest << 44100;
    QTest::addRow("99 characters, clock 2 percent slow") << longest << longest << 45000;
    QTest::addRow("99 characters, clock 2 percent fast") << longest << longest << 43200;
}

void TestFmsDemodulator::shortTexts()
{
    QFETCH(std::string, text1252);
    QFETCH(std::string, expected);
    QFETCH(int, renderRate);
    const std::string stereo = shortTextSamples(text1252);
    QVERIFY(!stereo.empty());
    const auto messages = demodulate(received(stereo, renderRate, kComfortableSnrDb, 7));
    QCOMPARE(messages.size(), std::size_t(1));
    const decoder::FmsReport& message = messages.front();
    QCOMPARE(message.channel, 3);
    QCOMPARE(message.identifier, std::string(kAddress));
    QCOMPARE(message.status, 0xA);
    QVERIFY(message.shortText);
    QCOMPARE(*message.shortText, expected);
}

// A status telegram right after a short text, and one before it: each comes
// out as itself, the short text between them with its text.
void TestFmsDemodulator::telegramBesideAShortText()
{
    const std::string text = "Lage unklar";
    std::string stereo = rendered(telegramBits("3"));
    stereo += std::string(44100 * 2, '\0'); // half a second of silence
    stereo += shortTextSamples(text);
    stereo += std::string(44100 * 2, '\0');
    stereo += rendered(telegramBits("7"));
    const auto messages = demodulate(received(stereo, 44100, kComfortableSnrDb, 11));
    QCOMPARE(messages.size(), std::size_t(3));
    QCOMPARE(messages[0].status, 3);
    QVERIFY(!messages[0].shortText);
    QCOMPARE(messages[1].shortText, std::optional<std::string>(text));
    QCOMPARE(messages[2].status, 7);
    QVERIFY(!messages[2].shortText);
}

// Clean telegrams of a run of identifiers, every status or command, in
// either channel of the station's files: the right channel's "0" bits start
// a sample later than the left's, and on some telegrams a clock locked at a
// bit length 2 % off slipped a bit in a run of equal bits and read another
// vehicle with passing check bits, with clearer decisions than the right
// reading. Each telegram is reported as sent, none as another.
void TestFmsDemodulator::everyTelegramOfARangeReadsAsSent_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("direction");
    QTest::addRow("left, to the control centre") << 0 << int(signal::FmsDirection::ToControlCentre);
    QTest::addRow("right, to the control centre")
        << 1 << int(signal::FmsDirection::ToControlCentre);
    QTest::addRow("left, to the vehicle") << 0 << int(signal::FmsDirection::ToVehicle);
    QTest::addRow("right, to the vehicle") << 1 << int(signal::FmsDirection::ToVehicle);
}

void TestFmsDemodulator::everyTelegramOfARangeReadsAsSent()
{
    QFETCH(int, channel);
    QFETCH(int, direction);
    signal::FmsFields fields;
    fields.direction = signal::FmsDirection(direction);
    fields.codeList = fields.direction == signal::FmsDirection::ToVehicle
                          ? signal::FmsCodeList::Command
                          : signal::FmsCodeList::Status;
    const std::string gap(std::size_t(44100 * 3 / 10) * 4, '\0');
    std::string stereo;
    std::vector<std::pair<std::string, int>> sent;
    for (int vehicle = 1100; vehicle < 1110; ++vehicle) {
        fields.address = "6000" + std::to_string(vehicle);
        const std::string_view symbols = signal::fmsSymbols(fields.codeList);
        for (std::size_t status = 0; status < symbols.size(); ++status) {
            fields.symbol = std::string(1, symbols[status]);
            const signal::FmsIdentifierResult id = signal::makeFmsIdentifier(fields);
            QVERIFY2(id.identifier, id.error.c_str());
            stereo += rendered(signal::fmsTelegramBits(*id.identifier)) + gap;
            sent.emplace_back(fields.address, int(status));
        }
    }
    const auto messages = demodulate(received(stereo, 44100, kClean, 0, std::size_t(channel)));
    std::vector<std::pair<std::string, int>> reported;
    for (const decoder::FmsReport& m : messages) {
        QCOMPARE(m.direction, direction);
        reported.emplace_back(m.identifier, m.status);
    }
    QCOMPARE(reported, sent);
}

// A ground loop between PC and radio: 50 Hz hum with its 150 and 250 Hz
// harmonics (half and a quarter of its amplitude) as strong as the telegrams
// or stronger, and no noise. Over one bit the hum is a ramp that leaks into
// both tone correlators; unfiltered, hardly a telegram came through.
void TestFmsDemodulator::telegramsUnderMainsHum_data()
{
    QTest::addColumn<double>("humDb"); // hum power over the telegrams' power
    QTest::addRow("as strong") << 0.0;
    QTest::addRow("6 dB stronger") << 6.0;
    QTest::addRow("10 dB weaker") << -10.0;
}

void TestFmsDemodulator::telegramsUnderMainsHum()
{
    QFETCH(double, humDb);
    const std::string gap(std::size_t(44100 / 4) * 4, '\0');
    std::vector<std::pair<std::string, int>> sent;
    std::string stereo;
    for (int i = 0; i < 20; ++i) {
        signal::FmsFields fields;
        fields.address = "6000" + std::to_string(1150 + i);
        fields.symbol = std::to_string(i % 10);
        const signal::FmsIdentifierResult id = signal::makeFmsIdentifier(fields);
        QVERIFY(id.identifier);
        stereo += rendered(signal::fmsTelegramBits(*id.identifier)) + gap;
        sent.emplace_back(fields.address, i % 10);
    }
    Samples samples = received(stereo, 44100, kClean, 0);
    // The telegrams' power: a sine at the station's amplitude.
    const double amplitude = signal::kStationAmplitude / 32768.0;
    const double humPower = amplitude * amplitude / 2 * std::pow(10, humDb / 10);
    // Amplitudes 1, 1/2 and 1/4 hold 1 + 1/4 + 1/16 of the fundamental's power.
    const double hum = std::sqrt(2 * humPower / (1 + 0.25 + 0.0625));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kDecoderRate;
        const double w = 2 * std::numbers::pi * 50 * t;
        samples[i] += static_cast<float>(
            hum * (std::sin(w) + 0.5 * std::sin(3 * w + 1) + 0.25 * std::sin(5 * w + 2)));
    }
    std::vector<std::pair<std::string, int>> reported;
    for (const decoder::FmsReport& m : demodulate(samples))
        reported.emplace_back(m.identifier, m.status);
    QCOMPARE(reported, sent);
}

// Every bit length that fits the sync word is read; a clock that slips a bit
// can read the same tones as another word whose check bits pass (they are a
// polynomial code), so the clearest reading must win, not the first one done.
void TestFmsDemodulator::onlyTheTelegramSentIsReported_data()
{
    QTest::addColumn<int>("renderRate");
    QTest::addRow("clock 2 percent slow") << 45000;
    QTest::addRow("clock right") << 44100;
    QTest::addRow("clock 2 percent fast") << 43200;
}

void TestFmsDemodulator::onlyTheTelegramSentIsReported()
{
    QFETCH(int, renderRate);
    constexpr int kTelegrams = 150;
    constexpr double kSnrDb = 8;
    const std::string gap(std::size_t(44100 / 4) * 4, '\0'); // a quarter second
    std::mt19937 random(static_cast<unsigned>(renderRate));
    std::set<std::pair<std::string, int>> sent;
    std::string stereo;
    for (int i = 0; i < kTelegrams; ++i) {
        signal::FmsFields fields;
        fields.address = "6" + std::to_string(1000000 + random() % 9000000);
        const int status = int(random() % 10);
        fields.symbol = std::to_string(status);
        const signal::FmsIdentifierResult id = signal::makeFmsIdentifier(fields);
        QVERIFY(id.identifier);
        stereo += rendered(signal::fmsTelegramBits(*id.identifier)) + gap;
        sent.insert({fields.address, status});
    }
    int wrong = 0;
    int found = 0;
    for (const decoder::FmsReport& m : demodulate(received(stereo, renderRate, kSnrDb, 5))) {
        if (sent.count({m.identifier, m.status})) {
            ++found;
        } else {
            ++wrong;
            qInfo("reported %s status %d, never sent", m.identifier.c_str(), m.status);
        }
    }
    QCOMPARE(wrong, 0);
    QVERIFY2(found >= kTelegrams * 95 / 100, qPrintable(QString::number(found)));
}

// Noise whose soft bits happen to give the preamble and sync word and then 48
// bits that pass the check bits and end in the closing bit (16-bit, 22050
// Hz), cut from long runs where it made a telegram that was never sent:
//   - 0.18 s of white noise, matching at 0.98 of the bit length; signs alone
//     read it as "079E9C93", status 0. Noise gives the tones only a small
//     share of its energy, and that keeps it from starting a telegram.
//   - 1.6 s of noise that went through a radio's audio path (band-pass
//     300-3000 Hz, 750 us de-emphasis), which read as "ECBFF1FD" status E.
//     Such noise holds most of its energy in the tone bins; its match stood
//     barely above the noise before it, and that keeps it out.
void TestFmsDemodulator::noiseMatchingThePatternMakesNoTelegram_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("samples");
    QTest::addRow("white noise") << "data/fms-noise-lock.s16" << 4000;
    QTest::addRow("receiver-shaped noise") << "data/fms-receiver-noise-lock.s16" << 35281;
}

void TestFmsDemodulator::noiseMatchingThePatternMakesNoTelegram()
{
    QFETCH(QString, file);
    QFETCH(int, samples);
    const QString path = QFINDTESTDATA(file);
    QVERIFY(!path.isEmpty());
    QFile input(path);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    Samples noise;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<signed char>(bytes[i + 1]);
        noise.push_back(static_cast<float>(high * 256 + low) / 32768.0F);
    }
    QCOMPARE(int(noise.size()), samples);
    noise.resize(noise.size() + kDecoderRate / 2, 0.0F); // the service's closing silence
    QVERIFY(demodulate(noise).empty());
}

void TestFmsDemodulator::wrongCheckBitsAreNeverReported_data()
{
    QTest::addColumn<int>("wrongBit"); // 0-based in the 68-bit telegram; -1 none
    QTest::addColumn<int>("reported");
    QTest::addRow("intact") << -1 << 1;
    QTest::addRow("first data bit") << 20 << 0;
    QTest::addRow("a status bit") << 53 << 0;
    QTest::addRow("a check bit") << 63 << 0;
    QTest::addRow("last check bit") << 66 << 0;
}

void TestFmsDemodulator::wrongCheckBitsAreNeverReported()
{
    QFETCH(int, wrongBit);
    QFETCH(int, reported);
    std::string bits = telegramBits("3");
    if (wrongBit >= 0) {
        char& bit = bits[static_cast<std::size_t>(wrongBit)];
        bit = bit == '1' ? '0' : '1';
    }
    // Without noise, so the wrong bit is exactly the one sent.
    const auto messages = demodulate(received(rendered(bits), 44100, 60, 3));
    QCOMPARE(int(messages.size()), reported);
}

// One wrong bit in the third text block: the text is not reported, neither
// cut short nor with a wrong character; the header is, as the status "A"
// telegram it is.
void TestFmsDemodulator::damagedShortTextGivesOnlyItsHeader()
{
    const signal::ShortTextResult coded = signal::codeShortText(kAddress, "Wasser im Keller");
    QVERIFY(coded.coding);
    std::string bits = signal::shortTextBits(*coded.coding);
    const std::size_t inThirdBlock = signal::kFmsTelegramBits + 2 * 48 + 5;
    bits[inThirdBlock] = bits[inThirdBlock] == '1' ? '0' : '1';
    const auto messages = demodulate(received(rendered(bits), 44100, 60, 5));
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages.front().status, 0xA);
    QCOMPARE(messages.front().shortText, std::optional<std::string>());
}

QTEST_GUILESS_MAIN(TestFmsDemodulator)
#include "tst_fmsdemodulator.moc"
