// The alarm-network keys of rufana-decoder's configuration file, and the
// fields a decoded message carries to the network.
#include "decoder/DecoderConfig.h"
#include "decoder/MessageFields.h"

#include <QTest>

using namespace rufana;
using namespace rufana::decoder;

Q_DECLARE_METATYPE(std::string)

class TestMqttConfig : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void fields_data();
    void fields();
};

void TestMqttConfig::accepted_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<std::string>("user");
    QTest::addColumn<std::string>("receiver"); // "-" when left to the host name
    QTest::addRow("no mqtt line: no network, the other keys kept for later")
        << std::string("mqtt.user = nord\nmqtt.password = x\n# mqtt = mqtt://b:1883\n") << false
        << std::string("(none)") << std::string("-");
    QTest::addRow("plain with port") << std::string("mqtt = mqtt://broker.example:1883\n") << false
                                     << std::string() << std::string("-");
    QTest::addRow("tls without port, login, CA, name, store")
        << std::string("mqtt = mqtts://10.0.0.5\nmqtt.user = nord\nmqtt.password = a=b c\n"
                       "mqtt.ca = ca.crt\nmqtt.receiver = Empfang-Nörd\nmqtt.store = /var/x\n")
        << true << std::string("nord") << std::string("Empfang-Nörd");
    QTest::addRow("IPv6 address") << std::string("mqtt = mqtts://[::1]:8883\n") << true
                                  << std::string() << std::string("-");
}

void TestMqttConfig::accepted()
{
    QFETCH(std::string, text);
    QFETCH(bool, tls);
    QFETCH(std::string, user);
    QFETCH(std::string, receiver);
    const DecoderConfig config = parseDecoderConfig(text);
    QCOMPARE(config.errors, std::vector<std::string>());
    if (user == "(none)") {
        QVERIFY(!config.mqtt);
        return;
    }
    QVERIFY(config.mqtt);
    QCOMPARE(config.mqtt->tls, tls);
    QCOMPARE(config.mqtt->user, user);
    QCOMPARE(config.mqtt->receiver.value_or("-"), receiver);
    if (text.find("a=b c") != std::string::npos) {
        QCOMPARE(config.mqtt->password.value_or(""), std::string("a=b c"));
        QCOMPARE(config.mqtt->caFile.value_or(""), std::string("ca.crt"));
        QCOMPARE(config.mqtt->storeDir.value_or(""), std::string("/var/x"));
    }
}

void TestMqttConfig::refused_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<QString>("error");
    QTest::addRow("other scheme") << std::string("mqtt = tcp://broker:1883\n")
                                  << "line 1: mqtt wants mqtt://HOST:PORT or mqtts://HOST:PORT";
    QTest::addRow("no host") << std::string("mqtt = mqtt://:1883\n")
                             << "line 1: mqtt wants mqtt://HOST:PORT";
    QTest::addRow("port not a number")
        << std::string("mqtt = mqtt://broker:18a3\n") << "line 1: mqtt wants mqtt://HOST:PORT";
    QTest::addRow("empty port") << std::string("mqtt = mqtt://broker:\n")
                                << "line 1: mqtt wants mqtt://HOST:PORT";
    QTest::addRow("port too high") << std::string("mqtt = mqtt://broker:65536\n")
                                   << "line 1: the port in mqtt must be 1 to 65535";
    QTest::addRow("port zero") << std::string("mqtt = mqtt://broker:0\n")
                               << "line 1: the port in mqtt must be 1 to 65535";
    QTest::addRow("path") << std::string("mqtt = mqtt://broker:1883/x\n")
                          << "line 1: mqtt wants mqtt://HOST:PORT";
    QTest::addRow("space in host")
        << std::string("mqtt = mqtt://bro ker:1883\n") << "line 1: mqtt wants mqtt://HOST:PORT";
    // The login in the address would reach every log that names the broker.
    QTest::addRow("login in the address")
        << std::string("mqtt = mqtt://nord:geheim@broker:1883\n")
        << "line 1: the login belongs into mqtt.user and mqtt.password";
    QTest::addRow("password without user")
        << std::string("mqtt = mqtt://b\nmqtt.password = geheim\n")
        << "line 2: mqtt.password without mqtt.user";
    QTest::addRow("CA with a plain address")
        << std::string("mqtt.ca = /etc/ca.crt\nmqtt = mqtt://b:1883\n")
        << "line 1: mqtt.ca needs an mqtts:// address";
    QTest::addRow("empty CA") << std::string("mqtt = mqtts://b\nmqtt.ca =\n")
                              << "line 2: mqtt.ca is empty";
    QTest::addRow("receiver with a topic level")
        << std::string("mqtt = mqtt://b\nmqtt.receiver = Nord/Sued\n") << "line 2: mqtt.receiver: ";
    QTest::addRow("receiver with a wildcard")
        << std::string("mqtt = mqtt://b\nmqtt.receiver = Nord+\n") << "line 2: mqtt.receiver: ";
    QTest::addRow("empty receiver")
        << std::string("mqtt = mqtt://b\nmqtt.receiver =\n") << "line 2: mqtt.receiver: ";
    QTest::addRow("empty store") << std::string("mqtt = mqtt://b\nmqtt.store =\n")
                                 << "line 2: mqtt.store is empty";
    QTest::addRow("misspelt key") << std::string("mqtt = mqtt://b\nmqtt.pasword = geheim\n")
                                  << "line 2: unknown key \"mqtt.pasword\"";
}

