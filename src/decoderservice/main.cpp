// rufana-decoder: the station's decoder service. Listens to up to four audio
// channels, decodes five-tone calls, FMS telegrams and POCSAG messages, and
// serves them over TCP in the decoder-service protocol that the station's
// evaluator (and any other client of that protocol) speaks.

#include "decoder/DecoderConfig.h"
#include "decoderservice/AudioInputs.h"
#include "decoderservice/ChannelPipeline.h"
#include "decoderservice/DecoderServer.h"
#include "decoderservice/MessagePublisher.h"
#include "platform/PahoMqttClient.h"
#include "platform/TerminationSignals.h"
#include "settings/Cp1252.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace rufana;
using namespace rufana::decoderservice;

namespace {

constexpr int kExitBadUsage = 2;
constexpr int kExitNoInput = 3;
constexpr int kExitNoListen = 4;
// In fast mode the file is held back while a multimon-ng has this much to
// read, so a long file never piles up in memory.
constexpr qint64 kMaxBacklogBytes = 1024 * 1024;
// After the input ended, what was decoded still goes out; a client that does
// not take it within this time is not waited for.
constexpr int kDrainMs = 5000;
// A sound input that is not there (no sound server yet) is looked for again
// after this long.
constexpr int kInputRetryMs = 5000;

void fail(const QString& text)
{
    std::fprintf(stderr, "rufana-decoder: %s\n", qPrintable(text));
}

// The configuration file named on the command line, read again at every
// login so that a changed password applies at once.
//
// A telnet.ini that does not exist stands for the station's defaults, as the
// station itself then uses them. That default login is known to everyone, so
// it is accepted only while the service listens on the machine itself.
class FileCredentials : public decoder::CredentialSource
{
public:
    FileCredentials(QString configPath, QString telnetIni, bool allowDefaults)
        : m_configPath(std::move(configPath)), m_telnetIni(std::move(telnetIni)),
          m_allowDefaults(allowDefaults)
    {
    }

