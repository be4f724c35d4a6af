/*
 * Paints the background and then the plug-in's items in list order, so later items cover earlier
 * ones. Field and barcode items first turn the stop's values into a string, through fieldText and
 * barcodeData, and then share the drawing helpers with fixed items. One Work record runs through
 * the whole drawing: each text, line, frame or barcode is checked against its budget before it is
 * painted, and one that would exceed it is counted as skipped while the rest go on.
 */
#include "preview/TicketRenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTime>

namespace TicketRenderer {

namespace {

using namespace TicketPlugin;

// The width is a minimum: 7 with three digits gives "007", while 1234 stays "1234".
QString padded(long long value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

int digitsOf(int value)
{
    return static_cast<int>(QString::number(value).size());
}

QFont fontOf(const TextStyle& style, int pixelSize)
{
    QFont font(style.family);
    font.setPixelSize(pixelSize);
    font.setBold(style.bold);
    return font;
}

constexpr int SmallestShrink = 4;

// Measurements a shrinking text may take: a binary search over the sizes from SmallestShrink
// to its own.
int searchSteps(int pixelSize)
{
    // An upper bound that includes the first try at the own size. For 20 pixels the span goes 17,
    // 9, 5, 3, 2, 1, giving 6; the search itself takes at most 5. If shrunkSize changes, this must
    // still not fall below it, or the character budget could be overrun.
    int steps = 1;
    for (int span = pixelSize - SmallestShrink + 1; span > 1; span = (span + 1) / 2)
        ++steps;
    return steps;
}

// The largest size from SmallestShrink to the style's own at which the text fits the box's
// width; the smallest when none does.
int shrunkSize(const QString& text, const TextStyle& style, int boxWidth, Work& work)
{
    const auto fits = [&](int size) {
        ++work.measurements;
        work.characters += text.size();
        return QFontMetrics(fontOf(style, size)).horizontalAdvance(text) <= boxWidth;
    };
    int low = SmallestShrink; // fits, or is the smallest allowed
    int high = style.pixelSize;
    // The own size is tried first, so a text that already fits costs one measurement. A style at
    // or below the smallest size is not measured at all, and is raised to 1 because a font's pixel
    // size must be positive.
    if (high <= low || fits(high))
        return std::max(high, 1);
    --high; // the own size does not fit
    while (low < high) {
        // Rounds up so that the loop ends: with low 4 and high 5, rounding down would give 4 again
        // and never move low.
        const int mid = low + (high - low + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

void drawText(QPainter& painter, const QRect& box, QString text, const TextStyle& style, Work& work)
{
    // No more characters than pixels across can show on a ticket at most kMaxSide wide.
    if (text.size() > MaxShownCharacters)
        text.truncate(MaxShownCharacters);
    // Reserves the worst case before any measuring. A shrinking text of 100 characters at 20
    // pixels needs room for 100 * (1 + 6) = 700, though only the characters really laid out are
    // added to the count.
    const qsizetype worst = text.size() * (1 + (style.shrinkToFit ? searchSteps(style.pixelSize) : 0));
    if (work.characters + worst > CharacterBudget) {
        ++work.skipped;
        return;
    }
    const int size = style.shrinkToFit ? shrunkSize(text, style, box.width(), work) : style.pixelSize;
    work.characters += text.size();
    painter.setFont(fontOf(style, size));
    painter.setPen(style.color);
    Qt::Alignment align = Qt::AlignVCenter;
    align |= style.align == Align::Center  ? Qt::AlignHCenter
             : style.align == Align::Right ? Qt::AlignRight
                                           : Qt::AlignLeft;
    painter.drawText(box, int(align) | Qt::TextSingleLine, text);
}

void drawBarcode(QPainter& painter, const BarcodeItem& item, const QString& data)
{
    const std::vector<int> elements =
        item.kind == Barcode::Kind::Itf ? Barcode::encodeItf(data) : Barcode::encodeNw7(data);
    const int total = Barcode::totalModules(elements);
    // Nothing to encode or an empty box draws nothing; this also keeps the division below from
    // dividing by zero.
    if (total == 0 || item.box.isEmpty())
        return;
    // Whole pixels per module keep every bar sharp; a box too narrow gets one pixel each.
    const int module = std::max(1, item.box.width() / total);
    // Centres the bars in what whole pixels leave over: 100 modules in a box of 250 get 2 pixels
    // each and start 25 pixels in. The lower limit of 0 keeps a code wider than its box starting
    // at the left edge.
    int x = item.box.left() + std::max(0, (item.box.width() - module * total) / 2);
    bool bar = true;
    // The widths alternate between bar and gap, beginning with a bar; gaps only advance x, so the
    // background shows through.
    for (int width : elements) {
        if (bar)
            painter.fillRect(QRect(x, item.box.top(), width * module, item.box.height()), item.color);
        x += width * module;
        bar = !bar;
    }
}

} // namespace

QDate parseDate(const QString& text)
{
    // Month first: "03-04-2024" is 4 March. The separators differ, so no text can match both
    // forms.
    QDate d = QDate::fromString(text, QStringLiteral("MM-dd-yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    return d;
}

QString fieldText(const Plugin& plugin, const FieldItem& item, const Fields& fields)
{
    QString body;
    switch (item.field) {
    case FieldKind::TicketNumber:
        body = padded(fields.ticketNumber, item.pad);
        break;
    case FieldKind::StopName:
        body = fields.stopName;
        break;
    case FieldKind::Date: {
        const QDate d = parseDate(fields.date);
        // A date that cannot be read is printed as it came. With no format given, "03-04-2024"
        // prints as "2024.3.4".
        body = d.isValid() ? d.toString(item.format.isEmpty() ? QStringLiteral("yyyy.M.d") : item.format) : fields.date;
        break;
    }
    case FieldKind::Time: {
        const QTime t = QTime::fromString(fields.time, QStringLiteral("HH:mm:ss"));
        body = t.isValid() ? t.toString(item.format.isEmpty() ? QStringLiteral("HH:mm") : item.format) : fields.time;
        break;
    }
    case FieldKind::Route:
        body = padded(fields.route, item.pad);
        break;
    case FieldKind::StopPosition:
        body = padded(fields.stopPosition, item.pad);
        break;
    case FieldKind::Company:
        // Returns without prefix and suffix, so a ticket with no company shows no stray label; the
        // other fields keep theirs even when the body is empty.
        if (fields.company < 0 || fields.company >= plugin.companies.size())
            return {};
        body = plugin.companies[fields.company];
        break;
    }
    return item.prefix + body + item.suffix;
}

QString barcodeData(const Plugin& plugin, BarcodeSource source, const Fields& fields)
{
    const bool routeOk = fields.route >= 1 && fields.route <= plugin.maxRoute;
    const bool stopOk = fields.stopPosition >= plugin.firstStop && fields.stopPosition <= plugin.lastStop;
    // The width comes from the largest route, not the actual one, which keeps the digit positions
    // fixed. With maxRoute 120 and lastStop 99, route 7 and stop 5 give "007" and "05"; with the
    // direction flag, both together are "007005".
    QString route = padded(fields.route, digitsOf(plugin.maxRoute));
    // This board does not know the direction of travel, so the round-trip flag is 0 (outward).
    if (plugin.routeScheme == RouteScheme::RouteAndDirection)
        route += u'0';
    const QString stop = padded(fields.stopPosition, digitsOf(plugin.lastStop));
    switch (source) {
    case BarcodeSource::Route:
        return routeOk ? route : QString();
    case BarcodeSource::Stop:
        return stopOk ? stop : QString();
    case BarcodeSource::RouteAndStop:
        return routeOk && stopOk ? route + stop : QString();
    case BarcodeSource::TicketNumber:
        return fields.ticketNumber >= 0 ? padded(fields.ticketNumber, 3) : QString();
    }
    return {};
}

Work draw(QPainter& painter, const Plugin& plugin, const Fields& fields)
{
    Work work;
    const QRect ticket(0, 0, plugin.width, plugin.height);
    // The area a frame, line or barcode covers on the ticket, and whether it still fits the budget.
    const auto paints = [&work, &ticket](const QRect& area) {
        // Only the part on the ticket counts, so an item wholly outside costs nothing. A refused
        // item adds nothing either, and a smaller one after it may still fit.
        const QRect on = area.normalized().intersected(ticket);
        const qint64 pixels = qint64(on.width()) * on.height();
        if (work.pixels + pixels > PixelBudget) {
            ++work.skipped;
            return false;
        }
        work.pixels += pixels;
        return true;
    };
    painter.save();
    // Items may reach past the ticket's edge; the clip keeps them off the rest of the device until
    // restore() lifts it.
    painter.setClipRect(ticket);
    painter.fillRect(ticket, plugin.background);
    for (const Item& item : plugin.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            drawText(painter, t->box, t->text, t->style, work);
        } else if (const auto* f = std::get_if<FieldItem>(&item)) {
            drawText(painter, f->box, fieldText(plugin, *f, fields), f->style, work);
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            // Half the width, rounded up, so that the counted box covers the stroke: a width of 3
            // adds 2 pixels on each side.
            const int half = (l->width + 1) / 2;
            if (l->width > 0 && paints(QRect(l->from, l->to).normalized().adjusted(-half, -half, half, half))) {
                painter.setPen(QPen(l->color, l->width, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(l->from, l->to);
            }
        } else if (const auto* fr = std::get_if<FrameItem>(&item)) {
            if (!paints(fr->box.adjusted(-fr->width, -fr->width, fr->width, fr->width)))
                continue;
            // Width 0 needs NoPen, since Qt draws a pen of width 0 as a line one pixel wide.
            painter.setPen(fr->width > 0 ? QPen(fr->color, fr->width) : QPen(Qt::NoPen));
            painter.setBrush(fr->fill ? QBrush(*fr->fill) : QBrush(Qt::NoBrush));
            painter.drawRoundedRect(fr->box, fr->radius, fr->radius);
            painter.setBrush(Qt::NoBrush);
        } else if (const auto* b = std::get_if<BarcodeItem>(&item)) {
            // The box is charged before the data is built, so a barcode that turns out empty still
            // uses up its pixels.
            if (paints(b->box))
                drawBarcode(painter, *b, barcodeData(plugin, b->source, fields));
        }
    }
    painter.restore();
    return work;
}

} // namespace TicketRenderer
