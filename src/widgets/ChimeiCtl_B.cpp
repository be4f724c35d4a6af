/*
 * Turns a stop name into dots and moves a long one through a window. SetChimei lays the name's
 * bytes out in cells and draws them through the scratch image into the picture's image; while the
 * strip is hidden it keeps the bytes, and drawPending draws them later. Painting blits that image,
 * or an LED version of it. A scroll runs on a single-shot timer armed again after each step, its
 * position worked out from the clock. Geometry is kept unzoomed and multiplied by the zoom when
 * widgets are placed.
 */
#include "widgets/ChimeiCtl_B.h"

#include "gui/Fonts.h"
#include "gui/OleColor.h"
#include "widgets/ChimeiLayout.h"
#include "widgets/Glyph.h"

#include <QPainter>
#include <QPalette>

#include <cmath>
#include <utility>

namespace {

constexpr int ViewportWidth = 36;
constexpr int PictureWidth = 37;
// Viewport size after `Appearance` is written: flat, or three-dimensional.
constexpr QSize FlatViewport(35, 185);
constexpr QSize RaisedViewport(37, 195);
// Timer ticks while the picture moves: about one frame of a 60 Hz screen while the strip
// is on the screen, and a slow tick that only keeps the count of steps short while hidden.
constexpr int FrameMs = 16;
constexpr int HiddenTickMs = 250;

void setBackground(QWidget* widget, uint32_t color)
{
    const QColor wanted = OleColor::toQColor(color);
    // Every stop name sets the viewport's colour again; a palette that holds it already is
    // left alone (setting it again resolves the whole palette anew).
    const QPalette& current = widget->palette();
    auto holds = [&](QPalette::ColorGroup group) {
        const QBrush& brush = current.brush(group, QPalette::Window);
        return current.isBrushSet(group, QPalette::Window) && brush.style() == Qt::SolidPattern &&
               brush.color() == wanted;
    };
    if (holds(QPalette::Active) && holds(QPalette::Inactive) && holds(QPalette::Disabled))
        return;
    QPalette palette = current;
    palette.setColor(QPalette::Window, wanted);
    widget->setPalette(palette);
}

} // namespace

// The glyph picture: keeps the dots of the current name in an image and only blits it. Drawn
// larger (a zoom, a screen's pixel ratio), its dots become round LEDs, drawn once per name and
// size and then blitted as well.
class ChimeiCtl_B::Picture : public QWidget
{
public:
    Picture(QWidget* parent, const ChimeiCtl_B& strip) : QWidget(parent), m_strip(strip)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QImage image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The viewport's parent is the strip; a name that waits is drawn before it shows.
        static_cast<ChimeiCtl_B*>(parentWidget()->parentWidget())->drawPending();
        QPainter painter(this);
        const qreal ratio = painter.device()->devicePixelRatioF();
        const qreal scale = m_strip.zoom() * ratio;
        if (scale == 1.0) {
            painter.drawImage(0, 0, image);
            return;
        }
        const QRgb back = OleColor::toQColor(m_strip.BackColor()).rgb();
        // The cache key changes when the image's pixels are altered, so new dots or an erased
        // picture renew the LEDs, while a scroll, which only moves the widget, reuses them.
        if (m_leds.isNull() || m_ledsOf != image.cacheKey() || m_ledScale != scale || m_ledBack != back) {
            m_leds = ledPicture(image, back, scale);
            // At zoom 1.5 on a screen of ratio 2 the scale is 3 and the LED image 111 pixels wide;
            // the ratio makes it draw 55.5 units wide, the zoomed width of 37.
            m_leds.setDevicePixelRatio(ratio);
            m_ledsOf = image.cacheKey();
            m_ledScale = scale;
            m_ledBack = back;
        }
        painter.drawImage(0, 0, m_leds);
    }

private:
    const ChimeiCtl_B& m_strip;
    QImage m_leds;
    qint64 m_ledsOf = 0;
    qreal m_ledScale = 0;
    QRgb m_ledBack = 0;
};

