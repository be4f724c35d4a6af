#include "widgets/M_Degit.h"

#include "gui/OleColor.h"
#include "widgets/DigitLayer.h"
#include "widgets/SegmentFace.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <variant>

M_Degit::M_Degit(QWidget* parent) : QWidget(parent)
{
    // The picture covers every pixel, so nothing under the cell needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The drawn faces have an advance of exactly the width per digit position in their bold
    // weight, so this platform uses bold digits and no extra character spacing.
    m_CharExtra = 0;
    m_DigitBold = true;
    resize(52, 20);
    // With no digit positions yet this only clears the surface.
    DrawDegit(QStringLiteral("0"));
    m_Keta = 4;
}

M_Degit::M_Degit(const InstanceProperties& stored, QWidget* parent) : M_Degit(parent)
{
    m_BaseForeColor = stored.BaseForeColor.value_or(m_BaseForeColor);
    m_DegitForeColor = stored.DegitForeColor.value_or(m_DegitForeColor);
    m_FillZero = stored.FillZero.value_or(m_FillZero);
    m_ZeroMode = stored.ZeroMode.value_or(m_ZeroMode);
    m_Shift = stored.Shift.value_or(m_Shift);
    m_Keta = stored.Keta.value_or(m_Keta);
    m_DegitSize = stored.DegitSize.value_or(m_DegitSize);
    m_DegitStyle = stored.DegitStyle.value_or(m_DegitStyle);
    m_Value = stored.Value.value_or(m_Value);
    m_UserSet = stored.UserSet.value_or(m_UserSet);
    if (stored.BackColor) {
        // The surface takes its background colour; the picture stays empty until a redraw.
        m_BackColor = *stored.BackColor;
        SegmentRow row = m_drawing->row;
        row.backColor = m_BackColor;
        showRow(row, m_drawing->picture.devicePixelRatio());
        m_drawn = {};
        m_recent = {};
    }
}

M_Degit::InstanceProperties M_Degit::storedProperties() const
{
    InstanceProperties p;
    auto keep = [](auto& field, const auto& value, const auto& defaultValue) {
        if (value != defaultValue)
            field = value;
    };
    keep(p.BaseForeColor, m_BaseForeColor, DefaultBaseForeColor);
    keep(p.DegitForeColor, m_DegitForeColor, DefaultDegitForeColor);
    keep(p.FillZero, m_FillZero, int16_t(0));
    keep(p.ZeroMode, m_ZeroMode, int16_t(0));
    keep(p.Shift, m_Shift, int16_t(0));
    keep(p.Keta, m_Keta, int16_t(4));
    keep(p.DegitSize, m_DegitSize, int16_t(0));
    keep(p.DegitStyle, m_DegitStyle, int16_t(0));
    keep(p.Value, m_Value, DigitValue(int16_t(0)));
    keep(p.UserSet, m_UserSet, true);
    keep(p.BackColor, m_BackColor, DefaultBackColor);
    return p;
}

void M_Degit::storeSettings(int16_t zeroMode, int16_t shift, int16_t fillZero)
{
    m_ZeroMode = zeroMode;
    m_Shift = shift;
    m_FillZero = fillZero;
    DrawDegit(m_Value);
}

void M_Degit::setBaseForeColor(uint32_t color)
{
    m_BaseForeColor = color;
    DrawDegit(m_Value);
}

void M_Degit::setDegitForeColor(uint32_t color)
{
    m_DegitForeColor = color;
    DrawDegit(m_Value);
}

void M_Degit::setFillZero(int16_t value)
{
    m_FillZero = std::min(value, m_Keta);
}

void M_Degit::setZeroMode(int16_t value)
{
    m_ZeroMode = value < 4 ? value : int16_t(0);
}

void M_Degit::setShift(int16_t value)
{
    m_Shift = std::max<int16_t>(0, std::min<int16_t>(value, int16_t(m_Keta - 1)));
}

void M_Degit::setKeta(int16_t value)
{
    m_Keta = value <= 0 || value >= 16 ? int16_t(4) : value;
    resizeToDigits();
    DrawDegit(m_Value);
}

void M_Degit::setDegitSize(int16_t value)
{
    m_DegitSize = value >= 1 && value <= 3 ? value : int16_t(0);
    resizeToDigits();
    DrawDegit(m_Value);
}

void M_Degit::setDegitStyle(int16_t value)
{
    m_DegitStyle = value;
    DrawDegit(m_Value);
}

void M_Degit::setValue(const DigitValue& value)
{
    const bool changed = m_Value != value;
    m_Value = value;
    DrawDegit(m_Value);
    if (changed && m_changes)
        m_changes->note();
}

