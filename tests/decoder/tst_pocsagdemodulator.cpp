// POCSAG from the test generator (support/PocsagGenerator) into the
// demodulator: every bit rate, numeric and alphanumeric, code words with
// bits turned, noise, a receiver that delivers the signal the other way up,
// a sender whose clock is off. And the generator itself against multimon-ng.
#include "decoder/MultimonOutput.h"
#include "decoder/PocsagCode.h"
#include "decoder/PocsagDemodulator.h"
#include "decoderservice/DecoderProcess.h"
#include "support/Multimon.h"
#include "support/PocsagGenerator.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdint>

using namespace rufana;
using decoder::PocsagReport;
using test::PocsagText;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(test::PocsagPage)

namespace {

constexpr int kDecoderRate = 22050;
constexpr float kLevel = 0.25F;

using Samples = std::vector<float>;

std::vector<PocsagReport> demodulate(const Samples& samples, int baud, int rate = kDecoderRate,
                                     std::size_t piece = 1000)
{
    decoder::PocsagDemodulator demodulator(2, baud, rate);
    std::vector<PocsagReport> out;
    for (std::size_t at = 0; at < samples.size(); at += piece)
        demodulator.feed(samples.data() + at, std::min(piece, samples.size() - at), out);
    return out;
}

// Noise that is the same on every machine: a 64-bit linear congruential
// generator through Box and Muller.
class Noise
{
public:
    explicit Noise(std::uint64_t seed) : m_state(seed) {}
    double uniform()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(m_state >> 11) + 0.5) / 9007199254740992.0;
    }
    double gauss() { return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform()); }

private:
    std::uint64_t m_state;
};

// White noise over all, at snrDb below the signal's power (over the whole
// band, as the quality benchmark counts it).
void addNoise(Samples& samples, double snrDb, std::uint64_t seed)
{
    Noise noise(seed);
    const double sigma = kLevel / std::pow(10, snrDb / 20);
    for (float& x : samples)
        x += static_cast<float>(sigma * noise.gauss());
}

// Turns `count` bits of every code word, at places that differ from word to
// word and reach the flag and the parity bit.
void turnBits(std::vector<int>& bits, int count)
{
    std::size_t word = 0;
    for (const std::size_t start : test::pocsagCodeWordStarts(bits)) {
        for (int i = 0; i < count; ++i) {
            const std::size_t place = (word * 7 + static_cast<std::size_t>(i) * 13) % 32;
            bits[start + place] ^= 1;
        }
        ++word;
    }
}

PocsagReport expected(const test::PocsagPage& page, int baud, const std::string& text)
{
    return PocsagReport{2, page.ric, page.function, text, baud};
}

QString describe(const std::vector<PocsagReport>& messages)
{
    QStringList out;
    for (const PocsagReport& m : messages)
        out << QString("%1/%2 \"%3\"").arg(m.ric).arg(m.function).arg(m.text.c_str());
    return out.join(", ");
}

} // namespace

class TestPocsagDemodulator : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void threeTurnedBitsDropTheMessage_data();
    void threeTurnedBitsDropTheMessage();
    void codeWordCorrection_data();
    void codeWordCorrection();
    void severalMessagesInOneTransmission();
    void receiverAndSender_data();
    void receiverAndSender();
    void noMessageFromNoise_data();
    void noMessageFromNoise();
    void hostileInput();
    void generatorAgainstMultimon_data();
    void generatorAgainstMultimon();
};

void TestPocsagDemodulator::roundTrip_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<test::PocsagPage>("page");
    QTest::addColumn<std::string>("text"); // as reported
    QTest::addColumn<int>("turned");       // bits turned in every code word
    const test::PocsagPage alpha{1234567, 3, PocsagText::Alpha, "Einsatz B2 Wache 1"};
    const test::PocsagPage numeric{100, 0, PocsagText::Numeric, "112 -4711"};
    const test::PocsagPage tone{2097151, 1, PocsagText::ToneOnly, ""};
    // More words than a batch holds, and control characters as the station
    // has always received them.
    const test::PocsagPage longAlpha{
        8, 2, PocsagText::Alpha,
        "Brand Wohnhaus, Hauptstrasse 23, 3. OG, Personen im Gebaeude\x03 [ende]"};
    for (const int baud : {512, 1200, 2400}) {
        for (const int turned : {0, 1, 2}) {
            const QString suffix = QString(" %1 baud, %2 bits turned").arg(baud).arg(turned);
            QTest::addRow("alpha%s", qPrintable(suffix)) << baud << alpha << alpha.text << turned;
            QTest::addRow("numeric%s", qPrintable(suffix))
                << baud << numeric << numeric.text << turned;
            QTest::addRow("tone only%s", qPrintable(suffix))
                << baud << tone << std::string() << turned;
        }
        QTest::addRow("long alpha %d baud", baud)
            << baud << longAlpha
            << std::string("Brand Wohnhaus, Hauptstrasse 23, 3. OG, Personen im Gebaeude<ETX> "
                           "[ende]")
            << 2;
    }
    // Numeric words filled with blanks, and an alphanumeric text that starts
    // with blanks: both as the station received them, blanks at the ends
    // dropped.
    QTest::addRow("numeric with blank fill")
        << 1200 << test::PocsagPage{4711, 0, PocsagText::Numeric, "1"} << std::string("1") << 0;
    QTest::addRow("alpha with blanks at the ends")
        << 1200 << test::PocsagPage{4711, 3, PocsagText::Alpha, "  Halt  "} << std::string("Halt")
        << 0;
}