QImage ChimeiCtl_B::ledPicture(const QImage& glyphs, QRgb background, qreal scale)
{
    QImage source = glyphs.convertToFormat(QImage::Format_RGB32);
    if (scale == 1.0)
        return source;
    const QSize size(int(std::ceil(source.width() * scale)), int(std::ceil(source.height() * scale)));
    QImage leds(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    leds.fill(background);
    QPainter p(&leds);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Dots lie two pixels apart: an LED covers three quarters of that pitch, so a dark ring
    // parts neighbours as on a real display.
    const qreal radius = 0.75 * scale;
    const QRgb backRgb = background & RGB_MASK;
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if ((line[x] & RGB_MASK) == backRgb)
                continue;
            p.setBrush(QColor::fromRgb(line[x]));
            p.drawEllipse(QPointF((x + 0.5) * scale, (y + 0.5) * scale), radius, radius);
        }
    }
    return leds;
}

ChimeiCtl_B::ChimeiCtl_B(QWidget* parent) : QWidget(parent)
{
    build(DesignedBackColor);
    m_foreColor = DesignedForeColor;
}

ChimeiCtl_B::ChimeiCtl_B(const StoredProperties& stored, QWidget* parent) : QWidget(parent)
{
    build(stored.BackColor);
    m_foreColor = stored.ForeColor;
    m_speed = stored.Speed;
    m_scrollStartWait = stored.ScrollStartWait;
    m_mode = stored.Mode;
    m_appearance = stored.Appearance;
    m_fontMode = stored.FontMode;
    m_fontBold = stored.FontBold;
}

ChimeiCtl_B::~ChimeiCtl_B() = default;

void ChimeiCtl_B::build(uint32_t backColor)
{
    m_backColor = backColor;
    setAutoFillBackground(true);
    resize(DesignedWidth, DesignedHeight);

    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("Picture2"));
    m_viewport->setAutoFillBackground(true);
    m_viewportSize = QSize(ViewportWidth, DesignedHeight);
    setBackground(m_viewport, m_backColor);

    // paintEvent climbs from picture to viewport to strip and casts the result, so this nesting
    // must stay as it is.
    m_picture = new Picture(m_viewport, *this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_pictureRect = QRect(0, 0, PictureWidth, ChimeiLayout::StaticPictureHeight);
    placeChildren();
    m_picture->image = QImage(PictureWidth, ChimeiLayout::StaticPictureHeight, QImage::Format_RGB32);
    m_picture->image.fill(OleColor::toQColor(m_backColor));

    m_scratch = QImage(Glyph::ScratchSize, Glyph::ScratchSize, QImage::Format_RGB32);
    m_scratch.fill(Qt::white);
    m_scratchFont = Glyph::cellFont(Fonts::Gothic, false);

    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ChimeiCtl_B::advanceScroll);
}

// The name is not kept once drawn, so its dots come back only with another SetChimei; a running
// scroll goes on with the erased picture.
void ChimeiCtl_B::setBackColor(uint32_t color)
{
    m_backColor = color;
    m_pendingBytes.clear(); // erased with the rest
    m_picture->image.fill(OleColor::toQColor(color));
    m_picture->update();
    setBackground(m_viewport, color);
}

void ChimeiCtl_B::Refresh()
{
    m_picture->update();
}

void ChimeiCtl_B::setAppearance(int16_t appearance)
{
    m_appearance = appearance;
    m_pendingBytes.clear(); // erased with the rest
    m_picture->image.fill(OleColor::toQColor(m_backColor));
    m_picture->update();
    setViewportSize(appearance != 0 ? RaisedViewport : FlatViewport);
}

void ChimeiCtl_B::setZoom(qreal zoom)
{
    if (zoom <= 0 || zoom == m_zoom)
        return;
    m_zoom = zoom;
    placeChildren();
    m_picture->update();
}

