#include "widgets/DigitLayer.h"

#include "widgets/M_Degit.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

DigitLayer::DigitLayer(QWidget* parent, const std::vector<M_Degit*>& cells, QWidget* under)
    : QWidget(parent), m_cells(cells)
{
    if (under)
        stackUnder(under);
    setObjectName(QStringLiteral("DigitLayer"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    m_shown.resize(m_cells.size());
    m_changed.resize(m_cells.size());
    m_painted.resize(m_cells.size());
    for (M_Degit* cell : m_cells) {
        const int slot = int(m_slots.size());
        m_slots.insert(cell, slot);
        cell->installEventFilter(this);
        cell->setPaintLayer(this, slot);
        // A cell deleted before the layer (the parent deletes its children in turn) is left out.
        connect(cell, &QObject::destroyed, this, [this, slot] {
            m_slots.remove(m_cells[size_t(slot)]);
            m_cells[size_t(slot)] = nullptr;
            m_shown[size_t(slot)] = nullptr;
            m_painted[size_t(slot)] = nullptr;
        });
    }
    rebuild();
}

DigitLayer::~DigitLayer()
{
    // Cells that outlive the layer paint themselves again.
    for (M_Degit* cell : m_cells)
        if (cell)
            cell->setPaintLayer(nullptr);
}

DigitLayer::CellPlace DigitLayer::placeOf(const M_Degit* cell) const
{
    return CellPlace{cell->geometry(), !cell->isHidden()};
}

void DigitLayer::cellChanged(int slot, const QRect& changed)
{
    const auto at = size_t(slot);
    if (at >= m_places.size() || !m_places[at].shown || !m_cells[at])
        return;
    M_Degit* cell = m_cells[at];
    // The lines at the top that show only the same background in both pictures are the same
    // (before the first paint the whole board is painted anyway).
    static const M_Degit::PictureFacts none;
    const M_Degit::PictureFacts& shown = m_shown[at] ? m_shown[at]->facts : none;
    const M_Degit::PictureFacts& picture = cell->pictureFacts();
    int same = 0;
    if (!m_board.isNull()) {
        if (picture.key == shown.key)
            same = cell->height();
        else if (picture.pixels == shown.pixels && picture.back == shown.back && picture.ratio == shown.ratio)
            same = std::min(shown.blankTop, picture.blankTop);
    }
    const int band = m_places[at].band;
    if (band < 0 || same >= cell->height()) {
        take(at);
        return;
    }
    // The first change since the window was painted: the window shows the picture taken before.
    if (m_changed[at].isEmpty())
        m_painted[at] = std::move(m_shown[at]);
    take(at);
    // One request per band until it is painted, from the highest line that changed down: a
    // redisplay of a whole row asks once, and mostly leaves out the cells' top line, where the
    // labels reach in and the band is cut into many pieces.
    const QRect& rect = m_bands[size_t(band)];
    const QRect& place = m_places[at].geometry;
    const int top = place.top() + same;
    m_changed[at] |= QRect(place.left() + changed.left(), top, changed.width(), place.bottom() + 1 - top) & place;
    int& dirtyTop = m_bandDirtyTop[size_t(band)];
    QRect asked;
    if (dirtyTop > rect.bottom())
        asked = QRect(rect.left(), top, rect.width(), rect.bottom() + 1 - top);
    else if (top < dirtyTop)
        asked = QRect(rect.left(), top, rect.width(), dirtyTop - top);
    if (!asked.isEmpty()) {
        m_asked += asked;
        update(asked);
    }
    dirtyTop = std::min(dirtyTop, top);
}

void DigitLayer::showEvent(QShowEvent* event)
{
    // Shown again, the window's memory may hold anything where the layer lies.
    m_fullPaint = true;
    QWidget::showEvent(event);
}

void DigitLayer::backgroundChanged()
{
    // Taken at the next paint: a settings load may change the board's picture more than once.
    m_backgroundDirty = true;
    m_fullPaint = true;
    update();
}

void DigitLayer::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_rebuildPending)
                rebuild();
        },
        Qt::QueuedConnection);
}

