/*
 * Maps windows to manual topics and opens the manual for a topic. showTopic tries three sources in
 * order: the help_file document named in platform.ini, then the station's own PDF, then the
 * built-in help view at the topic's heading. A configured but missing help_file ends the search
 * with a message and does not fall through. helpTopicFor turns a window into a number, and
 * helpHeadingFor turns that number into the heading the view looks for.
 */
#include "app/Help.h"

#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/PlatformIni.h"
#include "settings/StationPaths.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace rufana {

const std::vector<HelpTopic>& helpTopics()
{
    // Built once on first call; the headings are views of string literals, so the string_views
    // handed out by helpHeadingFor stay valid.
    static const std::vector<HelpTopic> topics = {
        {kOverviewTopic, "Übersicht"},
        {1010, "Hauptfenster (Tongeber)"},
        {1020, "Werkstattseite"},
        {1030, "Tonparameter"},
        {1040, "FMS-Tastatur"},
        {1050, "FMS-Statusauswahl"},
        {1060, "FMS-Kurztext"},
        {1070, "Schaltbild der Sendertastung"},
        {1080, "Betriebsarten und Sendertastung"},
        {1090, "Tonausgabe, Schnittstelle und Betriebsart"},
        {1100, "Auswerter"},
        {1110, "Filterliste"},
        {1120, "Alarmprotokolle"},
        {1130, "Decoderdienst-Anbindung"},
        {1140, "Sirenen-Auslöserüberwachung"},
        {1150, "Namenslisten-Editor"},
        {1160, "Zubehör: DTMF, Funkuhr, Datum und Uhrzeit"},
        {1170, "Programmende und Taskleiste"},
        {1180, "Über Rufana"},
        {1190, "Stationsverzeichnis und Dateien"},
        {1200, "Der Decoderdienst rufana-decoder"},
        {1210, "Die Box"},
        {1220, "Kommandozeilen-Encoder rufana-encode"},
        {1230, "Tastatur und Hilfe"},
    };
    return topics;
}

int helpTopicFor(std::optional<WindowId> window)
{
    if (!window)
        return kOverviewTopic;
    // Topics such as 1020, 1080 and 1160 have no window below and are reached only when asked for
    // by number.
    switch (*window) {
    case WindowId::frm1:
        return 1010;
    case WindowId::frm2:
        return 1030;
    case WindowId::frm3:
        return 1040;
    case WindowId::frm4:
        return 1050;
    case WindowId::frmKT:
        return 1060;
    case WindowId::frm5:
        return 1070;
    case WindowId::frmsound:
        return 1090;
    case WindowId::frm6:
        return 1100;
    case WindowId::frmFilter:
        return 1110;
    case WindowId::FRM7:
        return 1120;
    case WindowId::frmaw:
        return 1130;
    case WindowId::frm400:
        return 1140;
    case WindowId::frmeditor:
        return 1150;
    case WindowId::frminfo:
        return 1180;
    // The start-up's own windows are explained with the overview.
    case WindowId::frmInstall:
    case WindowId::frm_sys:
    case WindowId::frmBer:
        break;
    }
    // The three start-up windows break out of the switch and land here on the overview.
    return kOverviewTopic;
}

std::string_view helpHeadingFor(int topic)
{
    for (const HelpTopic& t : helpTopics()) {
        if (t.number == topic)
            return t.heading;
    }
    // An unknown number falls back to the first entry, the overview; for example,
    // helpHeadingFor(999) gives "Übersicht".
    return helpTopics().front().heading;
}

void Help::showTopic(int topic)
{
    const std::string configured = m_deps.platformIni.value(kHelpFileKey);
    // A configured help_file wins even when the file is missing: the operator is told which file
    // was looked for, and nothing else opens.
    if (!configured.empty()) {
        // A relative name is resolved below the station directory through StationPaths; an
        // absolute one is used as it stands.
        const QString path =
            QFileInfo(QString::fromStdString(configured)).isAbsolute()
                ? QString::fromStdString(configured)
                : QString::fromStdString(m_deps.paths.resolve(configured).string());
        if (QFileInfo(path).isFile()) {
            m_deps.launcher.openDocument(path);
            return;
        }
        // The name in capitals, as the station has always spelled the help
        // file it looked for.
        m_deps.prompter.inform(QStringLiteral("Die Hilfedatei \r\r[") +
                                   QDir::toNativeSeparators(path).toUpper() +
                                   QStringLiteral("]\r\rist nicht vorhanden!"),
                               QStringLiteral("Rufana Hinweis"));
        return;
    }
    if (m_deps.paths.isFile(kStationManual)) {
        m_deps.launcher.openDocument(
            QString::fromStdString(m_deps.paths.resolve(kStationManual).string()));
        return;
    }
    // Only when neither document applies does the built-in view open, at the section whose heading
    // matches the topic.
    const std::string_view heading = helpHeadingFor(topic);
    m_deps.view->showSection(
        QString::fromUtf8(heading.data(), static_cast<qsizetype>(heading.size())));
}

} // namespace rufana
