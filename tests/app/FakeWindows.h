/*
 * FakeIndicators is a base shared by the evaluator and sound-settings fakes, so both record
 * setIndicator calls in one colour map and answer of() the same way. This FakeEvaluatorView
 * ignores every call except the indicators, the RSP lamps and the log viewer key. FakeMainView
 * counts digit-pad clears and drops its check marks whenever a new menu is shown. Optional members
 * stay empty until the controller calls their setter.
 */
#pragma once

// Fake views for the main window's controllers: each one records what the
// controller showed, so a test reads the window's state without widgets.

#include "FakeFrame.h"
#include "app/views/AboutView.h"
#include "app/views/EvaluatorView.h"
#include "app/views/MainView.h"
#include "app/views/SoundSettingsView.h"
#include "app/views/WindowFrame.h"

#include <map>
#include <optional>
#include <set>

namespace rufana::test {

// The indicators as a window shows them; unset: never coloured.
struct FakeIndicators
{
    std::map<ModeIndicator, int> colour;
    // Returns nullopt for an indicator that was never set, and otherwise the last colour: after
    // setIndicator(X, 0xFF0000), of(X) gives 0xFF0000.
    std::optional<int> of(ModeIndicator which) const
    {
        const auto it = colour.find(which);
        return it == colour.end() ? std::nullopt : std::optional<int>(it->second);
    }
};

struct FakeMainView : MainView
{
    // Stays empty until showPage is called.
    std::optional<EncoderPage> page;
    // Counts clearDigitPadSwitch calls instead of holding state.
    int digitPadCleared = 0;
    QString acknowledgement;
    std::optional<int> acknowledgementColour;
    bool acknowledgementVisible = false;
    MenuModel menu;
    std::map<int, bool> checkMarks;
    // Returned by outerHeightTwips; a test can change it from the default of 3200.
    int outerHeight = 3200;

    void showPage(EncoderPage p) override { page = p; }
    void clearDigitPadSwitch() override { ++digitPadCleared; }
    void setAcknowledgementText(const QString& t) override { acknowledgement = t; }
    void setAcknowledgementColour(int rgb) override { acknowledgementColour = rgb; }
    void setAcknowledgementVisible(bool v) override { acknowledgementVisible = v; }
    // Clears the check marks with each new menu, so marks from an earlier menu never carry over.
    void showMenu(const MenuModel& m) override { menu = m, checkMarks.clear(); }
    void setMenuItemChecked(int id, bool on) override { checkMarks[id] = on; }
    int outerHeightTwips() const override { return outerHeight; }
};

// The evaluator window as far as the main window's controller drives it.
struct FakeEvaluatorView : EvaluatorView, FakeIndicators
{
    bool logViewerKey = false;
    void setTabCaption(int, const QString&) override {}
    void setTabVisible(int, bool) override {}
    void selectTab(int) override {}
    void showTabInfo(int, const QString&) override {}
    void showSwitch(int, bool) override {}
    void showFilterMode(const QString&, bool) override {}
    void setIndicator(ModeIndicator which, int rgb) override { colour[which] = rgb; }
    void showNetworkState(int, const QString&) override {}
    void showRspIndicators(const std::array<bool, 4>& l) override { rsp = l; }
    std::array<bool, 4> rsp{};
    void showPollInterval(int) override {}
    void setLogViewerKeyEnabled(bool on) override { logViewerKey = on; }
};

struct FakeAboutView : AboutView
{
    QString text;
    void setInfoText(const QString& t) override { text = t; }
};

struct FakeSoundSettingsView : SoundSettingsView, FakeIndicators
{
    // Each optional stays empty until its setter runs, so a test can tell "never shown" from
    // "shown false".
    std::optional<int> mode;
    std::optional<bool> fastLine;
    std::optional<bool> screen;
    std::optional<bool> evaluator;
    // All three frames start shown, so a test sees the ones the controller hides.
    bool portFrame = true, rateFrame = true, soundFrame = true;
    QStringList ports;
    QString port;
    QString portNote;
    QList<SoundOutput::Device> devices;
    QString device;

    void showMode(int m) override { mode = m; }
    void showLineRate(bool fast) override { fastLine = fast; }
    void setScreenSwitch(bool on) override { screen = on; }
    void setEvaluatorSwitch(bool on) override { evaluator = on; }
    void showFrames(bool p, bool r, bool s) override
    {
        portFrame = p, rateFrame = r, soundFrame = s;
    }
    void showPorts(const QStringList& choices, const QString& current, const QString& note) override
    {
        ports = choices, port = current, portNote = note;
    }
    void showSoundDevices(const QList<SoundOutput::Device>& d, const QString& id) override
    {
        devices = d, device = id;
    }
    void setIndicator(ModeIndicator which, int rgb) override { colour[which] = rgb; }
};

} // namespace rufana::test