// Rounds from the unzoomed values each time, so repeated zooming adds up no error: a top of 3 at
// zoom 1.5 is 4.5 and lands on 5.
void ChimeiCtl_B::placeChildren()
{
    auto scaled = [this](int v) { return int(std::lround(v * m_zoom)); };
    m_viewport->setGeometry(0, 0, scaled(m_viewportSize.width()), scaled(m_viewportSize.height()));
    m_picture->setGeometry(0, scaled(m_pictureRect.top()), scaled(m_pictureRect.width()),
                           scaled(m_pictureRect.height()));
}

void ChimeiCtl_B::setViewportSize(QSize size)
{
    m_viewportSize = size;
    placeChildren();
}

void ChimeiCtl_B::setPictureHeight(int height)
{
    m_pictureRect.setHeight(height);
    placeChildren();
}

void ChimeiCtl_B::setForeColor(uint32_t color)
{
    // A waiting name was given under the old colour and must get it, as it would have on a visible
    // strip; the font setters below draw first for the same reason.
    drawPending();
    m_foreColor = color;
}

void ChimeiCtl_B::setFontMode(int16_t mode)
{
    drawPending();
    m_fontMode = mode;
}

void ChimeiCtl_B::setFontBold(bool bold)
{
    drawPending();
    m_fontBold = bold;
    m_scratchFont.setBold(bold);
}

// Returns the live image, not a copy: later names and cells show through the reference. The cast
// lets a const reader draw a waiting name first.
const QImage& ChimeiCtl_B::glyphImage() const
{
    const_cast<ChimeiCtl_B*>(this)->drawPending();
    return m_picture->image;
}

QRect ChimeiCtl_B::pictureGeometry() const
{
    return m_pictureRect;
}

QRect ChimeiCtl_B::viewportGeometry() const
{
    return QRect(QPoint(0, 0), m_viewportSize);
}

void ChimeiCtl_B::DrawDot16(int32_t X, int32_t Y, const QString& strText)
{
    drawPending();
    drawCell({X, Y, strText});
}

void ChimeiCtl_B::drawPending()
{
    if (m_pendingBytes.isEmpty())
        return;
    // Taken out in one step: drawCell requests another paint even when called from one, and that
    // paint finds nothing left, so the requests end.
    const QByteArray bytes = std::exchange(m_pendingBytes, QByteArray());
    // Uses the mode stored with the name, as setMode may have changed m_mode since and the picture
    // was sized for the stored one.
    for (const ChimeiLayout::Cell& cell : ChimeiLayout::layOut(bytes, m_pendingMode).cells)
        drawCell(cell);
}

// The reference is good only until the next call, which may clear or regrow the table; SetChimei
// copies the bytes it keeps for later.
const QByteArray& ChimeiCtl_B::bytesOf(const QString& name)
{
    auto kept = m_bytesOf.constFind(name);
    if (kept != m_bytesOf.constEnd())
        return *kept;
    // Bounded: the names of a few routes, not of every text ever shown.
    if (m_bytesOf.size() >= 1024)
        m_bytesOf.clear();
    return *m_bytesOf.insert(name, ChimeiLayout::bytesOf(name));
}

// The treatment comes first because it supplies the text the face is picked for. Empty text leaves
// the scratch white and the picture untouched.
void ChimeiCtl_B::drawCell(const ChimeiLayout::Cell& cell)
{
    const int32_t X = cell.x;
    const int32_t Y = cell.y;
    const QString& strText = cell.text;
    m_scratch.fill(Qt::white);
    if (strText.isEmpty())
        return;
    const Glyph::Treatment treatment = Glyph::treatmentFor(strText, m_fontMode);
    m_scratchFont = Glyph::cellFont(Glyph::faceFor(treatment.text, m_fontMode), m_fontBold);
    Glyph::renderScratch(m_scratch, treatment, m_scratchFont);
    Glyph::plotDots(m_picture->image, X, Y, m_scratch, treatment.transposed, OleColor::toQColor(m_foreColor).rgb());
    m_picture->update();
}

