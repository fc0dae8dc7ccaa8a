// The box's lines inside the whole station: what another program asks for
// through the request file is shown as the box would show it, and a short
// text the box took is awaited and reported when its confirmation fails to
// come.
#include "StationRig.h"
#include "app/BoxLink.h"
#include "app/FmsControl.h"
#include "app/StationPort.h"
#include "app/Transmitter.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace rufana;

namespace {

struct Rig : test::StationRig
{
    void begin(const QByteArray& line05, const QByteArray& line06)
    {
        setIniLine(5, line05);
        setIniLine(6, line06);
        station->start();
        station->platformIni().setComDevice(1, "/dev/ttyBOX");
        station->stationPort().open();
    }
    bool listed(const QString& text) const
    {
        for (const QString& row : station->lbRX()->stringList()) {
            if (row.contains(text))
                return true;
        }
        return false;
    }
    void request(const QByteArray& line)
    {
        test::writeAll(file("ra-tx.dat"), line + "\r\n");
        station->tmr2_Timer();
    }
};

} // namespace

class TestBoxLines : public QObject
{
    Q_OBJECT
private slots:
    void remoteRequestsShownAsTheBoxWould();
    void unconfirmedShortTextReported();
};

void TestBoxLines::remoteRequestsShownAsTheBoxWould()
{
    Rig rig;
    rig.begin("33 11025", "10 $R1A");
    rig.request("$R1KD8660031Gr}~e aus der Leitstelle");
    QVERIFY(rig.listed("Kurztext-Fernauftrag++++++++++++++++++++"));
    // Shown, but not as a transmission: nothing was sent for it.
    QVERIFY(!rig.listed(QString::fromUtf8("Kurztext-Übertragung OK")));
    QVERIFY(!rig.bytes("AW/AW261212.TXT")
                 .contains("Kurztext-\xDC"
                           "bertragung OK"));
    QVERIFY(rig.listed(QString::fromUtf8("Grüße aus der Leitstelle")));
    // A received-line form goes through the box's own handling.
    rig.request("$1RX5D8660031711");
    QVERIFY(rig.listed("FK1: D 8 66 00-31 7 L I"));
    rig.request("$R1tK12345");
    QVERIFY(rig.listed("12-345 (mit Weckton)"));
}

void TestBoxLines::unconfirmedShortTextReported()
{
    Rig rig;
    rig.begin("33 11025", "10 $R1A");
    QTimer& tmrTX = rig.station->boxLink().tmrTX();
    rig.station->fms().cmdKT_Click();
    rig.control<QPlainTextEdit>("frmKT", "edKText")->setPlainText("Lage klar");
    rig.station->fms().cmdKTsenden_MouseDown();
    rig.station->fms().cmdKTsenden_MouseUp();
    QVERIFY(rig.serial.written().contains("$R1KD8660031Lage klar\r"));
    QVERIFY(tmrTX.isActive());
    tmrTX.setInterval(10);
    QTRY_VERIFY(rig.listed(QString::fromUtf8("Kurztext nicht bestätigt")));

    // Confirmed in time: nothing to report.
    rig.station->fms().cmdKTsenden_MouseDown();
    rig.station->fms().cmdKTsenden_MouseUp();
    QVERIFY(tmrTX.isActive());
    rig.serial.feed("$R1A $1RX5D8660031EC\r");
    rig.station->boxLink().tmr4_Timer();
    QVERIFY(!tmrTX.isActive());
    QVERIFY(rig.listed(QString::fromUtf8("Kurztext-Übertragung OK")));
}

QTEST_MAIN(TestBoxLines)
#include "tst_boxlines.moc"
