#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace rufana {

class Clock;

// The serial port of the station: the transmitter is keyed through its RTS
// or DTR line, and the same port carries the text lines of the encoder box.
// Writes are flushed before they return, because the handler that wrote may
// block right after (waits are behaviour) and the box must see the line now.
class SerialLine
{
public:
    struct ModemLines
    {
        bool cts = false;
        bool dsr = false;
        bool dcd = false;
        bool ri = false;
    };

    virtual ~SerialLine() = default;
    // device: a system device path ("/dev/ttyUSB0", "COM3"). 8 data bits, no
    // parity, one stop bit, no flow control. Returns false with errorString().
    virtual bool open(const QString& device, int baudRate) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString errorString() const = 0;
    virtual bool setBaudRate(int baudRate) = 0;
    // Writes the bytes as given and waits until they left.
    virtual bool write(const QByteArray& bytes) = 0;
    // What is buffered; when nothing is, waits at most firstByteTimeoutMs for
    // a first byte.
    virtual QByteArray readAvailable(int firstByteTimeoutMs = 30) = 0;
    // The last readAvailable failed (the device went away, an I/O error);
    // errorString() says why. A port that failed this way is closed.
    virtual bool readFailed() const = 0;
    // Asks the device, without a byte on the line, whether it is still
    // there. One that went away (an adapter pulled out) closes the port:
    // false, with errorString(). False for a port that is not open.
    virtual bool stillPresent() = 0;
    // Output lines. Harmless (false) when the port is not open.
    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual ModemLines modemLines() = 0;
};

// Test double: an in-memory line with a history of modem-line changes,
// writes and reads, stamped with virtual time.
class MemorySerialLine final : public SerialLine
{
public:
    struct Event
    {
        enum class Kind
        {
            Open,
            Close,
            Rts,
            Dtr,
            Write,
            Baud
        } kind;
        QByteArray data; // written bytes, device name; "1"/"0" for lines
        qint64 atMs;
    };

    explicit MemorySerialLine(const Clock& clock) : m_clock(clock) {}
    bool open(const QString& device, int baudRate) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QString errorString() const override { return m_error; }
    bool setBaudRate(int baudRate) override;
    bool write(const QByteArray& bytes) override;
    QByteArray readAvailable(int firstByteTimeoutMs = 30) override;
    bool readFailed() const override { return m_readFailed; }
    bool stillPresent() override;
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    ModemLines modemLines() override { return m_inputs; }

    // Script: devices that fail to open, bytes the box "sends", input lines.
    void failOpen(const QString& device) { m_failing.append(device); }
    // The device is back (an adapter plugged in again).
    void restore(const QString& device) { m_failing.removeAll(device); }
    // Writes fail as on a port whose device went away.
    void failWrites(bool fail) { m_failWrites = fail; }
    // The next read fails as on an adapter pulled out: the port closes.
    void failNextRead() { m_failNextRead = true; }
    // The adapter is pulled out: the open port finds it gone at its next
    // read or presence check, and it cannot be opened until restore().
    void unplug();
    void feed(const QByteArray& bytes) { m_incoming += bytes; }
    void setModemLines(ModemLines lines) { m_inputs = lines; }
    const QList<Event>& events() const { return m_events; }
    QByteArray written() const;
    bool rts() const { return m_rts; }
    bool dtr() const { return m_dtr; }
    QString device() const { return m_device; }
    int baudRate() const { return m_baud; }
    void clearEvents() { m_events.clear(); }

private:
    void record(Event::Kind kind, QByteArray data);

    const Clock& m_clock;
    QList<Event> m_events;
    QStringList m_failing;
    QByteArray m_incoming;
    ModemLines m_inputs;
    QString m_device;
    QString m_error;
    int m_baud = 0;
    bool m_open = false;
    bool m_rts = false;
    bool m_dtr = false;
    bool m_failWrites = false;
    bool m_failNextRead = false;
    bool m_readFailed = false;
    bool m_unplugged = false;
};

} // namespace rufana
