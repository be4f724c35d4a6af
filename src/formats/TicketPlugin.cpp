/*
 * Turns the JSON text of a ticket plug-in into a checked Plugin, or into a message that tells why
 * it was refused. Data goes from load, which limits kind and size of the file, through parse to
 * parseDocument, which fills the header values first and then has parseItem check every drawn item
 * against them. Small typed readers beneath fetch one key each and throw Invalid at the first bad
 * value; parse catches it, so callers only see an empty result. loadKept puts a store of one file
 * over load, held in a function-local static.
 */
#include "formats/TicketPlugin.h"

#include "files/FileKind.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <sys/stat.h>

namespace TicketPlugin {

namespace {

const QString FormatName = QStringLiteral("LumiBoard ticket plug-in");
constexpr int MaxSide = 1000;
// Holds for both signs and is larger than MaxSide, so an item may start or end outside the
// ticket's area.
constexpr int MaxCoordinate = 4096;
constexpr qsizetype MaxItems = 1000;
constexpr qsizetype MaxCompanies = 64;
// The limit for texts that name none of their own, such as the remarks and the text of a text
// item.
constexpr qsizetype MaxText = 4000;

// A failed check; the message says which key and why, for the plug-in's author.
struct Invalid
{
    QString message;
};

// Ends the whole parse from any depth, so the readers need no error returns. Being noreturn, it
// may also stand last in choice and parseItem, which have no value to return there.
[[noreturn]] void fail(const QString& message)
{
    throw Invalid{message};
}

// Undefined means that the key is absent. A JSON null is a value of its own: it passes here, even
// for an optional key, and then fails the caller's type check instead of giving the default.
QJsonValue member(const QJsonObject& o, const char* key, bool required)
{
    QJsonValue v = o.value(QLatin1String(key));
    if (required && v.isUndefined())
        fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return v;
}

// The range is checked before the fraction, so a huge number never reaches a conversion.
bool isWhole(double d, int lo, int hi)
{
    return d >= lo && d <= hi && d == std::floor(d);
}

// Without a fallback the key is required, so member has thrown before an empty fallback could be
// dereferenced. The fallback itself is not checked against lo and hi.
int integer(const QJsonObject& o, const char* key, int lo, int hi, std::optional<int> fallback = std::nullopt)
{
    const QJsonValue v = member(o, key, !fallback);
    if (v.isUndefined())
        return *fallback;
    // The default for a value that is no number lies outside every range used here; isDouble
    // rejects such a value in any case.
    const double d = v.toDouble(-1e18);
    if (!v.isDouble() || !isWhole(d, lo, hi))
        fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3").arg(QLatin1String(key)).arg(lo).arg(hi));
    return static_cast<int>(d);
}

bool boolean(const QJsonObject& o, const char* key, bool fallback)
{
    const QJsonValue v = member(o, key, false);
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    return v.toBool();
}

QString text(const QJsonObject& o, const char* key, bool required = false, qsizetype maxLength = MaxText)
{
    const QJsonValue v = member(o, key, required);
    if (v.isUndefined())
        return {};
    // The length is counted in UTF-16 units, so a character outside the basic plane takes two.
    if (!v.isString() || v.toString().size() > maxLength)
        fail(QStringLiteral("\"%1\" must be a text of at most %2 characters").arg(QLatin1String(key)).arg(maxLength));
    return v.toString();
}

QJsonObject object(const QJsonObject& o, const char* key, bool required)
{
    const QJsonValue v = member(o, key, required);
    if (v.isUndefined())
        return {};
    if (!v.isObject())
        fail(QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key)));
    return v.toObject();
}

// An absent optional list comes back empty, the same as [], so callers can loop over it without a
// check. Only the upper size is checked here; box and point check for too few entries themselves.
QJsonArray array(const QJsonObject& o, const char* key, bool required, qsizetype maxSize)
{
    const QJsonValue v = member(o, key, required);
    if (v.isUndefined())
        return {};
    if (!v.isArray() || v.toArray().size() > maxSize)
        fail(QStringLiteral("\"%1\" must be a list of at most %2 entries").arg(QLatin1String(key)).arg(maxSize));
    return v.toArray();
}

