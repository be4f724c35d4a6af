#pragma once

#include <QString>

// The program's names and version.
namespace AppInfo {

// The product's name: the title of every message box that names no caption of its own.
QString productName();

// The executable's base name (its file name without extension); it is also the board's model number.
QString exeBaseName();

// The folder of the executable, without a trailing separator.
QString exeFolder();

// The one folder that holds what the program keeps for its user apart from the settings file
// beside the executable: the voice choices, the view choices, the remote console's token, and the
// settings file itself when the executable's folder cannot take it. It is named "LB-120" in the
// user's configuration folder ($XDG_CONFIG_HOME, usually ~/.config), whatever the executable is
// called, and is made by whoever writes into it first.
QString userFolder();
// The same folder under a configuration folder of the caller's choice; empty for an empty one.
QString userFolderIn(const QString& configRoot);

int versionMajor();
int versionMinor();
int versionRevision();

} // namespace AppInfo
