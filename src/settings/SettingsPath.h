#pragma once

#include <QString>

// Where the settings file lives: beside the executable, named after its base name with ".in4".
// An installed program whose folder cannot be written (a package in /usr/bin) keeps the same
// file name in the user's configuration folder instead, for reading and writing alike, so its
// settings are not lost at every quit.
namespace SettingsPath {

// The folder, one separator (none added when the folder already ends with one), the base
// name and ".in4".
QString beside(const QString& folder, const QString& baseName);

// The folder in the user's configuration area that stands in for the executable's folder: the
// program's one folder for its user (AppInfo::userFolderIn) under `configRoot`.
QString fallbackFolder(const QString& configRoot);

// The file beside the executable while its folder can be written, else the same name in the
// fallback folder.
QString choose(const QString& exeFolder, bool exeFolderWritable, const QString& baseName, const QString& configRoot);

// The settings file of this program.
QString current();

} // namespace SettingsPath
