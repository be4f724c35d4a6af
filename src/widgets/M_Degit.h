#pragma once

#include "widgets/DigitChanges.h"
#include "widgets/DigitText.h"
#include "widgets/SegmentPainter.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DigitLayer;

// The fare cell: a row of seven-segment digit positions that always shows a dim "8" in every
// position and the characters of its value over it in a bright colour, right-aligned.
//
// Setters correct out-of-range values silently. FillZero, ZeroMode and Shift take effect at the
// next redraw (hosts write Value after them); every other setter redraws at once. The picture is
// kept in an image and only copied to the screen when painted.
class M_Degit : public QWidget
{
    Q_OBJECT

public:
    // The properties a host layout stores for a cell, each only when it differs from the
    // default. Applied as they are: no range rules, no resizing, no redraw.
    struct InstanceProperties
    {
        std::optional<uint32_t> BaseForeColor{};
        std::optional<uint32_t> DegitForeColor{};
        std::optional<int16_t> FillZero{};
        std::optional<int16_t> ZeroMode{};
        std::optional<int16_t> Shift{};
        std::optional<int16_t> Keta{};
        std::optional<int16_t> DegitSize{};
        std::optional<int16_t> DegitStyle{};
        std::optional<DigitValue> Value{};
        std::optional<bool> UserSet{};
        std::optional<uint32_t> BackColor{};
    };

    static constexpr uint32_t DefaultBaseForeColor = 0x00969696;
    static constexpr uint32_t DefaultDegitForeColor = 0x0072D2F8;
    static constexpr uint32_t DefaultBackColor = 0x00808080;

    explicit M_Degit(QWidget* parent = nullptr);
    M_Degit(const InstanceProperties& stored, QWidget* parent = nullptr);

    // Stores the three settings a settings dialog left for this cell as they are, with no range
    // rule, and redraws. The cell opens no dialog itself: its host answers DblClick.
    void storeSettings(int16_t zeroMode, int16_t shift, int16_t fillZero);

    uint32_t BaseForeColor() const { return m_BaseForeColor; }
    void setBaseForeColor(uint32_t color);
    uint32_t DegitForeColor() const { return m_DegitForeColor; }
    void setDegitForeColor(uint32_t color);
    int16_t FillZero() const { return m_FillZero; }
    void setFillZero(int16_t value);
    int16_t ZeroMode() const { return m_ZeroMode; }
    void setZeroMode(int16_t value);
    int16_t Shift() const { return m_Shift; }
    void setShift(int16_t value);
    int16_t Keta() const { return m_Keta; }
    void setKeta(int16_t value);
    int16_t DegitSize() const { return m_DegitSize; }
    void setDegitSize(int16_t value);
    int16_t DegitStyle() const { return m_DegitStyle; }
    void setDegitStyle(int16_t value);
    const DigitValue& Value() const { return m_Value; }
    void setValue(const DigitValue& value);
    // Lamp test (true: every segment of every position lit) or blank (false). Keeps Shift,
    // ZeroMode and FillZero.
    void ResetDegit(bool nMode);
    bool UserSet() const { return m_UserSet; }
    void setUserSet(bool value) { m_UserSet = value; }
    QWidget* hwnd() { return this; }
    uint32_t BackColor() const { return m_BackColor; }
    void setBackColor(uint32_t color);

    // Fixed when the cell is made: bold digits with no extra spacing on this platform.
    int32_t CharExtra() const { return m_CharExtra; }
    bool DigitBold() const { return m_DigitBold; }

    // The properties that differ from a new cell's defaults, as a host layout stores them.
    InstanceProperties storedProperties() const;

