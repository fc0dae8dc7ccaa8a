// The alarm network end to end: two receivers publish distinct FMS messages
// as fast as their clients take them (Paho directly, QoS 1) through a local
// mosquitto (TLS, login, ACL: the test support's broker) into one running
// station (its own broker client, the source, the duplicate window, the
// formatter, the lists and the day logs; windows offscreen). Prints the
// messages per second from the first publish to the last message in the day
// log, the latency from publishing a message to its line in the day log
// (median and 99th percentile), the messages lost, and the resident memory
// at the end.
//
//   rufana-bench-mqtt [MESSAGES PER RECEIVER=10000] [PER SECOND PER RECEIVER=0]
//
// At 0 the receivers publish as fast as they can (a burst: the latency is
// then mostly the wait in the queue); a rate paces each receiver evenly.
//
// Run build/<preset>/bench/rufana-bench-mqtt (release for figures).

#include "ResidentMemory.h"
#include "app/AlarmNetwork.h"
#include "app/Evaluator.h"
#include "app/Station.h"
#include "evaluation/AlarmLog.h"
#include "network/Payloads.h"
#include "network/Topics.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/PahoMqttClient.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "platform/QtServiceSocket.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "support/MosquittoBroker.h"
#include "ui/WindowSet.h"
#include "wire/MessageLine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mqtt/async_client.h>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace rufana;
using test::MosquittoBroker;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Receiver r's message n: an FMS status of its own vehicle, so that no two
// messages are one alarm.
std::string identifier(int receiver, int n)
{
    std::string digits = std::to_string(n % 1000000);
    return std::to_string(6 + receiver) + "1" + std::string(6 - digits.size(), '0') + digits;
}

