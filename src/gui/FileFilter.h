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

// Builds the packed form from description and pattern texts in turn:
// pack({"Waveサウンド(*.wav)", "*.wav"}) gives "Waveサウンド(*.wav)\0*.wav\0\0". Callers use it
// because a string literal with NULs in it is easily cut short at the first one.
QString pack(const QStringList& descriptionsAndPatterns);

} // namespace FileFilter
