#pragma once

#include <QString>
#include <QStringList>

// The file dialogs are given their filters in the packed form the program has always used:
// description, NUL, patterns, NUL, ... and one more NUL at the end, with several patterns of
// one entry separated by ';' ("*.wav;*.mp3").
namespace FileFilter {

// Turns the packed form into Qt name filters, one "description (pattern pattern)" per entry.
// The list ends at the first empty description or at the end of the text, so a missing final
// NUL is tolerated; an entry without patterns is dropped.
QStringList toNameFilters(const QString& packed);

} // namespace FileFilter
