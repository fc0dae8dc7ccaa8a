// The forms of a remote transmit request in "ra-tx.dat": every form the
// table gives is taken exactly, everything else is refused with a German
// reason and never turned into some other call.
#include "signal/RemoteRequest.h"

#include <QTest>

using namespace rufana::signal;

namespace {

// Copies with an explicit length, so any byte of the std::string, zero included, is kept.
QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

class TestRemoteRequest : public QObject
{
    Q_OBJECT
private slots:
    void taken_data();
    void taken();
    void refused_data();
    void refused();
    void linesOneAtATime_data();
    void linesOneAtATime();
    void boxFormShownInTheEvaluator_data();
    void boxFormShownInTheEvaluator();
};

// Lines the parser must accept, with the expected kind and a detail string that taken() rebuilds
// from the request. In the m form the whole line has 14 characters: characters 5 to 13 are the
// fields, and the last one picks direction and TKI. Per the rows, 1 gives L I, D gives L IV, C
// gives F IV and 3 gives F I.
void TestRemoteRequest::taken_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    // ToneCall: which one; Fms: fields + direction + TKI; FiveTone: code,
    // option and whether the plain call is selected first.
    QTest::addColumn<QByteArray>("detail");
    using K = RemoteRequestKind;
    QTest::addRow("end") << QByteArray("Ende") << int(K::End) << QByteArray();
    QTest::addRow("end with blanks") << QByteArray("  Ende ") << int(K::End) << QByteArray();
    // The E form reads only the digit after E. The second row shows that the first three
    // characters are not tied to one address.
    QTest::addRow("tone call I") << QByteArray("$R1E1") << int(K::ToneCall) << QByteArray("1");
    QTest::addRow("tone call II, other address")
        << QByteArray("#X9E2") << int(K::ToneCall) << QByteArray("2");
    QTest::addRow("fms L/I") << QByteArray("$R1mD866003131") << int(K::Fms)
                             << QByteArray("D86600313 L I");
    QTest::addRow("fms L/IV") << QByteArray("$R1mD86600313D") << int(K::Fms)
                              << QByteArray("D86600313 L IV");
    QTest::addRow("fms C is F/IV")
        << QByteArray("$R1m12345678AC") << int(K::Fms) << QByteArray("12345678A F IV");
    QTest::addRow("fms command towards the vehicle")
        << QByteArray("$R1m12345678x3") << int(K::Fms) << QByteArray("12345678x F I");
    QTest::addRow("fms with trailing blanks")
        << QByteArray("$R1mD866003131  ") << int(K::Fms) << QByteArray("D86600313 L I");
    // In the t form, R and 0 both give option 1, K gives 2, P gives 3 and S gives 4, and the plain
    // call is always selected first.
    QTest::addRow("t R") << QByteArray("$R1tR12345") << int(K::FiveTone) << QByteArray("12345 1 +");
    QTest::addRow("t 0 as the station writes it")
        << QByteArray("$R1t012345") << int(K::FiveTone) << QByteArray("12345 1 +");
    QTest::addRow("t K") << QByteArray("$R1tK54321") << int(K::FiveTone) << QByteArray("54321 2 +");
    QTest::addRow("t P") << QByteArray("$R1tP00000") << int(K::FiveTone) << QByteArray("00000 3 +");
    QTest::addRow("t S") << QByteArray("$R1tS11111") << int(K::FiveTone) << QByteArray("11111 4 +");
    // In the short form, - gives 1, S gives 2, P gives 3 and F gives 4, and the plain call is not
    // selected first. S therefore means 2 here but 4 in the t form.
    QTest::addRow("short -") << QByteArray("23456-") << int(K::FiveTone) << QByteArray("23456 1 -");
    QTest::addRow("short S is alert")
        << QByteArray("34567S") << int(K::FiveTone) << QByteArray("34567 2 -");
    QTest::addRow("short P") << QByteArray("23456P") << int(K::FiveTone) << QByteArray("23456 3 -");
    QTest::addRow("short F") << QByteArray("23456F") << int(K::FiveTone) << QByteArray("23456 4 -");
    QTest::addRow("short with a comment after the blank")
        << QByteArray("34567S  x") << int(K::FiveTone) << QByteArray("34567 2 -");
}