// A bad value stops the service at start with the line that holds it, and
// the value is never repeated (it may be a password, or hold one).
void TestMqttConfig::refused()
{
    QFETCH(std::string, text);
    QFETCH(QString, error);
    const DecoderConfig config = parseDecoderConfig(text);
    QCOMPARE(config.errors.size(), std::size_t(1));
    const QString got = QString::fromStdString(config.errors.front());
    QVERIFY2(got.startsWith(error), qPrintable(got));
    QVERIFY2(!got.contains("geheim"), qPrintable(got));
}

void TestMqttConfig::fields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("json");
    QTest::addRow("five-tone, wake tone") << 0 << R"({"code":"12345","follow_up":"wake_tone"})";
    QTest::addRow("five-tone, nothing followed") << 1 << R"({"code":"54321","follow_up":""})";
    // Direction 1 towards the vehicle, the tactical digit 2 is TKI II, stage
    // bit 1 is stage 2; the short text's 1252 byte 0xE4 is "ä".
    QTest::addRow("FMS short text")
        << 2
        << R"({"direction":"Lst->Fzg","identifier":"D8660031","stage":"2","status":"A","text":"Hallä","tki":"II"})";
    QTest::addRow("FMS status")
        << 3
        << R"({"direction":"Fzg->Lst","identifier":"61234567","stage":"1","status":"3","text":"","tki":"III"})";
    QTest::addRow("POCSAG, short address padded as in the line")
        << 4 << R"({"function":2,"ric":"0012345","text":"Brand"})";
}

void TestMqttConfig::fields()
{
    QFETCH(int, kind);
    QFETCH(QString, json);
    const DecodedMessage messages[] = {
        FiveToneReport{0, "12345", FiveToneKind::WakeTone, "ZVEI1"},
        FiveToneReport{1, "54321", FiveToneKind::Unclear, "ZVEI1"},
        FmsReport{1, "D8660031", 10, 1, 1, 2, std::string("Hall\xe4")},
        FmsReport{0, "61234567", 3, 0, 0, 1, std::nullopt},
        PocsagReport{2, 12345, 2, "Brand", 1200},
    };
    network::ReceivedMessage m{
        "R-1", "R", "0", "2026-12-14T08:15:30+01:00", networkFields(messages[kind]), "x"};
    const std::string out = network::toJson(m);
    const std::string object = json.toStdString();
    QVERIFY2(out.find(object) != std::string::npos, out.c_str());
    // What a reader of the network takes back is what was sent.
    const network::Read<network::ReceivedMessage> read = network::readMessage(out);
    QVERIFY2(read.value, read.error.c_str());
    QCOMPARE(read.value->fields, m.fields);
}

QTEST_APPLESS_MAIN(TestMqttConfig)
#include "tst_mqttconfig.moc"