void DigitLayer::rebuild()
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
    m_fullPaint = true;
    m_bandCells.assign(m_bands.size(), {});
    for (size_t i = 0; i < m_places.size(); ++i)
        if (m_places[i].band >= 0)
            m_bandCells[size_t(m_places[i].band)].push_back(i);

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
        m_boardShared = false;
        return;
    }
    setMask(shown);
    if (isHidden())
        show();
    m_backgroundDirty = true;
    update();
}

void DigitLayer::setBackgroundSource(std::function<QImage()> source)
{
    m_backgroundSource = std::move(source);
    backgroundChanged();
}

void DigitLayer::remakeBoard()
{
    m_backgroundDirty = false;
    m_fullPaint = true;
    const qreal ratio = devicePixelRatioF();
    // The parent's own picture, where it covers every band in the pixels the layer copies.
    QImage shared = m_backgroundSource && ratio == 1.0 ? m_backgroundSource() : QImage();
    if (!shared.isNull() && (shared.format() != QImage::Format_RGB32 || shared.devicePixelRatio() != 1.0 ||
                             !std::all_of(m_bands.begin(), m_bands.end(),
                                          [&shared](const QRect& band) { return shared.rect().contains(band); })))
        shared = QImage();
    if (!shared.isNull()) {
        m_board = shared;
        m_boardShared = true;
    } else {
        if (m_boardShared || !boardFits()) {
            m_board = QImage(size() * ratio, QImage::Format_RGB32);
            m_board.setDevicePixelRatio(ratio);
        }
        m_boardShared = false;
        // The parent's own painting, as the window system would show it where nothing lies over
        // it: only where the layer shows, a band at a time (a rectangle, which the painter copies
        // at once).
        for (const QRect& band : m_bands)
            parentWidget()->render(&m_board, band.topLeft(), QRegion(band), QWidget::DrawWindowBackground);
    }
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i]) {
            m_cells[i]->refreshPicture(ratio);
            take(i);
        }
}

bool DigitLayer::boardFits() const
{
    // The parent's picture fits the bands at one pixel per pixel (rebuild() takes the background
    // again when the bands change).
    if (m_boardShared)
        return !m_board.isNull() && devicePixelRatioF() == 1.0;
    return !m_board.isNull() && m_board.devicePixelRatio() == devicePixelRatioF() &&
           m_board.deviceIndependentSize().toSize() == size();
}

QRect DigitLayer::onBoard(const QRect& place) const
{
    const qreal ratio = m_board.devicePixelRatio();
    return QRect(QPoint(int(std::lround(place.x() * ratio)), int(std::lround(place.y() * ratio))),
                 place.size() * ratio);
}

void DigitLayer::take(size_t slot)
{
    const M_Degit* cell = m_cells[slot];
    m_shown[slot] = cell->drawing();
}

bool DigitLayer::eventFilter(QObject* watched, QEvent* event)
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

void DigitLayer::paintEvent(QPaintEvent* event)
{
    // Moved to a screen of another pixel ratio, the picture is made again at that ratio.
    if (m_backgroundDirty || !boardFits())
        remakeBoard();
    m_bandDirtyTop.assign(m_bands.size(), std::numeric_limits<int>::max());
    QPainter p(this);
    // Painting the window (not a grab or a print), the layer knows what its memory holds: what
    // the layer painted there last. Where nothing but the layer's own requests asks for a paint,
    // only what changed since is copied.
    QPaintEngine* engine = p.paintEngine();
    QBackingStore* store = backingStore();
    const bool toWindow = engine && store && engine->paintDevice() == store->paintDevice();
    const bool onlyChanges = toWindow && !m_fullPaint && event->region().subtracted(m_asked).isEmpty();
    if (!paintPixels(p, event->region(), onlyChanges))
        paintWithPainter(p, event->region());
    if (toWindow) {
        m_fullPaint = false;
        m_asked = QRegion();
        std::fill(m_changed.begin(), m_changed.end(), QRect());
    }
}

