#include "widgets/DegitLayer.h"

#include "widgets/M_Degit.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

DegitLayer::DegitLayer(QWidget* parent, const std::vector<M_Degit*>& cells, QWidget* under)
    : QWidget(parent), m_cells(cells)
{
    if (under)
        stackUnder(under);
    setObjectName(QStringLiteral("DegitLayer"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    for (M_Degit* cell : m_cells) {
        const int slot = int(m_slots.size());
        m_slots.insert(cell, slot);
        cell->installEventFilter(this);
        cell->setPaintLayer(this);
        // A cell deleted before the layer (the parent deletes its children in turn) is left out.
        connect(cell, &QObject::destroyed, this, [this, slot] {
            m_slots.remove(m_cells[size_t(slot)]);
            m_cells[size_t(slot)] = nullptr;
        });
    }
    rebuild();
}

DegitLayer::~DegitLayer()
{
    // Cells that outlive the layer paint themselves again.
    for (M_Degit* cell : m_cells)
        if (cell)
            cell->setPaintLayer(nullptr);
}

DegitLayer::CellPlace DegitLayer::placeOf(const M_Degit* cell) const
{
    return CellPlace{cell->geometry(), !cell->isHidden()};
}

void DegitLayer::cellChanged(M_Degit* cell)
{
    const auto at = size_t(m_slots.value(cell, -1));
    if (at >= m_places.size() || !m_places[at].shown)
        return;
    const int same = copyCell(cell);
    const int band = m_places[at].band;
    if (band < 0 || same >= cell->height())
        return;
    // One request per band until it is painted, from the highest line that changed down: a
    // redisplay of a whole row asks once, and mostly leaves out the cells' top line, where the
    // labels reach in and the band is cut into many pieces.
    const QRect& rect = m_bands[size_t(band)];
    const int top = m_places[at].geometry.top() + same;
    int& dirtyTop = m_bandDirtyTop[size_t(band)];
    if (dirtyTop > rect.bottom())
        update(QRect(rect.left(), top, rect.width(), rect.bottom() + 1 - top));
    else if (top < dirtyTop)
        update(QRect(rect.left(), top, rect.width(), dirtyTop - top));
    dirtyTop = std::min(dirtyTop, top);
}

void DegitLayer::backgroundChanged()
{
    // Taken at the next paint: a settings load may change the board's picture more than once.
    m_backgroundDirty = true;
    update();
}

void DegitLayer::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(
        this, [this] {
            if (m_rebuildPending)
                rebuild();
        },
        Qt::QueuedConnection);
}

void DegitLayer::rebuild()
{
    m_rebuildPending = false;
    m_places.clear();
    m_bands.clear();
    for (const M_Degit* cell : m_cells) {
        CellPlace place = cell ? placeOf(cell) : CellPlace{};
        if (place.shown && !place.geometry.isEmpty()) {
            auto band = std::find_if(m_bands.begin(), m_bands.end(), [&](const QRect& b) {
                return b.top() == place.geometry.top() && b.bottom() == place.geometry.bottom();
            });
            if (band == m_bands.end()) {
                m_bands.push_back(place.geometry);
                place.band = int(m_bands.size()) - 1;
            } else {
                *band = band->united(place.geometry);
                place.band = int(band - m_bands.begin());
            }
        }
        m_places.push_back(place);
    }
    m_bandDirtyTop.assign(m_bands.size(), std::numeric_limits<int>::max());

    // Where a sibling under the layer reaches into a band, the window system paints it as it
    // would without the layer: the layer only covers the cells there.
    QRegion reached;
    for (QObject* child : parent()->children()) {
        if (child == this)
            break; // the rest lie above the layer
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling && !m_slots.contains(sibling)) {
            reached += sibling->geometry();
            if (!m_watched.contains(sibling)) {
                m_watched.insert(sibling);
                sibling->installEventFilter(this);
            }
        }
    }
    QRegion shown;
    for (const QRect& band : m_bands)
        shown += band;
    shown -= reached;
    for (const CellPlace& place : m_places)
        if (place.shown)
            shown += place.geometry;
    // An empty mask would mean no mask at all: a layer without a shown cell hides instead.
    if (shown.isEmpty()) {
        hide();
        m_board = QImage();
        return;
    }
    setMask(shown);
    if (isHidden())
        show();
    m_backgroundDirty = true;
    update();
}

