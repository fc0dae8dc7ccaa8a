#include "platform/Prompter.h"

#include <QMessageBox>
#include <QThread>

namespace rufana {

MessageBoxPrompter::~MessageBoxPrompter()
{
    for (const QPointer<QMessageBox>& message : m_open) {
        if (message && message->isVisible()) {
            // Shown again as a modal box: modality takes effect on showing.
            message->hide();
            message->exec();
        }
    }
}

Prompter::Answer MessageBoxPrompter::ask(const QString& text, const QString& title, Buttons buttons,
                                         int defaultButton)
{
    // The texts use CR as line break; Qt wants LF.
    const QString shown = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (buttons == Buttons::Ok && QThread::currentThread()->loopLevel() > 0) {
        auto* message =
            new QMessageBox(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, m_parent);
        message->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the message is not closing the station's last window.
        message->setAttribute(Qt::WA_QuitOnClose, false);
        message->setModal(false);
        message->show();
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
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    static const Answer kDefaults[] = {Answer::Yes, Answer::No, Answer::Cancel};
    return kDefaults[qBound(0, defaultButton, 2)];
}

} // namespace rufana