// Maps a name in the document to its enum value by exact, case-sensitive comparison. As in
// integer, leaving out the fallback makes the key required.
template <typename Enum, size_t N>
Enum choice(const QJsonObject& o, const char* key, const std::array<std::pair<const char*, Enum>, N>& names,
            std::optional<Enum> fallback = std::nullopt)
{
    const QJsonValue v = member(o, key, !fallback);
    if (v.isUndefined())
        return *fallback;
    QStringList allowed;
    for (const auto& [name, value] : names) {
        // A value that is no string reads as an empty text here, which equals none of the names,
        // so it ends in the same message as an unknown name.
        if (v.toString() == QLatin1String(name))
            return value;
        allowed << QLatin1String(name);
    }
    fail(QStringLiteral("\"%1\" must be one of %2").arg(QLatin1String(key), allowed.join(u", ")));
}

// An empty text counts as absent and gives the fallback.
QColor color(const QJsonObject& o, const char* key, QColor fallback)
{
    const QString name = text(o, key, false, 7);
    if (name.isEmpty())
        return fallback;
    const QColor c = QColor::fromString(name);
    // QColor also takes colour names and shorter forms. "#FFF" is stopped by its length,
    // "magenta", which has seven letters, by the missing '#'.
    if (name.size() != 7 || !name.startsWith(u'#') || !c.isValid())
        fail(QStringLiteral("\"%1\" must be a colour written #RRGGBB").arg(QLatin1String(key)));
    return c;
}

int coordinate(const QJsonValue& v, const char* key)
{
    const double d = v.toDouble(-1e18);
    if (!v.isDouble() || !isWhole(d, -MaxCoordinate, MaxCoordinate))
        fail(QStringLiteral("\"%1\" holds a value that is no whole number from %2 to %3")
                 .arg(QLatin1String(key))
                 .arg(-MaxCoordinate)
                 .arg(MaxCoordinate));
    return static_cast<int>(d);
}

// A fifth entry is refused by array, fewer than four by the size check. Width and height may be 0;
// left and top may be negative.
QRect box(const QJsonObject& o)
{
    const QJsonArray a = array(o, "box", true, 4);
    if (a.size() != 4)
        fail(QStringLiteral("\"box\" must be [left, top, width, height]"));
    const int w = coordinate(a[2], "box");
    const int h = coordinate(a[3], "box");
    if (w < 0 || h < 0)
        fail(QStringLiteral("\"box\" must not have a negative width or height"));
    return QRect(coordinate(a[0], "box"), coordinate(a[1], "box"), w, h);
}

QPoint point(const QJsonObject& o, const char* key)
{
    const QJsonArray a = array(o, key, true, 2);
    if (a.size() != 2)
        fail(QStringLiteral("\"%1\" must be [x, y]").arg(QLatin1String(key)));
    return QPoint(coordinate(a[0], key), coordinate(a[1], key));
}

constexpr std::array<std::pair<const char*, Align>, 3> Aligns{{
    {"left", Align::Left},
    {"center", Align::Center},
    {"right", Align::Right},
}};

TextStyle style(const QJsonObject& item)
{
    TextStyle s;
    // Without a "font" object this is empty, so family, size and weight all take their defaults.
    // Alignment, colour and shrinking are keys of the item itself, not of its font.
    const QJsonObject font = object(item, "font", false);
    s.family = text(font, "family", false, 64);
    if (s.family.isEmpty())
        s.family = QStringLiteral("ＭＳ ゴシック");
    s.pixelSize = integer(font, "size", 1, 200, 12);
    s.bold = boolean(font, "bold", false);
    s.align = choice(item, "align", Aligns, std::optional(Align::Left));
    s.color = color(item, "color", Qt::black);
    s.shrinkToFit = boolean(item, "shrink", false);
    return s;
}