    std::optional<decoder::Credentials> credentials() override
    {
        std::optional<decoder::Credentials> fromConfig;
        const QString telnetIni = telnetIniPath(fromConfig);
        if (fromConfig || telnetIni.isEmpty())
            return fromConfig;
        QFile file(telnetIni);
        if (!file.exists()) {
            if (m_allowDefaults)
                return decoder::credentialsFromTelnetIni(std::nullopt);
            return std::nullopt;
        }
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        return decoder::credentialsFromTelnetIni(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    // The telnet.ini the login comes from, when it does not exist.
    QString missingTelnetIni()
    {
        std::optional<decoder::Credentials> fromConfig;
        const QString telnetIni = telnetIniPath(fromConfig);
        if (fromConfig || telnetIni.isEmpty() || QFile::exists(telnetIni))
            return {};
        return telnetIni;
    }

private:
    // The telnet.ini in effect, or the login the configuration itself holds.
    QString telnetIniPath(std::optional<decoder::Credentials>& fromConfig) const
    {
        if (m_configPath.isEmpty())
            return m_telnetIni;
        QFile file(m_configPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        const decoder::DecoderConfig config = decoder::parseDecoderConfig(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (config.user && config.password) {
            fromConfig = decoder::Credentials{*config.user, *config.password};
            return {};
        }
        return config.telnetIni ? QString::fromStdString(*config.telnetIni) : m_telnetIni;
    }

    QString m_configPath;
    QString m_telnetIni;
    bool m_allowDefaults;
};

struct ListenAddress
{
    QHostAddress address;
    quint16 port = 0;
};

std::optional<ListenAddress> parseListen(const QString& text)
{
    const qsizetype colon = text.lastIndexOf(':');
    if (colon <= 0)
        return std::nullopt;
    ListenAddress result;
    QString host = text.left(colon);
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    if (host == "*")
        result.address = QHostAddress::Any;
    else if (host == "localhost")
        result.address = QHostAddress::LocalHost;
    else if (!result.address.setAddress(host))
        return std::nullopt;
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535)
        return std::nullopt;
    result.port = static_cast<quint16>(port);
    return result;
}

// The channels "203" reports. Without a sound input yet, the channels the
// configuration names say why and decode nothing for now.
std::vector<decoder::ChannelInfo> channelList(const decoder::DecoderConfig& config, int channels,
                                              const QString& noInput = {})
{
    std::vector<decoder::ChannelInfo> list;
    for (int ch = 0; ch < channels; ++ch) {
        const decoder::ChannelSetup setup = config.channel(ch);
        if (!setup.any())
            continue;
        if (noInput.isEmpty())
            list.push_back({ch, setup.name, setup.kinds()});
        else
            list.push_back({ch, setup.name + ": " + noInput.toStdString(), 0});
    }
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    // A client that leaves while a line is being sent must not end the
    // service.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("rufana-decoder");
    QCoreApplication::setApplicationVersion(RUFANA_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Decoder service of the Rufana station: five-tone (ZVEI1/2/3, CCIR, EEA), FMS and\n"
        "POCSAG from up to four audio channels, served over TCP in the decoder-service\n"
        "protocol. Credentials come from the configuration file, never from the command line.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listenOpt(
        "listen", "Address and port to listen on (127.0.0.1:9333; with --input only when given).",
        "ADDRESS:PORT", "127.0.0.1:9333");
    const QCommandLineOption inputOpt("input", "Decode a WAV file instead of the sound card.",
                                      "FILE");
    const QCommandLineOption fastOpt("fast", "Read the file as fast as it decodes.");
    const QCommandLineOption stdinOpt("stdin",
                                      "Read raw signed 16-bit little-endian samples from stdin.");
    const QCommandLineOption alsaOpt("alsa", "Record from an ALSA device through arecord.",
                                     "DEVICE");
    const QCommandLineOption rateOpt("rate", "Sample rate of --stdin and --alsa (22050).", "HZ",
                                     "22050");
    const QCommandLineOption channelsOpt("channels", "Channels of --stdin (1) and --alsa (2).",
                                         "N");
    const QCommandLineOption deviceOpt(
        "device", "Sound server source whose name or description contains TEXT.", "TEXT");
    const QCommandLineOption listOpt("list-devices", "List the sound server's sources and end.");
    const QCommandLineOption configOpt("config", "Configuration file (credentials, channels).",
                                       "FILE");
    const QCommandLineOption telnetOpt(
        "telnet-ini", "Take the login from the station's INIsound/telnet.ini.", "FILE");
    const QCommandLineOption printOpt("print", "Write every message line to stdout too.");
    const QCommandLineOption waitOpt("wait-login",
                                     "Start reading the input once a client has logged in.");
    // The service's own child that looks for the sound input (see
    // SoundCardInput::probe).
    QCommandLineOption probeOpt("probe-input");
    probeOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({listenOpt, inputOpt, fastOpt, stdinOpt, alsaOpt, rateOpt, channelsOpt,
                       deviceOpt, listOpt, configOpt, telnetOpt, printOpt, waitOpt, probeOpt});
    parser.process(app);

    if (parser.isSet(listOpt)) {
        for (const QString& d : SoundCardInput::deviceList())
            std::printf("%s\n", qPrintable(d));
        return 0;
    }
    if (parser.isSet(probeOpt)) {
        SoundCardInput card(parser.value(deviceOpt));
        QString error;
        if (!card.open(error)) {
            fail(error);
            return kExitNoInput;
        }
        return 0;
    }
    const std::optional<ListenAddress> listen = parseListen(parser.value(listenOpt));
    if (!listen) {
        fail("--listen wants ADDRESS:PORT, such as 127.0.0.1:9333, not \"" +
             parser.value(listenOpt) + "\"");
        return kExitBadUsage;
    }
    const int inputs = (parser.isSet(inputOpt) ? 1 : 0) + (parser.isSet(stdinOpt) ? 1 : 0) +
                       (parser.isSet(alsaOpt) ? 1 : 0) + (parser.isSet(deviceOpt) ? 1 : 0);
    if (inputs > 1) {
        fail("choose one input: --input, --stdin, --alsa or --device");
        return kExitBadUsage;
    }
    const bool fromFile = parser.isSet(inputOpt);
    const bool soundCard = !fromFile && !parser.isSet(stdinOpt) && !parser.isSet(alsaOpt);
    // Decoding a file needs no port, so it runs beside a service that holds
    // it; a client that should hear the file asks with --listen or
    // --wait-login.
    const bool serve = !fromFile || parser.isSet(listenOpt) || parser.isSet(waitOpt);

    decoder::DecoderConfig config;
    if (parser.isSet(configOpt)) {
        QFile file(parser.value(configOpt));
        if (!file.open(QIODevice::ReadOnly)) {
            fail(parser.value(configOpt) + ": " + file.errorString());
            return kExitBadUsage;
        }
        const QByteArray bytes = file.readAll();
        config = decoder::parseDecoderConfig(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        for (const std::string& error : config.errors)
            fail(parser.value(configOpt) + ": " + QString::fromStdString(error));
        if (!config.errors.empty())
            return kExitBadUsage;
    }
    const PublisherSetupResult mqttSetup =
        publisherSetup(config, parser.value(configOpt), QSysInfo::machineHostName());
    for (const QString& warning : mqttSetup.warnings)
        fail("warning: " + warning);
    for (const QString& error : mqttSetup.errors)
        fail(parser.value(configOpt) + ": " + error);
    if (!mqttSetup.errors.isEmpty())
        return kExitBadUsage;
    FileCredentials credentials(parser.value(configOpt), parser.value(telnetOpt),
                                listen->address.isLoopback());
    if (serve) {
        if (const QString missing = credentials.missingTelnetIni();
            !missing.isEmpty() && !listen->address.isLoopback()) {
            fail(missing +
                 " does not exist, and the station's default login that stands in "
                 "for it is known to everyone: it is accepted on 127.0.0.1 only. To "
                 "listen on " +
                 parser.value(listenOpt) +
                 ", create the file or put user and password into the configuration.");
            return kExitBadUsage;
        }
        if (!credentials.credentials())
            fail("no credentials configured (user/password or telnet-ini in --config, or "
                 "--telnet-ini): every login will be refused");
    }

    std::unique_ptr<AudioInput> input;
    if (fromFile) {
        input = std::make_unique<WavFileInput>(parser.value(inputOpt), parser.isSet(fastOpt));
    } else if (!soundCard) {
        const int defaultChannels = parser.isSet(stdinOpt) ? 1 : 2;
        const int channels =
            parser.isSet(channelsOpt) ? parser.value(channelsOpt).toInt() : defaultChannels;
        input = std::make_unique<RawStreamInput>(parser.value(rateOpt).toInt(), channels,
                                                 parser.value(alsaOpt));
    } else {
        input = std::make_unique<SoundCardInput>(parser.value(deviceOpt));
    }
    // A file or stream that cannot be read ends the program before it
    // listens; a sound input is waited for while the service serves.
    if (!soundCard) {
        QString error;
        if (!input->open(error)) {
            fail(error);
            return kExitNoInput;
        }
    }

    decoder::ServiceIdentity identity;
    identity.version = RUFANA_VERSION;
    identity.system = (QSysInfo::kernelType() + " " + QSysInfo::kernelVersion()).toStdString();

    std::unique_ptr<DecoderServer> server;
    if (serve) {
        server = std::make_unique<DecoderServer>(identity, credentials);
        if (!server->listen(listen->address, listen->port)) {
            fail("cannot listen on " + parser.value(listenOpt) + ": " + server->errorString());
            return kExitNoListen;
        }
        fail("listening on " + listen->address.toString() + ":" + QString::number(server->port()));
    }

    // The alarm network. An orderly end (systemctl stop, Ctrl+C) then says
    // "offline" and lets the broker take what is in flight; without the
    // network the service ends on those signals as it always did.
    std::unique_ptr<PahoMqttClient> mqttClient;
    std::unique_ptr<MessagePublisher> publisher;
    std::unique_ptr<TerminationSignals> termination;
    if (mqttSetup.setup) {
        mqttClient = std::make_unique<PahoMqttClient>();
        publisher = std::make_unique<MessagePublisher>(*mqttClient, *mqttSetup.setup,
                                                       [](const QString& text) { fail(text); });
        QString error;
        if (!publisher->start(&error)) {
            fail(error);
            return kExitBadUsage;
        }
        termination = std::make_unique<TerminationSignals>();
        QObject::connect(termination.get(), &TerminationSignals::received, &app,
                         &QCoreApplication::quit);
    }

    const bool print = parser.isSet(printOpt);
    const auto sink = [&server, &publisher, print](const decoder::DecodedMessage& message) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const std::string line = decoder::messageLine(now, message);
        if (server)
            server->push(line);
        if (publisher)
            publisher->publish(message, line, now);
        if (print) {
            // The line keeps its texts in 1252 hex, as on the wire; the
            // readable text is for a UTF-8 terminal.
            std::printf("%s  %s\n", line.c_str(),
                        cp1252ToUtf8(decoder::readableText(message)).c_str());
            std::fflush(stdout);
        }
    };
    std::vector<ChannelPipeline*> pipelines;
    // The end of a file or stream: settle the decoders, let multimon-ng
    // finish, send what is queued, then end.
    QTimer drain;
    QElapsedTimer drainClock;
    QObject::connect(&drain, &QTimer::timeout, &app, [&] {
        for (const ChannelPipeline* p : pipelines) {
            if (p && !p->finished() && drainClock.elapsed() < 4 * kDrainMs)
                return;
        }
        if (server && !server->allSent() && drainClock.elapsed() < 5 * kDrainMs)
            return;
        drain.stop();
        if (server)
            server->closeAll();
        QTimer::singleShot(100, &app, &QCoreApplication::quit);
    });

    // The input is open: one pipeline per channel the configuration asks for.
    bool decoding = false;
    const auto startDecoding = [&] {
        const int channelCount = std::min(input->channels(), decoder::kMaxChannels);
        identity.channels = channelList(config, channelCount);
        pipelines.assign(static_cast<std::size_t>(channelCount), nullptr);
        for (int ch = 0; ch < channelCount; ++ch) {
            const decoder::ChannelSetup setup = config.channel(ch);
            if (!setup.any())
                continue;
            auto* pipeline = new ChannelPipeline(ch, setup, input->sampleRate(), sink, &app);
            pipeline->start();
            pipelines[static_cast<std::size_t>(ch)] = pipeline;
        }
        input->onFrames = [&pipelines](const AudioInput::Frames& frames) {
            for (std::size_t ch = 0; ch < pipelines.size() && ch < frames.size(); ++ch) {
                if (pipelines[ch])
                    pipelines[ch]->feed(frames[ch]);
            }
        };
        input->mayRead = [&pipelines] {
            for (const ChannelPipeline* p : pipelines) {
                if (p && p->backlog() > kMaxBacklogBytes)
                    return false;
            }
            return true;
        };
        input->onEnd = [&] {
            for (ChannelPipeline* p : pipelines) {
                if (p)
                    p->finish();
            }
            drainClock.start();
            drain.start(20);
        };
        decoding = true;
    };
    bool loggedIn = false;
    const auto startReading = [&] {
        if (decoding && (loggedIn || !parser.isSet(waitOpt)))
            input->start();
    };
    if (server && parser.isSet(waitOpt)) {
        QObject::connect(server.get(), &DecoderServer::firstLogin, &app, [&] {
            loggedIn = true;
            startReading();
        });
    }

    // Without a sound server yet (a receiver PC where it starts later), or
    // when it went away, the service keeps serving, says why in its log and
    // in "203", and looks for the input again every few seconds.
    QTimer retry;
    retry.setSingleShot(true);
    QString lastReason;
    const auto waitForSoundCard = [&](const QString& reason) {
        if (reason != lastReason)
            fail(reason + "; looking again every " + QString::number(kInputRetryMs / 1000) + " s");
        lastReason = reason;
        identity.channels = channelList(
            config, decoding ? std::min(input->channels(), decoder::kMaxChannels) : 2, reason);
        retry.start(kInputRetryMs);
    };
    const auto lookForSoundCard = [&] {
        auto* card = static_cast<SoundCardInput*>(input.get());
        card->probe([&, card](const QString& reason) {
            if (!reason.isEmpty()) {
                waitForSoundCard(reason);
                return;
            }
            if (decoding) {
                // The source was lost and is there again, but Qt's sound
                // backend does not record from a sound server that came
                // back: the service starts afresh, and the stations log in
                // again as after any restart.
                fail("the sound input is there again; starting afresh to reach it");
                if (server)
                    server->closeAll();
                std::fflush(nullptr);
                const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
                ::execv(self.constData(), argv);
                waitForSoundCard(QString("cannot start afresh: ") + std::strerror(errno));
                return;
            }
            QString error;
            if (!card->open(error)) {
                waitForSoundCard(error);
                return;
            }
            if (!lastReason.isEmpty())
                fail("the sound input is there now");
            lastReason.clear();
            startDecoding();
            startReading();
        });
    };
    QObject::connect(&retry, &QTimer::timeout, &app, lookForSoundCard);
    if (soundCard) {
        static_cast<SoundCardInput*>(input.get())->onLost = waitForSoundCard;
        // Until the first look has answered, the usual two channels of a
        // sound card, decoding nothing yet.
        identity.channels = channelList(config, 2, "looking for the sound input");
        lookForSoundCard();
    } else {
        startDecoding();
        startReading();
    }
    const int exitCode = QCoreApplication::exec();
    if (publisher)
        publisher->finish(kDrainMs);
    return exitCode;
}
