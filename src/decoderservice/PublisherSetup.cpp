#include "decoderservice/PublisherSetup.h"

#include "network/Payloads.h"
#include "network/Topics.h"
#include "platform/FilePermissions.h"

#include <QDir>
#include <QFileInfo>

namespace rufana::decoderservice {

namespace {

QString beside(const QString& configPath, const std::string& path)
{
    const QString p = QString::fromStdString(path);
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    return QDir::cleanPath(QFileInfo(configPath).absoluteDir().filePath(p));
}

} // namespace

PublisherSetupResult publisherSetup(const decoder::DecoderConfig& config, const QString& configPath,
                                    const QString& hostName)
{
    PublisherSetupResult result;
    // Both passwords of the file are secrets: the login of the stations and
    // the one at the broker.
    if (config.password || (config.mqtt && config.mqtt->password)) {
        if (const QString problem = ownerOnlyProblem(configPath); !problem.isEmpty())
            result.warnings << problem;
    }
    if (!config.mqtt)
        return result;
    const decoder::MqttSetup& mqtt = *config.mqtt;

    const std::string receiver = mqtt.receiver.value_or(hostName.toStdString());
    if (const std::string problem = network::nameProblem(receiver); !problem.empty()) {
        result.errors << QString::fromStdString(problem) +
                             " (the host name stands for the receiver's name unless "
                             "mqtt.receiver gives one)";
        return result;
    }
    PublisherSetup setup;
    setup.receiver = QString::fromStdString(receiver);
    setup.storeDir = beside(configPath, mqtt.storeDir.value_or("mqtt-store"));
    setup.sequencePath = QDir(setup.storeDir).filePath("sequence-" + setup.receiver);
    setup.messageTopic = QString::fromStdString(*network::messageTopic(receiver));
    setup.stateTopic = QString::fromStdString(*network::nodeStateTopic(receiver));

    MqttClient::Settings& client = setup.client;
    client.uri = QString::fromStdString(mqtt.uri);
    client.user = QString::fromStdString(mqtt.user);
    client.password = QString::fromStdString(mqtt.password.value_or(std::string()));
    if (mqtt.caFile) {
        client.caFile = beside(configPath, *mqtt.caFile);
        const QFileInfo ca(client.caFile);
        if (!ca.isFile() || !ca.isReadable())
            result.errors << "mqtt.ca: cannot read " + client.caFile;
    }
    // One client id per receiver, the same at every start: the broker keeps
    // the session under it and the client its file store, so what was not
    // delivered before a restart goes out after it.
    client.clientId = "rufana-decoder-" + setup.receiver;
    client.storeDir = setup.storeDir;
    client.willTopic = setup.stateTopic;
    client.willPayload = QByteArray(network::kOffline.data(), network::kOffline.size());
    if (result.errors.isEmpty())
        result.setup = setup;
    return result;
}

} // namespace rufana::decoderservice
