#pragma once

#include "platform/SerialLine.h"

#include <QSerialPort>

namespace rufana {

// SerialLine on QSerialPort, used from the thread that created it. The port
// is polled by the station's timers and written from handlers that block
// right afterwards, so nothing here relies on the event loop: writes wait
// until the bytes are out of Qt's buffer, reads wait for the first byte
// themselves.
//
// RTS and DTR are dropped right after opening so that the transmitter is not
// keyed by whatever state the driver left. A pseudo-terminal (and some USB
// adapters) cannot set modem lines: setRts/setDtr then return false with
// errorString() and the port stays open for the text lines of the box.
class QtSerialLine final : public SerialLine
{
public:
    QtSerialLine() = default;
    ~QtSerialLine() override;
    QtSerialLine(const QtSerialLine&) = delete;
    QtSerialLine& operator=(const QtSerialLine&) = delete;

    bool open(const QString& device, int baudRate) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    QString errorString() const override { return m_error; }
    bool setBaudRate(int baudRate) override;
    bool write(const QByteArray& bytes) override;
    QByteArray readAvailable(int firstByteTimeoutMs = 30) override;
    bool readFailed() const override { return m_readFailed; }
    bool stillPresent() override;
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    ModemLines modemLines() override;

private:
    bool fail(const QString& what);
    bool requireOpen(const QString& what);

    QSerialPort m_port;
    QString m_error;
    bool m_readFailed = false;
};

} // namespace rufana
