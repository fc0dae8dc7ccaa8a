// The broker client alone: one publisher sends a burst of QoS 1 messages of
// the size of a received-message payload through a local mosquitto (TLS,
// login, ACL: the test support's broker) to one subscriber. Prints the
// messages per second from the first publish to the last delivery, the
// latency from publish to delivery (median, 99th percentile) and whether any
// message was lost or came twice.
//
//   rufana-bench-mqtt-client [MESSAGES=20000]
//
// Run build/<preset>/bench/rufana-bench-mqtt-client (release for figures).

#include "platform/PahoMqttClient.h"
#include "support/MosquittoBroker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rufana;
using test::MosquittoBroker;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int messages = argc > 1 ? std::atoi(argv[1]) : 20000;
    MosquittoBroker broker;
    QString error;
    if (!broker.setUp(&error) || !broker.start(&error)) {
        std::fprintf(stderr, "broker: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir stores;
    auto settings = [&](const QString& id) {
        MqttClient::Settings s;
        s.uri = broker.uri();
        s.user = MosquittoBroker::kStationUser;
        s.password = MosquittoBroker::kStationPassword;
        s.caFile = broker.caFile();
        s.clientId = id;
        s.storeDir = stores.filePath(id);
        return s;
    };
    const QString topic = "rufana/v1/Bench/message";
    // About the size of an FMS message with its service line.
    const QByteArray filler(280, 'x');

    PahoMqttClient publisher;
    PahoMqttClient subscriber;
    QElapsedTimer clock;
    std::vector<qint64> sentNs(messages, -1);
    std::vector<qint64> latencyNs;
    latencyNs.reserve(messages);
    std::vector<int> seen(messages, 0);
    int received = 0;
    bool probing = true;
    QObject::connect(&subscriber, &MqttClient::messageReceived,
                     [&](const QString&, const QByteArray& payload) {
                         if (payload == "probe") {
                             probing = false;
                             return;
                         }
                         const int i = payload.left(payload.indexOf(' ')).toInt();
                         if (i < 0 || i >= messages)
                             return;
                         ++seen[i];
                         latencyNs.push_back(clock.nsecsElapsed() - sentNs[i]);
                         if (++received == messages)
                             app.quit();
                     });
    subscriber.subscribe(topic, 1);
    subscriber.connectTo(settings("bench-sub"));
    publisher.connectTo(settings("bench-pub"));
    // Probes until the subscription stands, then the burst.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!probing) {
            probe.stop();
            clock.start();
            for (int i = 0; i < messages; ++i) {
                sentNs[i] = clock.nsecsElapsed();
                publisher.publish(topic, QByteArray::number(i) + ' ' + filler, 1, false);
            }
            return;
        }
        if (publisher.state() == MqttClient::State::Connected)
            publisher.publish(topic, "probe", 1, false);
    });
    probe.start(100);
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    app.exec();

    const double seconds = clock.nsecsElapsed() / 1e9;
    std::sort(latencyNs.begin(), latencyNs.end());
    auto quantileMs = [&](double q) {
        return latencyNs.empty() ? 0.0 : latencyNs[std::size_t(q * (latencyNs.size() - 1))] / 1e6;
    };
    const auto twice = std::count_if(seen.begin(), seen.end(), [](int n) { return n > 1; });
    const auto lost = std::count(seen.begin(), seen.end(), 0);
    std::printf("%d messages QoS 1 over TLS: %.0f messages/s, latency median %.1f ms, "
                "99th percentile %.1f ms, lost %ld, twice %ld\n",
                messages, received / seconds, quantileMs(0.5), quantileMs(0.99), long(lost),
                long(twice));
    return lost == 0 && twice == 0 ? 0 : 1;
}
