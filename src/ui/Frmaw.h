#pragma once

#include "app/views/ServiceWindowView.h"
#include "ui/Form.h"

namespace rufana::ui {

// The decoder-service client window: connection settings (server, port,
// user, password, the start, minimise, save and channel switches), the
// status line with its hint, the raw line edRX, the session list lbA1, the
// connect, disconnect and save buttons, the command entry edEingabe and the
// receive interval with udn1. The handlers are ServiceControl's.
class Frmaw : public Form, public ServiceWindowView
{
    Q_OBJECT
public:
    explicit Frmaw(Station& station);

    // After the login, when the settings ask for it. A hidden window stays
    // hidden: it is minimised once it is shown.
    Q_INVOKABLE void minimise();

protected:
    // Closing only ends the socket session; the window stays.
    void closeEvent(QCloseEvent* event) override;
};

} // namespace rufana::ui
