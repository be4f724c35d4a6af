#pragma once

#include "formats/PlgInfo.h"
#include "preview/ResourceLibrary.h"

#include <QString>
#include <QStringList>

// The texts the options dialog shows about a ticket plug-in and the ticket date.
namespace PluginInfoText {

// The lines of the property list List1, in order: date, time, route number, stop name and
// barcode printing, then (with barcodes only) their count, route scheme, route range and stop
// range, and last whether the company name can be switched. Six lines without barcodes, ten
// with them.
QStringList propertyLines(const PlgInfo& info);

// A chosen date as the fixed ticket date shows it: the year in plain decimal, the month and the
// day with two digits each, "2025/03/09".
QString slashDate(const SystemTime& date);

} // namespace PluginInfoText
