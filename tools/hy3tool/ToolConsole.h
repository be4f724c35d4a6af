#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// What hy3tool's commands print, and the exit statuses they end with.
namespace ToolConsole {

constexpr int ExitOk = 0;     // done
constexpr int ExitFailed = 1; // a file could not be read, written or converted
constexpr int ExitUsage = 2;  // wrong usage

// Writes `text` as UTF-8 to `stream`.
void print(FILE* stream, const QString& text);

// One line on standard error, after the program's name.
void complain(const QString& text);

// Reports wrong usage on standard error: the complaint, then the usage lines `usage` (if any)
// and a pointer to --help. Returns ExitUsage.
int usageError(const QString& text, const QString& usage = {});

// Writes a command's result to standard output. ExitOk when all of it got there, otherwise
// a complaint and ExitFailed.
int writeResult(const QByteArray& bytes);

} // namespace ToolConsole
