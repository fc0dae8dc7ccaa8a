/*
 * The fakes keep what the controller pushed in members indexed by the tab, switch or indicator it
 * names, while showTabInfo appends, so every info text stays in order. Getters such as patterns,
 * chosenCircle, dateEntry and fields return members a test may set beforehand to act as user
 * input. Starting values such as -1, -2, an empty date or a true key flag let a test tell an
 * untouched member from one the controller changed.
 */
#pragma once

// Recording stand-ins for the evaluator's windows: each keeps what the
// controller last showed, so a test reads the window's state without widgets.

#include "FakeFrame.h"
#include "app/views/EvaluatorView.h"
#include "app/views/FilterView.h"
#include "app/views/LogViewerView.h"
#include "app/views/ServiceWindowView.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <array>

namespace rufana::test {

struct FakeEvaluatorView final : EvaluatorView
{
    // Both arrays are indexed by tab number, 0 to kTabCount - 1.
    std::array<QString, kTabCount> captions;
    std::array<bool, kTabCount> tabShown{};
    int selected = -1;
    // Appended, not replaced, so two infos for the same tab both remain, in call order.
    QList<QPair<int, QString>> infos;
    // Nine switch positions, indexed from 0 by the position passed.
    std::array<bool, 9> switches{};
    QString filterText;
    bool filterOn = false;
    // An indicator that was never set is absent from the map, so contains() tells whether the
    // controller coloured it at all.
    QMap<ModeIndicator, int> indicators;
    int pollInterval = -1;
    bool logViewerKey = true;

    void setTabCaption(int tab, const QString& caption) override
    {
        captions[static_cast<std::size_t>(tab)] = caption;
    }
    void setTabVisible(int tab, bool visible) override
    {
        tabShown[static_cast<std::size_t>(tab)] = visible;
    }
    void selectTab(int tab) override { selected = tab; }
    void showTabInfo(int tab, const QString& text) override { infos.append({tab, text}); }
    void showSwitch(int position, bool on) override
    {
        switches[static_cast<std::size_t>(position)] = on;
    }
    void showFilterMode(const QString& text, bool on) override
    {
        filterText = text;
        filterOn = on;
    }
    void setIndicator(ModeIndicator indicator, int rgb) override { indicators[indicator] = rgb; }
    // Starts at -2, so a test can check whether showNetworkState ran.
    int networkRgb = -2;
    QString networkTip;
    void showNetworkState(int rgb, const QString& tip) override
    {
        networkRgb = rgb;
        networkTip = tip;
    }
    void showRspIndicators(const std::array<bool, 4>& l) override { rsp = l; }
    std::array<bool, 4> rsp{};
    void showPollInterval(int ms) override { pollInterval = ms; }
    void setLogViewerKeyEnabled(bool on) override { logViewerKey = on; }
};

struct FakeFilterView final : FilterView
{
    QString text;
    QString modeText;
    bool modeOn = false;

    void showPatterns(const QString& t) override { text = t; }
    QString patterns() const override { return text; }
    void showFilterMode(const QString& t, bool on) override
    {
        modeText = t;
        modeOn = on;
    }
};

struct FakeLogViewerView final : LogViewerView
{
    QStringList circles;
    int chosen = 0;
    QString circleText;
    QString date;
    // A default QDate is null until showCalendarDay sets it.
    QDate calendarDay;
    QString readCount;
    QString log;
    bool printEnabled = false;

    void setCircleNames(const QStringList& names) override { circles = names; }
    // Returns the index a test put into chosen, standing in for the user's pick.
    int chosenCircle() const override { return chosen; }
    void showCircleText(const QString& text) override { circleText = text; }
    QString dateEntry() const override { return date; }
    void showDateEntry(const QString& text) override { date = text; }
    void showCalendarDay(const QDate& day) override { calendarDay = day; }
    void showReadCount(const QString& text) override { readCount = text; }
    void showLog(const QString& text) override { log = text; }
    void setPrintEnabled(bool on) override { printEnabled = on; }
};

struct FakeServiceWindowView final : ServiceWindowView
{
    Fields shown;
    QString status;
    QString hint;
    QString raw;
    bool connected = false;
    // Counts calls, so a test can check how many times the command field was cleared.
    int commandsCleared = 0;
    int interval = -1;
    bool minimised = false;

    void showFields(const Fields& f) override { shown = f; }
    // Returns the last fields shown, or whatever the test put into shown to stand in for the
    // user's edits.
    Fields fields() const override { return shown; }
    void setStatus(const QString& text) override { status = text; }
    void setHint(const QString& text) override { hint = text; }
    void showRaw(const QString& line) override { raw = line; }
    void setConnectButtons(bool on) override { connected = on; }
    void clearCommand() override { ++commandsCleared; }
    void showInterval(int ms) override { interval = ms; }
    // minimise and restore flip the same flag, so only the last of the two calls counts.
    void minimise() override { minimised = true; }
    void restore() override { minimised = false; }
};

} // namespace rufana::test
