#pragma once

#include "evaluation/Filter.h"

#include <QObject>

namespace rufana {

class Station;

// The filter as the running station holds it: the pattern list of
// "Filter.txt", the mode shown on lblFilter (frm6) and on the filter window
// frmFilter, and that window's edit field edFilter, save key cmd5 and
// inverted check box chkFilter. The mode is ini.dat line 35 position 12; the
// inverted state lives only for the run, as the check box does.
class FilterControl : public QObject
{
    Q_OBJECT
public:
    explicit FilterControl(Station& station);

    // Start-up: the list and the mode from line 35, shown on the labels.
    void prepare();
    // `LoadFilter`: the pattern rows from "Filter.txt".
    void LoadFilter();
    evaluation::FilterMode mode() const { return m_mode; }
    const evaluation::FilterList& list() const { return m_list; }
    // What PassFilter needs now (whether the file still exists, whether the
    // siren-trigger supervision is set up).
    evaluation::FilterSettings settings() const;

public slots:
    // `ToggleFilter` (lblFilter, left button): the new mode is written back.
    void ToggleFilter();
    // `OpenFilterWindow` (frmFilter_EIN): the file into edFilter, the list
    // reloaded, the window shown.
    void OpenFilterWindow();
    // `SaveFilter` on the press of cmd5; the release loads the list again.
    void cmd5_MouseDown();
    void cmd5_MouseUp();
    void chkFilter_Click();

private:
    bool inverted() const;
    void showMode();

    Station& m_station;
    evaluation::FilterList m_list;
    evaluation::FilterMode m_mode = evaluation::FilterMode::Off;
};

} // namespace rufana
