// The service's protocol state machine, one client at a time, without
// sockets: what a client sends and exactly what comes back.
#include "decoder/ServerSession.h"

#include <QTest>

using namespace rufana::decoder;

namespace {

class FixedCredentials final : public CredentialSource
{
public:
    // Reset this to empty to model a source that has no credentials; the session then refuses
    // every login, even one with empty fields.
    std::optional<Credentials> value = Credentials{"User", "Ljvocluk"};
    // Counts calls to credentials(); credentialsAskedAtEveryLogin expects exactly one call for
    // each 220 line.
    int asked = 0;
    // Credential source whose answer a test can change between logins, so the tests can tell
    // whether the session reads it afresh at each login.
    std::optional<Credentials> credentials() override
    {
        ++asked;
        return value;
    }
};

// Every session test builds its session from this identity. The version shows up in the greeting
// and in the 210 block, and the two channels are what 203 lists: one 103 line each, in this order.
ServiceIdentity identity()
{
    ServiceIdentity id;
    id.version = "0.1.0";
    id.system = "Linux 6.1";
    id.channels = {{0, "links", 31}, {1, "rechts", 3}};
    return id;
}

// "220:" with the station's own credential form (capital hex).
const QByteArray kGoodLogin = "220:55736572:4C6A766F636C756B:0004\r\n";

} // namespace

class TestServerSession : public QObject
{
    Q_OBJECT
private slots:
    void greeting();
    void answers_data();
    void answers();
    void linesSplitByteByByte();
    void overlongLineIsDroppedAndSessionGoesOn();
    void closesAfterGoodbye();
    void credentialsAskedAtEveryLogin();
    void stopsForTheThrottle_data();
    void stopsForTheThrottle();
    void constantTimeCompare_data();
    void constantTimeCompare();
};

void TestServerSession::greeting()
{
    const ServiceIdentity id = identity();
    FixedCredentials credentials;
    ServerSession session(id, credentials);
    // The greeting can be asked for before any receive(), and like every answer it ends in CRLF.
    QCOMPARE(QByteArray::fromStdString(session.greeting()),
             QByteArray("100;rufana-decoder 0.1.0 READY\r\n"));
}

