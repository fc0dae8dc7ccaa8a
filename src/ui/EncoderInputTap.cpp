/*
 * Installs itself as the watched control's event filter and asks the handler first, falling back
 * to the base filter.
 */
#include "ui/EncoderInputTap.h"

namespace rufana::ui {

EncoderInputTap::EncoderInputTap(QObject* watched, std::function<bool(QEvent*)> handler)
    : QObject(watched), m_handler(std::move(handler))
{
    watched->installEventFilter(this);
}

bool EncoderInputTap::eventFilter(QObject* watched, QEvent* event)
{
    return m_handler(event) || QObject::eventFilter(watched, event);
}

} // namespace rufana::ui
