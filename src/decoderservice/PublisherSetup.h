#pragma once

#include "decoder/DecoderConfig.h"
#include "platform/MqttClient.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace rufana::decoderservice {

// Everything the message publisher needs, from the configuration file and
// the machine. rufana-decoder and the burst tool of the tests both take it
// from here, so that they share store, sequence and client id.
struct PublisherSetup
{
    QString receiver;     // the receiver's name in the topics
    QString storeDir;     // the client's file store and the sequence file
    QString sequencePath; // storeDir/sequence-<receiver>
    QString messageTopic; // rufana/v1/<receiver>/message
    QString stateTopic;   // rufana/v1/<receiver>/state
    MqttClient::Settings client;
};

struct PublisherSetupResult
{
    std::optional<PublisherSetup> setup; // none when there is no mqtt line, or errors
    QStringList errors;                  // the service does not start
    QStringList warnings;                // said at start, the service runs
};

// `configPath` is the configuration file `config` was read from: the default
// store and relative paths are taken beside it, and it is checked for rights
// that let others read a password in it. `hostName` is the receiver's name
// when the file gives none.
PublisherSetupResult publisherSetup(const decoder::DecoderConfig& config, const QString& configPath,
                                    const QString& hostName);

} // namespace rufana::decoderservice