void M_Degit::setBackColor(uint32_t color)
{
    m_BackColor = color;
    DrawDegit(m_Value);
}

void M_Degit::ResetDegit(bool nMode)
{
    const int16_t shift = m_Shift;
    const int16_t zeroMode = m_ZeroMode;
    const int16_t fillZero = m_FillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(nMode ? QString(std::max<int>(m_Keta, 0), QLatin1Char('8')) : QString());
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

QSize M_Degit::sizeHint() const
{
    const QSize position = SegmentFace::positionSize(m_DegitSize);
    const QSize own(position.width() * std::max<int>(m_Keta, 0), position.height());
    if (m_zoom == 1.0)
        return own;
    return QSize(int(std::lround(own.width() * m_zoom)), int(std::lround(own.height() * m_zoom)));
}

void M_Degit::setZoom(qreal zoom)
{
    if (zoom <= 0 || zoom == m_zoom)
        return;
    m_zoom = zoom;
    DrawDegit(m_Value);
}

QSize M_Degit::ownSize() const
{
    if (m_zoom == 1.0)
        return size();
    return QSize(int(std::lround(width() / m_zoom)), int(std::lround(height() / m_zoom)));
}

void M_Degit::resizeToDigits()
{
    resize(sizeHint());
}

size_t qHash(const M_Degit::DrawInputs& in, size_t seed)
{
    // Every input folded into one word: the settings are small numbers, four to a word.
    const quint64 value = std::visit(
        [](const auto& v) -> quint64 {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<T, QString>)
                return qHash(v);
            else if constexpr (std::is_same_v<T, double>)
                return std::bit_cast<quint64>(v);
            else
                return quint64(qint64(v));
        },
        in.value);
    auto mix = [](quint64 h, quint64 x) {
        h = (h ^ x) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    };
    quint64 h = mix(seed, in.value.index());
    h = mix(h, value);
    h = mix(h, quint64(quint16(in.zeroMode)) | quint64(quint16(in.fillZero)) << 16 | quint64(quint16(in.shift)) << 32 |
                   quint64(quint16(in.keta)) << 48);
    h = mix(h, quint64(quint16(in.size)) | quint64(quint16(in.style)) << 16 |
                   quint64(quint16(in.surface.width())) << 32 | quint64(quint16(in.surface.height())) << 48);
    h = mix(h, quint64(in.back) | quint64(in.base) << 32);
    h = mix(h, in.digit);
    h = mix(h, std::bit_cast<quint64>(in.ratio));
    h = mix(h, std::bit_cast<quint64>(in.zoom));
    return size_t(h);
}

const std::shared_ptr<const M_Degit::Drawing>& M_Degit::nothingDrawn()
{
    static const std::shared_ptr<const Drawing> nothing = std::make_shared<const Drawing>();
    return nothing;
}

QHash<M_Degit::DrawInputs, std::shared_ptr<const M_Degit::Drawing>>& M_Degit::drawnPictures()
{
    static QHash<DrawInputs, std::shared_ptr<const Drawing>> drawn;
    return drawn;
}