// Each row: what the client sends before (its answers are not checked), the
// line under test, and the exact answer.
void TestServerSession::answers_data()
{
    // This is fed through receive() first and its output is thrown away, so a row starts logged in
    // by putting kGoodLogin here.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    // This is loggedIn() after the line. answers() also checks that no row's Output asks to close.
    QTest::addColumn<bool>("loggedIn");

    // 210 works before login and answers a numbered block of 111 lines that ends with 111:0. It
    // leaves the login state unchanged.
    QTest::addRow("info block") << QByteArray() << QByteArray("210\r\n")
                                << QByteArray("111:1:727566616e612d6465636f646572\r\n"
                                              "111:2:4c696e757820362e31\r\n111:3:0020\r\n"
                                              "111:4:0004\r\n111:5:\r\n111:0\r\n")
                                << false;
    QTest::addRow("login") << QByteArray("210\r\n") << kGoodLogin << QByteArray("100\r\n") << true;
    // The hex of the credentials is compared without regard to case, so lower-case digits log in
    // too.
    QTest::addRow("login in small letters")
        << QByteArray() << QByteArray("220:55736572:4c6a766f636c756b:0004\r\n")
        << QByteArray("100\r\n") << true;
    // Every kind of bad credentials below answers the same 101:003: a wrong user, a wrong
    // password, undecodable hex or empty fields. The client is not told which field failed.
    QTest::addRow("wrong password") << QByteArray() << QByteArray("220:55736572:4C6A:0004\r\n")
                                    << QByteArray("101:003\r\n") << false;
    // This differs from kGoodLogin only in the last hex digit of the user field.
    QTest::addRow("wrong user") << QByteArray()
                                << QByteArray("220:55736573:4C6A766F636C756B:0004\r\n")
                                << QByteArray("101:003\r\n") << false;
    // The given password is the right one plus one more byte. A compare that stopped at the
    // shorter length would let it in.
    QTest::addRow("password with a prefix of the right one")
        << QByteArray() << QByteArray("220:55736572:4C6A766F636C756B41:0004\r\n")
        << QByteArray("101:003\r\n") << false;
    // A user field with an odd number of hex digits cannot be decoded. It is refused like wrong
    // credentials, not reported as a syntax error.
    QTest::addRow("hex not hex") << QByteArray()
                                 << QByteArray("220:5573657:4C6A766F636C756B:0004\r\n")
                                 << QByteArray("101:003\r\n") << false;
    QTest::addRow("empty credentials")
        << QByteArray() << QByteArray("220:::0004\r\n") << QByteArray("101:003\r\n") << false;
    // The user and password are right but the last field differs. The answer is 101:008, kept
    // apart from the answer for wrong credentials.
    QTest::addRow("wrong token") << QByteArray()
                                 << QByteArray("220:55736572:4C6A766F636C756B:0005\r\n")
                                 << QByteArray("101:008\r\n") << false;
    // Three fields instead of four is a syntax error: 101:004 with a text.
    QTest::addRow("too few fields") << QByteArray() << QByteArray("220:55736572:4C6A\r\n")
                                    << QByteArray("101:004;TOO FEW ARGUMENTS\r\n") << false;
    // A failed login after a good one logs the client out again, so loggedIn() is false
    // afterwards.
    QTest::addRow("failed login ends an earlier one")
        << kGoodLogin << QByteArray("220:55736572:00:0004\r\n") << QByteArray("101:003\r\n")
        << false;
    // Commands other than 210, 220 and 299 need a login first; before it they answer 101:001.
    QTest::addRow("test before login")
        << QByteArray() << QByteArray("202\r\n") << QByteArray("101:001\r\n") << false;
    QTest::addRow("test after login")
        << kGoodLogin << QByteArray("202\r\n") << QByteArray("100\r\n") << true;
    QTest::addRow("channels before login")
        << QByteArray() << QByteArray("203\r\n") << QByteArray("101:001\r\n") << false;
    QTest::addRow("channels") << kGoodLogin << QByteArray("203\r\n")
                              << QByteArray("103:0:6c696e6b73:31\r\n103:1:726563687473:3\r\n")
                              << true;
    // An unknown number before login also gets 101:001. The login check therefore comes before the
    // check for a known command.
    QTest::addRow("unknown number before login")
        << QByteArray() << QByteArray("204\r\n") << QByteArray("101:001\r\n") << false;
    QTest::addRow("unknown number")
        << kGoodLogin << QByteArray("204\r\n") << QByteArray("101:004\r\n") << true;
    // Commands match on the whole number. 2020 is unknown; it is not 202 with an extra digit.
    QTest::addRow("known number with more digits")
        << kGoodLogin << QByteArray("2020\r\n") << QByteArray("101:004\r\n") << true;
    // Bytes that form no command, non-ASCII ones included, answer 101:004 and keep the login.
    QTest::addRow("garbage") << kGoodLogin << QByteArray("\x01\xff\x80 hello\r\n")
                             << QByteArray("101:004\r\n") << true;
    // Lines of spaces only, and empty lines, get no answer at all.
    QTest::addRow("blank line ignored")
        << kGoodLogin << QByteArray("   \r\n\r\n") << QByteArray() << true;
    // A line may end in LF alone; the answer still ends in CRLF.
    QTest::addRow("bare LF") << kGoodLogin << QByteArray("202\n") << QByteArray("100\r\n") << true;
    // One receive() call may carry several lines. Their answers come back joined, in order, in one
    // Output.
    QTest::addRow("two commands in one piece")
        << kGoodLogin << QByteArray("202\r\n203\r\n")
        << QByteArray("100\r\n103:0:6c696e6b73:31\r\n103:1:726563687473:3\r\n") << true;
}

void TestServerSession::answers()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    QFETCH(bool, loggedIn);
    const ServiceIdentity id = identity();
    FixedCredentials credentials;
    ServerSession session(id, credentials);
    session.receive(before.toStdString());
    const ServerSession::Output out = session.receive(line.toStdString());
    QCOMPARE(QByteArray::fromStdString(out.bytes), answer);
    QCOMPARE(session.loggedIn(), loggedIn);
    // No row sends 299, so no Output may ask to close.
    QVERIFY(!out.close);
}