// Notes when a message's line has reached the day log: registered after the
// day-log sink, so it runs once the line is written.
struct Arrival final : evaluation::AlarmSink
{
    std::unordered_map<std::string, SteadyClock::time_point> at;
    void take(const evaluation::ReceivedAlarm& alarm) override
    {
        if (alarm.kind == evaluation::MessageKind::Fms && alarm.raw.size() >= 25)
            at.emplace(alarm.raw.substr(17, 8), SteadyClock::now());
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int perReceiver = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int perSecond = argc > 2 ? std::atoi(argv[2]) : 0;

    MosquittoBroker broker;
    QString error;
    // The test support's broker takes a burst (its max_queued_messages).
    if (!broker.setUp(&error) || !broker.start(&error)) {
        std::fprintf(stderr, "broker: %s\n", qPrintable(error));
        return 1;
    }

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("INIsound");
    {
        QFile ini(dir.filePath("INIsound/platform.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write("mqtt_broker=" + broker.uri().toUtf8() +
                  "\r\nmqtt_user=" + MosquittoBroker::kStationUser + "\r\nmqtt_password=" +
                  MosquittoBroker::kStationPassword + "\r\nmqtt_ca=" + broker.caFile().toUtf8() +
                  "\r\nmqtt_station=Leitstelle\r\nmqtt_receivers=Berg,Tal\r\n");
        ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    SystemClock clock;
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    RecordingSoundOutput sound(clock);
    MemorySerialLine serial(clock);
    PdfPrinter printer(dir.filePath("printed.pdf"));
    ScriptedFileChooser fileChooser;
    Station station(dir.path(),
                    {clock, launcher, prompter, sound, serial, printer,
                     [] { return std::make_unique<QtServiceSocket>(); }, fileChooser,
                     [] { return std::make_unique<PahoMqttClient>(); }},
                    SystemVersion{6, 1, 7601, false});
    ui::attachWindows(station);
    station.start();
    Arrival arrival;
    station.evaluator().route().add("bench", arrival);

    QElapsedTimer wall;
    wall.start();
    while (station.network().client()->state() != MqttClient::State::Connected &&
           wall.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (station.network().client()->state() != MqttClient::State::Connected) {
        std::fprintf(stderr, "the station did not connect\n");
        return 1;
    }
    // The subscription is made with the connection; give it a moment.
    while (wall.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const std::string uri = "ssl://127.0.0.1:" + std::to_string(broker.port());
    const char* names[2] = {"Berg", "Tal"};
    std::vector<std::unique_ptr<mqtt::async_client>> receivers;
    for (const char* name : names) {
        // Every message may wait in the client while the broker takes the
        // burst; no file store: the receivers' own persistence is no part
        // of the figure.
        auto client = std::make_unique<mqtt::async_client>(
            uri, std::string("bench-") + name, 2 * perReceiver + 100,
            static_cast<mqtt::iclient_persistence*>(nullptr));
        auto ssl =
            mqtt::ssl_options_builder().trust_store(broker.caFile().toStdString()).finalize();
        auto options = mqtt::connect_options_builder()
                           .user_name(MosquittoBroker::kStationUser)
                           .password(MosquittoBroker::kStationPassword)
                           .ssl(ssl)
                           .clean_session(true)
                           .max_inflight(1000)
                           .finalize();
        client->connect(options)->wait();
        receivers.push_back(std::move(client));
    }

    // Payloads made beforehand: the figure is the network's and the
    // station's, not the JSON writer's.
    std::vector<std::vector<std::string>> payloads(2);
    for (int r = 0; r < 2; ++r) {
        for (int n = 0; n < perReceiver; ++n) {
            wire::FmsFields f;
            f.identifier = identifier(r, n);
            f.status = 3;
            network::ReceivedMessage m{network::messageId(names[r], std::uint64_t(n) + 1),
                                       names[r],
                                       "0",
                                       "2026-12-14T08:15:30+01:00",
                                       network::FmsFields{f.identifier, "3", "L", "I", "", ""},
                                       wire::fmsLine(1797238800, 0, f)};
            payloads[r].push_back(network::toJson(m));
        }
    }
    std::vector<std::vector<SteadyClock::time_point>> sent(
        2, std::vector<SteadyClock::time_point>(std::size_t(perReceiver)));

    const SteadyClock::time_point start = SteadyClock::now();
    std::vector<std::thread> publishers;
    for (int r = 0; r < 2; ++r) {
        publishers.emplace_back([&, r] {
            const std::string topic = *network::messageTopic(names[r]);
            mqtt::delivery_token_ptr last;
            const SteadyClock::time_point begin = SteadyClock::now();
            for (int n = 0; n < perReceiver; ++n) {
                if (perSecond > 0)
                    std::this_thread::sleep_until(
                        begin + std::chrono::microseconds(std::int64_t(n) * 1000000 / perSecond));
                sent[std::size_t(r)][std::size_t(n)] = SteadyClock::now();
                const std::string& p = payloads[std::size_t(r)][std::size_t(n)];
                last = receivers[std::size_t(r)]->publish(topic, p.data(), p.size(), 1, false);
            }
            if (last)
                last->wait();
        });
    }
    const std::size_t expected = std::size_t(2 * perReceiver);
    QElapsedTimer limit;
    limit.start();
    while (arrival.at.size() < expected && limit.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const SteadyClock::time_point end = SteadyClock::now();
    for (std::thread& t : publishers)
        t.join();

    std::vector<double> latencyMs;
    latencyMs.reserve(expected);
    for (int r = 0; r < 2; ++r) {
        for (int n = 0; n < perReceiver; ++n) {
            const auto found = arrival.at.find(identifier(r, n));
            if (found != arrival.at.end())
                latencyMs.push_back(std::chrono::duration<double, std::milli>(
                                        found->second - sent[std::size_t(r)][std::size_t(n)])
                                        .count());
        }
    }
    std::sort(latencyMs.begin(), latencyMs.end());
    const auto percentile = [&](double p) {
        return latencyMs.empty() ? 0.0
                                 : latencyMs[std::min(latencyMs.size() - 1,
                                                      std::size_t(p * double(latencyMs.size())))];
    };
    const double seconds = std::chrono::duration<double>(end - start).count();

    // Every message once in the day log of all alarms (its note about the
    // receiver that heard it is no second one).
    QFile log(QString::fromStdString(
        station.paths().resolve(evaluation::DayLogName(station.log().now().yymmdd())).string()));
    int logged = 0;
    if (log.open(QIODevice::ReadOnly)) {
        for (const QByteArray& entry : log.readAll().split('\n'))
            logged += entry.startsWith("SK") && !entry.contains("empfangen von") ? 1 : 0;
    }
    std::printf("receivers 2 messages %zu arrived %zu logged %d lost %zu in %.2f s: %.0f "
                "messages/s; publish to day log median %.1f ms p99 %.1f ms; resident %ld KiB\n",
                expected, latencyMs.size(), logged, expected - latencyMs.size(), seconds,
                double(latencyMs.size()) / seconds, percentile(0.5), percentile(0.99),
                bench::residentKiB());
    for (auto& client : receivers)
        client->disconnect()->wait();
    return latencyMs.size() == expected ? 0 : 2;
}