constexpr std::array<std::pair<const char*, FieldKind>, 7> FieldNames{{
    {"ticketNumber", FieldKind::TicketNumber},
    {"stopName", FieldKind::StopName},
    {"date", FieldKind::Date},
    {"time", FieldKind::Time},
    {"route", FieldKind::Route},
    {"stopPosition", FieldKind::StopPosition},
    {"company", FieldKind::Company},
}};

constexpr std::array<std::pair<const char*, Barcode::Kind>, 2> BarcodeKinds{{
    {"ITF", Barcode::Kind::Itf},
    {"NW-7", Barcode::Kind::Nw7},
}};

constexpr std::array<std::pair<const char*, BarcodeSource>, 4> Sources{{
    {"route", BarcodeSource::Route},
    {"stop", BarcodeSource::Stop},
    {"routeAndStop", BarcodeSource::RouteAndStop},
    {"ticketNumber", BarcodeSource::TicketNumber},
}};

constexpr std::array<std::pair<const char*, RouteScheme>, 2> Schemes{{
    {"serial", RouteScheme::Serial},
    {"routeAndDirection", RouteScheme::RouteAndDirection},
}};

// A field may only be drawn when the plug-in says it prints it, so that what it reports
// of itself is what it does.
void checkFieldDeclared(const Plugin& p, FieldKind field)
{
    // Stays true for the ticket number and the stop position, which have no declaration and reach
    // the default case.
    bool declared = true;
    const char* what = "";
    switch (field) {
    case FieldKind::Date:
        declared = p.printsDate;
        what = "date";
        break;
    case FieldKind::Time:
        declared = p.printsTime;
        what = "time";
        break;
    case FieldKind::Route:
        declared = p.printsRoute;
        what = "route";
        break;
    case FieldKind::StopName:
        declared = p.printsStopName;
        what = "stopName";
        break;
    case FieldKind::Company:
        // Companies have no flag under "prints"; a list with at least one name is the declaration.
        declared = !p.companies.isEmpty();
        what = "companies";
        break;
    default:
        break;
    }
    if (!declared)
        fail(QStringLiteral("a \"%1\" field is drawn but not declared").arg(QLatin1String(what)));
}

// Needs a Plugin whose print flags and companies are filled already, since fields and barcodes are
// checked against them. Keys that an item's type does not use are ignored.
Item parseItem(const QJsonValue& value, const Plugin& p)
{
    if (!value.isObject())
        fail(QStringLiteral("every entry of \"items\" must be an object"));
    const QJsonObject o = value.toObject();
    const QString type = text(o, "type", true, 16);
    if (type == u"text")
        return TextItem{box(o), text(o, "text", true), style(o)};
    if (type == u"field") {
        FieldItem f;
        f.box = box(o);
        f.field = choice(o, "field", FieldNames);
        checkFieldDeclared(p, f.field);
        f.style = style(o);
        f.format = text(o, "format", false, 64);
        f.pad = integer(o, "pad", 0, 10, 0);
        f.prefix = text(o, "prefix", false, 64);
        f.suffix = text(o, "suffix", false, 64);
        return f;
    }
    if (type == u"line")
        return LineItem{point(o, "from"), point(o, "to"), integer(o, "width", 0, 50, 1), color(o, "color", Qt::black)};
    if (type == u"frame") {
        FrameItem f{box(o), integer(o, "width", 0, 50, 1), integer(o, "radius", 0, 200, 0),
                    color(o, "color", Qt::black), std::nullopt};
        // An empty optional means that the frame is not filled, which a default colour could not
        // express. The white passed below is never used, because color only falls back on an empty
        // text.
        if (!text(o, "fill", false, 7).isEmpty())
            f.fill = color(o, "fill", Qt::white);
        return f;
    }
    if (type == u"barcode") {
        if (!p.printsBarcode)
            fail(QStringLiteral("a barcode is drawn but \"prints\" says no barcode"));
        return BarcodeItem{box(o), choice(o, "kind", BarcodeKinds), choice(o, "source", Sources),
                           color(o, "color", Qt::black)};
    }
    fail(QStringLiteral("unknown item type \"%1\"").arg(type));
}

