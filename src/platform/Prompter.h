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
};

// QMessageBox. A message is shown without a modal loop while the event loop
// runs; before it runs (start-up, or a start that fails) nothing else could
// go on anyway, and the message waits to be read. Messages still open when
// the prompter goes (the program ends, its station already gone) are waited
// for, so a last word such as "settings not saved" is read, not lost.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    ~MessageBoxPrompter() override;
    MessageBoxPrompter(const MessageBoxPrompter&) = delete;
    MessageBoxPrompter& operator=(const MessageBoxPrompter&) = delete;
    Answer ask(const QString& text, const QString& title, Buttons buttons,
               int defaultButton) override;

private:
    QWidget* m_parent;
    QList<QPointer<QMessageBox>> m_open;
};

// Test double: answers from a script (Ok / the default when it runs dry) and
// records every box it was asked to show.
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
    const QList<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    QList<Answer> m_script;
    QList<Shown> m_shown;
};

} // namespace rufana
