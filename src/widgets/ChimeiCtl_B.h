#pragma once

#include "widgets/ChimeiLayout.h"
#include "widgets/ChimeiScroll.h"

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

// The stop-name strip: a vertical dot-matrix display, 35 x 192 pixels. Each character cell
// is drawn with a Japanese face into a 16 x 16 scratch image and its black pixels become
// dots of the glyph picture (`Picture1`), which lies inside the viewport (`Picture2`) and
// is moved up through it to scroll a long name.
class ChimeiCtl_B : public QWidget
{
    Q_OBJECT

public:
    // The properties a host layout keeps for an instance, with the values an instance gets
    // when the layout leaves them out.
    struct StoredProperties
    {
        uint32_t BackColor = 0x00808080;
        uint32_t ForeColor = 0x0000BEFF;
        int16_t Speed = 5;
        int32_t ScrollStartWait = 1500;
        int16_t Mode = 2;
        int16_t Appearance = 1;
        int16_t FontMode = 0;
        bool FontBold = false;
    };

    static constexpr int DesignedWidth = 35;
    static constexpr int DesignedHeight = 192;
    static constexpr uint32_t DesignedBackColor = 0x00404040;
    static constexpr uint32_t DesignedForeColor = 0x0080C0FF;

    // A new instance: the surfaces' designed colours and the default settings.
    explicit ChimeiCtl_B(QWidget* parent = nullptr);
    // An instance from a host layout: the values go straight into place, nothing is resized
    // or erased.
    explicit ChimeiCtl_B(const StoredProperties& stored, QWidget* parent = nullptr);
    ~ChimeiCtl_B() override;

    // Background of the viewport and the glyph picture; writing it erases the dots.
    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t color);
    // Dot colour for dots drawn from now on.
    uint32_t ForeColor() const { return m_foreColor; }
    void setForeColor(uint32_t color);
    // Repaints the glyph picture from its kept image.
    void Refresh();
    // Scroll step in 1/200 pixel per step, read at every step.
    int16_t Speed() const { return m_speed; }
    void setSpeed(int16_t speed) { m_speed = speed; }
    // Pause before every pass of a scroll, in milliseconds.
    int32_t ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(int32_t ms) { m_scrollStartWait = ms; }
    // Draws one character cell with its top-left dot at X, Y of the glyph picture.
    void DrawDot16(int32_t X, int32_t Y, const QString& strText);
    // Shows a stop name; a name of seven or more cells starts a scroll. Returns at once.
    void SetChimei(const QString& strText);
    // Layout of two-cell names: 2 spreads them less.
    int16_t Mode() const { return m_mode; }
    void setMode(int16_t mode) { m_mode = mode; }
    // Viewport look, 0 flat; writing it erases the dots and resizes the viewport.
    int16_t Appearance() const { return m_appearance; }
    void setAppearance(int16_t appearance);
    // Which face draws which character, 0 to 4.
    int16_t FontMode() const { return m_fontMode; }
    void setFontMode(int16_t mode);
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold);

    // The glyph picture's kept image, and where the picture and the viewport lie (in the
    // strip's own pixels, whatever the zoom).
    const QImage& glyphImage() const;
    QRect pictureGeometry() const;
    QRect viewportGeometry() const;

    // Draws the strip `zoom` times as large: the widget, the viewport and the picture grow, and
    // every dot is a round LED of the larger size. Like a screen's pixel ratio, the zoom draws
    // at full resolution; the strip's own pixels (geometry above, scroll, DrawDot16) stay.
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // The dots of `glyphs` (a glyph picture on `background`) as round LEDs, `scale` device
    // pixels per glyph-picture pixel. At scale 1 a dot is its one pixel, as in the picture.
    static QImage ledPicture(const QImage& glyphs, QRgb background, qreal scale);
    const ChimeiScroll& scroll() const { return m_scroll; }
    bool isScrolling() const { return m_scroll.running(); }

    // The steady clock the scroll counts its steps from, in microseconds; tests install
    // their own and call advanceScroll() themselves. An empty function restores the real one.
    void setTimeSource(std::function<int64_t()> nowUs);
    // Brings the scroll up to now and moves the picture when its rounded top changed; the
    // strip's timer calls this.
    void advanceScroll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Picture;

    void build(uint32_t backColor);
    // Draws the cells of the last name that are still waiting (see m_pendingBytes).
    // The laid-out bytes of `name`, converted once.
    const QByteArray& bytesOf(const QString& name);
    void drawPending();
    void drawCell(const ChimeiLayout::Cell& cell);
    int64_t nowUs() const;
    void setPictureTop(int top);
    void setPictureHeight(int height);
    void setViewportSize(QSize size);
    void placeChildren();
    void scheduleTick();

    QWidget* m_viewport = nullptr; // Picture2
    Picture* m_picture = nullptr;  // Picture1
    QImage m_scratch;              // Picture3
    QFont m_scratchFont;

    uint32_t m_backColor = DesignedBackColor;
    uint32_t m_foreColor = DesignedForeColor;
    int16_t m_speed = 5;
    int32_t m_scrollStartWait = 1500;
    int16_t m_mode = 2;
    int16_t m_appearance = 1;
    int16_t m_fontMode = 0;
    bool m_fontBold = false;
    // The last name's bytes (and the mode it came with) while the strip is hidden (the board's
    // strip is): its cells are laid out and drawn when the strip is shown, painted or its
    // picture is read, or before a setting that changes how later dots look. Every stop still
    // reaches the strip, and a hidden strip neither lays out nor draws every name for nobody.
    QByteArray m_pendingBytes;
    int16_t m_pendingMode = 0;
    // Names already converted to the code page: a route's stops come again at every step.
    QHash<QString, QByteArray> m_bytesOf;

    qreal m_zoom = 1.0;
    QSize m_viewportSize; // Picture2 in the strip's own pixels
    QRect m_pictureRect;  // Picture1 in the strip's own pixels
    ChimeiScroll m_scroll;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::function<int64_t()> m_timeSource;
};
