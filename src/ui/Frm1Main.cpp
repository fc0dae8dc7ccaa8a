// The main window as a whole (MainView): its pages, the acknowledgement
// switch lblCMDLQ and the menu bar.
#include "app/MainWindowControl.h"
#include "app/Station.h"
#include "ui/ControlNames.h"
#include "ui/Form.h"
#include "ui/Frm1.h"
#include "ui/KeyColour.h"
#include "ui/MenuBar.h"
#include "ui/WindowSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace rufana::ui {

namespace {

// A label that reports a click: pressed and released over it with the left
// button.
class ClickLabel : public QLabel
{
public:
    ClickLabel(QWidget* parent, std::function<void()> clicked)
        : QLabel(parent), m_clicked(std::move(clicked))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
};

} // namespace

QLabel* Frm1::buildAcknowledgementSwitch(QWidget* parent)
{
    auto* label = new ClickLabel(parent, [this] { m_station.mainWindow().lblCMDLQ_Click(); });
    label->setObjectName(names::frm1::lblCMDLQ);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(QStringLiteral("Automatische Quittung ein- oder ausschalten"));
    label->setVisible(false);
    m_acknowledgementSwitch = label;
    return label;
}

void Frm1::showPage(EncoderPage page)
{
    m_fmsPanel->setVisible(page != EncoderPage::FiveTone);
    m_workshopFrame->setVisible(page == EncoderPage::Workshop);
    // The window takes the narrowest width its page allows, so the keypad
    // frm3 placed at the page's offset stands beside it; the height stays.
    centralWidget()->layout()->activate();
    layout()->activate();
    resize(minimumSizeHint().width(), height());
}

void Frm1::clearDigitPadSwitch()
{
    m_chk4->setChecked(false);
}

void Frm1::setAcknowledgementText(const QString& text)
{
    m_acknowledgementSwitch->setText(text);
}

void Frm1::setAcknowledgementColour(int rgb)
{
    KeyColour::setText(m_acknowledgementSwitch, rgb);
}

void Frm1::setAcknowledgementVisible(bool visible)
{
    m_acknowledgementSwitch->setVisible(visible);
}

void Frm1::showMenu(const MenuModel& menu)
{
    m_menuBar->show(menu);
}

void Frm1::setMenuItemChecked(int id, bool checked)
{
    m_menuBar->setChecked(id, checked);
}

int Frm1::outerHeightTwips() const
{
    const auto* set = dynamic_cast<const WindowSet*>(&m_station.windows());
    const double twipsPerPixel = set ? set->twipsPerPixel() : screenTwipsPerPixel();
    return static_cast<int>(std::lround(frameGeometry().height() * twipsPerPixel));
}

} // namespace rufana::ui
