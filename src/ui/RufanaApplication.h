#pragma once

#include <QApplication>
#include <functional>

namespace rufana {
class Prompter;
class Station;
} // namespace rufana

namespace rufana::ui {

// The station's application object. A run-time error inside any event
// handler is shown in a message box "Fehler" that says what failed, and the
// event loop goes on, so one failing handler never takes the station off the
// air.
class RufanaApplication : public QApplication
{
    Q_OBJECT
public:
    RufanaApplication(int& argc, char** argv);
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    bool notify(QObject* receiver, QEvent* event) override;

    // Every way out of the event loop goes through the station's close,
    // which writes the settings: its quit request ends the loop, and closing
    // the last visible window (the main window hidden, the evaluator closed)
    // is such a close too instead of Qt's silent quit.
    //
    // SIGTERM, SIGINT, SIGHUP and the desktop's session end end the station
    // as "Yes" to its question does, without asking: nobody is there to
    // answer, and ini.dat and the day log must be complete afterwards. F1
    // opens the help at the topic of the window that has focus.
    void endWith(Station& station);

    // The same guard for work started outside an event (tests, start-up).
    // `where` names what was running when no OperationError says it better.
    //
    // The box: for an OperationError, its operation and reason as the text
    // under the title "Fehler"; for any other exception (a fault of the
    // program rather than of the world) the text "Fehler" with where and why
    // in the title. Both go to the log as well.
    static bool guarded(Prompter* prompter, const std::function<void()>& work,
                        const QString& where = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompter* m_prompter = nullptr;
    Station* m_station = nullptr;
};

} // namespace rufana::ui
