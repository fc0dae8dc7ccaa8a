#pragma once

#include "app/TransmitGuard.h"
#include "evaluation/BoxProtocol.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

namespace rufana {

class StationPort;
struct Settings;

// The receiving side of the serial encoder/decoder box: tmr4 polls the UGA
// (the MI-2000 at 19200 baud speaks unasked), takes what the port holds
// without waiting for more, puts lines together across ticks and hands each
// one on: squelch reports to the receiver indicators, everything else to
// the evaluator. A port that fails is reported once and opened again every
// few seconds until it is back.
//
// It owns the poll timer tmr4. Others only pause it for a scope, through
// the pause it hands out (a command line must not be interleaved with a
// poll); it runs from the port's opening to the program's end.
//
// It runs on the window thread; a tick only takes what has arrived, so it
// never holds the window for the line's time on the wire.
class BoxLink : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        const Settings& settings;
        // Shared with the transmitter; "COM0": nothing is read or sent.
        StationPort& port;
        // A line that is not a squelch report.
        std::function<void(const evaluation::BoxLine&)> lineReceived;
        std::function<void(int receiver, bool open)> squelchChanged;
        std::function<void(const std::array<bool, 4>& lit)> showRsp;
        // No confirmation came for a short text the box took.
        std::function<void()> shortTextUnconfirmed;
    };

    // How often a port that failed is tried again: an adapter plugged back
    // in is working again within this time, and a missing one costs one
    // failed open per interval.
    static constexpr int kReopenIntervalMs = 3000;

    // The box confirms a short text ("EC") once it has sent it; one that
    // has not come by then will not come.
    static constexpr int kShortTextConfirmationMs = 10000;

    explicit BoxLink(Deps deps);

    void tmr4_Timer();
    QTimer& tmr4() { return m_tmr4; }
    // The box poll as others may touch it: paused for a scope, or switched.
    Poller& polling() { return m_polling; }
    // The program ends: no more polls, no reopening, no short-text wait.
    void quiesce();
    // After start-up or a change of port: a port that should be open and is
    // not is tried again from now on.
    void watchPort();
    // The receiver's squelch as the box last reported it (receiver 1 or 2).
    bool squelchOpen(int receiver) const;
    QTimer& tmrReopen() { return m_tmrReopen; }

    // tmrTX: the wait for the box's confirmation of a short text.
    void awaitShortTextConfirmation();
    void shortTextConfirmed();
    QTimer& tmrTX() { return m_tmrTX; }

private:
    bool portWanted() const;
    void fail(const QString& reason);
    void tryReopen();
    void handle(const std::string& raw);
    void refreshRsp();

    Deps m_deps;
    QTimer m_tmr4;
    TimerPoller m_polling{m_tmr4};
    evaluation::BoxLineAssembler m_assembler;
    std::array<bool, 2> m_squelch{};
    QTimer m_tmrReopen;
    QTimer m_tmrTX;
};

} // namespace rufana