void ChimeiCtl_B::SetChimei(const QString& strText)
{
    const QColor back = OleColor::toQColor(m_backColor);
    m_pendingBytes.clear();
    m_picture->image.fill(back);
    m_picture->update();
    setBackground(m_viewport, m_backColor);
    if (strText.isEmpty()) {
        // Blank at once; a running scroll goes on moving the empty picture until a name comes.
        setPictureTop(0);
        return;
    }

    const QByteArray& bytes = bytesOf(strText);
    const bool shown = isVisible();
    // The height and whether the name scrolls are needed even for a hidden strip, whose scroll
    // keeps running; the cells are read below only when it is shown.
    const ChimeiLayout::Layout layout = ChimeiLayout::layOut(bytes, m_mode, shown);
    if (m_picture->image.height() != layout.pictureHeight) {
        m_picture->image = QImage(PictureWidth, layout.pictureHeight, QImage::Format_RGB32);
        m_picture->image.fill(back);
    }
    setPictureHeight(layout.pictureHeight);
    const int viewportHeight = m_viewportSize.height();
    // A scrolling name starts just below the visible part, at 195 for a raised viewport; any other
    // rests at the top.
    setPictureTop(layout.scrolls ? viewportHeight : 0);
    if (shown) {
        for (const ChimeiLayout::Cell& cell : layout.cells)
            drawCell(cell);
    } else {
        m_pendingBytes = bytes;
        m_pendingMode = m_mode;
    }

    // Ends the previous name's scroll even when this one does not scroll; scheduleTick then stops
    // the timer.
    m_scroll.stop();
    if (layout.scrolls)
        m_scroll.start(nowUs(), viewportHeight, layout.pictureHeight, m_scrollStartWait);
    scheduleTick();
}

// Change it before a name starts to scroll: scheduleTick subtracts the new clock's time from a
// pause end counted on the old one.
void ChimeiCtl_B::setTimeSource(std::function<int64_t()> nowUs)
{
    m_timeSource = std::move(nowUs);
}

int64_t ChimeiCtl_B::nowUs() const
{
    return m_timeSource ? m_timeSource() : m_clock.nsecsElapsed() / 1000;
}

void ChimeiCtl_B::advanceScroll()
{
    if (!m_scroll.running())
        return;
    // Passing the time instead of counting ticks lets a late tick catch up, and passing speed and
    // wait each time lets a change reach a running scroll.
    m_scroll.advance(nowUs(), m_speed, m_scrollStartWait);
    setPictureTop(m_scroll.top());
    scheduleTick();
}

void ChimeiCtl_B::setPictureTop(int top)
{
    if (m_pictureRect.top() == top)
        return;
    m_pictureRect.moveTop(top);
    m_picture->move(0, int(std::lround(top * m_zoom)));
}

void ChimeiCtl_B::scheduleTick()
{
    if (!m_scroll.running()) {
        m_timer.stop();
        return;
    }
    // Chosen anew at each tick, so a strip hidden in mid-scroll slows down from its next tick
    // without a hide handler.
    int interval = isVisible() ? FrameMs : HiddenTickMs;
    if (m_scroll.phase() == ChimeiScroll::Phase::Pause) {
        const int64_t left = m_scroll.pauseEndUs() - nowUs();
        // Rounded up, so the timer is not set shorter than the pause: 1500 µs left gives 2 ms,
        // where cutting off would give 1.
        interval = left <= 0 ? 0 : int((left + 999) / 1000);
    }
    m_timer.start(interval);
}

void ChimeiCtl_B::showEvent(QShowEvent* event)
{
    drawPending();
    QWidget::showEvent(event);
    // Moves the picture to where the scroll has got to by now and, while it is moving, replaces
    // the hidden strip's tick of up to 250 ms by a 16 ms one.
    advanceScroll();
}
