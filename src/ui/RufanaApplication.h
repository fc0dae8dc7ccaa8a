#pragma once

#include <QApplication>

namespace rufana {
class Prompter;
}

namespace rufana::ui {

// The station's application object. A run-time error inside any event
// handler is shown as the message box "Fehler" and the event loop goes on,
// so one failing handler never takes the station off the air.
class RufanaApplication : public QApplication
{
    Q_OBJECT
public:
    RufanaApplication(int& argc, char** argv);
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    bool notify(QObject* receiver, QEvent* event) override;

    // The same guard for work started outside an event (tests, start-up).
    static bool guarded(Prompter* prompter, const std::function<void()>& work);

private:
    Prompter* m_prompter = nullptr;
};

} // namespace rufana::ui