void TestPocsagDemodulator::roundTrip()
{
    QFETCH(int, baud);
    QFETCH(test::PocsagPage, page);
    QFETCH(std::string, text);
    QFETCH(int, turned);
    std::vector<int> bits = test::pocsagBits({page});
    turnBits(bits, turned);
    const auto messages = demodulate(test::pocsagSamples(bits, baud, kDecoderRate), baud);
    QCOMPARE(messages, std::vector<PocsagReport>{expected(page, baud, text)});
}

// The extended code's distance of six detects three wrong bits in a word:
// correcting two of them would make a different, valid word. The message
// with such a word is not reported at all, wherever the word is.
void TestPocsagDemodulator::threeTurnedBitsDropTheMessage_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("word"); // which code word gets three bits turned
    // RIC 16: frame 0, so the address is the first code word.
    QTest::addRow("address 512") << 512 << 0;
    QTest::addRow("first text word 1200") << 1200 << 1;
    QTest::addRow("last text word 2400") << 2400 << 3;
    QTest::addRow("closing idle word 1200") << 1200 << 4;
}

void TestPocsagDemodulator::threeTurnedBitsDropTheMessage()
{
    QFETCH(int, baud);
    QFETCH(int, word);
    std::vector<int> bits = test::pocsagBits(16, 3, PocsagText::Alpha, "Einsatz 42");
    const std::size_t start = test::pocsagCodeWordStarts(bits)[static_cast<std::size_t>(word)];
    for (const std::size_t place : {2U, 17U, 30U})
        bits[start + place] ^= 1;
    const auto messages = demodulate(test::pocsagSamples(bits, baud, kDecoderRate), baud);
    QVERIFY2(messages.empty(), qPrintable(describe(messages)));
}

// Every pattern of up to three wrong bits in a few code words: one or two are
// put right, three never give a word.
void TestPocsagDemodulator::codeWordCorrection_data()
{
    QTest::addColumn<std::uint32_t>("word");
    QTest::addRow("idle") << decoder::kPocsagIdle;
    QTest::addRow("sync") << decoder::kPocsagSync;
    // Address 1234567 >> 3, function 3; and a message word.
    const auto wordOf = [](const std::vector<int>& bits, std::size_t index) {
        std::uint32_t w = 0;
        const std::size_t start = test::pocsagCodeWordStarts(bits)[index];
        for (std::size_t i = 0; i < 32; ++i)
            w = (w << 1) | static_cast<std::uint32_t>(bits[start + i]);
        return w;
    };
    const std::vector<int> bits = test::pocsagBits(1234560, 3, PocsagText::Alpha, "Zz");
    QTest::addRow("address") << wordOf(bits, 0);
    QTest::addRow("message") << wordOf(bits, 1);
}

void TestPocsagDemodulator::codeWordCorrection()
{
    QFETCH(std::uint32_t, word);
    const auto same = [word](const std::optional<decoder::PocsagWord>& w, int flipped) {
        return w && w->word == word && w->flipped == flipped;
    };
    QVERIFY(same(decoder::correctPocsagWord(word), 0));
    // A clean signal: every decision, the wrong ones too, equally sure.
    decoder::PocsagReliability even{};
    even.fill(100.0F);
    for (int a = 0; a < 32; ++a) {
        const std::uint32_t one = word ^ (1U << a);
        QVERIFY2(same(decoder::correctPocsagWord(one), 1), qPrintable(QString::number(a)));
        QVERIFY(same(decoder::correctPocsagWord(one, even), 1));
        for (int b = a + 1; b < 32; ++b) {
            const std::uint32_t two = one ^ (1U << b);
            QVERIFY2(same(decoder::correctPocsagWord(two), 2),
                     qPrintable(QString("%1 %2").arg(a).arg(b)));
            QVERIFY(same(decoder::correctPocsagWord(two, even), 2));
            for (int c = b + 1; c < 32; ++c) {
                QVERIFY2(!decoder::correctPocsagWord(two ^ (1U << c)),
                         qPrintable(QString("%1 %2 %3").arg(a).arg(b).arg(c)));
            }
        }
    }
}