const std::vector<size_t>& DigitLayer::cellsIn(const QRect& rect)
{
    std::vector<size_t>& found = m_found;
    found.clear();
    int bands = 0;
    for (size_t b = 0; b < m_bands.size(); ++b) {
        if (m_bands[b].top() > rect.bottom() || m_bands[b].bottom() < rect.top())
            continue;
        ++bands;
        for (size_t slot : m_bandCells[b]) {
            const QRect& cell = m_places[slot].geometry;
            if (m_cells[slot] && cell.left() <= rect.right() && cell.right() >= rect.left() &&
                cell.top() <= rect.bottom() && cell.bottom() >= rect.top())
                found.push_back(slot);
        }
    }
    // Cells of different bands may overlap: the later cell lies above, as it would as a widget.
    if (bands > 1)
        std::sort(found.begin(), found.end());
    return found;
}

namespace {

// One line of a part: mostly a digit's width, 16 to 64 bytes, copied in two fixed-size moves
// that may overlap (the compiler makes each a pair of vector moves) instead of a call.
inline void copyLine(uchar* to, const uchar* from, size_t bytes)
{
    if (bytes >= 32 && bytes <= 64) {
        std::memcpy(to, from, 32);
        std::memcpy(to + bytes - 32, from + bytes - 32, 32);
    } else if (bytes >= 16 && bytes < 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + bytes - 16, from + bytes - 16, 16);
    } else {
        std::memcpy(to, from, bytes);
    }
}

// The same line where the window's memory holds `was`: only the 16-byte pieces that differ are
// written. On a desktop display the window's memory is shared with the X server, which has read
// it since the last paint; writing to a memory line the server has read costs far more than
// comparing it, and most lines of a digit that changed show the same segments as before.
// Calls `piece(at)` for each 16-byte piece of a line of `bytes` bytes (at least 16): the last
// piece ends at the line's end and may overlap the one before.
template <typename Piece> inline void forEachPiece(size_t bytes, Piece piece)
{
    for (size_t at = 0;; at += 16) {
        if (at + 16 > bytes)
            at = bytes - 16;
        piece(at);
        if (at + 16 == bytes)
            break;
    }
}

inline void copyChangedLine(uchar* to, const uchar* from, const uchar* was, size_t bytes)
{
    if (bytes < 16) {
        if (std::memcmp(from, was, bytes) != 0)
            std::memcpy(to, from, bytes);
        return;
    }
    forEachPiece(bytes, [&](size_t at) {
        if (std::memcmp(from + at, was + at, 16) != 0)
            std::memcpy(to + at, from + at, 16);
    });
}

} // namespace

const DigitLayer::ColumnDiff& DigitLayer::columnDiff(const M_Degit::PictureFacts::Column& from,
                                                     const M_Degit::PictureFacts::Column& to)
{
    auto [it, made] = m_diffs.try_emplace(ColumnPair{from.bits, to.bits});
    if (!made)
        return it->second;
    ColumnDiff& diff = it->second;
    diff.from = from.pixels;
    diff.to = to.pixels;
    const qsizetype bytes = qsizetype(to.width) * 4;
    const qsizetype lines = std::min(from.pixels->size(), to.pixels->size()) / bytes;
    for (qsizetype line = 0; line < lines; ++line) {
        bool inRun = false;
        forEachPiece(size_t(bytes), [&](size_t at) {
            if (std::memcmp(from.bits + line * bytes + at, to.bits + line * bytes + at, 16) == 0) {
                inRun = false;
            } else if (inRun) {
                ColumnDiff::Run& run = diff.runs.back();
                run.bytes = uint16_t(at + 16 - run.offset);
            } else {
                diff.runs.push_back({uint16_t(line), uint16_t(at), 16});
                inRun = true;
            }
        });
    }
    return diff;
}

