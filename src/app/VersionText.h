#pragma once

#include <QString>

// The text of the version box: five lines, each ended by CR LF.
namespace VersionText {

QString compose(const QString& modelName, int major, int minor, int revision, int currentYear);

// The same with the program's own names and version and this year from the clock.
QString current();

} // namespace VersionText