void TestServerSession::linesSplitByteByByte()
{
    const ServiceIdentity id = identity();
    FixedCredentials credentials;
    ServerSession session(id, credentials);
    // Each byte is fed in its own call. The session keeps partial lines between calls and answers
    // once a line ends, so the joined answers equal those of a single call.
    const QByteArray all = kGoodLogin + "202\r\n";
    QByteArray answers;
    for (const char c : all)
        answers += QByteArray::fromStdString(session.receive(std::string(1, c)).bytes);
    QCOMPARE(answers, QByteArray("100\r\n100\r\n"));
}

void TestServerSession::overlongLineIsDroppedAndSessionGoesOn()
{
    const ServiceIdentity id = identity();
    FixedCredentials credentials;
    ServerSession session(id, credentials);
    session.receive(kGoodLogin.toStdString());
    // Far beyond any real line, and in pieces: never answered, never kept.
    const std::string piece(4096, '7');
    // 64 pieces of 4096 bytes each, 256 KiB in all with no line end, and every one of these calls
    // returns nothing.
    for (int i = 0; i < 64; ++i)
        QVERIFY(session.receive(piece).bytes.empty());
    // The CRLF ends the dropped line without an answer. The 202 after it gets 100, which shows the
    // earlier login survived.
    QCOMPARE(QByteArray::fromStdString(session.receive("\r\n202\r\n").bytes),
             QByteArray("100\r\n"));
}

void TestServerSession::closesAfterGoodbye()
{
    const ServiceIdentity id = identity();
    FixedCredentials credentials;
    ServerSession session(id, credentials);
    // 299 is answered with 199 and close is set. The 202 in the same piece is not answered, and
    // neither is anything sent later.
    const ServerSession::Output out = session.receive("299\r\n202\r\n");
    QCOMPARE(QByteArray::fromStdString(out.bytes), QByteArray("199\r\n"));
    QVERIFY(out.close);
    QVERIFY(session.receive("202\r\n").bytes.empty());
}

void TestServerSession::credentialsAskedAtEveryLogin()
{
    const ServiceIdentity id = identity();
    FixedCredentials credentials;
    ServerSession session(id, credentials);
    QCOMPARE(session.receive(kGoodLogin.toStdString()).bytes, std::string("100\r\n"));
    // The login line is the same, but the source now holds another password, so the login is
    // refused. The session did not keep the first answer.
    credentials.value = Credentials{"User", "neu"};
    QCOMPARE(session.receive(kGoodLogin.toStdString()).bytes, std::string("101:003\r\n"));
    // No credentials at all: nobody gets in, not even with empty fields.
    credentials.value.reset();
    QCOMPARE(session.receive("220:::0004\r\n").bytes, std::string("101:003\r\n"));
    // Three 220 lines led to three calls of credentials(), whether or not the source had a value.
    QCOMPARE(credentials.asked, 3);
}