// The order matters: format and version come before anything that depends on them, and flags,
// barcode data and companies before the items that are checked against them.
Plugin parseDocument(const QJsonObject& root)
{
    if (text(root, "format", true, 64) != FormatName)
        fail(QStringLiteral("\"format\" must be \"%1\"").arg(FormatName));
    // Called only for its check: a missing version, or any other than 1, throws.
    integer(root, "version", 1, 1);

    Plugin p;
    p.name = text(root, "name", false, 200);
    p.width = integer(root, "width", 1, MaxSide);
    p.height = integer(root, "height", 1, MaxSide);
    p.background = color(root, "background", Qt::white);

    const QJsonObject prints = object(root, "prints", true);
    p.printsDate = boolean(prints, "date", false);
    p.printsTime = boolean(prints, "time", false);
    p.printsRoute = boolean(prints, "route", false);
    p.printsStopName = boolean(prints, "stopName", false);
    p.printsBarcode = boolean(prints, "barcode", false);

    if (p.printsBarcode) {
        const QJsonObject bc = object(root, "barcode", true);
        p.barcodeCount = integer(bc, "count", 1, 8);
        p.maxRoute = integer(bc, "maxRoute", 1, 999999);
        p.routeScheme = choice(bc, "scheme", Schemes);
        p.firstStop = integer(bc, "firstStop", 0, 9999);
        // The first stop is the lower limit, so the range is never reversed. With firstStop 5, a
        // lastStop of 5 is a range of one stop and 4 is refused.
        p.lastStop = integer(bc, "lastStop", p.firstStop, 9999);
    } else if (root.contains(QLatin1String("barcode"))) {
        fail(QStringLiteral("\"barcode\" is given but \"prints\" says no barcode"));
    }

    p.remarks = text(root, "remarks");
    for (const QJsonValue v : array(root, "companies", false, MaxCompanies)) {
        if (!v.isString() || v.toString().isEmpty() || v.toString().size() > 64)
            fail(QStringLiteral("every company name must be a text of 1 to 64 characters"));
        p.companies << v.toString();
    }

    int barcodes = 0;
    for (const QJsonValue v : array(root, "items", true, MaxItems)) {
        p.items.push_back(parseItem(v, p));
        barcodes += std::holds_alternative<BarcodeItem>(p.items.back()) ? 1 : 0;
    }
    // Without barcodes both sides are 0. With "count" 2 and a single barcode item this compares 1
    // with 2 and refuses the document.
    if (barcodes != p.barcodeCount)
        fail(QStringLiteral("%1 barcodes are drawn but \"barcode\".\"count\" says %2")
                 .arg(barcodes)
                 .arg(p.barcodeCount));
    return p;
}

} // namespace

// Flattens the plug-in into the 32-bit fields; Unused is not set and keeps its 0.
PlgInfo Plugin::info() const
{
    PlgInfo i;
    i[PlgInfo::Width] = width;
    i[PlgInfo::Height] = height;
    i[PlgInfo::PrintsDate] = printsDate ? 1 : 0;
    i[PlgInfo::PrintsTime] = printsTime ? 1 : 0;
    i[PlgInfo::PrintsRoute] = printsRoute ? 1 : 0;
    i[PlgInfo::PrintsStopName] = printsStopName ? 1 : 0;
    i[PlgInfo::PrintsBarcode] = printsBarcode ? 1 : 0;
    i[PlgInfo::BarcodeCount] = barcodeCount;
    i[PlgInfo::MaxRoute] = maxRoute;
    // routeScheme starts as Serial, which is 1, so a plug-in without barcodes would report a
    // scheme if this were not tested. The other barcode values start at 0 and need no test.
    i[PlgInfo::RouteScheme] = printsBarcode ? static_cast<int32_t>(routeScheme) : 0;
    i[PlgInfo::FirstStop] = firstStop;
    i[PlgInfo::LastStop] = lastStop;
    i[PlgInfo::CompanyCount] = static_cast<int32_t>(companies.size());
    return i;
}

