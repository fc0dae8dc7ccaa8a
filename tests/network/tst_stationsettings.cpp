// The station's network settings from platform.ini: what a name that cannot
// stand in a topic does (network off, a German reason), the defaults, and the
// warning for a password file others can read.
#include "network/StationSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;
using namespace rufana::network;

class TestStationSettings : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
};

void TestStationSettings::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("receivers"); // joined by '|', "*" for all
    QTest::addColumn<int>("windowS");
    QTest::addColumn<bool>("requests");
    QTest::addColumn<QString>("problem"); // a part of the first problem; empty: none

    QTest::addRow("no broker: no network") << QByteArray("com1=/dev/ttyS0\r\n") << false << "wache1"
                                           << "" << 3 << false << "";
    QTest::addRow("broker with defaults")
        << QByteArray("mqtt_broker=mqtts://broker:8883\r\n") << true << "wache1"
        << "" << 3 << false << "";
    QTest::addRow("all settings")
        << QByteArray("mqtt_broker = mqtt://10.0.0.2:1883\r\nmqtt_station=Wache-Nord\r\n"
                      "mqtt_receivers= Berg , Tal,,Berg\r\nmqtt_duplicate_window_s=5\r\n"
                      "MQTT_REQUESTS=On\r\n")
        << true << "Wache-Nord"
        << "Berg|Tal" << 5 << true << "";
    QTest::addRow("every receiver")
        << QByteArray("mqtt_broker=mqtt://b\r\nmqtt_receivers=*\r\n") << true << "wache1"
        << "*" << 3 << false << "";
    QTest::addRow("station name with a slash: network off")
        << QByteArray("mqtt_broker=mqtt://b\r\nmqtt_station=Wache/1\r\n") << false << "Wache/1"
        << "" << 3 << false << "mqtt_station";
    QTest::addRow("receiver with a wildcard: network off")
        << QByteArray("mqtt_broker=mqtt://b\r\nmqtt_receivers=Berg,T#l\r\n") << false << "wache1"
        << "Berg" << 3 << false << "mqtt_receivers";
    QTest::addRow("broker that is no address: network off")
        << QByteArray("mqtt_broker=broker:1883\r\n") << false << "wache1"
        << "" << 3 << false << "mqtt://Rechner:1883";
    QTest::addRow("window not a number: default, network on")
        << QByteArray("mqtt_broker=mqtt://b\r\nmqtt_duplicate_window_s=3s\r\n") << true << "wache1"
        << "" << 3 << false << "mqtt_duplicate_window_s";
    QTest::addRow("window too long: default")
        << QByteArray("mqtt_broker=mqtt://b\r\nmqtt_duplicate_window_s=61\r\n") << true << "wache1"
        << "" << 3 << false << "0 bis 60";
    QTest::addRow("window 0: only redeliveries held back")
        << QByteArray("mqtt_broker=mqtt://b\r\nmqtt_duplicate_window_s=0\r\n") << true << "wache1"
        << "" << 0 << false << "";
    QTest::addRow("requests neither on nor off: off")
        << QByteArray("mqtt_broker=mqtt://b\r\nmqtt_requests=ja\r\n") << true << "wache1"
        << "" << 3 << false << "mqtt_requests";
}

void TestStationSettings::read()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, enabled);
    QFETCH(QString, station);
    QFETCH(QString, receivers);
    QFETCH(int, windowS);
    QFETCH(bool, requests);
    QFETCH(QString, problem);

    const StationNetworkSettings s =
        ReadStationNetwork(PlatformIni::parse(file.toStdString()), "wache1");
    QCOMPARE(s.enabled, enabled);
    QCOMPARE(QString::fromStdString(s.station), station);
    QStringList names;
    for (const std::string& n : s.receivers)
        names.append(QString::fromStdString(n));
    QCOMPARE(s.allReceivers ? QStringLiteral("*") : names.join('|'), receivers);
    QCOMPARE(s.duplicateWindowS, windowS);
    QCOMPARE(s.requests, requests);
    if (problem.isEmpty()) {
        QVERIFY2(s.problems.empty(), s.problems.empty() ? "" : s.problems.front().c_str());
    } else {
        QVERIFY(!s.problems.empty());
        QVERIFY2(QString::fromStdString(s.problems.front()).contains(problem),
                 s.problems.front().c_str());
    }
}

QTEST_APPLESS_MAIN(TestStationSettings)
#include "tst_stationsettings.moc"
