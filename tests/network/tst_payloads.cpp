/*
 * Qt tests for the MQTT side: which names may stand as a topic level, the topics built from them
 * and matched against filters, and the JSON of messages, alarms and vehicle states written and
 * read back equal. They also cover the payloads the reader refuses, each with a German reason, and
 * the ISO time check. Every valid payload, and each refused one the schema must refuse as well, is
 * collected in m_schemaCases. The last slot hands all of them to test::schemaProblems in one run.
 * QTest runs slots in declaration order, so that slot has to stay after every slot that adds
 * cases.
 */
#include "network/Payloads.h"
#include "network/Topics.h"
#include "support/SchemaCheck.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace rufana;
using namespace rufana::network;

// Registers ReceivedMessage so it can be a QTest data column; QFETCH in roundTrip needs this.
Q_DECLARE_METATYPE(rufana::network::ReceivedMessage)

namespace {

// Turns std::string results into QByteArray so QCOMPARE can compare them with string literals.
QByteArray q(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

// A well-formed FMS message. Its id is receiver name, dash, running number, and the refused cases
// depend on this when they change one field.
ReceivedMessage fmsMessage()
{
    return {"Wache-Nord-17",
            "Wache-Nord",
            "0",
            "2026-12-14T08:15:30+01:00",
            FmsFields{"41234567", "3", "Fzg->Lst", "0", "", ""},
            "FMS: 41234567 Status 3 Fzg->Lst TKI 0"};
}

} // namespace

class TestPayloads : public QObject
{
    Q_OBJECT

