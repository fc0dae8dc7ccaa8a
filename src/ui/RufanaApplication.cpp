#include "ui/RufanaApplication.h"

#include "app/Help.h"
#include "app/OperationError.h"
#include "app/Station.h"
#include "platform/Prompter.h"
#include "platform/TerminationSignals.h"

#include <QDebug>
#include <QKeyEvent>
#include <QSessionManager>
#include <QWidget>
#include <exception>

namespace rufana::ui {

namespace {

// The handler's object as the station names it ("cmd5ton", "tmr2"), else its
// class.
QString describe(const QObject* receiver)
{
    if (!receiver)
        return {};
    const QString name = receiver->objectName();
    return name.isEmpty() ? QString::fromLatin1(receiver->metaObject()->className()) : name;
}

} // namespace

RufanaApplication::RufanaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool RufanaApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    guarded(
        m_prompter, [&] { handled = QApplication::notify(receiver, event); }, describe(receiver));
    return handled;
}

void RufanaApplication::endWith(Station& station)
{
    m_station = &station;
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::lastWindowClosed, &station, &Station::frm1_Close);
    auto* watcher = new TerminationSignals(&station);
    connect(watcher, &TerminationSignals::received, &station, [&station](int number) {
        qInfo().noquote() << "Signal" << number << "- Programmende ohne Rückfrage";
        station.endWithoutQuestion();
    });
    // The session manager waits for this; the end's entries are written
    // before it returns.
    connect(this, &QGuiApplication::commitDataRequest, &station,
            [&station](QSessionManager&) { station.endWithoutQuestion(); });
    installEventFilter(this);
    // exit(), not quit(): Qt 6's quit() first asks every window to close, and
    // closing the main window is itself what asks the station to end.
    connect(
        &station, &Station::quitRequested, this, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
}

bool RufanaApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (m_station && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            m_station->help().showForWindow(windowByName(widget->window()->objectName()));
            return true;
        }
    }
    return QApplication::eventFilter(watched, event);
}

bool RufanaApplication::guarded(Prompter* prompter, const std::function<void()>& work,
                                const QString& where)
{
    QString text = QStringLiteral("Fehler");
    QString title = QStringLiteral("Fehler");
    try {
        work();
        return true;
    } catch (const OperationError& e) {
        text = QString::fromStdString(e.operation()) + QStringLiteral(":\r") +
               QString::fromStdString(e.reason());
    } catch (const std::exception& e) {
        const QString reason = QString::fromLocal8Bit(e.what());
        title = where.isEmpty() ? QStringLiteral("Fehler: ") + reason
                                : QStringLiteral("Fehler bei %1: %2").arg(where, reason);
    } catch (...) {
        title = where.isEmpty() ? QStringLiteral("Fehler: unbekannte Ursache")
                                : QStringLiteral("Fehler bei %1: unbekannte Ursache").arg(where);
    }
    // The log keeps it for the workshop after the box is gone.
    qWarning().noquote() << title << text;
    if (prompter)
        prompter->ask(text, title, Prompter::Buttons::Ok);
    return false;
}

} // namespace rufana::ui
