/*
 * Builds the system-choice window: an instruction label, one radio option for each of the types 1
 * to 3 and an OK key, all reporting to StartUp. A checked option reports its type through
 * opt_sys_Click; OK, or closing the window while it is shown, confirms through cmd_sys_Click.
 */
#include "ui/FrmSys.h"

#include "app/StartUp.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rufana::ui {

FrmSys::FrmSys(Station& station)
    : Form(station, windowName(WindowId::frm_sys), QStringLiteral("Rufana - Systemauswahl"))
{
    auto* layout = new QVBoxLayout(this);
    auto* text = m_lblSys = makeLabel(names::frm_sys::lbl_sys);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    layout->addWidget(text);
    const QString names[] = {QStringLiteral("Typ 1 (XP)"), QStringLiteral("Typ 2 (Windows 7)"),
                             QStringLiteral("Typ 3 (Windows 10 und neuer)")};
    // type runs 1..3 and names is 0-based, hence type - 1 for both the caption and the slot in
    // m_optSys.
    for (int type = 1; type <= 3; ++type) {
        auto* opt = makeOption(names::frm_sys::systemTypeOption(type), names[type - 1]);
        layout->addWidget(opt);
        m_optSys[static_cast<std::size_t>(type - 1)] = opt;
        // toggled fires both for the option turned off and for the one turned on; reacting only to
        // on reports each change once, including a check set by preselect.
        connect(opt, &QRadioButton::toggled, this, [this, type](bool on) {
            if (on)
                this->station().startUp().opt_sys_Click(type);
        });
    }
    auto* ok = makeButton(names::frm_sys::cmd_sys, QStringLiteral("OK"));
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, &station.startUp(), &StartUp::cmd_sys_Click);
}

void FrmSys::setInstruction(const QString& text)
{
    m_lblSys->setText(text);
}

void FrmSys::preselect(int systemType)
{
    // A type outside 1..3 leaves the options as they were.
    if (systemType >= 1 && systemType <= 3)
        m_optSys[static_cast<std::size_t>(systemType - 1)]->setChecked(true);
}

void FrmSys::closeEvent(QCloseEvent* event)
{
    // Only a choice that is on screen is confirmed; a hidden window being
    // closed with the rest of the program is not a confirmation.
    if (isVisible())
        station().startUp().cmd_sys_Click();
    // The base handler runs after the confirmation, so the window still closes.
    Form::closeEvent(event);
}

} // namespace rufana::ui
