#include "app/SirenSupervision.h"

#include "app/Text1252.h"
#include "app/TransmitGuard.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "settings/DataFiles.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"
#include "settings/Text.h"

#include <QDir>

namespace rufana {

namespace {

// The clearing tells the box and both of its receivers to forget their
// states; the box protocol has these three lines for it.
constexpr std::string_view kClearCommands[] = {"$RSQ", "$R1Q", "$R2Q"};
// A query asks the station for its state with FMS status 3. Through the box
// it always goes out on route "R2", whatever the box's own address: that is
// the route the siren triggers' network takes its queries on.
constexpr char kQueryStatus = '3';
constexpr std::string_view kBoxQueryPrefix = "$R2m";
constexpr int kSecondMs = 1000;
// Below the station directory: a place that exists on every system, so a
// station set up without FAU.INI beats somewhere until the path is adjusted.
constexpr std::string_view kDefaultNetDirectory[] = {"rufana-nw", "netz"};

QString withFile(const QString& directory, const QString& file)
{
    if (directory.endsWith(QLatin1Char('/')) || directory.endsWith(QLatin1Char('\\')))
        return directory + file;
    return directory + QDir::separator() + file;
}

} // namespace

SirenSupervision::SirenSupervision(Deps deps) : m_deps(std::move(deps))
{
    m_tmrSek.setObjectName(QStringLiteral("tmrSek"));
    m_tmrSek.setInterval(kSecondMs);
    connect(&m_tmrSek, &QTimer::timeout, this, &SirenSupervision::tmrSek_Timer);
    m_tmrAU2.setObjectName(QStringLiteral("tmr_AU2"));
    m_tmrAU2.setInterval(kSecondMs);
}

SirenSupervision::~SirenSupervision() = default;

LocalDateTime SirenSupervision::now() const
{
    const QDateTime t = m_deps.clock.now();
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

bool SirenSupervision::SetUpSupervision(const StationList& stations)
{
    if (!m_deps.paths.isFile(evaluation::kFauIniPath))
        return missingFauIni();
    const FileBytes ini = m_deps.paths.readFileBytes(evaluation::kFauIniPath);
    if (!ini) {
        // The supervision still runs; the heartbeat then says at each beat
        // that it cannot reach its directory.
        m_deps.prompter.inform(QStringLiteral("Die Datei FAU.INI konnte nicht gelesen werden:\r") +
                                   QString::fromStdString(ini.error),
                               QStringLiteral("Rufana Hinweis"));
    }
    m_netDirectory = fromCp1252(evaluation::ParseFauIni(ini.bytes));
    m_active = true;

    m_rows = std::make_unique<evaluation::SupervisionRows>(stations);
    QList<SupervisionView::Row> rows;
    for (int k = 1; k <= m_rows->count(); ++k) {
        const evaluation::SupervisionRow& r = m_rows->row(k);
        rows.append({r.active, fromCp1252(evaluation::ReceiverLabel(r.station)),
                     fromCp1252(r.station.name), fromCp1252(trim(r.station.coding)),
                     fromCp1252(evaluation::MinimumVoltageText(r.station.minimumTenths)),
                     fromCp1252(r.measured), fromCp1252(r.state), r.look});
    }
    m_deps.view->buildRows(rows);
    m_deps.view->showTestTime(fromCp1252(evaluation::TestTimeLabel(m_rows->testTime())));
    m_dailyTest.emplace(m_rows->testTime());
    // The first beat is the next :10 or :40, not the moment of the start.
    const LocalDateTime t = now();
    if (t.second != 10 && t.second != 40)
        m_lastBeat = evaluation::HeartbeatSlot(t);
    m_tmrSek.start();
    return true;
}

bool SirenSupervision::missingFauIni()
{
    const std::filesystem::path stationDir = m_deps.paths.stationDir();
    std::filesystem::path net = stationDir;
    for (std::string_view part : kDefaultNetDirectory)
        net /= part;
    std::error_code ec;
    std::filesystem::create_directories(net, ec);
    const QString netText = QDir::toNativeSeparators(QString::fromStdString(net.string()));
    const FileResult written = m_deps.paths.writeFileAtomically(
        evaluation::kFauIniPath, evaluation::FauIniText(toCp1252(netText)));

    const QString dir = QDir::toNativeSeparators(QString::fromStdString(stationDir.string()));
    QString text = QStringLiteral("Sie müssen den Pfad in der Datei: \r") +
                   withFile(dir, QStringLiteral("FAU.INI")) +
                   QStringLiteral("\revtl. anpassen!\rNeustart des Programmes erforderlich");
    if (!written)
        text += QStringLiteral("\r\r") + QString::fromStdString(written.error);
    else if (ec)
        text += QStringLiteral("\r\rDas Verzeichnis ") + netText +
                QStringLiteral(" konnte nicht angelegt werden: ") +
                QString::fromStdString(ec.message());
    m_deps.prompter.inform(text, QStringLiteral("Rufana Hinweis"));
    m_deps.station.endProgram();
    return false;
}

QString SirenSupervision::heartbeatFile() const
{
    return withFile(m_netDirectory, QString::fromLatin1(evaluation::kHeartbeatFileName.data(),
                                                        evaluation::kHeartbeatFileName.size()));
}

void SirenSupervision::open()
{
    if (!m_rows)
        return;
    m_deps.frame->show();
    m_deps.frame->raise();
}

void SirenSupervision::showRow(int k)
{
    const evaluation::SupervisionRow& r = m_rows->row(k);
    SupervisionView::Row row;
    row.active = r.active;
    row.fk = fromCp1252(evaluation::ReceiverLabel(r.station));
    row.name = fromCp1252(r.station.name);
    row.code = fromCp1252(trim(r.station.coding));
    row.minimum = fromCp1252(evaluation::MinimumVoltageText(r.station.minimumTenths));
    row.measured = fromCp1252(r.measured);
    row.state = fromCp1252(r.state);
    row.look = r.look;
    m_deps.view->showRow(k, row);
}

// ---- rows -------------------------------------------------------------

void SirenSupervision::cmd_Name_Click(int k)
{
    QueryStation(k);
}

void SirenSupervision::QueryStation(int k)
{
    if (!m_rows || !m_rows->query(k))
        return;
    showRow(k);
    const std::string coding = trim(m_rows->row(k).station.coding);
    if (m_deps.box.portChosen())
        m_deps.box.sendCommand(std::string(kBoxQueryPrefix) + coding + kQueryStatus);
    else
        m_deps.station.sendFmsQuery(coding, kQueryStatus);
}

void SirenSupervision::chk_Aktiv_Click(int k, bool checked)
{
    if (!m_rows || k < 1 || k > m_rows->count())
        return;
    m_rows->setActive(k, checked);
    showRow(k);
}

void SirenSupervision::CheckVoltageReport(const std::string& filterCode)
{
    if (!m_rows)
        return;
    for (int k : m_rows->checkVoltageReport(filterCode))
        showRow(k);
}

void SirenSupervision::take(const evaluation::ReceivedAlarm& alarm)
{
    const evaluation::FormattedMessage& message = alarm.message;
    if (message.kind == evaluation::MessageKind::Fms && message.displayStepReached)
        CheckVoltageReport(message.filterCode);
    // Channel 6 is receiver 1 (FK1), 7 receiver 2.
    if (alarm.source == evaluation::AlarmSource::SerialBox && !message.receiverLabel.empty())
        showReceiverLine(alarm.channel - 5, message.receiverLabel);
}

void SirenSupervision::lbl_ANZ_loeschen_MouseDown()
{
    if (!m_rows)
        return;
    m_deps.view->setClearKeyPressed(true);
    // A line that fails is told by the box link; the others are still tried.
    if (m_deps.box.portChosen()) {
        for (std::string_view command : kClearCommands)
            m_deps.box.sendCommand(std::string(command));
    }
    m_deps.view->setClearKeyPressed(false);
}

void SirenSupervision::lbl_ANZ_loeschen_MouseUp()
{
    if (!m_rows)
        return;
    // The list is read again, so a minimum changed in the file counts from
    // the next report on. An unreadable file leaves the rows' data as it is.
    const FileBytes file = m_deps.paths.readFileBytes(kFauPath);
    const StationList list = file ? parseStationList(file.bytes) : StationList{};
    for (int k : m_rows->clearStates(list))
        showRow(k);
}

void SirenSupervision::ClearStationStates()
{
    lbl_ANZ_loeschen_MouseDown();
    lbl_ANZ_loeschen_MouseUp();
}

// ---- receivers ----------------------------------------------------------

void SirenSupervision::lblAW_Click(int fk)
{
    m_deps.station.openAlarmLog(fk == 2 ? evaluation::ViewerRestriction::Fk2
                                        : evaluation::ViewerRestriction::Fk1);
}

void SirenSupervision::showReceiverLine(int fk, const std::string& displayCode)
{
    if (m_rows && (fk == 1 || fk == 2))
        m_deps.view->showReceiverLine(fk, fromCp1252(Mid(displayCode, 1, 20)));
}

void SirenSupervision::setSquelch(int fk, bool open)
{
    if (m_rows && (fk == 1 || fk == 2))
        m_deps.view->setSquelch(fk, open);
}

// ---- every second ---------------------------------------------------------

void SirenSupervision::tmrSek_Timer()
{
    const LocalDateTime t = now();
    if (m_dailyTest && m_dailyTest->due(t))
        dailyTest();
    WriteHeartbeat(now());
}

void SirenSupervision::dailyTest()
{
    // The supervision's own timers and the box poll stand still while the
    // box clears its states, and run again afterwards: a poll between the
    // clearing lines would reach the box as part of them.
    const PollingPause own({&m_tmrSek, &m_tmrAU2}, PollingPause::Restart::ThoseThatRan);
    const PollingPause box = m_deps.box.polling().pausePolling(PollingPause::Restart::ThoseThatRan);
    ClearStationStates();
    m_deps.clock.wait(kDailyTestSettleMs);
}

void SirenSupervision::WriteHeartbeat(const LocalDateTime& t)
{
    const long long beat = evaluation::HeartbeatSlot(t);
    if (m_lastBeat == beat)
        return;
    m_lastBeat = beat;

    std::filesystem::path file(m_netDirectory.toStdString());
    if (file.is_relative())
        file = m_deps.paths.stationDir() / file;
    file /= evaluation::kHeartbeatFileName;
    auto done = [this](bool ok, const std::string& error) {
        if (ok) {
            m_deps.view->showInformation(QString());
            return;
        }
        qWarning("Herzschlag nicht geschrieben: %s", error.c_str());
        m_deps.view->showInformation(QString::fromStdString(
            evaluation::HeartbeatFailureText(heartbeatFile().toStdString())));
    };
    // An empty directory in FAU.INI names no place to write to.
    if (m_netDirectory.isEmpty()) {
        done(false, "FAU.INI nennt kein Verzeichnis.");
        return;
    }
    m_writer.write(file, evaluation::HeartbeatText(t), std::move(done));
}

} // namespace rufana
