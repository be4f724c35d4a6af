#pragma once

#include "formats/Barcode.h"
#include "formats/PlgInfo.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// A ticket plug-in: a JSON document (".4SP") that describes a numbered ticket as a bus's
// ticket machine prints it. It is data only: it names no file, library or command, so reading
// one can never make the program do more than draw.
namespace TicketPlugin {

enum class Align { Left, Center, Right };
enum class RouteScheme { Serial = 1, RouteAndDirection = 2 };
enum class FieldKind { TicketNumber, StopName, Date, Time, Route, StopPosition, Company };
enum class BarcodeSource { Route, Stop, RouteAndStop, TicketNumber };

struct TextStyle
{
    QString family;
    int pixelSize = 12;
    bool bold = false;
    Align align = Align::Left;
    QColor color = Qt::black;
    bool shrinkToFit = false;
};

struct TextItem
{
    QRect box;
    QString text;
    TextStyle style;
};

struct FieldItem
{
    QRect box;
    FieldKind field = FieldKind::TicketNumber;
    TextStyle style;
    QString format; // dates and times: a Qt date/time format; numbers: unused
    int pad = 0;    // numbers: at least this many digits
    QString prefix;
    QString suffix;
};

struct LineItem
{
    QPoint from;
    QPoint to;
    int width = 1;
    QColor color = Qt::black;
};

struct FrameItem
{
    QRect box;
    int width = 1;
    int radius = 0;
    QColor color = Qt::black;
    std::optional<QColor> fill;
};

struct BarcodeItem
{
    QRect box;
    Barcode::Kind kind = Barcode::Kind::Itf;
    BarcodeSource source = BarcodeSource::RouteAndStop;
    QColor color = Qt::black;
};

using Item = std::variant<TextItem, FieldItem, LineItem, FrameItem, BarcodeItem>;

struct Plugin
{
    QString name;
    int width = 0;
    int height = 0;
    bool printsDate = false;
    bool printsTime = false;
    bool printsRoute = false;
    bool printsStopName = false;
    bool printsBarcode = false;
    int barcodeCount = 0;
    int maxRoute = 0;
    RouteScheme routeScheme = RouteScheme::Serial;
    int firstStop = 0;
    int lastStop = 0;
    QString remarks;
    QStringList companies;
    QColor background = Qt::white;
    std::vector<Item> items;

    PlgInfo info() const;
};

// Largest plug-in file the host reads; anything bigger is no plug-in.
inline constexpr qsizetype MaxFileBytes = 1 << 20;

// Parses a plug-in document. On failure returns nothing and, when given, says why in `error`.
std::optional<Plugin> parse(const QByteArray& json, QString* error = nullptr);

// Reads and parses a plug-in file (a regular file no larger than MaxFileBytes), never waiting
// on a FIFO or device.
std::optional<Plugin> load(const QString& path, QString* error = nullptr);

// The same, parsed once and kept while the file stays as it was (the same file, size, and
// modification and change times): the preview draws the ticket at every stop. A refused file is
// kept refused, with its reason, until it changes.
std::shared_ptr<const Plugin> loadKept(const QString& path, QString* error = nullptr);
// How many times loadKept has read a file, for tests.
int keptParses();

} // namespace TicketPlugin
