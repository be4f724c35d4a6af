#include "app/WrappingButton.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// The caption broken into lines that fit `width` pixels in `font`, joined by line feeds.
QString wrapped(const QString& caption, const QFont& font, int width)
{
    QTextLayout layout(caption, font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Trimmed because a line broken at a blank keeps that blank, which would shift the centred
        // text.
        lines << caption.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void WrappingButton::setKeepsLooks(bool keeps)
{
    m_keepsLooks = keeps;
    forgetLooks();
    update();
}

void WrappingButton::forgetLooks()
{
    m_looks.clear();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void WrappingButton::drawByStyle(QPainter& painter)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    option.text = wrapped(option.text, font(), std::max(1, area.width()));
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

namespace {

// The format of what `painter` paints on, when it paints on pixels of its own.
QImage::Format targetFormat(QPainter& painter)
{
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (target && target->devType() == QInternal::Image)
        return static_cast<const QImage*>(target)->format();
    if (target && target->devType() == QInternal::Pixmap)
        return static_cast<const QPixmap*>(target)->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_RGB32;
    return QImage::Format_Invalid;
}

bool opaque(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

QImage WrappingButton::drawnLook(QImage::Format format, const QColor& under)
{
    const qreal ratio = devicePixelRatioF();
    QImage picture(size() * ratio, format);
    picture.setDevicePixelRatio(ratio);
    // At the button's dots per inch, so the caption's points come out as the same pixels.
    picture.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    picture.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    picture.fill(under);
    // With the button's font, pen, brush and direction, as a painter on the button starts.
    QPainter on(&picture);
    on.setFont(font());
    on.setPen(palette().color(foregroundRole()));
    on.setBrush(palette().brush(backgroundRole()));
    on.setBackground(palette().brush(backgroundRole()));
    on.setLayoutDirection(layoutDirection());
    drawByStyle(on);
    return picture;
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage::Format format = m_keepsLooks ? targetFormat(p) : QImage::Format_Invalid;
    if (format == QImage::Format_Invalid) {
        drawByStyle(p);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    const quint64 state = (quint64(uint(option.state)) << 32) | quint64(uint(option.features));
    const qreal ratio = devicePixelRatioF();
    if (m_lookText != text() || m_lookRatio != ratio || m_lookFormat != format) {
        forgetLooks();
        m_lookText = text();
        m_lookRatio = ratio;
        m_lookFormat = format;
    }
    auto look = std::find_if(m_looks.begin(), m_looks.end(), [state](const Look& l) { return l.state == state; });
    if (look == m_looks.end()) {
        // Only a look that covers every pixel of the button is kept: copied, it gives the pixels
        // its drawing gives, drawn on the painter's own kind of pixels. Another is drawn anew.
        QImage picture = drawnLook(QImage::Format_ARGB32_Premultiplied, Qt::transparent);
        if (!opaque(picture))
            picture = QImage();
        else if (format != QImage::Format_ARGB32_Premultiplied)
            picture = drawnLook(format, Qt::black);
        m_looks.append({state, std::move(picture)});
        look = m_looks.end() - 1;
    }
    if (look->picture.isNull()) {
        if (testAttribute(Qt::WA_OpaquePaintEvent)) {
            // What lies below was not drawn for this paint: drawn again with it.
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            update();
        }
        drawByStyle(p);
        return;
    }
    p.drawImage(0, 0, look->picture);
    // Every look so far covers the button: what lies below need not be drawn first (a press
    // and a release repaint at once, and the console's background and frames with them).
    setAttribute(Qt::WA_OpaquePaintEvent,
                 std::all_of(m_looks.begin(), m_looks.end(), [](const Look& l) { return !l.picture.isNull(); }));
}

void WrappingButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LocaleChange:
    case QEvent::LayoutDirectionChange:
        forgetLooks();
        break;
    default:
        break;
    }
    QPushButton::changeEvent(event);
}

void WrappingButton::resizeEvent(QResizeEvent* event)
{
    forgetLooks();
    QPushButton::resizeEvent(event);
}
