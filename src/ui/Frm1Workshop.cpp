// The workshop frame fr6 of the main window (WorkshopView): the output level
// and the three test sounds.
#include "app/ModulationTest.h"
#include "app/Station.h"
#include "ui/ControlNames.h"
#include "ui/Form.h"
#include "ui/Frm1.h"
#include "ui/KeyColour.h"
#include "ui/KeyLabel.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace rufana::ui {

namespace {

// lb2's light yellow: red 255, green 255, blue 128.
constexpr int kHintRgb = 0xFFFF80;

} // namespace

// Builds fr6 hidden and records it in m_workshopFrame before any child exists. The frame, the
// three test keys and the four level labels all have this window as event filter; workshopEvent
// sorts out their mouse moves. Rows fill column 0 top to bottom (test keys 0..2, labels 3..6,
// level keys 7), and the slider spans them all in column 1.
QGroupBox* Frm1::buildWorkshopFrame(QWidget* parent)
{
    ModulationTest& workshop = m_station.workshop();
    auto* frame = named<QGroupBox>(parent, names::frm1::fr6);
    frame->setTitle(QStringLiteral("Werkstatt"));
    // Stays hidden until showPage selects the workshop page.
    frame->setVisible(false);
    // With tracking on, moves arrive without a button held, which the hints on hover need.
    frame->setMouseTracking(true);
    frame->installEventFilter(this);
    m_workshopFrame = frame;
    // A narrow column: on the workshop page the keypad frm3 stands at a fixed
    // offset beside the main window, so the frame takes little width.
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(1, 0, 1, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(1);

    int row = 0;
    // n is captured by value, so each key reports its own number. Using &workshop as context drops
    // the connections when the workshop object goes.
    for (int n = 1; n <= 3; ++n) {
        auto* key = named<KeyLabel>(frame, names::frm1::testSoundKey(n));
        key->setText(QStringLiteral("Test %1").arg(n));
        key->setToolTip(n == 1 ? QStringLiteral("Tonfolge 100 Hz bis 5000 Hz senden")
                               : QStringLiteral("Anwendersound %1 senden").arg(n));
        key->installEventFilter(this);
        connect(key, &KeyLabel::mouseDown, &workshop,
                [&workshop, n] { workshop.lblModTest_MouseDown(n); });
        connect(key, &KeyLabel::mouseUp, &workshop,
                [&workshop, n] { workshop.lblModTest_MouseUp(n); });
        grid->addWidget(key, row++, 0);
        m_lblModTest[static_cast<std::size_t>(n - 1)] = key;
    }

    auto* modulation = named<QLabel>(frame, names::frm1::lblModulation);
    modulation->setText(QStringLiteral("Modulation"));
    m_lblModAnz = named<QLabel>(frame, names::frm1::lblModAnz);
    auto* pegel = named<QLabel>(frame, names::frm1::lblPEGEL);
    pegel->setText(QStringLiteral("Pegel"));
    m_lbldB = named<QLabel>(frame, names::frm1::lbldB);
    for (QLabel* label : {modulation, m_lblModAnz, pegel, m_lbldB})
        grid->addWidget(label, row++, 0);

    auto* keys = new QHBoxLayout;
    keys->setSpacing(1);
    auto* louder = named<QPushButton>(frame, names::frm1::cmdPegelP);
    louder->setText(QStringLiteral("+"));
    louder->setToolTip(QStringLiteral("lauter"));
    connect(louder, &QPushButton::pressed, &workshop, &ModulationTest::cmdPegelP_MouseDown);
    connect(louder, &QPushButton::released, &workshop, &ModulationTest::cmdPegelP_MouseUp);
    auto* softer = named<QPushButton>(frame, names::frm1::cmdPegelM);
    softer->setText(QStringLiteral("-"));
    softer->setToolTip(QStringLiteral("leiser"));
    connect(softer, &QPushButton::pressed, &workshop, &ModulationTest::cmdPegelM_MouseDown);
    connect(softer, &QPushButton::released, &workshop, &ModulationTest::cmdPegelM_MouseUp);
    for (QPushButton* key : {louder, softer}) {
        // Both keys get the width of a "+" plus 12 pixels, keeping the column narrow.
        key->setFixedWidth(key->fontMetrics().horizontalAdvance(QStringLiteral("+")) + 12);
        keys->addWidget(key);
    }
    keys->addStretch();
    grid->addLayout(keys, row++, 0);

    // Loudest at the top.
    m_slipegel = named<QSlider>(frame, names::frm1::slipegel);
    m_slipegel->setOrientation(Qt::Vertical);
    m_slipegel->setRange(ModulationTest::kFirstPosition, ModulationTest::kLastPosition);
    // Inverted appearance puts kFirstPosition at the top. Inverted controls make the Up key,
    // PageUp and the wheel move the handle upward as well.
    m_slipegel->setInvertedAppearance(true);
    m_slipegel->setInvertedControls(true);
    m_slipegel->setPageStep(5);
    connect(m_slipegel, &QSlider::sliderPressed, &workshop, &ModulationTest::slipegel_MouseDown);
    // valueChanged fires for drags, keys, the wheel and setValue alike. showLevel therefore blocks
    // it when the controller moves the handle.
    connect(m_slipegel, &QSlider::valueChanged, &workshop, &ModulationTest::slipegel_MouseMove);
    connect(m_slipegel, &QSlider::sliderReleased, &workshop, &ModulationTest::slipegel_MouseUp);
    grid->addWidget(m_slipegel, 0, 1, row, 1);

    // Only membership matters here: workshopEvent tests each label against this list.
    m_levelLabels = {modulation, pegel, m_lblModAnz, m_lbldB};
    for (QLabel* label : m_levelLabels) {
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }

    // Over the frame, not in its layout: the hints cover the controls while
    // shown and take no room otherwise.
    m_lb2 = named<QListWidget>(frame, names::frm1::lb2);
    m_lb2->setVisible(false);
    m_lb2->setFocusPolicy(Qt::NoFocus);
    // The list passes the mouse through, so moves over the covered area still reach the frame and
    // labels beneath.
    m_lb2->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

bool Frm1::workshopEvent(QObject* watched, QEvent* event)
{
    // Only mouse moves count, and nothing is handled before the frame exists. A handled move
    // returns true, so the watched widget does not see it.
    if (event->type() != QEvent::MouseMove || !m_workshopFrame)
        return false;
    ModulationTest& workshop = m_station.workshop();
    if (watched == m_workshopFrame) {
        workshop.fr6_MouseMove();
        return true;
    }
    for (KeyLabel* key : m_lblModTest) {
        if (watched == key) {
            workshop.showTestSoundHints();
            return true;
        }
    }
    for (QLabel* label : m_levelLabels) {
        if (watched == label) {
            workshop.showLevelHints();
            return true;
        }
    }
    return false;
}

void Frm1::showLevel(int position, const QString& deviation, const QString& level)
{
    // Set from the controller: not a move of the operator's.
    const QSignalBlocker quiet(m_slipegel);
    m_slipegel->setValue(position);
    m_lblModAnz->setText(deviation);
    m_lbldB->setText(level);
}

void Frm1::setTestKeyPressed(int n, bool pressed)
{
    // Keys are numbered 1..3; other numbers change nothing.
    if (n < 1 || n > 3)
        return;
    KeyLabel* key = m_lblModTest[static_cast<std::size_t>(n - 1)];
    key->setPressed(pressed);
    // The pressed state and the colour change together, as the send keys do.
    KeyColour::setOn(key, pressed);
}

void Frm1::showHints(const QStringList& lines)
{
    m_lb2->clear();
    QPalette palette = m_lb2->palette();
    // QColor::fromRgb ignores the alpha byte of a QRgb, so the zero top byte of kHintRgb still
    // gives an opaque colour.
    palette.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(kHintRgb)));
    m_lb2->setPalette(palette);
    m_lb2->addItems(lines);
    // The geometry is taken each time, so the list follows the frame's current size. raise draws
    // it above the controls it covers.
    m_lb2->setGeometry(m_workshopFrame->contentsRect());
    m_lb2->raise();
    m_lb2->setVisible(true);
}

void Frm1::hideHints()
{
    // Only hides the list; its items stay until the next showHints clears them.
    m_lb2->setVisible(false);
}

} // namespace rufana::ui
