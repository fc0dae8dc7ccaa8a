#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

namespace rufana {

// Message boxes. Texts and titles are the station's own German wording;
// "\r" in a text is a line break, as the texts were written for.
//
// A message (Buttons::Ok) holds nothing up: it is shown and the call returns
// at once, so the station's timers go on while the operator reads it (remote
// requests, polling, the evaluator; an unattended station must not stop on
// a box nobody clicks). Questions wait for their answer.
//
// Messages nobody closed are still open at the end; the end takes them with
// closeOpenMessages() and writes them where a technician finds them later.
class Prompter
{
public:
    enum class Buttons
    {
        Ok,
        YesNo,
        YesNoCancel
    };
    enum class Answer
    {
        Ok,
        Yes,
        No,
        Cancel
    };

    virtual ~Prompter() = default;
    // defaultButton: 0 first, 1 second, 2 third button of the set. A message
    // answers Ok.
    virtual Answer ask(const QString& text, const QString& title, Buttons buttons,
                       int defaultButton = 0) = 0;
    void inform(const QString& text, const QString& title) { ask(text, title, Buttons::Ok); }

    struct Message
    {
        QString text;
        QString title;
    };
    // Closes the messages still shown, without waiting for anyone, and
    // returns what they said, oldest first.
    virtual QList<Message> closeOpenMessages() { return {}; }
    // A message as one line of a log: title, then the text with its line
    // breaks as blanks.
    static QString asLogText(const Message& message);
};

// QMessageBox. A message is never modal, not even during the start-up before
// the event loop runs: a station restarted after a power cut with a damaged
// ini.dat must log in to the decoder service and take remote requests
// without anyone at the desk. A message shown before the loop runs comes to
// the front once it does, so the main window shown later does not hide it.
// Messages still open when the prompter goes (the program ends) are closed
// and written to stderr; the station's end has normally written them to the
// day log before.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    ~MessageBoxPrompter() override;
    MessageBoxPrompter(const MessageBoxPrompter&) = delete;
    MessageBoxPrompter& operator=(const MessageBoxPrompter&) = delete;
    Answer ask(const QString& text, const QString& title, Buttons buttons,
               int defaultButton) override;
    QList<Message> closeOpenMessages() override;

private:
    QWidget* m_parent;
    QList<QPointer<QMessageBox>> m_open;
};

// Test double: answers from a script (Ok / the default when it runs dry) and
// records every box it was asked to show. With keepMessagesOpen(true) its
// messages stay open, as the real ones do, until closeOpenMessages().
class ScriptedPrompter final : public Prompter
{
public:
    struct Shown
    {
        QString text;
        QString title;
        Buttons buttons;
    };

    void script(Answer a) { m_script.append(a); }
    Answer ask(const QString& text, const QString& title, Buttons buttons,
               int defaultButton) override;
    QList<Message> closeOpenMessages() override;
    const QList<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }
    void keepMessagesOpen(bool on) { m_keepOpen = on; }

private:
    QList<Answer> m_script;
    QList<Shown> m_shown;
    QList<Message> m_open;
    bool m_keepOpen = false;
};

} // namespace rufana
