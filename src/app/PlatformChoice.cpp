/*
 * Picks the window system in two steps around the application's start. `choose` weighs the command
 * line, then QT_QPA_PLATFORM, then the display variables, and an empty platform in its result
 * means that Qt decides. `Environment` must be built before the application object, which reads
 * the variable, and `reportAndRestore` called after it, when the platform name is known.
 */
#include "app/PlatformChoice.h"

#include "text/AppInfo.h"

#include <QGuiApplication>

#include <cstdio>

namespace PlatformChoice {

namespace {

// The platform named by -platform NAME or -platform=NAME (Qt takes both, with one dash or two).
QString platformArgument(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        for (const QString& option : {QStringLiteral("-platform"), QStringLiteral("--platform")}) {
            // As the last argument, the option has no value to take and is passed over.
            if (a == option && i + 1 < arguments.size())
                return arguments[i + 1];
            // For "-platform=xcb" the option is 9 characters long, so the name starts at index 10.
            if (a.startsWith(option + QLatin1Char('=')))
                return a.mid(option.size() + 1);
        }
    }
    return QString();
}

} // namespace

Choice choose(const std::function<QString(const char*)>& env, const QStringList& arguments)
{
    // An empty name, as from "-platform=", counts as not given and the variables are looked at
    // next.
    if (const QString named = platformArgument(arguments); !named.isEmpty())
        return {QString(), QStringLiteral("chosen with -platform")};
    if (const QString set = env("QT_QPA_PLATFORM"); !set.isEmpty())
        return {QString(), QStringLiteral("chosen with QT_QPA_PLATFORM")};
    const QString x = env("DISPLAY");
    const QString wayland = env("WAYLAND_DISPLAY");
    if (!x.isEmpty()) {
        if (!wayland.isEmpty())
            return {QStringLiteral("xcb"), QStringLiteral("the X display %1 of the Wayland desktop, where the "
                                                          "windows keep their places")
                                               .arg(x)};
        return {QStringLiteral("xcb"), QStringLiteral("the X display %1").arg(x)};
    }
    if (!wayland.isEmpty())
        return {QStringLiteral("wayland"),
                QStringLiteral("no X display, only Wayland: the desktop places the windows and their places "
                               "are not stored")};
    return {QString(), QStringLiteral("neither an X nor a Wayland display is set")};
}

Environment::Environment(const QStringList& arguments)
    : m_choice(choose([](const char* name) { return qEnvironmentVariable(name); }, arguments))
{
    if (m_choice.platform.isEmpty())
        return;
    // Remembers that the variable was set here, so that a value set by the user is never removed
    // later.
    m_set = true;
    qputenv("QT_QPA_PLATFORM", m_choice.platform.toLocal8Bit());
}

void Environment::reportAndRestore() const
{
    // Unsetting is enough to restore the variable, since a platform is chosen only when
    // QT_QPA_PLATFORM was unset or empty.
    if (m_set)
        qunsetenv("QT_QPA_PLATFORM");
    const QString line = AppInfo::exeBaseName() + QStringLiteral(": window system ") + QGuiApplication::platformName() +
                         QStringLiteral(" (") + m_choice.reason + QStringLiteral(")\n");
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

bool placesSeen()
{
    // The prefix test also covers variants such as "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace PlatformChoice
