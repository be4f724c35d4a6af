#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Ticket plug-in files for the tests of the format and of the host that draws with it.
namespace TicketPluginFiles {

// A sample plug-in of samples/plugins/.
inline QString samplePath(const QString& name)
{
    return qEnvironmentVariable("LUMI_SAMPLES") + QStringLiteral("/plugins/") + name;
}

// A small valid plug-in; tests change one key at a time to see it refused.
inline QJsonObject minimalPlugin()
{
    return QJsonDocument::fromJson(R"({
        "format": "LumiBoard ticket plug-in", "version": 1, "width": 100, "height": 50,
        "prints": {"date": true, "route": true, "barcode": true},
        "barcode": {"count": 2, "maxRoute": 999, "scheme": "serial", "firstStop": 1, "lastStop": 99},
        "items": [
            {"type": "field", "field": "ticketNumber", "box": [0, 0, 50, 30]},
            {"type": "barcode", "kind": "ITF", "source": "routeAndStop", "box": [0, 30, 100, 10]},
            {"type": "barcode", "kind": "NW-7", "source": "ticketNumber", "box": [0, 40, 100, 10]}
        ]})")
        .object();
}

inline QByteArray toJson(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace TicketPluginFiles
