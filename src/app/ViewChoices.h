#pragma once

#include "app/BoardView.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The board's view choices: which view, the zoom and whether the board fills a screen. They are
// kept in the user's configuration folder (views.ini in LB-120), never in the settings file
// beside the program, whose bytes stay as they are; the command line overrides them for one run.
namespace ViewChoices {

struct Choices
{
    BoardView::View view = BoardView::View::Board;
    qreal zoom = 1.0;
    bool fullScreen = false;
    // The screen of the full-screen board: its name or its number from 1; empty for a screen
    // other than the primary one when there is one.
    QString screen;

    bool operator==(const Choices&) const = default;
};

// The file the choices are kept in, in the program's folder for its user (UserFolder::path).
QString file();

// The choices in `path`; the defaults for what it lacks or holds wrongly.
Choices load(const QString& path);
// Writes `choices` to `path`; false when it could not be written.
bool save(const QString& path, const Choices& choices);

// The command line without Qt's own options (QApplication::arguments()): --view board|strip,
// --scale FACTOR, --fullscreen [SCREEN]; the remote console's --remote and --remote-token are
// left to it. Anything else is refused.
struct CommandLine
{
    std::optional<BoardView::View> view;
    std::optional<qreal> zoom;
    std::optional<QString> fullScreen; // the screen, empty when none was named
    bool help = false;
    bool smoke = false; // --smoke: start, set route 12 on the board, end (SmokeRun)
    QString error;      // what was wrong, empty when all was understood
};
CommandLine parse(const QStringList& arguments);
// The usage text of --help and of a refused command line.
QString usage(const QString& program);

// Before the application exists, the whole command line still holds Qt's own options: only the
// zoom (a valid --scale, nothing otherwise; the full check comes later) and a request for help.
std::optional<qreal> zoomBeforeStart(const QStringList& arguments);
bool asksForHelp(const QStringList& arguments);

// The stored choices with the command line's on top.
Choices merged(Choices stored, const CommandLine& line);

// The zoom as Qt's scale factor for every window: set before the application is made (times any
// factor the user's environment already asks for), and put back once it has read it, so the
// programs the board starts (a file explorer, a speech engine) are not scaled. Nothing at zoom 1.
class ScaleEnvironment
{
public:
    explicit ScaleEnvironment(qreal zoom);
    void restore() const;

private:
    bool m_set = false;
    QByteArray m_before;
};

} // namespace ViewChoices
