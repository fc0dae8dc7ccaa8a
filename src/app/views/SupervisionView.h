#pragma once

#include "evaluation/SirenSupervision.h"

#include <QList>
#include <QString>

namespace rufana {

// The siren-trigger supervision window frm400: one row per station of the
// control arrays chk_Aktiv, lbl_FK, cmd_Name, lbl_Code, lbl_soll, lbl_RX
// (measured value) and lbl_AN (state), numbered from 1; lblAlarmzeit with
// the daily test time, the key lbl_ANZ_löschen, the information area, and the
// two receivers' labels lblRX_1/lblRX_2 (last line heard, squelch colour)
// with lblAW_1/lblAW_2 that open the alarm log of their receiver.
class SupervisionView
{
public:
    struct Row
    {
        bool active = false; // chk_Aktiv
        QString fk;          // lbl_FK
        QString name;        // cmd_Name
        QString code;        // lbl_Code
        QString minimum;     // lbl_soll
        QString measured;    // lbl_RX
        QString state;       // lbl_AN
        evaluation::StateLook look = evaluation::StateLook::Normal;

        bool operator==(const Row&) const = default;
    };

    virtual ~SupervisionView() = default;

    // Made once at set-up: one row per station, in order.
    virtual void buildRows(const QList<Row>& rows) = 0;
    // Row k (1-based): the check box, the measured value and the state.
    virtual void showRow(int k, const Row& row) = 0;
    // lblAlarmzeit.
    virtual void showTestTime(const QString& text) = 0;
    // The window's information area; empty clears it.
    virtual void showInformation(const QString& text) = 0;
    // lbl_ANZ_löschen in its pressed colour while the clearing runs.
    virtual void setClearKeyPressed(bool pressed) = 0;
    // Receiver fk (1 or 2): lblRX_1/lblRX_2 show what the receiver last
    // reported (the first 20 characters of the displayed code)...
    virtual void showReceiverLine(int fk, const QString& text) = 0;
    // ...and the colour of its squelch: open or closed.
    virtual void setSquelch(int fk, bool open) = 0;
};

} // namespace rufana
