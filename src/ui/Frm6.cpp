/*
 * Builds the evaluator's receive window. It has a row of tab labels with the log-viewer button,
 * one list per tab with only one visible, and a status row. The status row holds the switch
 * labels, the filter key, indicators for sound card, MQTT, box and its RSP lines, and the poll
 * interval. Mouse presses and releases on the tab, switch and filter labels reach Evaluator
 * through eventFilter, which makeKeyLabel installs on each of them. Evaluator drives the window
 * back through the EvaluatorView methods, which change captions, visibility, key colours,
 * indicator backgrounds and texts.
 */
#include "ui/Frm6.h"

#include "app/Evaluator.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"
#include "ui/FollowLastRow.h"
#include "ui/KeyColour.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringListModel>
#include <QToolTip>
#include <QVBoxLayout>

namespace rufana::ui {

namespace {

// Captions of the switch labels of ini.dat line 35, positions 1 to 8.
constexpr std::array<const char*, 9> kSwitchCaptions = {"",  "1-Ton",  "5-Ton",  "FMS", "F",
                                                        "L", "St.F/F", "St.F/L", "Ping"};
// Tooltips sit in the same positions as the captions; entry 0 of both tables is unused, since
// positions count from 1.
constexpr std::array<const char*, 9> kSwitchTips = {
    "",
    "Einzeltonrufe anzeigen",
    "Fünftonrufe anzeigen",
    "FMS-Telegramme anzeigen",
    "FMS-Telegramme mit Richtung F (zum Fahrzeug) anzeigen",
    "FMS-Telegramme mit Richtung L (zur Leitstelle) anzeigen",
    "Status F mit Richtung F anzeigen",
    "Status F mit Richtung L anzeigen",
    "Ton ping.wav bei jeder Alarmzeile"};

// Makes a read-only, fixed-pitch list on model for one tab.
QListView* makeList(QWidget* parent, const QString& name, QStringListModel* model)
{
    auto* list = named<QListView>(parent, name);
    list->setModel(model);
    // All rows share one height, which lets the view skip measuring each row as the list grows.
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont mono(QStringLiteral("Monospace"));
    // The TypeWriter hint lets font matching fall back to a fixed-pitch face when no font named
    // Monospace exists.
    mono.setStyleHint(QFont::TypeWriter);
    list->setFont(mono);
    // The newest entry is selected and in view, whether the list grew by
    // one line or was refilled from a log.
    followLastRow(list);
    return list;
}

} // namespace

const QString Frm6::kTabHint = QStringLiteral("Info mit Maustaste rechts");

Frm6::Frm6(Station& station) : Form(station, windowName(WindowId::frm6), QString())
{
    Evaluator& evaluator = station.evaluator();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(2);
    for (int n = 0; n < kTabCount; ++n) {
        // Tab 0 has its own name; tabs 1 and up take the numbered channel name. Captions stay
        // empty until setTabCaption fills them.
        QLabel* tab =
            makeKeyLabel(n == 0 ? names::frm6::lblAnzAlle : names::frm6::channelTab(n), QString());
        tab->setMinimumWidth(52);
        tab->setToolTip(kTabHint);
        tabs->addWidget(tab);
        m_tabs[static_cast<std::size_t>(n)] = tab;
    }
    tabs->addStretch();
    m_viewLog = makeButton(names::frm6::cmdAnsehenDrucken, QStringLiteral("Ansehen / Drucken"));
    m_viewLog->setToolTip(QStringLiteral("Alarmprotokolle ansehen und drucken"));
    connect(m_viewLog, &QPushButton::clicked, &evaluator, &Evaluator::cmdAnsehenDrucken_Click);
    tabs->addWidget(m_viewLog);
    layout->addLayout(tabs);

    // One list at a time: the evaluator shows the chosen tab's list and
    // hides the others.
    m_lists[0] = makeList(this, names::frm6::lbRX, station.lbRX());
    layout->addWidget(m_lists[0], 1);
    for (int n = 1; n < kTabCount; ++n) {
        QListView* list = makeList(this, names::frm6::channelList(n), evaluator.list(n));
        list->hide();
        layout->addWidget(list, 1);
        m_lists[static_cast<std::size_t>(n)] = list;
    }

    auto* status = new QHBoxLayout;
    status->setSpacing(2);
    // Position p takes Evaluator::kSwitchLabels[p] as its name, and its caption and tooltip from
    // the tables above.
    for (std::size_t position = 1; position <= 8; ++position) {
        QLabel* label = makeKeyLabel(QLatin1String(Evaluator::kSwitchLabels[position]),
                                     QLatin1String(kSwitchCaptions[position]));
        label->setToolTip(QString::fromUtf8(kSwitchTips[position]));
        // The window is narrow (8275 twips on newer systems): the labels
        // keep their text whole and the stretch gives way.
        label->setMinimumWidth(label->sizeHint().width());
        status->addWidget(label);
        m_switches[position] = label;
    }
    m_filter = makeKeyLabel(names::frm6::lblFilter, QStringLiteral("Filter inv."));
    // The width is measured on the caption "Filter inv." before the text changes, so the label
    // keeps at least that width when showFilterMode switches captions.
    m_filter->setMinimumWidth(m_filter->sizeHint().width());
    m_filter->setText(QStringLiteral("Filter AUS"));
    m_filter->setToolTip(QStringLiteral("Filter ein/aus; rechte Maustaste: Filterliste"));
    status->addWidget(m_filter);
    status->addSpacing(6);
    auto addIndicator = [&](const QString& name, const QString& text) {
        auto* l = makeLabel(name, text);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMargin(2);
        l->setAutoFillBackground(true);
        status->addWidget(l);
        return l;
    };
    m_soundCard = addIndicator(names::frm6::lblsoundAW, QStringLiteral("Soundkarte"));
    m_network = addIndicator(names::frm6::lblMQTT, QStringLiteral("MQTT"));
    m_network->setToolTip(QStringLiteral("Alarmnetz (MQTT): nicht eingerichtet"));
    m_box = addIndicator(names::frm6::lblAWUGA, QStringLiteral("UGA"));
    // Beside the box indicator: what the box's port reports belongs with it.
    for (std::size_t i = 0; i < m_rsp.size(); ++i) {
        // Indicators are numbered from 1 in their name and caption: m_rsp[0] shows "1".
        m_rsp[i] = addIndicator(names::frm6::rspIndicator(static_cast<int>(i) + 1),
                                QString::number(i + 1));
        m_rsp[i]->setToolTip(
            QStringLiteral("RSP-Anzeige %1: Eingangsleitung der Schnittstelle (Zeilen 47/48)")
                .arg(i + 1));
    }
    status->addStretch();
    m_interval = makeLabel(names::frm6::lbl39);
    m_interval->setToolTip(QStringLiteral("Abfrageintervall der UGA (ms)"));
    status->addWidget(m_interval);
    layout->addLayout(status);

    resize(640, 190);
}

// Makes raised, centred, clickable labels; the event filter on this form is what turns their
// clicks into Evaluator calls.
QLabel* Frm6::makeKeyLabel(const QString& name, const QString& text)
{
    QLabel* label = makeLabel(name, text);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setMargin(2);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    return label;
}

QLabel* Frm6::tab(int n) const
{
    // Returns null for numbers outside the tab range, so the tab methods below ignore them.
    return n >= 0 && n < kTabCount ? m_tabs[static_cast<std::size_t>(n)] : nullptr;
}

// ---- EvaluatorView --------------------------------------------------------

void Frm6::setTabCaption(int n, const QString& caption)
{
    if (QLabel* t = tab(n))
        t->setText(caption);
}

void Frm6::setTabVisible(int n, bool visible)
{
    if (QLabel* t = tab(n))
        t->setVisible(visible);
}

void Frm6::selectTab(int n)
{
    if (!tab(n))
        return;
    for (QLabel* t : m_tabs)
        KeyColour::setOn(t, t == tab(n));
    // The chosen list first, so the window never shows none.
    m_lists[static_cast<std::size_t>(n)]->setVisible(true);
    for (int i = 0; i < kTabCount; ++i) {
        if (i != n)
            m_lists[static_cast<std::size_t>(i)]->setVisible(false);
    }
}

void Frm6::showTabInfo(int n, const QString& text)
{
    // The tooltip opens just below the tab's lower-left corner.
    if (QLabel* t = tab(n))
        QToolTip::showText(t->mapToGlobal(QPoint(0, t->height())), text, t);
}

void Frm6::showSwitch(int position, bool on)
{
    // Positions outside 1 to 8 are ignored.
    if (position >= 1 && position <= 8)
        KeyColour::setOn(m_switches[static_cast<std::size_t>(position)], on);
}

void Frm6::showFilterMode(const QString& text, bool on)
{
    m_filter->setText(text);
    KeyColour::setOn(m_filter, on);
}

void Frm6::showNetworkState(int rgb, const QString& tooltip)
{
    KeyColour::setBack(m_network, rgb);
    m_network->setToolTip(tooltip);
}

void Frm6::setIndicator(ModeIndicator indicator, int rgb)
{
    // Any indicator other than SoundCard paints the box indicator.
    KeyColour::setBack(indicator == ModeIndicator::SoundCard ? m_soundCard : m_box, rgb);
}

void Frm6::showRspIndicators(const std::array<bool, 4>& lit)
{
    // Lit as the station has always shown them: red behind the number.
    constexpr int kLit = 0xFF0000;
    for (std::size_t i = 0; i < m_rsp.size(); ++i)
        KeyColour::setBack(m_rsp[i], lit[i] ? kLit : KeyColour::kButtonFace);
}

void Frm6::showPollInterval(int ms)
{
    m_interval->setText(QString::number(ms));
}

void Frm6::setLogViewerKeyEnabled(bool on)
{
    m_viewLog->setEnabled(on);
}

// ---- events ---------------------------------------------------------------

bool Frm6::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse presses and releases are handled here; every other event goes on to Form.
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release)
        return Form::eventFilter(watched, event);
    const auto button = static_cast<QMouseEvent*>(event)->button();
    const bool left = button == Qt::LeftButton;
    const bool right = button == Qt::RightButton;
    Evaluator& evaluator = station().evaluator();

    if (watched == m_filter) {
        // Left and right presses both reach the filter, with right passed as the flag. Every press
        // and release on the filter label is consumed.
        if (press && (left || right))
            evaluator.lblFilter_MouseDown(right);
        return true;
    }
    for (int n = 0; n < kTabCount; ++n) {
        if (watched != m_tabs[static_cast<std::size_t>(n)])
            continue;
        // A left press goes to lblAnz_MouseDown. A left release goes on as lblAnzAlle_MouseUp only
        // on tab 0, and a right release goes on as lblAnz_RightClick.
        if (press && left)
            evaluator.lblAnz_MouseDown(n);
        else if (release && left && n == 0)
            evaluator.lblAnzAlle_MouseUp();
        else if (release && right)
            evaluator.lblAnz_RightClick(n);
        // Left and right clicks are consumed; other buttons return false and reach the label
        // itself.
        return left || right;
    }
    // Switch labels react to the left button only; other buttons go on to Form.
    if (!left)
        return Form::eventFilter(watched, event);
    for (std::size_t position = 1; position <= 8; ++position) {
        if (watched == m_switches[position]) {
            // A click: the switch changes when the button comes up.
            if (release)
                evaluator.switchLabel_Click(static_cast<int>(position));
            // The press is consumed as well, so only the release acts.
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace rufana::ui
