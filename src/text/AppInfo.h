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

int versionMajor();
int versionMinor();
int versionRevision();

} // namespace AppInfo
