#pragma once

#include "app/ViewRef.h"
#include "app/views/EvaluatorView.h"
#include "app/views/FilterView.h"
#include "app/views/WindowFrame.h"
#include "evaluation/Filter.h"

#include <QObject>
#include <functional>

namespace rufana {

class Prompter;
struct Settings;
class StationPaths;

// The filter as the running station holds it: the pattern list of
// "Filter.txt", the mode shown on lblFilter of frm6 and of the filter window
// frmFilter, and that window's pattern text, save key cmd5 and inverted
// check box chkFilter. The mode is ini.dat line 35 position 12; the
// inverted state lives only for the run, as the check box does.
//
// It touches the settings (position 12), "Filter.txt", the two windows
// through their views and the prompter for a file that cannot be saved.
class FilterControl : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        Settings& settings;
        const StationPaths& paths;
        Prompter& prompter;
        ViewRef<FilterView> view;
        ViewRef<WindowFrame> frame;
        // frm6 shows the mode on its own lblFilter.
        ViewRef<EvaluatorView> evaluatorView;
        // Whether the siren-trigger supervision is set up (PassFilter lets
        // its stations through).
        std::function<bool()> supervisionActive;
        // Writes ini.dat.
        std::function<void()> saveSettings;
    };

    explicit FilterControl(Deps deps);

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
    // checked: the box's state after the click.
    void chkFilter_Click(bool checked);

private:
    void showMode();

    Deps m_deps;
    evaluation::FilterList m_list;
    evaluation::FilterMode m_mode = evaluation::FilterMode::Off;
    bool m_inverted = false; // chkFilter
};

} // namespace rufana
