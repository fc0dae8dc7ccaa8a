#pragma once

#include <QObject>
#include <string>

namespace rufana {

class Station;

// The evaluator: message lines from the decoder service (and later the
// serial box) become display lines that are filtered, shown in the lists of
// frm6, logged, announced and acknowledged; the evaluator window's tabs and
// switch labels, the log viewer FRM7 with printing, the filter window
// frmFilter, and the midnight log change.
class Evaluator : public QObject
{
    Q_OBJECT
public:
    explicit Evaluator(Station& station);

    // Start-up: evaluator set-up (switch labels from ini.dat line 35, the
    // filter list, the alarm display, today's lists).
    void prepare();
    // A "300", "310" or "320:" line from the decoder service (1252 bytes,
    // without line end).
    void handleServiceLine(const std::string& line);
    // tmr2's evaluator duties (the change of day).
    void tmr2_Timer();

private:
    Station& m_station;
};

} // namespace rufana