    // Payloads the tests made or refused, checked against the schema at the
    // end in one run of the validator.
    QJsonArray m_schemaCases;
    // Stores each case as a triple of schema definition, payload and whether the schema must
    // accept it.
    void schemaCase(const char* definition, const std::string& payload, bool valid)
    {
        m_schemaCases.append(QJsonArray{definition, QString::fromStdString(payload), valid});
    }

private slots:
    // Bounds under test: 64 bytes pass and 65 fail. Non-ASCII UTF-8 passes. Level separators,
    // wildcards, a leading $, spaces, control characters and an embedded NUL all fail.
    void names_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("valid");
        QTest::addRow("plain") << QByteArray("Wache-Nord") << true;
        QTest::addRow("umlaut") << QByteArray("Großenlüder") << true;
        QTest::addRow("fms identifier") << QByteArray("41234567") << true;
        QTest::addRow("empty") << QByteArray() << false;
        QTest::addRow("level separator") << QByteArray("a/b") << false;
        QTest::addRow("single-level wildcard") << QByteArray("+") << false;
        QTest::addRow("multi-level wildcard") << QByteArray("nord#") << false;
        QTest::addRow("broker topic") << QByteArray("$SYS") << false;
        QTest::addRow("space") << QByteArray("Wache Nord") << false;
        QTest::addRow("control character") << QByteArray("a\tb") << false;
        QTest::addRow("nul") << QByteArray("a\0b", 3) << false;
        QTest::addRow("longest") << QByteArray(64, 'x') << true;
        QTest::addRow("too long") << QByteArray(65, 'x') << false;
    }
    void names()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, valid);
        const std::string n = name.toStdString();
        QCOMPARE(isValidName(n), valid);
        // nameProblem is empty exactly when the name is valid, so every refused name comes with a
        // reason.
        QCOMPARE(nameProblem(n).empty(), valid);
        // A name that may not stand as a level never makes a topic.
        QCOMPARE(messageTopic(n).has_value(), valid);
        QCOMPARE(alarmTopic(n).has_value(), valid);
        QCOMPARE(nodeStateTopic(n).has_value(), valid);
        // The name is tried both as the sender level and as the vehicle level of a state topic.
        QCOMPARE(vehicleStateTopic("Leitstelle", n).has_value(), valid);
        QCOMPARE(vehicleStateTopic(n, "41234567").has_value(), valid);
    }

    void topics()
    {
        // Topics take the form rufana/v1/<name>/<kind>, and a vehicle state adds the vehicle
        // identifier as a further level.
        QCOMPARE(q(*messageTopic("Wache-Nord")), "rufana/v1/Wache-Nord/message");
        QCOMPARE(q(*alarmTopic("Leitstelle")), "rufana/v1/Leitstelle/alarm");
        QCOMPARE(q(*vehicleStateTopic("Leitstelle", "41234567")),
                 "rufana/v1/Leitstelle/fms/41234567");
        QCOMPARE(q(*nodeStateTopic("Wache-Nord")), "rufana/v1/Wache-Nord/state");
        // "*" stands for every receiver and becomes the single-level wildcard +.
        QCOMPARE(q(*messageSubscription("*")), "rufana/v1/+/message");
        QCOMPARE(q(*messageSubscription("Wache-Nord")), "rufana/v1/Wache-Nord/message");
        // A name holding / or # builds no subscription.
        QVERIFY(!messageSubscription("a/#"));
        QCOMPARE(q(receiverOfMessageTopic("rufana/v1/Wache-Nord/message").value_or("?")),
                 "Wache-Nord");
        // Only one non-empty level between rufana/v1 and message names a receiver. An extra level,
        // an empty level, another version or another kind gives nothing.
        QVERIFY(!receiverOfMessageTopic("rufana/v1/a/b/message"));
        QVERIFY(!receiverOfMessageTopic("rufana/v1//message"));
        QVERIFY(!receiverOfMessageTopic("rufana/v2/Wache-Nord/message"));
        QVERIFY(!receiverOfMessageTopic("rufana/v1/Wache-Nord/alarm"));
    }

    void topicFilters_data()
    {
        // Cases follow MQTT filter rules: + matches exactly one level, # matches the rest
        // including the parent itself, and levels are compared whole.
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<QByteArray>("topic");
        QTest::addColumn<bool>("matches");
        QTest::addRow("same") << QByteArray("rufana/v1/a/message")
                              << QByteArray("rufana/v1/a/message") << true;
        QTest::addRow("other level")
            << QByteArray("rufana/v1/a/message") << QByteArray("rufana/v1/b/message") << false;
        QTest::addRow("plus") << QByteArray("rufana/v1/+/message")
                              << QByteArray("rufana/v1/b/message") << true;
        QTest::addRow("plus is one level")
            << QByteArray("rufana/v1/+/message") << QByteArray("rufana/v1/b/c/message") << false;
        QTest::addRow("plus needs a level")
            << QByteArray("rufana/v1/+") << QByteArray("rufana/v1") << false;
        QTest::addRow("hash") << QByteArray("rufana/v1/#") << QByteArray("rufana/v1/L/fms/4123")
                              << true;
        QTest::addRow("hash takes parent")
            << QByteArray("rufana/v1/#") << QByteArray("rufana/v1") << true;
        QTest::addRow("shorter topic")
            << QByteArray("rufana/v1/a") << QByteArray("rufana/v1") << false;
        QTest::addRow("longer topic")
            << QByteArray("rufana/v1") << QByteArray("rufana/v1/a") << false;
        QTest::addRow("prefix is not a level")
            << QByteArray("rufana/v1/ab") << QByteArray("rufana/v1/a") << false;
    }
    void topicFilters()
    {
        QFETCH(QByteArray, filter);
        QFETCH(QByteArray, topic);
        QFETCH(bool, matches);
        QCOMPARE(topicMatches(filter.toStdString(), topic.toStdString()), matches);
    }

    void roundTrip_data()
    {
        QTest::addColumn<ReceivedMessage>("message");
        QTest::addRow("fms") << fmsMessage();
        ReceivedMessage text = fmsMessage();
        // A short text with a non-ASCII letter must survive the round trip too.
        text.fields = FmsFields{"41234567", "A", "Lst->Fzg", "2", "1", "Einsatz B3 Lindenstraße"};
        QTest::addRow("fms short text") << text;
        // This case uses fractional seconds with a Z offset.
        QTest::addRow("fivetone") << ReceivedMessage{"Wache-Nord-1",
                                                     "Wache-Nord",
                                                     "1",
                                                     "2026-12-14T08:15:30.250Z",
                                                     FiveToneFields{"21545", "Feueralarm"},
                                                     "ZVEI: 21545 Feueralarm"};
        // The id carries the largest 64-bit number, the time a negative offset with half an hour,
        // and the text a quote and a line feed, all of which must come back unchanged through the
        // JSON escaping.
        QTest::addRow("pocsag") << ReceivedMessage{
            "Wache-Nord-18446744073709551615",
            "Wache-Nord",
            "0",
            "2026-12-14T08:15:30-03:30",
            PocsagFields{"1234567", 3, "F2 Brand \"Scheune\"\n"},
            "POCSAG1200: Address: 1234567"};
    }
    void roundTrip()
    {
        QFETCH(ReceivedMessage, message);
        // The JSON written must read back equal, and it is also queued for the schema as a valid
        // message.
        const std::string json = toJson(message);
        auto read = readMessage(json);
        QVERIFY2(read.value, read.error.c_str());
        QVERIFY(*read.value == message);
        schemaCase("message", json, true);
    }

    void otherPayloads()
    {
        // The alarm carries lists of vehicles and of receivers, so both arrays take part in the
        // round trip.
        const AlarmPayload alarm{"Leitstelle",
                                 "2026-12-14T08:15:31+01:00",
                                 FmsFields{"41234567", "3", "Fzg->Lst", "0", "", ""},
                                 "08:15:31 FMS 41234567 Status 3",
                                 {"HLF 1 Wache Nord"},
                                 {"Wache-Nord", "Wache-Sued"}};
        const VehicleState state{"Leitstelle", "41234567", "3", "2026-12-14T08:15:31+01:00",
                                 "Einsatz übernommen"};
        auto readA = readAlarm(toJson(alarm));
        QVERIFY2(readA.value, readA.error.c_str());
        QVERIFY(*readA.value == alarm);
        auto readS = readVehicleState(toJson(state));
        QVERIFY2(readS.value, readS.error.c_str());
        QVERIFY(*readS.value == state);
        schemaCase("alarm", toJson(alarm), true);
        schemaCase("vehicleState", toJson(state), true);
    }

    // What the reader refuses, the schema refuses too, so that a subscriber
    // that only has the schema agrees with the station.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("schemaRefuses");
        // with() copies the good FMS message and sets one key, or removes it when given Undefined.
        // Each row then differs from a valid message in a single field.
        const QByteArray good = q(toJson(fmsMessage()));
        auto with = [&](const char* key, const QJsonValue& value) {
            QJsonObject o = QJsonDocument::fromJson(good).object();
            if (value.isUndefined())
                o.remove(key);
            else
                o[key] = value;
            return QJsonDocument(o).toJson(QJsonDocument::Compact);
        };
        // Bytes that are not JSON, or not UTF-8, are marked false and never reach the schema.
        QTest::addRow("not json") << QByteArray("{\"id\":") << "kein gültiges JSON" << false;
        QTest::addRow("not utf-8")
            << QByteArray("{\"id\":\"\xff\"}") << "kein gültiges JSON" << false;
        QTest::addRow("array") << QByteArray("[1]") << "kein JSON-Objekt" << true;
        QTest::addRow("no id") << with("id", QJsonValue::Undefined) << "\"id\" fehlt" << true;
        // Marked false, so this row is checked against the reader alone.
        QTest::addRow("id of another receiver")
            << with("id", "Wache-Sued-17") << "Empfängername-Laufnummer" << false;
        QTest::addRow("id without number") << with("id", "Wache-Nord-") << "Laufnummer" << true;
        QTest::addRow("receiver with level")
            << with("receiver", "Wache/Nord") << "/ + oder #" << true;
        QTest::addRow("number as channel")
            << with("channel", 0) << "\"channel\" ist kein Text" << true;
        QTest::addRow("time without offset")
            << with("time", "2026-12-14T08:15:30") << "ISO 8601" << true;
        QTest::addRow("time with bad offset")
            << with("time", "2026-12-14T08:15:30+1") << "ISO 8601" << true;
        QTest::addRow("unknown kind") << with("kind", "zvei") << "unbekannte Art" << true;
        QTest::addRow("kind without fields")
            << with("fms", QJsonValue::Undefined) << "\"fms\" fehlt" << true;
        QTest::addRow("fms without identifier")
            << with("fms", QJsonObject{{"status", "3"}, {"direction", ""}})
            << "\"identifier\" fehlt" << true;
        // One POCSAG object serves two rows: first function 4, outside 0 to 3; then a valid
        // function with a ric holding a letter. Each row therefore carries only one fault.
        QJsonObject pocsag{{"ric", "123"}, {"function", 4}, {"text", ""}};
        QJsonObject withPocsag = QJsonDocument::fromJson(with("kind", "pocsag")).object();
        withPocsag["pocsag"] = pocsag;
        QTest::addRow("pocsag function 4")
            << QJsonDocument(withPocsag).toJson(QJsonDocument::Compact) << "0 bis 3" << true;
        pocsag["function"] = 1;
        pocsag["ric"] = "12a";
        withPocsag["pocsag"] = pocsag;
        QTest::addRow("pocsag ric not a number")
            << QJsonDocument(withPocsag).toJson(QJsonDocument::Compact) << "keine Zahl" << true;
    }
    void refused()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, reason);
        QFETCH(bool, schemaRefuses);
        auto read = readMessage(payload.toStdString());
        QVERIFY(!read.value);
        const QString error = QString::fromStdString(read.error);
        // Every refusal starts with the same prefix and names its reason; the message text shows
        // up when the check fails.
        QVERIFY2(error.startsWith("MQTT-Meldung verworfen: ") && error.contains(reason),
                 qPrintable(error));
        if (schemaRefuses)
            schemaCase("message", payload.toStdString(), false);
    }

    // A short text garbled on the air is still published; the bytes that are
    // not UTF-8 become U+FFFD instead of losing the message.
    void garbledTextIsPublished()
    {
        ReceivedMessage m = fmsMessage();
        // 0xDF starts a two-byte UTF-8 sequence but 'e' cannot continue it, so the byte is
        // invalid. The literal is split because "\xdfe" would read e as a further hex digit.
        m.fields = FmsFields{"41234567",
                             "3",
                             "Fzg->Lst",
                             "0",
                             "",
                             "Stra\xdf"
                             "e"};
        auto read = readMessage(toJson(m));
        QVERIFY2(read.value, read.error.c_str());
        // EF BF BD is the UTF-8 encoding of U+FFFD, which stands in for the invalid byte while the
        // 'e' after it is kept.
        QCOMPARE(q(std::get<FmsFields>(read.value->fields).text), "Stra\xef\xbf\xbd"
                                                                  "e");
    }

    void isoTimes_data()
    {
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<bool>("valid");
        // An offset or Z is required, a fraction needs at least one digit, date and time are
        // joined by T, and nothing may follow.
        QTest::addRow("offset") << QByteArray("2026-12-14T08:15:30+01:00") << true;
        QTest::addRow("utc") << QByteArray("2026-12-14T08:15:30Z") << true;
        QTest::addRow("fraction") << QByteArray("2026-12-14T08:15:30.123-05:00") << true;
        QTest::addRow("no offset") << QByteArray("2026-12-14T08:15:30") << false;
        QTest::addRow("empty fraction") << QByteArray("2026-12-14T08:15:30.Z") << false;
        QTest::addRow("space for T") << QByteArray("2026-12-14 08:15:30Z") << false;
        QTest::addRow("trailing") << QByteArray("2026-12-14T08:15:30Zx") << false;
        QTest::addRow("date only") << QByteArray("2026-12-14") << false;
    }
    void isoTimes()
    {
        QFETCH(QByteArray, time);
        QFETCH(bool, valid);
        QCOMPARE(isIsoTimeWithOffset(time.toStdString()), valid);
    }

    // Last: runs after every test above has added its cases.
    void schemaAgreesWithReader()
    {
        // If no case was collected, the schema check would pass on nothing, so an empty list fails
        // the test.
        QVERIFY(!m_schemaCases.isEmpty());
        const QString problems = test::schemaProblems(m_schemaCases);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }
};

// Runs the tests under a QCoreApplication with no GUI. The moc include is needed because Q_OBJECT
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPayloads)
#include "tst_payloads.moc"
