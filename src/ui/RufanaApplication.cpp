#include "ui/RufanaApplication.h"

#include "platform/Prompter.h"

#include <QDebug>
#include <exception>

namespace rufana::ui {

RufanaApplication::RufanaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool RufanaApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    guarded(m_prompter, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

bool RufanaApplication::guarded(Prompter* prompter, const std::function<void()>& work)
{
    QString reason;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("unbekannter Fehler");
    }
    // The reason goes to the log for the workshop; the operator sees the box.
    qWarning().noquote() << "Fehler:" << reason;
    if (prompter)
        prompter->ask(QStringLiteral("Fehler"), QString(), Prompter::Buttons::Ok);
    return false;
}

} // namespace rufana::ui
