#pragma once

#include "app/views/ServiceWindowView.h"
#include "ui/Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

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

    // ServiceWindowView.
    void showFields(const Fields& fields) override;
    Fields fields() const override;
    void setStatus(const QString& text) override;
    void setHint(const QString& text) override;
    void showRaw(const QString& line) override;
    void setConnectButtons(bool connected) override;
    void clearCommand() override;
    void showInterval(int ms) override;
    void minimise() override;
    void restore() override;

protected:
    // The close button only hides the window: the session goes on.
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_autoStart = nullptr;
    QCheckBox* m_minimise = nullptr;
    QCheckBox* m_save = nullptr;
    QCheckBox* m_zvei = nullptr;
    QCheckBox* m_fms = nullptr;
    QCheckBox* m_pocsag = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_disconnect = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_hint = nullptr;
    QLineEdit* m_raw = nullptr;
    QLineEdit* m_command = nullptr;
    QLabel* m_interval = nullptr;
};

} // namespace rufana::ui
