#pragma once

#include "decoder/Reports.h"
#include "decoderservice/PublisherSetup.h"
#include "decoderservice/SequenceFile.h"
#include "network/Payloads.h"
#include "platform/MqttClient.h"

#include <QObject>
#include <cstdint>
#include <functional>

namespace rufana::decoderservice {

// Sends every decoded message to the alarm network as well as to the TCP
// clients: rufana/v1/<receiver>/message, QoS 1, not retained, its id the
// receiver's name and the next number of the SequenceFile. The receiver's
// rufana/v1/<receiver>/state is "online" (retained) while connected, and
// "offline" through the client's will or at an orderly end.
//
// Nothing here waits for the broker: the client takes every message at once
// and keeps it in its file store until the broker has it, across restarts.
// A message the client refuses (its buffer full) or that finds no sequence
// number is reported in the log and not sent; decoding and the TCP clients go
// on as before.
class MessagePublisher : public QObject
{
    Q_OBJECT

public:
    using Log = std::function<void(const QString&)>;

    MessagePublisher(MqttClient& client, PublisherSetup setup, Log log, QObject* parent = nullptr);

    // Reads the sequence file and starts connecting. False with the reason
    // when the store directory cannot be written or the sequence file is
    // damaged (nothing is published then).
    bool start(QString* error);
    // The message whose `line` (without CR LF) went to the TCP clients,
    // decoded at `unixTime`. The id it was sent with; empty when it was not.
    std::string publish(const decoder::DecodedMessage& message, const std::string& line,
                        std::int64_t unixTime);
    // The orderly end: "offline", a wait of at most waitMs (for a first
    // connection still being made, and for what the broker has not yet
    // acknowledged), then goodbye. What is still not acknowledged stays in
    // the store for the next start.
    void finish(int waitMs);

    // The message as it goes out; public for tests.
    static network::ReceivedMessage message(const QString& receiver, std::uint64_t sequence,
                                            const decoder::DecodedMessage& decoded,
                                            const std::string& line, std::int64_t unixTime);

private:
    void stateChanged(MqttClient::State state, const QString& reason);
    void problem(const QString& text);

    MqttClient& m_client;
    PublisherSetup m_setup;
    SequenceFile m_sequence;
    Log m_log;
    QString m_lastProblem;
    int m_notSent = 0;
};

} // namespace rufana::decoderservice
