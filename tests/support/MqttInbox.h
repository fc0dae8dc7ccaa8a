#pragma once

// What an MQTT client of a test receives, and a subscription that is known to
// stand before the test publishes. Header-only: the test support library
// itself does not link the broker client.

#include "platform/MqttClient.h"
#include "support/MosquittoBroker.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QList>
#include <QTest>

namespace rufana::test {

struct MqttInbox
{
    struct Received
    {
        QString topic;
        QByteArray payload;
        bool retained = false;
    };
    QList<Received> messages;

    explicit MqttInbox(MqttClient& client)
    {
        QObject::connect(&client, &MqttClient::messageReceived,
                         [this](const QString& t, const QByteArray& p, bool r) {
                             messages.append({t, p, r});
                         });
    }
    QList<QByteArray> payloads(const QString& topic) const
    {
        QList<QByteArray> out;
        for (const Received& m : messages)
            if (m.topic == topic)
                out.append(m.payload);
        return out;
    }
};

// The settings of a client of `broker` with the station's login (it may read
// and write below rufana/), its store in storeDir.
inline MqttClient::Settings brokerClient(const MosquittoBroker& broker, const QString& clientId,
                                         const QString& storeDir)
{
    MqttClient::Settings s;
    s.uri = broker.uri();
    s.user = MosquittoBroker::kStationUser;
    s.password = MosquittoBroker::kStationPassword;
    s.caFile = broker.caFile();
    s.clientId = clientId;
    s.storeDir = storeDir;
    s.retryMs = 200;
    return s;
}

// Subscribes and waits until the broker delivers on the subscription (a probe
// published to probeTopic comes back), so that what the test publishes next
// cannot pass it by.
inline bool subscribeAndProbe(MqttClient& client, const MqttInbox& inbox, const QString& filter,
                              const QString& probeTopic)
{
    client.subscribe(filter, 1);
    const QDeadlineTimer deadline(kRealTimeWaitMs);
    while (!deadline.hasExpired()) {
        if (client.state() == MqttClient::State::Connected)
            client.publish(probeTopic, "probe", 1, false);
        QTest::qWait(100);
        if (inbox.payloads(probeTopic).contains("probe"))
            return true;
    }
    return false;
}

} // namespace rufana::test
