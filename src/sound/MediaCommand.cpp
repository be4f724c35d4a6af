#include "sound/MediaCommand.h"

#include "sound/QtMediaCommand.h"

#include <QCoreApplication>

namespace {

MediaCommand* g_installed = nullptr;
QtMediaCommand* g_own = nullptr;

// The program's own players must go before the application object does: the media backend
// cannot tear down a pipeline once the application has gone.
void deleteOwnLayer()
{
    delete g_own;
    g_own = nullptr;
}

} // namespace

MediaCommand& MediaCommand::instance()
{
    if (g_installed)
        return *g_installed;
    if (!g_own) {
        g_own = new QtMediaCommand;
        qAddPostRoutine(deleteOwnLayer);
    }
    return *g_own;
}

void MediaCommand::install(MediaCommand* layer)
{
    g_installed = layer;
}