// An address word ends the message before it; messages follow one another
// across batches, each in its own frame.
void TestPocsagDemodulator::severalMessagesInOneTransmission()
{
    const std::vector<test::PocsagPage> pages = {
        {1000007, 3, PocsagText::Alpha, "Erste Meldung mit etwas laengerem Text"},
        {1000001, 0, PocsagText::Numeric, "0815"},
        {1000002, 1, PocsagText::ToneOnly, ""},
        {1000002, 2, PocsagText::Alpha, "Dritte"},
    };
    const auto messages =
        demodulate(test::pocsagSamples(test::pocsagBits(pages), 1200, kDecoderRate), 1200);
    std::vector<PocsagReport> want;
    for (const test::PocsagPage& page : pages)
        want.push_back(expected(page, 1200, page.text));
    QCOMPARE(messages, want);
}

// What a real receiver and sender add: noise, the signal the other way up, DC,
// a clock a little off, another sample rate.
void TestPocsagDemodulator::receiverAndSender_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<double>("clock"); // the sender's bit rate relative to the nominal one
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("snrDb");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<double>("dc");
    QTest::addRow("noise 1200") << 1200 << 1.0 << kDecoderRate << 3.0 << false << 0.0;
    QTest::addRow("noise 512, inverted") << 512 << 1.0 << kDecoderRate << 0.0 << true << 0.0;
    QTest::addRow("noise 2400") << 2400 << 1.0 << kDecoderRate << 6.0 << false << 0.0;
    QTest::addRow("clock 1.5 percent fast 2400")
        << 2400 << 1.015 << kDecoderRate << 10.0 << false << 0.0;
    QTest::addRow("clock 1.5 percent slow 512")
        << 512 << 0.985 << kDecoderRate << 10.0 << false << 0.0;
    QTest::addRow("DC as strong as the signal")
        << 1200 << 1.0 << kDecoderRate << 10.0 << false << 0.25;
    QTest::addRow("8000 Hz, 2400 baud") << 2400 << 1.0 << 8000 << 10.0 << false << 0.0;
    QTest::addRow("48000 Hz, inverted") << 1200 << 1.0 << 48000 << 10.0 << true << 0.0;
}

void TestPocsagDemodulator::receiverAndSender()
{
    QFETCH(int, baud);
    QFETCH(double, clock);
    QFETCH(int, rate);
    QFETCH(double, snrDb);
    QFETCH(bool, inverted);
    QFETCH(double, dc);
    const test::PocsagPage page{1234567, 3, PocsagText::Alpha,
                                "Einsatz: Brand, Feuerwehr und Rettungsdienst alarmiert"};
    Samples samples = test::pocsagSamples(test::pocsagBits({page}), baud * clock, rate);
    for (float& x : samples)
        x = (inverted ? -x : x) + static_cast<float>(dc);
    addNoise(samples, snrDb, static_cast<std::uint64_t>(baud + rate));
    const auto messages = demodulate(samples, baud, rate);
    QCOMPARE(messages, std::vector<PocsagReport>{expected(page, baud, page.text)});
}

// Noise alone, and a transmission's start (preamble and sync word) followed by
// noise: the clock locks, but nothing it reads may become a message.
void TestPocsagDemodulator::noMessageFromNoise_data()
{
    QTest::addColumn<bool>("startFirst");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<std::uint64_t>("seed");
    QTest::addRow("white noise, quiet") << false << 0.02 << std::uint64_t(1);
    QTest::addRow("white noise, loud") << false << 0.3 << std::uint64_t(2);
    for (std::uint64_t seed = 3; seed < 9; ++seed)
        QTest::addRow("a start, then noise %d", int(seed)) << true << 0.25 << seed;
}

