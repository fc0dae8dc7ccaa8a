#include "platform/Prompter.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace rufana {

QString Prompter::asLogText(const Message& message)
{
    static const QRegularExpression kBreaks(QStringLiteral("[\\r\\n]+"));
    QString text = message.text.trimmed();
    text.replace(kBreaks, QStringLiteral(" "));
    return message.title.isEmpty() ? text : message.title + QStringLiteral(": ") + text;
}

MessageBoxPrompter::~MessageBoxPrompter()
{
    // Nobody may have to click for the program to end: a service manager's
    // stop would hang until it kills the process.
    for (const Message& message : closeOpenMessages())
        std::fprintf(stderr, "rufana: Meldung ohne Bestätigung geschlossen: %s\n",
                     qPrintable(asLogText(message)));
}

QList<Prompter::Message> MessageBoxPrompter::closeOpenMessages()
{
    QList<Message> closed;
    for (const QPointer<QMessageBox>& message : std::as_const(m_open)) {
        if (!message)
            continue;
        if (message->isVisible()) {
            QString text = message->text();
            closed.append(
                {text.replace(QLatin1Char('\n'), QLatin1Char('\r')), message->windowTitle()});
        }
        // Deleted at once: the event loop may not run again.
        delete message.data();
    }
    m_open.clear();
    return closed;
}

Prompter::Answer MessageBoxPrompter::ask(const QString& text, const QString& title, Buttons buttons,
                                         int defaultButton)
{
    // The texts use CR as line break; Qt wants LF.
    const QString shown = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (buttons == Buttons::Ok) {
        auto* message =
            new QMessageBox(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, m_parent);
        message->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the message is not closing the station's last window.
        message->setAttribute(Qt::WA_QuitOnClose, false);
        message->setModal(false);
        message->show();
        // Runs once the event loop does: in front of the windows that the
        // start-up shows after it.
        QTimer::singleShot(0, message, [message] { message->raise(); });
        m_open.removeAll(nullptr);
        m_open.append(message);
        return Answer::Ok;
    }
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(shown);
    QList<QMessageBox::StandardButton> order;
    switch (buttons) {
    case Buttons::Ok:
        order = {QMessageBox::Ok};
        break;
    case Buttons::YesNo:
        order = {QMessageBox::Yes, QMessageBox::No};
        break;
    case Buttons::YesNoCancel:
        order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    }
    for (auto b : order)
        box.addButton(b);
    if (defaultButton >= 0 && defaultButton < order.size())
        box.setDefaultButton(order[defaultButton]);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
    }
}

Prompter::Answer ScriptedPrompter::ask(const QString& text, const QString& title, Buttons buttons,
                                       int defaultButton)
{
    m_shown.append({text, title, buttons});
    if (m_keepOpen && buttons == Buttons::Ok)
        m_open.append({text, title});
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    static const Answer kDefaults[] = {Answer::Yes, Answer::No, Answer::Cancel};
    return kDefaults[qBound(0, defaultButton, 2)];
}

QList<Prompter::Message> ScriptedPrompter::closeOpenMessages()
{
    return std::exchange(m_open, {});
}

} // namespace rufana
