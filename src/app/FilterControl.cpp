#include "app/FilterControl.h"

#include "app/Forms.h"
#include "app/Station.h"
#include "platform/Prompter.h"
#include "settings/Cp1252.h"

namespace rufana {

namespace {

const QString kFrmFilter = QStringLiteral("frmFilter");
const QString kLblFilter = QStringLiteral("lblFilter");
// Read as "\iniSound\Filter.txt", written as "\inisound\Filter.txt": the
// path resolution folds case, so both reach the file that exists.
constexpr std::string_view kFilterWritePath = "\\inisound\\Filter.txt";

} // namespace

FilterControl::FilterControl(Station& station) : m_station(station) {}

void FilterControl::prepare()
{
    LoadFilter();
    m_mode =
        evaluation::FilterModeFromSettings(m_station.settings().evaluatorSwitches[12], inverted());
    showMode();
}

void FilterControl::LoadFilter()
{
    m_list = evaluation::LoadFilterFile(m_station.paths());
}

evaluation::FilterSettings FilterControl::settings() const
{
    evaluation::FilterSettings s;
    s.mode = m_mode;
    // With the filter on, a file deleted while the station runs suppresses
    // every code, so its presence is asked at each decision.
    s.filePresent =
        m_mode == evaluation::FilterMode::Off || evaluation::FilterFilePresent(m_station.paths());
    s.supervisionActive = m_station.fauFlag();
    return s;
}

bool FilterControl::inverted() const
{
    const Forms& f = m_station.forms();
    return f.hasControl(kFrmFilter, QStringLiteral("chkFilter")) &&
           f.isChecked(kFrmFilter, QStringLiteral("chkFilter"));
}

void FilterControl::showMode()
{
    Forms& f = m_station.forms();
    const QString text = QString::fromStdString(std::string(evaluation::FilterModeLabel(m_mode)));
    const int colour =
        m_mode == evaluation::FilterMode::Off ? Forms::kButtonFace : Forms::kSpringGreen;
    for (const QString& form : {QStringLiteral("frm6"), kFrmFilter}) {
        if (!f.hasControl(form, kLblFilter))
            continue;
        f.setText(form, kLblFilter, text);
        f.setBackColor(form, kLblFilter, colour);
    }
}

void FilterControl::ToggleFilter()
{
    m_mode = evaluation::ToggleFilter(m_mode, inverted());
    m_station.settings().evaluatorSwitches[12] = evaluation::FilterModeSwitch(m_mode);
    showMode();
    m_station.ini_schreiben();
}

void FilterControl::chkFilter_Click()
{
    m_mode = evaluation::ChkFilterClicked(m_mode, inverted());
    showMode();
}

void FilterControl::OpenFilterWindow()
{
    Forms& f = m_station.forms();
    const FileBytes file = m_station.paths().readFileBytes(kFilterPath);
    const std::string text = evaluation::FilterWindowText(file.ok ? file.bytes : std::string());
    f.set(kFrmFilter, QStringLiteral("edFilter"), "plainText",
          QString::fromStdString(cp1252ToUtf8(text)));
    LoadFilter();
    showMode();
    f.show(kFrmFilter);
    f.raise(kFrmFilter);
}

void FilterControl::cmd5_MouseDown()
{
    // The edit field keeps lines with LF; the file has CR LF like every data
    // file of the station.
    QString text =
        m_station.forms().get(kFrmFilter, QStringLiteral("edFilter"), "plainText").toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const FileResult written =
        m_station.paths().writeFileAtomically(kFilterWritePath, utf8ToCp1252(text.toStdString()));
    if (!written)
        m_station.prompter().inform(
            QStringLiteral("Die Filterliste konnte nicht gespeichert werden:\r") +
                QString::fromStdString(written.error),
            QStringLiteral("Rufana Hinweis"));
}

void FilterControl::cmd5_MouseUp()
{
    LoadFilter();
}

} // namespace rufana