void TestPocsagDemodulator::noMessageFromNoise()
{
    QFETCH(bool, startFirst);
    QFETCH(double, sigma);
    QFETCH(std::uint64_t, seed);
    for (const int baud : {512, 1200, 2400}) {
        Samples samples;
        if (startFirst) {
            std::vector<int> bits = test::pocsagBits(0, 0, PocsagText::ToneOnly, "");
            bits.resize(test::kPocsagPreambleBits + 32);
            samples = test::pocsagSamples(bits, baud, kDecoderRate);
            samples.resize(samples.size() - kDecoderRate / 2);
        }
        Noise noise(seed * 1000 + static_cast<std::uint64_t>(baud));
        // Eight seconds: a start is followed by seven batches or more.
        for (int i = 0; i < 8 * kDecoderRate; ++i)
            samples.push_back(static_cast<float>(sigma * noise.gauss()));
        const auto messages = demodulate(samples, baud);
        QVERIFY2(messages.empty(), qPrintable(QString::number(baud) + ": " + describe(messages)));
    }
}

// Silence, full-scale square waves, values that are no numbers, sample rates
// that make no sense: nothing, and no crash or hang. A preamble that never
// ends is no transmission either.
void TestPocsagDemodulator::hostileInput()
{
    Samples samples(kDecoderRate, 0.0F);
    for (int i = 0; i < kDecoderRate; ++i)
        samples.push_back(i % 40 < 20 ? 1.0F : -1.0F);
    samples.push_back(std::nanf(""));
    samples.push_back(INFINITY);
    samples.push_back(-INFINITY);
    samples.push_back(1e30F);
    std::vector<int> preamble(4000);
    for (std::size_t i = 0; i < preamble.size(); ++i)
        preamble[i] = static_cast<int>(i % 2);
    for (const int baud : {512, 1200, 2400}) {
        const Samples alternating = test::pocsagSamples(preamble, baud, kDecoderRate);
        Samples all = samples;
        all.insert(all.end(), alternating.begin(), alternating.end());
        QVERIFY(demodulate(all, baud, kDecoderRate, 1).empty());
        // Rates with less than a sample per bit, or none: still no hang.
        QVERIFY(demodulate(all, baud, 1000).empty());
        QVERIFY(demodulate(all, baud, 0).empty());
    }
}

void TestPocsagDemodulator::generatorAgainstMultimon_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<test::PocsagPage>("page");
    QTest::addColumn<int>("turned");
    for (const int baud : {512, 1200, 2400}) {
        QTest::addRow("alpha %d", baud)
            << baud << test::PocsagPage{1234567, 3, PocsagText::Alpha, "Einsatz B2"} << 0;
        QTest::addRow("numeric %d", baud)
            << baud << test::PocsagPage{100, 0, PocsagText::Numeric, "0123456789 -U[]"} << 0;
        QTest::addRow("tone only %d", baud)
            << baud << test::PocsagPage{2097151, 1, PocsagText::ToneOnly, ""} << 0;
    }
    // multimon-ng corrects two wrong bits as well: the turned bits are where
    // a code can put them right.
    QTest::addRow("alpha 1200, 2 bits turned")
        << 1200 << test::PocsagPage{8, 2, PocsagText::Alpha, "Halt"} << 2;
}

// multimon-ng reads what the generator writes as the same message the
// demodulator reports (through the reader of its lines that the service used
// while it ran multimon-ng).
void TestPocsagDemodulator::generatorAgainstMultimon()
{
    QFETCH(int, baud);
    QFETCH(test::PocsagPage, page);
    QFETCH(int, turned);
    std::vector<int> bits = test::pocsagBits({page});
    turnBits(bits, turned);
    const Samples samples = test::pocsagSamples(bits, baud, kDecoderRate);
    QTemporaryDir dir;
    const QString path = dir.filePath("pocsag.wav");
    QVERIFY(test::writeAll(path, test::wav16(samples, kDecoderRate)));
    const test::MultimonResult result = test::runMultimon(path, QString("POCSAG%1").arg(baud));
    QVERIFY2(result.ran, qPrintable(result.error));
    std::vector<PocsagReport> theirs;
    for (const QString& line : result.output.split('\n', Qt::SkipEmptyParts)) {
        const QByteArray bytes = line.toLatin1();
        if (const auto message =
                decoder::parseMultimonLine(std::string_view(bytes.data(), bytes.size()), 2))
            theirs.push_back(std::get<PocsagReport>(*message));
    }
    QCOMPARE(theirs, std::vector<PocsagReport>{expected(page, baud, page.text)});
    QCOMPARE(demodulate(samples, baud), theirs);
}

QTEST_GUILESS_MAIN(TestPocsagDemodulator)
#include "tst_pocsagdemodulator.moc"
