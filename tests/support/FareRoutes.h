#pragma once

#include "data/FareRec.h"

#include <QList>
#include <QString>

namespace FareRoutes {

// A hand-made route of `count` stops named `namePrefix` + r, with ticket number r at stop r and
// Fare(i) = fareStep * r + i, so the stop and the fare column can be told apart in every cell.
QList<FareRec> made(int count, const QString& namePrefix = QStringLiteral("停留所"), int fareStep = 10);

} // namespace FareRoutes
