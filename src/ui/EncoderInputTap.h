#pragma once

#include <QObject>
#include <functional>

class QEvent;

namespace rufana::ui {

// Hands every event of the watched control to a handler first; a handler
// that returns true takes the event. The encoder's fields get a handler for
// what each one is, so no event is routed by a control's name. Owned by the
// watched control.
class EncoderInputTap : public QObject
{
public:
    EncoderInputTap(QObject* watched, std::function<bool(QEvent*)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QEvent*)> m_handler;
};

} // namespace rufana::ui
