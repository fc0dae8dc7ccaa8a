// mqtt_burst: publishes synthetic decoded messages through rufana-decoder's
// own publisher (MessagePublisher), with the same configuration file, store,
// sequence file and client id as the decoder, so that tests and measurements
// see what the decoder does without sound.
//
//   mqtt_burst --config FILE --count N [--first K] [--per-second R]
//              [--pause-after P]
//
// Message K+i is an FMS telegram whose identifier is K+i in eight hex digits
// and whose status is (K+i) mod 16, so a subscriber can check every message
// by its content. R = 0 (the default) publishes as fast as the client takes
// them. With --pause-after P it stops after P messages, says "paused P", and
// goes on once a line arrives on stdin (a test takes the broker away in
// between, at a moment when the broker holds nothing that only it has).
// It prints on stdout
//   handed over N in T ms       once every message is with the client
//   delivered N in T ms         once the broker has acknowledged them all
// and then ends as the decoder does (state "offline"). Killed and started
// again with the same store, it sends first what the killed one left.

#include "decoder/DecoderConfig.h"
#include "decoderservice/MessagePublisher.h"
#include "platform/PahoMqttClient.h"
#include "wire/MessageLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace rufana;

namespace {

void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

void fail(const QString& text)
{
    std::fprintf(stderr, "mqtt_burst: %s\n", qPrintable(text));
}

decoder::FmsReport syntheticFms(qint64 index)
{
    decoder::FmsReport fms;
    fms.channel = 0;
    fms.identifier = QStringLiteral("%1").arg(index, 8, 16, QChar('0')).toUpper().toStdString();
    fms.status = static_cast<int>(index % 16);
    fms.direction = static_cast<int>(index / 16 % 2);
    fms.tactical = static_cast<int>(index / 32 % 4);
    return fms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption configOpt("config", "rufana-decoder configuration file.", "FILE");
    const QCommandLineOption countOpt("count", "Messages to publish.", "N", "1000");
    const QCommandLineOption firstOpt("first", "Index of the first message.", "K", "1");
    const QCommandLineOption rateOpt("per-second", "Messages per second; 0: at once.", "R", "0");
    const QCommandLineOption pauseOpt("pause-after", "Wait for a line on stdin after P messages.",
                                      "P", "-1");
    parser.addOptions({configOpt, countOpt, firstOpt, rateOpt, pauseOpt});
    parser.process(app);

    QFile file(parser.value(configOpt));
    if (!file.open(QIODevice::ReadOnly)) {
        fail(parser.value(configOpt) + ": " + file.errorString());
        return 2;
    }
    const QByteArray bytes = file.readAll();
    const decoder::DecoderConfig config = decoder::parseDecoderConfig(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const decoderservice::PublisherSetupResult setup = decoderservice::publisherSetup(
        config, parser.value(configOpt), QSysInfo::machineHostName());
    for (const std::string& error : config.errors)
        fail(QString::fromStdString(error));
    for (const QString& error : setup.errors)
        fail(error);
    if (!config.errors.empty() || !setup.errors.isEmpty() || !setup.setup) {
        fail("no usable mqtt configuration");
        return 2;
    }

    PahoMqttClient client;
    decoderservice::MessagePublisher publisher(client, *setup.setup, fail);
    QString error;
    if (!publisher.start(&error)) {
        fail(error);
        return 2;
    }

    const qint64 count = parser.value(countOpt).toLongLong();
    const qint64 first = parser.value(firstOpt).toLongLong();
    const double perSecond = parser.value(rateOpt).toDouble();
    qint64 pauseAfter = parser.value(pauseOpt).toLongLong();
    qint64 handed = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    QSocketNotifier input(0, QSocketNotifier::Read);
    input.setEnabled(false);
    // The rate counts from the end of the pause, as if it had not been.
    qint64 pausedMs = 0;
    QElapsedTimer pause;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(0, buffer, sizeof buffer) <= 0 || !input.isEnabled())
            return;
        input.setEnabled(false);
        pausedMs += pause.elapsed();
        tick.start();
    });
    const auto step = [&] {
        // At full speed a slice at a time, so the client's reports get
        // through between slices.
        const qint64 due =
            perSecond > 0
                ? std::min<qint64>(count, qint64(perSecond * (clock.elapsed() - pausedMs) / 1000))
                : std::min<qint64>(count, handed + 200);
        for (; handed < due; ++handed) {
            if (handed == pauseAfter) {
                pauseAfter = -1;
                tick.stop();
                pause.start();
                input.setEnabled(true);
                say(QStringLiteral("paused %1").arg(handed));
                return;
            }
            const decoder::DecodedMessage message = syntheticFms(first + handed);
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            publisher.publish(message, decoder::messageLine(now, message), now);
        }
        if (handed < count)
            return;
        if (tick.interval() != 20) {
            say(QStringLiteral("handed over %1 in %2 ms").arg(count).arg(clock.elapsed()));
            tick.setInterval(20);
        }
        if (client.state() == MqttClient::State::Connected && client.pendingDeliveries() == 0) {
            say(QStringLiteral("delivered %1 in %2 ms").arg(count).arg(clock.elapsed()));
            tick.stop();
            QCoreApplication::quit();
        }
    };
    QObject::connect(&tick, &QTimer::timeout, &app, step);
    tick.start(perSecond > 0 ? 5 : 0);
    const int exitCode = QCoreApplication::exec();
    publisher.finish(5000);
    return exitCode;
}
