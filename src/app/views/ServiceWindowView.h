#pragma once

#include <QString>

namespace rufana {

// The decoder-service client window frmaw: the connection fields, the status
// line lblInfo with its hint lblHinweis, the raw line edRX, the connect and
// disconnect keys, the command entry edEingabe and the receive interval
// lblSK. The session list lbA1 shows the controller's model itself.
class ServiceWindowView
{
public:
    // The connection settings as the fields hold them (edIP, edPort, edUser,
    // edPasswort, chkStart, chkMinmiert, chkSave, chkZVEI, chkFMS, chkPocsag).
    struct Fields
    {
        QString address;
        QString port;
        QString user;
        QString password;
        bool autoStart = false;
        bool minimise = false;
        bool save = false;
        bool zvei = false;
        bool fms = false;
        bool pocsag = false;

        bool operator==(const Fields&) const = default;
    };

    virtual ~ServiceWindowView() = default;

    virtual void showFields(const Fields& fields) = 0;
    virtual Fields fields() const = 0;

    // lblInfo.
    virtual void setStatus(const QString& text) = 0;
    // The status line's secondary hint: lblHinweis and lblInfo's tooltip.
    virtual void setHint(const QString& text) = 0;
    // edRX.
    virtual void showRaw(const QString& line) = 0;
    // connected: cmddisconnect enabled and cmdConnect disabled; else the
    // reverse.
    virtual void setConnectButtons(bool connected) = 0;
    // edEingabe emptied after its line went out.
    virtual void clearCommand() = 0;
    // lblSK: the receive interval in ms.
    virtual void showInterval(int ms) = 0;
    // After the login, when the settings ask for it. A hidden window stays
    // hidden and comes up minimised when it is next shown.
    virtual void minimise() = 0;
    // Back in its normal size (not minimised) and shown.
    virtual void restore() = 0;
};

} // namespace rufana