void DegitLayer::remakeBoard()
{
    m_backgroundDirty = false;
    const qreal ratio = devicePixelRatioF();
    if (!boardFits()) {
        m_board = QImage(size() * ratio, QImage::Format_RGB32);
        m_board.setDevicePixelRatio(ratio);
    }
    // The parent's own painting, as the window system would show it where nothing lies over it:
    // only where the layer shows, a band at a time (a rectangle, which the painter copies at once).
    for (const QRect& band : m_bands)
        parentWidget()->render(&m_board, band.topLeft(), QRegion(band), QWidget::DrawWindowBackground);
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_places[i].shown && m_cells[i]) {
            m_cells[i]->refreshPicture(ratio);
            copyCell(m_cells[i]);
        }
}

bool DegitLayer::boardFits() const
{
    return !m_board.isNull() && m_board.devicePixelRatio() == devicePixelRatioF() &&
           m_board.deviceIndependentSize().toSize() == size();
}

QRect DegitLayer::onBoard(const QRect& place) const
{
    const qreal ratio = m_board.devicePixelRatio();
    return QRect(QPoint(int(std::lround(place.x() * ratio)), int(std::lround(place.y() * ratio))),
                 place.size() * ratio);
}

int DegitLayer::copyCell(M_Degit* cell)
{
    if (m_board.isNull())
        return 0; // made with every cell at the next paint
    const QImage& picture = cell->picture();
    const qreal ratio = m_board.devicePixelRatio();
    const QRect place = cell->geometry();
    const QPoint at = onBoard(place).topLeft();
    const QRect target = QRect(at, picture.size()).intersected(m_board.rect());
    if (picture.devicePixelRatio() == ratio && picture.format() == m_board.format() &&
        picture.deviceIndependentSize().toSize() == place.size()) {
        // The usual case: the same pixels, row by row, straight into the board's picture; the
        // lines at the top that are already there are only compared.
        if (target.isEmpty())
            return place.height();
        const qsizetype toStride = m_board.bytesPerLine();
        const qsizetype fromStride = picture.bytesPerLine();
        uchar* to = m_board.bits() + target.y() * toStride + target.x() * 4;
        const uchar* from = picture.constBits() + (target.y() - at.y()) * fromStride + (target.x() - at.x()) * 4;
        const size_t bytes = size_t(target.width()) * 4;
        int y = 0;
        for (; y < target.height() && std::memcmp(to, from, bytes) == 0; ++y, to += toStride, from += fromStride) {
        }
        const int same = target.y() - at.y() + y;
        for (; y < target.height(); ++y, to += toStride, from += fromStride)
            std::memcpy(to, from, bytes);
        return int(same / ratio);
    }
    QPainter p(&m_board);
    p.setClipRect(place);
    p.drawImage(place.topLeft(), picture);
    return 0;
}

bool DegitLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            scheduleRebuild();
        }
        return false;
    }
    if (m_watched.contains(watched)) {
        // A sibling under the layer moved: where it reaches into a band changes.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            scheduleRebuild();
        return false;
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: {
        // Shown with its window, a cell reports a show that changes nothing here.
        const auto at = size_t(m_slots.value(watched, -1));
        if (at < m_places.size() && m_cells[at] && !(placeOf(m_cells[at]) == m_places[at]))
            scheduleRebuild();
        break;
    }
    default:
        break;
    }
    return false;
}

void DegitLayer::paintEvent(QPaintEvent* event)
{
    // Moved to a screen of another pixel ratio, the picture is made again at that ratio.
    if (m_backgroundDirty || !boardFits())
        remakeBoard();
    m_bandDirtyTop.assign(m_bands.size(), std::numeric_limits<int>::max());
    // Band by band: the pieces of one band are copied in a few strokes of the band's width, the
    // painter leaving out what lies outside the painted region. A stroke stays below about 90
    // pieces (lines times pieces per line): Qt hands a larger copy to its thread pool, whose
    // waking costs far more than copying a row of the board.
    QPainter p(this);
    auto copy = [&](const QRect& band, int pieces) {
        const int lines = std::max(1, 80 / std::max(1, pieces));
        for (int top = band.top(); top <= band.bottom(); top += lines) {
            const QRect stroke(band.left(), top, band.width(), std::min(lines, band.bottom() + 1 - top));
            p.drawImage(stroke.topLeft(), m_board, onBoard(stroke));
        }
    };
    QRect band;
    int pieces = 0;
    for (const QRect& piece : event->region()) {
        if (piece.top() == band.top() && piece.bottom() == band.bottom()) {
            band = band.united(piece);
            ++pieces;
            continue;
        }
        if (!band.isNull())
            copy(band, pieces);
        band = piece;
        pieces = 1;
    }
    if (!band.isNull())
        copy(band, pieces);
}
