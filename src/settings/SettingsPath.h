#pragma once

#include <QString>

// Where the settings file lives: beside the executable, named after its base name with ".in4".
// An installed program (a package in /usr/bin) keeps the same file name in the user's
// configuration folder instead, for reading and writing alike: its folder belongs to the system,
// which a user's settings must never be written into, even by root who could, and for anyone
// else it cannot be written, so the settings would be lost at every quit.
namespace SettingsPath {

// The folder, one separator (none added when the folder already ends with one), the base
// name and ".in4".
QString beside(const QString& folder, const QString& baseName);

// The folder in the user's configuration area that stands in for the executable's folder: the
// program's one folder for its user (UserFolder::under) under `configRoot`.
QString fallbackFolder(const QString& configRoot);

// The file beside the executable while its folder can be written, else the same name in the
// fallback folder.
QString choose(const QString& exeFolder, bool exeFolderWritable, const QString& baseName, const QString& configRoot);

// True for a folder of the system's own programs and files (/usr and all below it, /bin, /sbin,
// /lib..., /opt, /etc), where no program writes a user's settings.
bool isSystemFolder(const QString& folder);

// The settings file of this program.
QString current();

} // namespace SettingsPath