std::optional<Plugin> parse(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        // Broken JSON leaves a null document and a parser message; well-formed JSON such as [] is
        // not null, yet no object either.
        if (error)
            *error = doc.isNull() ? parseError.errorString() : QStringLiteral("the document is not a JSON object");
        return std::nullopt;
    }
    try {
        return parseDocument(doc.object());
    } catch (const Invalid& invalid) {
        if (error)
            *error = invalid.message;
        return std::nullopt;
    }
}

std::optional<Plugin> load(const QString& path, QString* error)
{
    // Hides the throwing fail inside this function: nothing here runs under parse's try block, so
    // a refusal has to be returned.
    const auto fail = [error](const QString& why) -> std::optional<Plugin> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Comes before the open, because opening a FIFO can wait for a writer.
    if (FileKind::of(path) != FileKind::Kind::Regular)
        return fail(QStringLiteral("not a regular file"));
    QFile file(path);
    if (const auto refused = FileKind::openForReading(file))
        return fail(refused->description());
    if (file.size() > MaxFileBytes)
        return fail(QStringLiteral("larger than 1 MiB"));
    // Asks for one byte over the limit, as the file may have grown since its size was taken. A
    // file of exactly 1048576 bytes passes; one that yields 1048577 is refused below.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    // A failed read can still return some bytes, which must not be parsed as if they were the
    // whole file.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (bytes.size() > MaxFileBytes)
        return fail(QStringLiteral("larger than 1 MiB"));
    return parse(bytes, error);
}

namespace {

// What tells one version of a file from another without reading it.
struct FileStamp
{
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};

    // The change time is compared too, because a program can set the modification time back after
    // a rewrite of equal size. Device and inode show a file that was replaced by another under the
    // same name.
    bool operator==(const FileStamp& o) const
    {
        return path == o.path && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString& path)
{
    // stat follows symbolic links, so the stamp belongs to the target, and a link pointed at
    // another file gives another stamp.
    struct stat st = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileStamp{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Holds the last outcome only: either a plug-in and an empty error, or no plug-in and the reason.
// Loading a second path replaces the first, so switching between two files parses at each switch.
struct Kept
{
    std::optional<FileStamp> stamp;
    std::shared_ptr<const Plugin> plugin;
    QString error;
    int parses = 0;
};

Kept& kept()
{
    static Kept instance;
    return instance;
}

} // namespace

std::shared_ptr<const Plugin> loadKept(const QString& path, QString* error)
{
    Kept& k = kept();
    // Taken before the file is read. If the file changes in between, the older stamp is kept with
    // the newer content, and the next call sees a difference and reads again.
    const std::optional<FileStamp> stamp = stampOf(path);
    if (!stamp || !k.stamp || !(*stamp == *k.stamp)) {
        QString why;
        std::optional<Plugin> plugin = load(path, &why);
        ++k.parses;
        k.plugin = plugin ? std::make_shared<const Plugin>(std::move(*plugin)) : nullptr;
        // Moving the content out above leaves the optional engaged, so it still tells success from
        // failure here.
        k.error = plugin ? QString() : why;
        // A path that names no file is looked at again next time.
        k.stamp = stamp;
    }
    // Written on success as well, then as an empty text, whereas load leaves the caller's string
    // alone when it succeeds.
    if (error)
        *error = k.error;
    // Shared ownership lets a caller go on using its plug-in after a later call has replaced the
    // kept one.
    return k.plugin;
}

// Refused files and paths that could not be examined count as well, since the counter rises with
// every call of load from loadKept.
int keptParses()
{
    return kept().parses;
}

} // namespace TicketPlugin
