/*
 * Keeps the choices for view, zoom and full screen in an ini file and lets the command line
 * override them for a run. load() and save() use the same keys, so what one writes the other reads
 * back; parse() turns the arguments into a CommandLine, and merged() lays that over the stored
 * choices. The zoom also has a path of its own, through zoomBeforeStart() and ScaleEnvironment,
 * because Qt reads QT_SCALE_FACTOR while the application object is being made.
 */
#include "app/ViewChoices.h"

#include "userdir/UserFolder.h"

#include <QDir>
#include <QSettings>

namespace ViewChoices {

QString file()
{
    return UserFolder::path() + QStringLiteral("/views.ini");
}

// A missing or unreadable view or zoom leaves the default of Choices in place, so a first run
// without a file works. Full screen is on only for the exact text "true".
Choices load(const QString& path)
{
    Choices choices;
    const QSettings s(path, QSettings::IniFormat);
    if (const auto view = BoardView::parseView(s.value(QStringLiteral("view/view")).toString()))
        choices.view = *view;
    if (const auto zoom = BoardView::parseZoom(s.value(QStringLiteral("view/zoom")).toString()))
        choices.zoom = *zoom;
    choices.fullScreen = s.value(QStringLiteral("view/fullscreen")).toString() == QLatin1String("true");
    choices.screen = s.value(QStringLiteral("view/screen")).toString();
    return choices;
}

bool save(const QString& path, const Choices& choices)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QStringLiteral("view/view"), BoardView::viewName(choices.view));
    s.setValue(QStringLiteral("view/zoom"), BoardView::zoomText(choices.zoom));
    s.setValue(QStringLiteral("view/fullscreen"),
               choices.fullScreen ? QStringLiteral("true") : QStringLiteral("false"));
    s.setValue(QStringLiteral("view/screen"), choices.screen);
    // Writes the file now; without this the status below would not yet tell of a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}

CommandLine parse(const QStringList& arguments)
{
    CommandLine line;
    // The first argument is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        QString name = arg;
        std::optional<QString> value;
        // Splits at the first equals sign: "--scale=1.5" gives the name "--scale" and the value
        // "1.5".
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        // A value after the equals sign wins. Otherwise the next argument is used up by moving i,
        // even if it looks like an option: "--view --smoke" ends in the error for --view.
        auto takeValue = [&]() -> std::optional<QString> {
            if (value)
                return value;
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            line.help = true;
        } else if (name == QLatin1String("--remote") || name == QLatin1String("--remote-token")) {
            // Called only to step over the value; otherwise the 8080 of "--remote 8080" would be
            // reported as an unknown argument.
            takeValue(); // the remote console's, which checks them itself
        } else if (name == QLatin1String("--smoke") && !value) {
            line.smoke = true;
        } else if (name == QLatin1String("--drive")) {
            // The timetable drive's, which checks it itself; its SPEED is optional.
            if (!value && i + 1 < arguments.size() && !arguments[i + 1].isEmpty() && arguments[i + 1][0].isDigit())
                ++i;
        } else if (name == QLatin1String("--view")) {
            const auto text = takeValue();
            line.view = text ? BoardView::parseView(*text) : std::nullopt;
            if (!line.view)
                line.error = QStringLiteral("--view takes board or strip");
        } else if (name == QLatin1String("--scale")) {
            const auto text = takeValue();
            line.zoom = text ? BoardView::parseZoom(*text) : std::nullopt;
            if (!line.zoom)
                line.error = QStringLiteral("--scale takes a factor from 1 to 4 in steps of 0.25, such as 1.5 or 2");
        } else if (name == QLatin1String("--fullscreen")) {
            // The screen is optional: the next argument names it unless it is an option.
            if (!value && i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-')))
                value = arguments[++i];
            // An empty text means full screen with no screen named, while an unset optional means
            // the option was not given; merged() relies on the difference.
            line.fullScreen = value.value_or(QString());
        } else {
            line.error = QStringLiteral("unknown argument: %1").arg(arg);
        }
        // The first error ends the parsing; options read before it stay in the result.
        if (!line.error.isEmpty())
            break;
    }
    return line;
}

QString usage(const QString& program)
{
    return QStringLiteral(
               "Usage: %1 [--view board|strip] [--scale FACTOR] [--fullscreen [SCREEN]]\n"
               "  --view strip             the stop-name strip and the clock beside the board\n"
               "  --scale FACTOR           both windows FACTOR times as large (1 to 4, steps of 0.25)\n"
               "  --fullscreen [SCREEN]    the board alone on a whole screen (its name or number from 1;\n"
               "                           without one, a screen other than the primary one); Esc leaves it\n"
               "  --remote [ADDRESS:]PORT  the remote console on that port\n"
               "  --remote-token FILE      the remote console's token kept in FILE\n"
               "  --drive [SPEED]          every route set with a timetable drives the route by itself,\n"
               "                           at real time or SPEED (2 to 600) times faster\n"
               "  --smoke                  start, set route 12 at section 1 and end once the board shows it\n"
               "                           (status 0; the settings file is left as it was)\n")
        .arg(program);
}

// Looks for the zoom alone and reports nothing: a missing or bad factor gives no value here, and
// parse() words the error.
std::optional<qreal> zoomBeforeStart(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.startsWith(QLatin1String("--scale=")))
            return BoardView::parseZoom(arg.mid(8));
        if (arg == QLatin1String("--scale"))
            return i + 1 < arguments.size() ? BoardView::parseZoom(arguments[i + 1]) : std::nullopt;
    }
    return std::nullopt;
}

bool asksForHelp(const QStringList& arguments)
{
    // Searches the whole list, so help is found even behind an argument at which parse() would
    // stop.
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

Choices merged(Choices stored, const CommandLine& line)
{
    if (line.view)
        stored.view = *line.view;
    if (line.zoom)
        stored.zoom = *line.zoom;
    // The command line can turn full screen on but not off. Without a screen name it also replaces
    // the stored screen with an empty one.
    if (line.fullScreen) {
        stored.fullScreen = true;
        stored.screen = *line.fullScreen;
    }
    return stored;
}

ScaleEnvironment::ScaleEnvironment(qreal zoom)
{
    if (zoom == 1.0)
        return;
    m_set = true;
    // Null when the variable was not set, which restore() tells apart from set but empty.
    m_before = qgetenv("QT_SCALE_FACTOR");
    bool ok = false;
    const qreal already = m_before.toDouble(&ok);
    // Multiplies a factor the user already has: 1.5 with a zoom of 2 gives 3. One that is no
    // positive number is replaced by the zoom.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(ok && already > 0 ? already * zoom : zoom));
}

// Until this runs, programs started from here inherit the changed factor; it must come after Qt
// has read it.
void ScaleEnvironment::restore() const
{
    if (!m_set)
        return;
    if (m_before.isNull())
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", m_before);
}

} // namespace ViewChoices