bool DigitLayer::paintPixels(QPainter& p, const QRegion& region, bool onlyChanges)
{
    // The pairs of columns met while colours changed many times are forgotten.
    if (m_diffs.size() >= 4096)
        m_diffs.clear();
    // On the window's own memory (a raster image at one device pixel per pixel, the painter only
    // shifted), the cells' pictures are copied there line by line, each line of the region once
    // from the board's background and the cells' parts over it: one copy of each picture on the
    // way to the screen. Only what the painter may paint is written: the region, as clipped for
    // this paint, within the image.
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || p.hasClipping() ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver || m_board.devicePixelRatio() != 1.0)
        return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* screen = static_cast<QImage*>(device);
    if ((screen->format() != QImage::Format_RGB32 && screen->format() != QImage::Format_ARGB32_Premultiplied) ||
        screen->devicePixelRatio() != 1.0)
        return false;
    const QTransform transform = p.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::trunc(transform.dx()) ||
        transform.dy() != std::trunc(transform.dy()))
        return false;
    for (size_t i = 0; i < m_shown.size(); ++i)
        if (m_cells[i] && m_places[i].shown && (!m_shown[i] || !m_shown[i]->facts.plain))
            return false;
    const QPoint offset(int(transform.dx()), int(transform.dy()));
    QRegion allowed = engine->systemClip();
    if (allowed.isEmpty())
        allowed = QRegion(screen->rect());
    const QRegion target = region.translated(offset) & allowed & screen->rect() & m_board.rect().translated(offset);

    // The painter's own writes go to these very bytes.
    uchar* const screenBits = const_cast<uchar*>(screen->constBits());
    const qsizetype screenStride = screen->bytesPerLine();
    const uchar* const boardBits = m_board.constBits();
    const qsizetype boardStride = m_board.bytesPerLine();
    for (const QRect& piece : target) {
        const QRect rect = piece.translated(-offset); // in the layer's pixels
        // The cells' parts in the rectangle, from left to right; the background shows between
        // them. Cells lying over one another (a cell moved onto another) are copied in their
        // order over the whole background line, and all of them.
        const std::vector<size_t>& cells = cellsIn(rect);
        bool sideBySide = true;
        for (size_t i = 1; i < cells.size() && sideBySide; ++i)
            sideBySide = m_places[cells[i]].geometry.left() > m_places[cells[i - 1]].geometry.right();
        const bool changesOnly = onlyChanges && sideBySide;
        m_parts.clear();
        for (size_t slot : cells) {
            if (!m_shown[slot])
                continue;
            const M_Degit::PictureFacts& picture = m_shown[slot]->facts;
            const QRect& cell = m_places[slot].geometry;
            // The picture lies at the cell's top-left corner and is cut to the cell (and to what
            // changed in it, when only that is copied).
            const QRect& part = changesOnly ? m_changed[slot] : cell;
            const int left = std::max({rect.left(), cell.left(), part.left()});
            const int right =
                std::min({rect.right(), cell.right(), cell.left() + picture.pixels.width() - 1, part.right()});
            const int top = std::max({rect.top(), cell.top(), part.top()});
            const int bottom =
                std::min({rect.bottom(), cell.bottom(), cell.top() + picture.pixels.height() - 1, part.bottom()});
            if (left > right || top > bottom)
                continue;
            // Copying only changes, the picture the window shows is known where it is cut into
            // the same columns.
            const M_Degit::PictureFacts* was = changesOnly && m_painted[slot] ? &m_painted[slot]->facts : nullptr;
            if (was && !(was->plain && was->pixels == picture.pixels && was->columns.size() == picture.columns.size() &&
                         (!picture.columns.empty() || was->stride == picture.stride)))
                was = nullptr;
            // Pixels whose top-left corner lies at `x` in the layer, `stride` bytes a line, copied
            // from column `first` to `last`.
            auto add = [&](const uchar* bits, const uchar* wasBits, qsizetype stride, int x, int first, int last) {
                if (first > last)
                    return false;
                const qsizetype offset = (top - cell.top()) * stride + (first - x) * 4;
                // A column the window shows already is left out.
                if (bits == wasBits)
                    return false;
                m_parts.push_back(
                    {bits + offset, wasBits ? wasBits + offset : nullptr, stride, first, last, top, bottom});
                return true;
            };
            if (picture.columns.empty())
                add(picture.bits, was ? was->bits : nullptr, picture.stride, cell.left(), left, right);
            // From the picture's shared columns, which hold the same pixels.
            for (size_t k = 0; k < picture.columns.size(); ++k) {
                const M_Degit::PictureFacts::Column& column = picture.columns[k];
                const M_Degit::PictureFacts::Column* wasColumn = was ? &was->columns[k] : nullptr;
                if (wasColumn && (wasColumn->left != column.left || wasColumn->width != column.width))
                    wasColumn = nullptr;
                const int x = cell.left() + column.left;
                const int first = std::max(left, x);
                const int last = std::min(right, x + column.width - 1);
                if (add(column.bits, wasColumn ? wasColumn->bits : nullptr, qsizetype(column.width) * 4, x, first,
                        last) &&
                    wasColumn && first == x && last == x + column.width - 1 && column.width >= 4) {
                    m_parts.back().diff = &columnDiff(*wasColumn, column);
                    m_parts.back().firstLine = top - cell.top();
                }
            }
        }
        // Where only changes are copied, what did not change is on the screen already and the
        // background is left as it is: each part is copied by itself.
        if (changesOnly) {
            for (const Part& part : m_parts) {
                const size_t bytes = size_t(part.right + 1 - part.left) * 4;
                const uchar* from = part.from;
                uchar* to = screenBits + (part.top + offset.y()) * screenStride + (part.left + offset.x()) * 4;
                if (part.diff) {
                    // Only the pieces that differ, of the part's lines.
                    const uchar* column = part.from - part.firstLine * part.stride;
                    const int lastLine = part.firstLine + part.bottom - part.top;
                    uchar* columnTo = to - part.firstLine * screenStride;
                    for (const ColumnDiff::Run& run : part.diff->runs)
                        if (run.line >= part.firstLine && run.line <= lastLine)
                            copyLine(columnTo + run.line * screenStride + run.offset,
                                     column + run.line * part.stride + run.offset, run.bytes);
                    continue;
                }
                if (const uchar* was = part.was) {
                    for (int y = part.top; y <= part.bottom;
                         ++y, from += part.stride, was += part.stride, to += screenStride)
                        copyChangedLine(to, from, was, bytes);
                    continue;
                }
                for (int y = part.top; y <= part.bottom; ++y, from += part.stride, to += screenStride)
                    copyLine(to, from, bytes);
            }
            continue;
        }
        // Otherwise line by line, the background between the parts.
        auto background = [&](uchar* line, const uchar* from, int left, int right) {
            if (left <= right)
                std::memcpy(line + left * 4, from + left * 4, size_t(right + 1 - left) * 4);
        };
        const uchar* from = boardBits + rect.top() * boardStride;
        uchar* line = screenBits + (rect.top() + offset.y()) * screenStride + offset.x() * 4;
        for (int y = rect.top(); y <= rect.bottom(); ++y, from += boardStride, line += screenStride) {
            int x = rect.left(); // copied up to here
            if (!sideBySide) {
                background(line, from, x, rect.right());
                x = rect.right() + 1;
            }
            for (const Part& part : m_parts) {
                if (y < part.top || y > part.bottom)
                    continue;
                background(line, from, x, part.left - 1);
                copyLine(line + part.left * 4, part.from + (y - part.top) * part.stride,
                         size_t(part.right + 1 - part.left) * 4);
                x = std::max(x, part.right + 1);
            }
            background(line, from, x, rect.right());
        }
    }
    return true;
}

void DigitLayer::paintWithPainter(QPainter& p, const QRegion& region)
{
    // Band by band: the pieces of one band are copied in a few strokes of the band's width, the
    // painter leaving out what lies outside the painted region. A stroke stays below about 90
    // pieces (lines times pieces per line): Qt hands a larger copy to its thread pool, whose
    // waking costs far more than copying a row of the board.
    auto copy = [&](const QRect& band, int pieces) {
        const int lines = std::max(1, 80 / std::max(1, pieces));
        for (int top = band.top(); top <= band.bottom(); top += lines) {
            const QRect stroke(band.left(), top, band.width(), std::min(lines, band.bottom() + 1 - top));
            p.drawImage(stroke.topLeft(), m_board, onBoard(stroke));
        }
    };
    QRect band;
    int pieces = 0;
    for (const QRect& piece : region) {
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
    // The cells over the background, each cut to its place and the region.
    for (size_t slot : cellsIn(region.boundingRect())) {
        const QRect cell = m_places[slot].geometry;
        const QRegion part = region & cell;
        if (part.isEmpty())
            continue;
        p.setClipRegion(part);
        if (m_shown[slot])
            p.drawImage(cell.topLeft(), m_shown[slot]->picture);
    }
    p.setClipping(false);
}
