#pragma once

#include <QString>

class MediaModuleInterface;

// The program's media module (lumi_media), which holds everything that needs Qt Multimedia. It is
// loaded at the first call of get() from one place only, fixed relative to the executable:
// ../lib/lb-120/ beside the executable's folder (the build folder's lib/lb-120, or the installed
// package's <prefix>/lib/lb-120). No other folder is ever searched, so no code from elsewhere is
// loaded. A file there is used only when it and its folder belong to the user or to root and no
// one else may write them, Qt's plugin check accepts it, and it offers this program's interface in
// its version.
namespace MediaModule {

// The module, loaded now if it has not been; nullptr when it is missing or refused. The first
// failure writes one line to standard error saying which sounds are not played and why.
MediaModuleInterface* get();
// Whether the module has been loaded (without loading it).
bool isLoaded();
// The one file the module is loaded from.
QString file();
// Why the module could not be loaded; empty before a failed get().
QString error();

} // namespace MediaModule
