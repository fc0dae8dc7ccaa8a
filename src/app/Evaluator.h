#pragma once

#include "evaluation/MessageFormat.h"

#include <QObject>
#include <QString>
#include <QStringListModel>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rufana {

class FilterControl;
class LogViewer;
class Station;

// The evaluator: message lines from the decoder service become display lines
// (formatted by the evaluation core) that pass the output gate into the lists
// of frm6, the day logs and the alarm sound; FMS telegrams are acknowledged
// and "C0071065" shows or hides the window. It also owns the evaluator
// window's tabs and switch labels, the change of day on tmr2, the log viewer
// FRM7 (LogViewer) and the filter (FilterControl).
//
// It touches the windows frm6 and frmaw (edRX) through Forms, the day logs
// below "\aw", ini.dat line 35 through the station's settings writer, and
// the sound output and the FMS encoder for the alarm sound and the answer.
class Evaluator : public QObject
{
    Q_OBJECT
public:
    explicit Evaluator(Station& station);
    ~Evaluator() override;

    // Start-up: switch labels from ini.dat line 35, the filter list and its
    // mode, the day the change of day is counted from.
    void prepare();
    // A "300", "310" or "320:" line from the decoder service (1252 bytes,
    // with or without its line end).
    void handleServiceLine(const std::string& line);
    // tmr2's evaluator duty: the change of day.
    void tmr2_Timer();

    // One station message (no channel) through the output gate, e.g. the
    // decoder-service client's "  Verbindung nicht möglich, Abbruch!".
    void outputStationLine(const std::string& line1252);

    // lbAnz1..lbAnz6 (n = 1..6).
    QStringListModel* list(int n);
    FilterControl& filter() { return *m_filter; }
    LogViewer& viewer() { return *m_viewer; }

    // Line 35 positions 1..8 and the labels that toggle them.
    static constexpr std::array<const char*, 9> kSwitchLabels = {
        "", "lbl1Ton", "lblfuenfton", "lblCmdFMS", "lblF", "lblL", "lblLQ", "lblTX", "lblPing"};
    bool switchOn(int position) const;

public slots:
    // Switch label of line 35 position 1..8: toggled and written back.
    void switchLabel_Click(int position);
    // The filter switch on frm6: the left button toggles the filter, the
    // right one opens the filter window while the filter is on.
    void lblFilter_MouseDown(bool rightButton);
    // Tabs: lblAnzAlle (n = 0) and lblAnz1..lblAnz6.
    void lblAnz_MouseDown(int n);
    void lblAnzAlle_MouseUp();
    // Opens the log viewer FRM7.
    void cmdAnsehenDrucken_Click();

signals:
    // `AlarmText` of a five-tone or FMS message for the session list lbA1 of
    // frmaw (ShowInList).
    void sessionLine(const QString& line);

private:
    evaluation::FormatContext formatContext() const;
    void acknowledge(const std::string& line);
    void output(const evaluation::FormattedMessage& message);
    void outputLine(const evaluation::DisplayLine& line, std::string_view extraText);
    void appendToList(QStringListModel& model, const QString& row);
    void showRaw(const std::string& text);
    void showSwitch(int position);
    void midnight();

    Station& m_station;
    std::array<QStringListModel, 7> m_lists; // index 1..6: lbAnz1..lbAnz6
    std::unique_ptr<FilterControl> m_filter;
    std::unique_ptr<LogViewer> m_viewer;
    // The day whose change was last handled: a handler that blocks over
    // 00:00:00 must not make tmr2 miss the change.
    std::optional<int> m_day; // year * 10000 + month * 100 + day
    std::string m_lastWriteError;
};

} // namespace rufana
