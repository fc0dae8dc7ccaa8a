// Remote requests over the alarm network: their topics, the request line a
// message carries, and the station's answer with its JSON, checked against
// the schema in the repository as well.
#include "network/Requests.h"
#include "support/SchemaCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace rufana;
using namespace rufana::network;

namespace {

QByteArray q(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

RequestResult refusal()
{
    return {"Wache-Nord", "2026-12-14T08:15:30+01:00", "$R1t", false, "4 Zeichen statt 10"};
}

} // namespace

class TestRequests : public QObject
{
    Q_OBJECT

    QJsonArray m_schemaCases;
    void schemaCase(const std::string& payload, bool valid)
    {
        m_schemaCases.append(QJsonArray{"requestResult", QString::fromStdString(payload), valid});
    }

private slots:
    void topics()
    {
        QCOMPARE(q(*requestTopic("Wache-Nord")), "rufana/v1/Wache-Nord/request");
        QCOMPARE(q(*requestResultTopic("Wache-Nord")), "rufana/v1/Wache-Nord/request/result");
        for (const char* bad : {"", "a/b", "+", "#", "$SYS", "Wache Nord"}) {
            QVERIFY2(!requestTopic(bad), bad);
            QVERIFY2(!requestResultTopic(bad), bad);
        }
    }

    void requestLine_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("line"); // empty: refused
        QTest::addColumn<QString>("reason");
        QTest::addRow("bare") << QByteArray("$R1E1") << QByteArray("$R1E1") << "";
        QTest::addRow("lf") << QByteArray("23456S\n") << QByteArray("23456S") << "";
        QTest::addRow("cr lf") << QByteArray("Ende\r\n") << QByteArray("Ende") << "";
        QTest::addRow("cr") << QByteArray("Ende\r") << QByteArray("Ende") << "";
        QTest::addRow("blanks kept for the request check")
            << QByteArray("$R1E1  ") << QByteArray("$R1E1  ") << "";
        QTest::addRow("empty") << QByteArray() << QByteArray() << "Leere Nachricht";
        QTest::addRow("line end only") << QByteArray("\r\n") << QByteArray() << "Leere Nachricht";
        QTest::addRow("two lines")
            << QByteArray("$R1E1\r\n$R1E2") << QByteArray() << "Mehr als eine Zeile";
        QTest::addRow("empty second line")
            << QByteArray("$R1E1\r\n\r\n") << QByteArray() << "Mehr als eine Zeile";
        QTest::addRow("cr inside")
            << QByteArray("$R1\rE1") << QByteArray() << "Mehr als eine Zeile";
    }
    void requestLine()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, line);
        QFETCH(QString, reason);
        const Read<std::string> read = requestLineOf(payload.toStdString());
        QCOMPARE(read.value.has_value(), !line.isEmpty());
        if (read.value)
            QCOMPARE(q(*read.value), line);
        else
            QVERIFY2(QString::fromStdString(read.error).startsWith(reason), read.error.c_str());
    }

    void resultRoundTrip_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addRow("accepted") << true;
        QTest::addRow("refused") << false;
    }
    void resultRoundTrip()
    {
        QFETCH(bool, accepted);
        RequestResult r = refusal();
        if (accepted) {
            r.request = "$R1E1";
            r.accepted = true;
            r.reason.clear();
        }
        const std::string json = toJson(r);
        const auto read = readRequestResult(json);
        QVERIFY2(read.value, read.error.c_str());
        QVERIFY(*read.value == r);
        const QJsonObject o = QJsonDocument::fromJson(q(json)).object();
        QCOMPARE(o["accepted"].toBool(!accepted), accepted);
        schemaCase(json, true);
    }

    // A garbled request is still answered; its bytes that are not UTF-8
    // become U+FFFD instead of losing the answer.
    void garbledRequestIsAnswered()
    {
        RequestResult r = refusal();
        r.request = "\x8f\x01Z\xe4q";
        const std::string json = toJson(r);
        const auto read = readRequestResult(json);
        QVERIFY2(read.value, read.error.c_str());
        QCOMPARE(q(read.value->request), QByteArray("\xef\xbf\xbd\x01Z\xef\xbf\xbdq"));
        schemaCase(json, true);
    }

    // What the reader refuses, the schema refuses too.
    void resultRefused_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("reason");
        const QJsonObject good = QJsonDocument::fromJson(q(toJson(refusal()))).object();
        auto with = [&](const char* key, const QJsonValue& value) {
            QJsonObject o = good;
            if (value.isUndefined())
                o.remove(key);
            else
                o[key] = value;
            return QJsonDocument(o).toJson(QJsonDocument::Compact);
        };
        QTest::addRow("array") << QByteArray("[1]") << "kein JSON-Objekt";
        QTest::addRow("no accepted") << with("accepted", QJsonValue::Undefined) << "\"accepted\"";
        QTest::addRow("accepted as text") << with("accepted", "ja") << "\"accepted\"";
        QTest::addRow("no reason") << with("reason", QJsonValue::Undefined) << "\"reason\"";
        QTest::addRow("request as number") << with("request", 5) << "\"request\"";
        QTest::addRow("time without offset") << with("time", "2026-12-14T08:15:30") << "ISO 8601";
        QTest::addRow("station with level") << with("station", "Wache/Nord") << "Wache/Nord";
    }
    void resultRefused()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, reason);
        const auto read = readRequestResult(payload.toStdString());
        QVERIFY(!read.value);
        const QString error = QString::fromStdString(read.error);
        QVERIFY2(error.startsWith("MQTT-Auftragsergebnis: ") && error.contains(reason),
                 qPrintable(error));
        schemaCase(payload.toStdString(), false);
    }

    void cleanupTestCase()
    {
        const QString problems = test::schemaProblems(m_schemaCases);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }
};

QTEST_GUILESS_MAIN(TestRequests)

#include "tst_requests.moc"