// Where the session stops so that the server can make a guesser wait: after
// a refused login, and before a login while logins are held. What follows
// waits, unanswered, until the session goes on.
void TestServerSession::stopsForTheThrottle_data()
{
    QTest::addColumn<QByteArray>("before"); // sent first, the gate open
    QTest::addColumn<int>("gate");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("refused");
    // This is Output::waitsAtLogin: the session stopped before a 220 line because the gate was
    // Held.
    QTest::addColumn<bool>("waits");
    QTest::addColumn<QByteArray>("later"); // after release and resume()

    const QByteArray wrong = "220:55736572:4C6A:0004\r\n";
    // The gate travels through the data table as an int and is cast back to LoginGate in the test.
    const int open = int(ServerSession::LoginGate::Open);
    const int pause = int(ServerSession::LoginGate::PauseAfterRefusal);
    const int held = int(ServerSession::LoginGate::Held);
    // With the gate Open a refusal stops nothing. The refusal, the 202 that lacks a login, and the
    // good login are all answered in one call.
    QTest::addRow("gate open: every line at once")
        << QByteArray() << open << wrong + "202\r\n" + kGoodLogin
        << QByteArray("101:003\r\n101:001\r\n100\r\n") << true << false << QByteArray();
    // PauseAfterRefusal stops right after the 101:003. The 202 and the good login after it are
    // answered only by resume().
    QTest::addRow("refusal stops the rest")
        << QByteArray() << pause << wrong + "202\r\n" + kGoodLogin << QByteArray("101:003\r\n")
        << true << false << QByteArray("101:001\r\n100\r\n");
    // Held stops before the 220 line but still answers the 210 ahead of it. resume() then answers
    // the login and the 202 after it.
    QTest::addRow("held login waits, earlier lines answered")
        << QByteArray() << held << "210\r\n" + kGoodLogin + "202\r\n"
        << QByteArray("111:1:727566616e612d6465636f646572\r\n111:2:4c696e757820362e31\r\n"
                      "111:3:0020\r\n111:4:0004\r\n111:5:\r\n111:0\r\n")
        << false << true << QByteArray("100\r\n100\r\n");
    // A held wrong login is refused only after resume(). loginRefused is false in the first Output
    // because no login had been tried yet.
    QTest::addRow("held wrong login refused once released")
        << QByteArray() << held << wrong + "202\r\n"
        << QByteArray() << false << true << QByteArray("101:003\r\n");
    // Once the client is logged in, a new 220 line passes a Held gate.
    QTest::addRow("logged-in client never held")
        << kGoodLogin << held << kGoodLogin + "202\r\n"
        << QByteArray("100\r\n100\r\n") << false << false << QByteArray();
    // A wrong token and a syntax error do not count as refused logins. PauseAfterRefusal does not
    // stop on them, so the 202 after them is answered in the same call.
    QTest::addRow("wrong token and too few fields are no guesses")
        << QByteArray() << pause << QByteArray("220:55736572:4C6A:0005\r\n220:1\r\n202\r\n")
        << QByteArray("101:008\r\n101:004;TOO FEW ARGUMENTS\r\n101:001\r\n") << false << false
        << QByteArray();
}

void TestServerSession::stopsForTheThrottle()
{
    QFETCH(QByteArray, before);
    QFETCH(int, gate);
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, answer);
    QFETCH(bool, refused);
    QFETCH(bool, waits);
    QFETCH(QByteArray, later);
    const ServiceIdentity id = identity();
    FixedCredentials credentials;
    ServerSession session(id, credentials);
    session.receive(before.toStdString());
    // The gate is set after before is fed, so lines in before never meet it.
    session.setLoginGate(ServerSession::LoginGate(gate));
    const ServerSession::Output out = session.receive(lines.toStdString());
    QCOMPARE(QByteArray::fromStdString(out.bytes), answer);
    QCOMPARE(out.loginRefused, refused);
    QCOMPARE(out.waitsAtLogin, waits);
    // Still waiting while nothing changed.
    if (waits)
        QCOMPARE(QByteArray::fromStdString(session.resume().bytes), QByteArray());
    // PauseAfterRefusal lets a held login through, because it stops only after a refusal. In the
    // held wrong login row, resume() answers 101:003 and then stops again, which leaves that row's
    // 202 unanswered.
    session.setLoginGate(ServerSession::LoginGate::PauseAfterRefusal);
    // For rows that never stopped, nothing is left over and resume() returns empty bytes.
    QCOMPARE(QByteArray::fromStdString(session.resume().bytes), later);
}

void TestServerSession::constantTimeCompare_data()
{
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("equal");
    QTest::addRow("same") << QByteArray("Ljvocluk") << QByteArray("Ljvocluk") << true;
    QTest::addRow("last byte") << QByteArray("Ljvocluk") << QByteArray("Ljvocluj") << false;
    // A given value that is only a prefix of the expected one is unequal; so is one that is
    // longer.
    QTest::addRow("prefix") << QByteArray("Ljvocluk") << QByteArray("Ljvo") << false;
    QTest::addRow("longer") << QByteArray("Ljvo") << QByteArray("LjvoLjvo") << false;
    QTest::addRow("empty given") << QByteArray("Ljvo") << QByteArray() << false;
    // Two empty strings compare unequal, so an empty expected value never matches anything.
    QTest::addRow("nothing expected") << QByteArray() << QByteArray() << false;
}

void TestServerSession::constantTimeCompare()
{
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, given);
    QFETCH(bool, equal);
    QCOMPARE(constantTimeEquals(expected.toStdString(), given.toStdString()), equal);
}

QTEST_GUILESS_MAIN(TestServerSession)
#include "tst_serversession.moc"