// The switch turns each kind into the same space-separated text as the detail column; End leaves
// it empty, matching its empty column.
void TestRemoteRequest::taken()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(QByteArray, detail);
    const RemoteRequestResult r = ParseRemoteRequest(line.toStdString());
    QVERIFY2(r.request, r.error.c_str());
    QCOMPARE(int(r.request->kind), kind);
    QByteArray seen;
    switch (r.request->kind) {
    case RemoteRequestKind::End:
        break;
    case RemoteRequestKind::ToneCall:
        seen = QByteArray::number(r.request->toneCall);
        break;
    case RemoteRequestKind::Fms:
        seen = bytes(r.request->fmsFields + " " +
                     std::string(fmsDirectionLetter(r.request->direction)) + " " +
                     std::string(fmsTkiText(r.request->tki)));
        break;
    case RemoteRequestKind::FiveTone:
        seen = bytes(r.request->code + " " + std::to_string(r.request->option) + " " +
                     (r.request->plainFirst ? "+" : "-"));
        break;
    }
    QCOMPARE(seen, detail);
}

// Each row gives a line the parser must refuse and a fragment of its German reason. Length reasons
// count the whole line. For example, "$R1t" plus a type letter and five digits makes 10, so
// "$R1tR902" reports 8 characters. The ten-thousand-nines row shows that a long line is counted in
// full, 10005, not cut short.
void TestRemoteRequest::refused_data()
{
    QTest::addColumn<QByteArray>("line");
    // A part of the German reason.
    QTest::addColumn<QString>("reason");
    QTest::addRow("t without anything") << QByteArray("$R1t") << "4 Zeichen statt 10";
    QTest::addRow("t code too short") << QByteArray("$R1tR902") << "8 Zeichen statt 10";
    QTest::addRow("t code of ten thousand nines")
        << QByteArray("$R1tR") + QByteArray(10000, '9') << "10005 Zeichen statt 10";
    QTest::addRow("t code with a letter") << QByteArray("$R1tR1234x") << "nicht fünf Ziffern";
    QTest::addRow("t unknown type") << QByteArray("$R1tZ12345") << "Ruftyp \"Z\"";
    QTest::addRow("t lower-case type") << QByteArray("$R1tk12345") << "Ruftyp \"k\"";
    QTest::addRow("m two characters") << QByteArray("$R1mB8") << "6 Zeichen statt 14";
    QTest::addRow("m one short") << QByteArray("$R1mB83456787") << "13 Zeichen statt 14";
    QTest::addRow("m one long") << QByteArray("$R1m12345678ACx") << "15 Zeichen statt 14";
    // The fourteenth character must be one of the known direction and TKI codes, and F is not one
    // of them.
    QTest::addRow("m unknown nibble") << QByteArray("$R1mD86600313F") << "Stelle 14";
    QTest::addRow("m lower-case address") << QByteArray("$R1md866003131") << "Feld BOS";
    QTest::addRow("m blank in the place") << QByteArray("$R1mD8 6003131") << "Feld Ort";
    QTest::addRow("m command symbol towards the control centre")
        << QByteArray("$R1mD8660031x1") << "Feld Status";
    QTest::addRow("m status symbol towards the vehicle")
        << QByteArray("$R1mD8660031B3") << "Feld Befehl";
    QTest::addRow("E without number") << QByteArray("$R1E") << "4 Zeichen statt 5";
    QTest::addRow("E3") << QByteArray("$R1E3") << "Stelle 5";
    QTest::addRow("E1 with more") << QByteArray("$R1E12") << "6 Zeichen statt 5";
    // A lower-case e is not the E form and falls through to the generic unknown-request reason.
    QTest::addRow("tone-call command of the station") << QByteArray("$R1e1100") << "Unbekannter";
    QTest::addRow("short form too short") << QByteArray("23456") << "5 Zeichen statt 6";
    // In the short form, anything after the sixth character must start with a blank.
    QTest::addRow("short form without the blank at 7") << QByteArray("23456P7") << "Stelle 7";
    QTest::addRow("short form unknown type") << QByteArray("23456K") << "Ruftyp \"K\"";
    QTest::addRow("hallo") << QByteArray("hallo") << "Unbekannter";
    QTest::addRow("control bytes") << QByteArray("\x01\x02\x03\x04\xff\xfe", 6) << "Unbekannter";
    // An unprintable byte is named by its hex code in the reason.
    QTest::addRow("control byte at 5") << QByteArray("$R1E\x07") << "Code 0x07";
}

