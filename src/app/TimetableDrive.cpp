#include "app/TimetableDrive.h"

#include "ui_frmCtl.h"

#include "app/frmCtl.h"
#include "clock/Clock.h"
#include "console/ConsoleOptions.h"
#include "console/RouteSetRules.h"
#include "files/FileKind.h"
#include "formats/DiaCsv.h"
#include "sound/mdlM_Tape.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>
#include <limits>

DriveCommandLine DriveCommandLine::parse(const QStringList& arguments)
{
    DriveCommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        QString speedText;
        if (arg == QStringLiteral("--drive")) {
            // SPEED is optional: a next argument that is no number is not taken.
            const QString next = arguments.value(i + 1);
            if (!next.isEmpty() && next[0].isDigit()) {
                speedText = next;
                ++i;
            } else {
                speedText = QStringLiteral("1");
            }
        } else if (arg.startsWith(QStringLiteral("--drive="))) {
            speedText = arg.mid(8);
        } else {
            continue;
        }
        line.speed = DriveRules::parseSpeed(speedText);
        if (!line.speed) {
            line.error =
                QStringLiteral("--drive takes SPEED 1 (real time) or 2 to 600, not \"%1\"").arg(speedText.left(20));
            return line;
        }
    }
    return line;
}

TimetableDrive::TimetableDrive(frmCtl& console) : QObject(&console), m_console(console)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TimetableDrive::depart);
}

TimetableDrive::Loaded TimetableDrive::load() const
{
    const RouteState& route = m_console.routeState();
    if (!route.routeSet)
        return {{}, QStringLiteral("系統を設定してから運行してください。")};
    if (m_console.displayCleared())
        return {{}, QStringLiteral("表示消去中は運行できません。")};
    const QString number = RouteSetRules::routeNumberText(route.RouteText);
    const QString folder = RouteSetRules::folderPrefix(m_console.consoleOptions().tapeFolder);
    const QString path = DiaCsv::findFile(folder, number);
    if (path.isEmpty())
        return {{},
                QStringLiteral("系統 %1 の時刻表 %2 が放送ファイルのフォルダにありません。")
                    .arg(number, folder + DiaCsv::fileName(number))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("%1 を開けません: %2").arg(path, file.errorString())};
    const QByteArray bytes = file.read(DiaCsv::MaxFileBytes + 1);
    const DiaCsv::Result read = DiaCsv::parse(bytes);
    if (read.error) {
        const QString where =
            read.error->line > 0 ? QStringLiteral("%1, line %2").arg(path).arg(read.error->line) : path;
        return {{}, QStringLiteral("時刻表を読めません。%1: %2").arg(where, read.error->reason)};
    }
    if (read.stops.size() != route.DataCount)
        return {{},
                QStringLiteral("時刻表 %1 は %2 停留所、系統 %3 は %4 停留所です。")
                    .arg(path)
                    .arg(read.stops.size())
                    .arg(number)
                    .arg(route.DataCount)};
    Loaded loaded;
    for (const DiaCsv::Stop& stop : read.stops)
        loaded.times.append(DriveRules::Times{stop.arrival, stop.departure});
    return loaded;
}

QString TimetableDrive::problem(int speed) const
{
    if (speed != DriveRules::RealTime && (speed < DriveRules::MinSpeed || speed > DriveRules::MaxSpeed))
        return QStringLiteral("速度は 1 (実時間) か 2 から 600 です。");
    return load().error;
}

QString TimetableDrive::start(int speed)
{
    stop();
    if (QString why = problem(speed); !why.isEmpty())
        return why;
    const Loaded loaded = load();
    const QDateTime now = Clock::current().now();
    m_drive.emplace(loaded.times, speed, now);
    const RouteState& route = m_console.routeState();
    const int target = speed == DriveRules::RealTime ? m_drive->stopAt(now) : 0;
    if (target != route.CurIndex) {
        // Joining the trip: the announcements go on from the one that brings the board to the
        // stop joined at, as many stepping announcements on from the route's start.
        int steps = target - (route.StartSection - 1);
        int32_t index = 0;
        while (steps > 0 && index < mdlM_Tape::TapeCount()) {
            ++index;
            if (mdlM_Tape::TapeStepFlag(index) == 1)
                --steps;
        }
        mdlM_Tape::TapeSeek(index);
        m_console.driveTo(int16_t(target));
    }
    schedule();
    if (m_drive)
        announceLeading();
    emit changed();
    return {};
}

void TimetableDrive::stop()
{
    if (!m_drive)
        return;
    m_timer.stop();
    m_drive.reset();
    emit changed();
}

QString TimetableDrive::nextDeparture() const
{
    if (!m_drive)
        return {};
    return m_drive->departureText(m_console.routeState().CurIndex);
}

QDateTime TimetableDrive::ticketTime() const
{
    QDateTime now = Clock::current().now();
    if (!m_drive || m_drive->speed() == DriveRules::RealTime)
        return now;
    const qint64 trip = std::max<qint64>(m_drive->tripMs(now), 0) % DriveRules::DayMs;
    return QDateTime(now.date(), QTime::fromMSecsSinceStartOfDay(int(trip)));
}

void TimetableDrive::schedule()
{
    const std::optional<qint64> wait =
        m_drive->msUntilDeparture(m_console.routeState().CurIndex, Clock::current().now());
    if (!wait) {
        // At the last stop: the board stays there and the drive is over.
        stop();
        return;
    }
    m_timer.start(int(std::min<qint64>(*wait, std::numeric_limits<int>::max())));
}

void TimetableDrive::announceLeading()
{
    // An announcement that steps no fares (the welcome at the first stop) is spoken on arrival,
    // so the one spoken at each departure is the one that brings the board to the next stop.
    const int32_t next = mdlM_Tape::TapeIndex() + 1;
    if (m_console.ui().cmdTapeNext->isEnabled() && next <= mdlM_Tape::TapeCount() && mdlM_Tape::TapeStepFlag(next) != 1)
        m_console.cmdTapeNext_Click();
}

void TimetableDrive::depart()
{
    if (!m_drive)
        return;
    const int before = m_console.routeState().CurIndex;
    // The next departure is set before the step: a long stop name's scroll runs inside the step,
    // and the drive goes on through it as a key press would.
    if (const std::optional<qint64> wait = m_drive->msUntilDeparture(before + 1, Clock::current().now()))
        m_timer.start(int(std::min<qint64>(*wait, std::numeric_limits<int>::max())));
    if (m_console.ui().cmdTapeNext->isEnabled())
        m_console.cmdTapeNext_Click();
    // An announcement that did not step the fares (or no announcements at all) leaves the board
    // behind its timetable: "データ送り" then takes it on.
    if (m_drive && m_console.routeState().CurIndex == before)
        m_console.Command2_Click(1);
    if (!m_drive)
        return;
    if (m_console.routeState().CurIndex == before) {
        stop();
        return;
    }
    schedule();
    if (m_drive)
        announceLeading();
    emit changed();
}