void M_Degit::DrawDegit(const DigitValue& value)
{
    // Painted by a layer, the cell draws at the layer's ratio (the layer follows its screen and
    // has every cell drawn again when it changes), which costs no walk to the screen.
    const qreal ratio = m_layer ? m_layer->pixelRatio() : devicePixelRatioF();
    const PictureFacts& facts = m_drawing->facts;
    const bool fits = facts.ratio == ratio && facts.size == size() && m_pictureZoom == m_zoom;
    // Drawn from the same settings, only the value (and so the text) may have changed.
    const DrawInputs& d = m_drawn;
    const bool sameSettings = d.zeroMode == m_ZeroMode && d.fillZero == m_FillZero && d.shift == m_Shift &&
                              d.keta == m_Keta && d.size == m_DegitSize && d.style == m_DegitStyle &&
                              d.back == m_BackColor && d.base == m_BaseForeColor && d.digit == m_DegitForeColor &&
                              d.surface == size() && d.ratio == ratio && d.zoom == m_zoom;
    if (fits && sameSettings && d.value == value)
        return; // drawn from these very inputs
    const std::shared_ptr<const Drawing>* recent = nullptr;
    if (fits && sameSettings) {
        for (const RecentDrawing& r : m_recent)
            if (r.drawing && r.value == value)
                recent = &r.drawing;
    } else {
        m_recent = {};
    }
    if (recent) {
        m_drawn.value = value;
        showDrawing(*recent, fits, sameSettings);
        return;
    }
    DrawInputs inputs{value,       m_ZeroMode,      m_FillZero,       m_Shift, m_Keta, m_DegitSize, m_DegitStyle,
                      m_BackColor, m_BaseForeColor, m_DegitForeColor, size(),  ratio,  m_zoom};
    // The same inputs give the same row and picture in every cell: a board shows a few dozen
    // distinct fares, so a redisplay mostly finds what it shows already made.
    QHash<DrawInputs, std::shared_ptr<const Drawing>>& kept = drawnPictures();
    auto drawn = kept.constFind(inputs);
    if (drawn == kept.constEnd()) {
        SegmentRow row;
        row.size = ownSize();
        row.backColor = m_BackColor;
        row.baseColor = m_BaseForeColor;
        row.digitColor = m_DegitForeColor;
        row.faceName = SegmentFace::faceName(m_DegitStyle);
        row.pointSize = SegmentFace::pointSize(m_DegitSize);
        row.bold = m_DigitBold;
        row.charExtra = m_CharExtra;
        row.keta = m_Keta;
        row.text = DigitText::displayText(value, m_ZeroMode, m_FillZero, m_Shift, m_Keta);
        QImage picture = renderedPicture(row, ratio);
        // Colours changed many times: start afresh (a thousand pictures of a cell are a few megabytes).
        if (kept.size() >= 1024)
            kept.clear();
        drawn = kept.insert(inputs, makeDrawing(std::move(row), std::move(picture)));
    }
    m_drawn = std::move(inputs);
    m_recent[m_recentNext] = {value, *drawn};
    m_recentNext = (m_recentNext + 1) % m_recent.size();
    showDrawing(*drawn, fits, sameSettings);
}

void M_Degit::showDrawing(const std::shared_ptr<const Drawing>& drawing, bool fits, bool sameSettings)
{
    const Drawing& now = *drawing;
    if (fits && now.facts.key == m_drawing->facts.key)
        return; // the same picture again: nothing to repaint
    // Only the text changing, only the places of the characters that differ change.
    QRect changed = rect();
    if (fits && sameSettings) {
        const auto [from, to] = SegmentPainter::changedColumns(m_drawing->lit, now.lit, now.row.size.width(), now.pitch,
                                                               m_drawn.ratio * m_zoom);
        const int left = m_zoom == 1.0 ? from : int(std::floor(from * m_zoom));
        const int right = m_zoom == 1.0 ? to : int(std::ceil(to * m_zoom));
        changed = QRect(left, 0, right - left, height()) & rect();
    }
    m_drawing = drawing;
    m_pictureZoom = m_zoom;
    pictureChanged(changed);
}

void M_Degit::pictureChanged(const QRect& changed)
{
    if (m_layer)
        m_layer->cellChanged(m_layerSlot, changed);
    else
        update(changed);
}

void M_Degit::setPaintLayer(DigitLayer* layer, int slot)
{
    m_layer = layer;
    m_layerSlot = slot;
    // Painted by the layer, the cell is neither opaque nor updated, so the window system
    // passes over it; its picture is kept and drawn as before.
    setAttribute(Qt::WA_OpaquePaintEvent, layer == nullptr);
    setUpdatesEnabled(layer == nullptr);
}

void M_Degit::refreshPicture(qreal ratio)
{
    if (m_drawing->picture.devicePixelRatio() != ratio)
        renderPicture(ratio);
}

void M_Degit::renderPicture(qreal ratio)
{
    showRow(m_drawing->row, ratio);
}

void M_Degit::showRow(const SegmentRow& row, qreal ratio)
{
    m_drawing = makeDrawing(row, renderedPicture(row, ratio));
    m_pictureZoom = m_zoom;
}

std::shared_ptr<const M_Degit::Drawing> M_Degit::makeDrawing(SegmentRow row, QImage picture)
{
    const SegmentPainter::Pitch pitch = SegmentPainter::pitchOf(row);
    // A picture of the row's own size at one device pixel per pixel is made of the row's places
    // where it has them (a picture widened by a resize is not).
    std::vector<SegmentPainter::Place> places;
    if (picture.size() == row.size && picture.devicePixelRatio() == 1.0)
        places = SegmentPainter::places(row);
    PictureFacts facts = PictureFacts::of(picture, row.backColor, pitch.pitch, row.size.width(), places);
    SegmentPainter::LitSegments lit = SegmentPainter::litSegments(row.text);
    return std::make_shared<const Drawing>(Drawing{std::move(row), std::move(picture), std::move(facts), pitch, lit});
}

