#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Which of Qt's window systems the program runs on, chosen before the application starts. The
// board's two windows must lie where the program puts them and where the settings file keeps
// them, which an X display allows and a Wayland desktop does not (there no window may place
// itself): where both are there (XWayland on a Wayland desktop), X is taken. The user's own
// choice (QT_QPA_PLATFORM, -platform) is kept.
namespace PlatformChoice {

struct Choice
{
    // The platform to ask Qt for; empty for Qt's own choice.
    QString platform;
    // Why, in a few words for the line on standard error.
    QString reason;
};

// The choice for this environment (`env` gives a variable's value, empty when unset) and these
// command-line arguments.
Choice choose(const std::function<QString(const char*)>& env, const QStringList& arguments);

// Chooses for the process's environment and arguments and asks Qt for the platform through
// QT_QPA_PLATFORM until the application has started; reportAndRestore() gives the variable back, so that
// programs the board starts choose for themselves, and says once on standard error which
// platform the program runs on and why.
class Environment
{
public:
    explicit Environment(const QStringList& arguments);
    void reportAndRestore() const;

private:
    Choice m_choice;
    bool m_set = false;
};

// Whether the window system tells the program where its windows are, so that their places can
// be stored: not on Wayland.
bool placesSeen();

} // namespace PlatformChoice