    // Draws the cell `zoom` times as large, at full resolution: the host gives it a place that
    // much larger, and the cell lays its digits out in its own pixels (the place divided by the
    // zoom) as at zoom 1. A new size from Keta or DegitSize is that much larger too.
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);

    // What a paint of a cell's picture needs to know of it, read once when the picture is made.
    struct PictureFacts
    {
        qint64 key = 0; // the picture's cacheKey()
        const uchar* bits = nullptr;
        qsizetype stride = 0;
        QSize pixels;       // in device pixels
        QSize size;         // in pixels
        qreal ratio = 0;    // device pixels per pixel (0: no picture)
        bool plain = false; // 32-bit RGB at one device pixel per pixel
        int blankTop = 0;   // lines (in pixels) at the top that show only the background
        uint32_t back = 0;  // that background, 0x00BBGGRR
        // A plain picture cut into columns at its character places, left to right and covering
        // it: each column's pixels are kept once for all pictures that show the same there, so
        // a board of many fares is copied from a few dozen columns. Empty for other pictures.
        struct Column
        {
            int left = 0;
            int width = 0;
            const uchar* bits = nullptr;              // the column's top-left pixel, lines of width pixels
            std::shared_ptr<const QByteArray> pixels; // holds bits
        };
        std::vector<Column> columns;
        // `pitch` (device pixels per character place, 0 for none) and `textRight` (where the
        // text ends) place the cuts; a picture made of `places` (SegmentPainter::places of its
        // row) has its columns there already.
        static PictureFacts of(const QImage& picture, uint32_t backColor, int pitch, int textRight,
                               const std::vector<SegmentPainter::Place>& places = {});
    };
    // A picture of a cell and what it was drawn from, shared by every cell that shows it (a
    // step redraws the whole board with a few dozen distinct fares).
    struct Drawing
    {
        SegmentRow row;                  // what the picture shows
        QImage picture;                  // row rendered, possibly widened by a later resize
        PictureFacts facts;              // picture's
        SegmentPainter::Pitch pitch;     // row's
        SegmentPainter::LitSegments lit; // row's text's
    };
    // The cell's picture as last drawn (what painting copies to the screen), and its facts.
    const QImage& picture() const { return m_drawing->picture; }
    const PictureFacts& pictureFacts() const { return m_drawing->facts; }
    const std::shared_ptr<const Drawing>& drawing() const { return m_drawing; }
    // Draws the picture again if it was drawn for another pixel ratio than `ratio`.
    void refreshPicture(qreal ratio);
    // Leaves the cell's painting to `layer` (nullptr: the cell paints itself again), which
    // knows the cell as `slot`; a layer does this for the cells it is made with.
    void setPaintLayer(DigitLayer* layer, int slot = -1);
    QSize sizeHint() const override;

    // setValue giving the cell a value other than the one it had is noted on `notice`.
    void setChangeNotice(DigitChanges* notice) { m_changes = notice; }

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawDegit(const DigitValue& value);
    // `drawing` shown from now on; `fits` and `sameSettings` tell whether the picture shown has
    // the same size and settings, so only the changed characters' places are painted again.
    void showDrawing(const std::shared_ptr<const Drawing>& drawing, bool fits, bool sameSettings);
    // The picture was drawn anew, different from the last within `changed` (in the cell's
    // pixels; by default all of it): it is shown (by the cell itself or by its paint layer).
    void pictureChanged(const QRect& changed);
    void pictureChanged() { pictureChanged(rect()); }
    void resizeToDigits();
    void renderPicture(qreal ratio);
    // `row` drawn at `ratio` at the cell's zoom, over the cell's whole surface.
    QImage renderedPicture(const SegmentRow& row, qreal ratio) const;
    // `row` drawn at `ratio` shown from now on.
    void showRow(const SegmentRow& row, qreal ratio);
    // The drawing of `row` as `picture` shows it.
    static std::shared_ptr<const Drawing> makeDrawing(SegmentRow row, QImage picture);
    // The surface in the cell's own pixels: its size divided by the zoom.
    QSize ownSize() const;

    uint32_t m_BaseForeColor = DefaultBaseForeColor;
    uint32_t m_DegitForeColor = DefaultDegitForeColor;
    int16_t m_FillZero = 0;
    int16_t m_ZeroMode = 0;
    int16_t m_Shift = 0;
    int16_t m_Keta = 0; // 0 until the defaults are taken, so the first draw only clears
    int16_t m_DegitSize = 0;
    int16_t m_DegitStyle = 0;
    DigitValue m_Value = int16_t(0);
    DigitChanges* m_changes = nullptr;
    bool m_UserSet = true;
    uint32_t m_BackColor = DefaultBackColor;
    int32_t m_CharExtra = 0;
    bool m_DigitBold = true;
    qreal m_zoom = 1.0;
    qreal m_pictureZoom = 1.0; // the zoom the picture was drawn at

    // Everything the drawing was made from: a redraw from the same inputs (a load that sets every
    // colour again) ends at once, without making the row again.
    struct DrawInputs
    {
        DigitValue value;
        int16_t zeroMode = 0, fillZero = 0, shift = 0, keta = 0, size = 0, style = 0;
        uint32_t back = 0, base = 0, digit = 0;
        QSize surface;
        qreal ratio = 0;
        qreal zoom = 0;
        bool operator==(const DrawInputs&) const = default;
    };
    friend size_t qHash(const DrawInputs& inputs, size_t seed);
    // What a redraw from some inputs gave, kept for every cell.
    static QHash<DrawInputs, std::shared_ptr<const Drawing>>& drawnPictures();
    DrawInputs m_drawn;
    // The drawings of the last values drawn from the settings of m_drawn: a step there and back
    // finds its picture again without making and looking up the key of every input.
    struct RecentDrawing
    {
        DigitValue value;
        std::shared_ptr<const Drawing> drawing;
    };
    std::array<RecentDrawing, 2> m_recent;
    size_t m_recentNext = 0;
    QPointer<DigitLayer> m_layer;
    int m_layerSlot = -1;

    static const std::shared_ptr<const Drawing>& nothingDrawn();
    std::shared_ptr<const Drawing> m_drawing = nothingDrawn(); // what the cell shows, never null
};