namespace {

// The columns of the board's pictures, by their pixels: identical columns are kept once.
std::shared_ptr<const QByteArray> sharedColumn(QByteArray pixels, int width)
{
    static QMultiHash<size_t, std::shared_ptr<const QByteArray>> kept;
    const size_t hash = qHashBits(pixels.constData(), size_t(pixels.size()), size_t(width));
    for (auto it = kept.constFind(hash); it != kept.cend() && it.key() == hash; ++it)
        if (**it == pixels)
            return *it;
    // Pictures hold their columns; only the sharing of older ones ends here.
    if (kept.size() >= 4096)
        kept.clear();
    return *kept.insert(hash, std::make_shared<const QByteArray>(std::move(pixels)));
}

} // namespace

M_Degit::PictureFacts M_Degit::PictureFacts::of(const QImage& picture, uint32_t backColor, int pitch, int textRight,
                                                const std::vector<SegmentPainter::Place>& places)
{
    PictureFacts facts;
    if (picture.isNull())
        return facts;
    facts.key = picture.cacheKey();
    facts.bits = picture.constBits();
    facts.stride = picture.bytesPerLine();
    facts.pixels = picture.size();
    facts.size = picture.deviceIndependentSize().toSize();
    facts.ratio = picture.devicePixelRatio();
    facts.plain = picture.format() == QImage::Format_RGB32 && facts.ratio == 1.0;
    facts.back = backColor;
    if (!places.empty() && facts.plain) {
        facts.blankTop = picture.height();
        for (const SegmentPainter::Place& place : places)
            facts.blankTop = std::min(facts.blankTop, place.blankTop);
    } else if (picture.format() == QImage::Format_RGB32) {
        const QRgb back = OleColor::toQColor(backColor).rgb();
        int y = 0;
        for (; y < picture.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            if (!std::all_of(line, line + picture.width(), [back](QRgb pixel) { return pixel == back; }))
                break;
        }
        facts.blankTop = int(y / facts.ratio);
    }
    if (facts.plain && !places.empty()) {
        for (const SegmentPainter::Place& place : places)
            facts.columns.push_back(Column{place.left, place.width,
                                           reinterpret_cast<const uchar*>(place.pixels->constData()), place.pixels});
    } else if (facts.plain && pitch > 0) {
        // Cuts at the character places, counted from the end of the text leftwards.
        const int width = picture.width();
        std::vector<int> cuts{width};
        if (textRight > 0 && textRight < width)
            cuts.push_back(textRight);
        for (int x = std::min(textRight, width) - pitch; x > 0; x -= pitch)
            cuts.push_back(x);
        cuts.push_back(0);
        std::reverse(cuts.begin(), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const int left = cuts[i];
            const int columnWidth = cuts[i + 1] - left;
            QByteArray pixels(qsizetype(columnWidth) * 4 * picture.height(), Qt::Uninitialized);
            for (int line = 0; line < picture.height(); ++line)
                std::memcpy(pixels.data() + qsizetype(line) * columnWidth * 4, picture.constScanLine(line) + left * 4,
                            size_t(columnWidth) * 4);
            Column column{left, columnWidth, nullptr, sharedColumn(std::move(pixels), columnWidth)};
            column.bits = reinterpret_cast<const uchar*>(column.pixels->constData());
            facts.columns.push_back(std::move(column));
        }
    }
    return facts;
}

QImage M_Degit::renderedPicture(const SegmentRow& row, qreal ratio) const
{
    // Zoomed, the cell's own pixels are drawn at the zoom times the screen's ratio, and the
    // picture then covers the larger surface.
    QImage picture = SegmentPainter::cachedRender(row, ratio * m_zoom);
    if (m_zoom != 1.0)
        picture.setDevicePixelRatio(ratio);
    if (picture.deviceIndependentSize().toSize() != size()) {
        // The surface was resized after its last draw: the new part shows the background,
        // the old picture stays where it was.
        QImage widened(size().expandedTo(QSize(1, 1)) * ratio, QImage::Format_RGB32);
        widened.fill(OleColor::toQColor(m_BackColor));
        widened.setDevicePixelRatio(ratio);
        {
            QPainter p(&widened);
            p.drawImage(QPoint(0, 0), picture);
        }
        return widened;
    }
    return picture;
}

void M_Degit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_drawing->picture.deviceIndependentSize().toSize() != size()) {
        renderPicture(m_drawing->picture.devicePixelRatio());
        pictureChanged();
    }
}

void M_Degit::paintEvent(QPaintEvent*)
{
    // A move to a screen of another pixel ratio draws the same picture again at that ratio.
    refreshPicture(devicePixelRatioF());
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_drawing->picture);
}

void M_Degit::mousePressEvent(QMouseEvent* event)
{
    // A press on a cell belongs to the cell; it must not start dragging the window behind it.
    event->accept();
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit DblClick();
}
