#pragma once

#include "app/ViewRef.h"
#include "app/views/LogViewerView.h"
#include "app/views/WindowFrame.h"
#include "evaluation/AlarmLog.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

namespace rufana {

class Clock;
class Printer;
class Prompter;
struct Settings;
class StationPaths;

// The alarm log viewer FRM7: a day's log by typed date (edDatum), by the
// calendar mv1 and by radio circle (cbFunkkreis, entries 1-6 the circles
// in the order of the list tabs, 7 all of them), shown in edAwText with the
// reading count in lbl22, and printed through the Printer seam.
//
// Opened from frm6 (cmdAnsehenDrucken) it shows today's log of all circles
// once the window is up (tmrFunkkreis) and keeps that view current while new
// alarms are logged (tmrFunkkreisalle); choosing anything else stops that.
//
// It reads the logs below "\aw" and the tab names of ini.dat lines 40-46,
// and touches FRM7 only through its view and frame.
class LogViewer : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        const Settings& settings;
        const StationPaths& paths;
        Clock& clock;
        Prompter& prompter;
        Printer& printer;
        ViewRef<LogViewerView> view;
        ViewRef<WindowFrame> frame;
        // Lets the window paint while a long log is read.
        std::function<void()> repaint;
    };

    // The view of all circles follows the log of the day at this pace: often
    // enough to see an alarm arrive, seldom enough not to reread a long log.
    static constexpr int kFollowIntervalMs = 2000;
    // The window paints before a long log is read into it.
    static constexpr int kFirstReadDelayMs = 100;

    explicit LogViewer(Deps deps);

    // Start-up: the radio circles of cbFunkkreis from the tab names.
    void prepare();

    // Restriction to the lines of box receiver 1 or 2 (set by the
    // siren-trigger supervision window).
    void setRestriction(evaluation::ViewerRestriction restriction) { m_restriction = restriction; }
    evaluation::ViewerRestriction restriction() const { return m_restriction; }
    // Full name of the log shown (printed in the footer), empty before any.
    const QString& shownFile() const { return m_shownFile; }
    QTimer& tmrFunkkreis() { return m_tmrFunkkreis; }
    QTimer& tmrFunkkreisalle() { return m_tmrFunkkreisalle; }

public slots:
    // frm6's cmdAnsehenDrucken.
    void open();
    // Enter in edDatum.
    void edDatum_Enter();
    // A day chosen in mv1.
    void mv1_DateClick(const QDate& date);
    // Entry 1..7 of cbFunkkreis.
    void cbFunkkreis_Click(int entry);
    // `PrintLog` (cmdAUDrucken).
    void cmdAUDrucken_Click();
    void cmdDrZurueck_Click();
    // A fresh start: today's date in edDatum and an empty view.
    void cmdDatumNeu_Click();
    void tmrFunkkreis_Timer();
    void tmrFunkkreisalle_Timer();

private:
    void read(const std::string& programPath);
    void show(const std::string& text1252);
    std::string baseDay() const;
    QDate today() const;
    std::uintmax_t todaysLogSize() const;

    Deps m_deps;
    evaluation::ViewerRestriction m_restriction = evaluation::ViewerRestriction::None;
    QDate m_day;        // the day of the calendar and the circle selection
    std::string m_text; // what edAwText shows, 1252 bytes
    QString m_shownFile;
    std::uintmax_t m_shownSize = 0; // of today's log in the view of all circles
    QTimer m_tmrFunkkreis;
    QTimer m_tmrFunkkreisalle;
};

} // namespace rufana