// The reason is read as UTF-8 because fragments such as "fünf" contain non-ASCII letters.
void TestRemoteRequest::refused()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    const RemoteRequestResult r = ParseRemoteRequest(line.toStdString());
    QVERIFY(!r.request);
    const QString error = QString::fromUtf8(r.error);
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// Each row gives a file's contents, the first non-blank line expected from it, and the rest. CR
// LF, a bare LF or a bare CR each end a line. Blank lines before the taken line are skipped, and
// the rest keeps the following line's own terminator. Trailing blank lines after the last real
// line are dropped, so "blank lines skipped" leaves an empty rest. A file of only blanks gives an
// empty line and an empty rest.
void TestRemoteRequest::linesOneAtATime_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("rest");
    QTest::addRow("one line") << QByteArray("$R1E1\r\n") << QByteArray("$R1E1") << QByteArray();
    QTest::addRow("without line end") << QByteArray("$R1E1") << QByteArray("$R1E1") << QByteArray();
    QTest::addRow("two lines") << QByteArray("$R1E1\r\nEnde\r\n") << QByteArray("$R1E1")
                               << QByteArray("Ende\r\n");
    QTest::addRow("bare LF and CR")
        << QByteArray("$R1E1\nEnde\r$R1E2") << QByteArray("$R1E1") << QByteArray("Ende\r$R1E2");
    QTest::addRow("blank lines skipped")
        << QByteArray("\r\n  \r\n$R1E2\r\n\r\n") << QByteArray("$R1E2") << QByteArray();
    QTest::addRow("nothing but blanks") << QByteArray(" \r\n\r\n") << QByteArray() << QByteArray();
}

void TestRemoteRequest::linesOneAtATime()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, rest);
    const RemoteRequestLine taken = TakeRemoteRequestLine(file.toStdString());
    QCOMPARE(bytes(taken.line), line);
    QCOMPARE(bytes(taken.rest), rest);
}

// t-form calls are shown with the code split as 12-345 plus a text for the call type. The short
// form, even with a trailing blank, and FMS requests must parse but show an empty line.
void TestRemoteRequest::boxFormShownInTheEvaluator_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("$R1tR12345") << QByteArray("12-345 (o. Weckton)");
    QTest::newRow("wake tone") << QByteArray("$R1tK12345") << QByteArray("12-345 (mit Weckton)");
    QTest::newRow("fire siren") << QByteArray("$R1tS12345")
                                << QByteArray("12-345 (Sirenenal. Feuer)");
    QTest::newRow("siren test") << QByteArray("$R1tP12345")
                                << QByteArray("12-345 (Sirenenal. Probe)");
    // The short form and other requests show nothing of their own.
    QTest::newRow("short form") << QByteArray("12345- ") << QByteArray();
    QTest::newRow("FMS") << QByteArray("$R1mD866003131") << QByteArray();
}

void TestRemoteRequest::boxFormShownInTheEvaluator()
{
    QFETCH(QByteArray, line);
    const rufana::signal::RemoteRequestResult r =
        rufana::signal::ParseRemoteRequest(line.toStdString());
    QVERIFY2(r.request, r.error.c_str());
    // QTEST compares against the "shown" column of the current row without a separate QFETCH.
    QTEST(QByteArray::fromStdString(rufana::signal::RemoteFiveToneBoxLine(*r.request)), "shown");
}

QTEST_APPLESS_MAIN(TestRemoteRequest)

#include "tst_remoterequest.moc"
