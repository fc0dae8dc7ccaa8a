#pragma once

#include "app/ViewRef.h"
#include "app/views/HelpView.h"
#include "app/views/WindowFrame.h"

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace rufana {

class Launcher;
class PlatformIni;
class Prompter;
class StationPaths;

// A help topic: its number, as windows and menu ask for it, and the heading
// of its section in the manual.
struct HelpTopic
{
    int number;
    std::string_view heading;
};

// Every topic of the manual, in the manual's order. Topic 1000 is the
// overview, where a request without a topic of its own lands.
const std::vector<HelpTopic>& helpTopics();
inline constexpr int kOverviewTopic = 1000;
// The topic of a window; the overview for a window without one.
int helpTopicFor(std::optional<WindowId> window);
// The heading of a topic; an unknown topic is the overview's.
std::string_view helpHeadingFor(int topic);

// F1 and the menu's "Hilfe": the manual at the topic asked for.
//
// The manual comes with the program and opens in the help window. A station
// that keeps its own manual as "\hilfe\rufana.pdf" gets that one with the
// desktop's viewer instead, and one that names a help document in
// platform.ini (help_file) gets that document; when the named document is
// missing, the operator is told which file was looked for.
class Help
{
public:
    struct Deps
    {
        const StationPaths& paths;
        const PlatformIni& platformIni;
        Prompter& prompter;
        Launcher& launcher;
        ViewRef<HelpView> view;
    };

    // The station's own manual, below the station directory.
    static constexpr std::string_view kStationManual = "\\hilfe\\rufana.pdf";
    // platform.ini: a help document of the station's choice, absolute or
    // below the station directory.
    static constexpr std::string_view kHelpFileKey = "help_file";

    explicit Help(Deps deps) : m_deps(std::move(deps)) {}

    void showTopic(int topic);
    void showForWindow(std::optional<WindowId> window) { showTopic(helpTopicFor(window)); }

private:
    Deps m_deps;
};

} // namespace rufana
