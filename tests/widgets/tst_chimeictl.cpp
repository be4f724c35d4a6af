/*
 * Tests a vertical name strip from its rules up to its rendered pixels. Glyph decides how one
 * cell's text is treated and which face draws it, ChimeiLayout splits a name into cells with their
 * heights, ChimeiScroll turns elapsed time into a picture position, and ChimeiCtl_B joins them in
 * a widget. Rendered cells are sampled back into sets of dots and compared with the same text
 * drawn directly in a known font. Scrolling is tested with times passed in by hand, on the strip
 * through TestClock, and once on the real timer. A second class saves pictures of strips for the
 * documentation.
 */
#include <QTest>

#include <QDir>
#include <QPainter>
#include <QSet>

#include "gui/Fonts.h"
#include "gui/OleColor.h"
#include "support/DocImages.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/ChimeiLayout.h"
#include "widgets/ChimeiScroll.h"
#include "widgets/Glyph.h"

#include <algorithm>

using Dots = QSet<QPoint>;

namespace {

// The dots of the cell whose top-left dot is at x, y, as dot columns and rows 0 to 15.
Dots cellDots(const QImage& image, int x, int y, bool transposed = false)
{
    // One dot of the glyph takes two pixels in each direction, so reading each second pixel gives
    // one point per dot. Dot 15 of a cell at 2 is read at 2 + 2 * 15 = 32.
    Dots dots;
    // The corner pixel stands for the background, whatever colour the strip has. This holds as
    // long as nothing is drawn at 0, 0; cells start at x 2.
    const QRgb back = image.pixel(0, 0);
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) {
            const int px = x + 2 * i;
            const int py = y + 2 * j;
            // A cell may reach past the right or bottom edge. QImage::pixel must not be asked for
            // such positions, so they count as having no dot.
            if (px < image.width() && py < image.height() && image.pixel(px, py) != back)
                dots.insert(transposed ? QPoint(j, i) : QPoint(i, j));
        }
    }
    return dots;
}

// Dots drawn in one cell at 2, 2 of a fresh strip.
Dots drawnDots(const QString& text, int16_t fontMode, bool bold = false)
{
    // Mode and weight are set before DrawDot16, which puts the dots into the picture at once and
    // takes no settings of its own.
    ChimeiCtl_B strip;
    strip.setFontMode(fontMode);
    strip.setFontBold(bold);
    strip.DrawDot16(2, 2, text);
    return cellDots(strip.glyphImage(), 2, 2);
}

// The text drawn at offset 0 with a face asked for by its own family name, without the
// strip's rules, sampled the same way: the reference for what a face looks like.
Dots referenceDots(const QString& family, const QString& text, int dx = 0)
{
    // One pixel per dot here, unlike the strip, so the loop below reads the image without a step
    // of two and its points match those of cellDots.
    QImage scratch(16, 16, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    QFont font(family);
    font.setPixelSize(16);
    // Without antialiasing a pixel is either ink or paper. Grey edges would otherwise be lost in
    // the test for pure black below.
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText takes the baseline, not the top. Placing the baseline one ascent down puts the top
    // of the font on row 0.
    painter.drawText(QPoint(dx, QFontMetrics(font).ascent()), text);
    painter.end();
    Dots dots;
    // The mask drops the alpha byte, which pixel() reports as 0xFF, so black ink compares equal to
    // 0.
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            if ((scratch.pixel(i, j) & 0xFFFFFF) == 0)
                dots.insert(QPoint(i, j));
    return dots;
}

// Moves dots di columns to the right and drops those that leave the 16 columns of a cell: with di
// 1, a dot in column 15 would land in 16 and is left out. Only the right edge is checked, so di
// must not be negative.
Dots shifted(const Dots& dots, int di)
{
    Dots out;
    for (const QPoint& p : dots)
        if (p.x() + di < 16)
            out.insert(QPoint(p.x() + di, p.y()));
    return out;
}

// The set must not be empty in this and the next three functions: the algorithm would return
// end(), which must not be dereferenced. The tests check for dots first.
int minX(const Dots& d)
{
    return std::min_element(d.begin(), d.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); })->x();
}
int maxX(const Dots& d)
{
    return std::max_element(d.begin(), d.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); })->x();
}
int minY(const Dots& d)
{
    return std::min_element(d.begin(), d.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); })->y();
}
int maxY(const Dots& d)
{
    return std::max_element(d.begin(), d.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); })->y();
}

// Rows of a strip's rendering holding any pixel that is not the background.
QList<int> litRows(const QImage& shot, uint32_t backColor)
{
    QList<int> rows;
    // The colour arrives as an OLE value and has to be converted before it can be compared with a
    // pixel.
    const QRgb back = OleColor::toQColor(backColor).rgb();
    for (int y = 0; y < shot.height(); ++y) {
        // 35 is the width of the strip, so the shot must be at least that wide. The break lists a
        // row once, however many of its pixels are lit, and the result is in rising order.
        for (int x = 0; x < 35; ++x) {
            if (shot.pixel(x, y) != back) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

// A steady clock the test moves by hand.
struct TestClock
{
    // Microseconds, the unit ChimeiScroll counts in; atMs converts from milliseconds.
    int64_t us = 0;
    std::function<int64_t()> source()
    {
        // The function keeps a pointer to this clock, so the clock must outlive the strip using it
        // and must not be copied or moved meanwhile. The tests declare the clock before the strip,
        // which therefore is destroyed first.
        return [this] { return us; };
    }
    void atMs(double ms) { us = int64_t(ms * 1000); }
};

// Six cells fill the viewport, so this name and the next one both scroll.
const QString LongName = QStringLiteral("市役所前中央通り東口"); // 10 cells
const QString SevenCells = QStringLiteral("一二三四五六七");

} // namespace

// QtTest runs the slots in the order they are declared, initTestCase first. A slot ending in _data
// fills the table for the slot of the same name without the ending, which then runs once per row.
// A failed check leaves its slot at once, so later checks may rely on earlier ones.
class ChimeiCtlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Glyph rules
    void treatment_data();
    void treatment();
    void shiftJisCode_data();
    void shiftJisCode();
    void face_data();
    void face();

    // Rendered cells
    void faceOnRenderedDots_data();
    void faceOnRenderedDots();
    void arrowPointsDown();
    void parenthesisIsArchOpenAtBottom();
    void longVowelIsVerticalBar();
    void fullStopInUpperRight();
    void shenShiftedUnderGothicModes_data();
    void shenShiftedUnderGothicModes();
    void boldIsThicker();
    void foreColorAffectsLaterDotsOnly();
    void emptyCellDrawsNothing();
    void dotsOutsideThePictureAreDropped();

    // Members and creation
    void newInstanceDefaults();
    void storedPropertiesGoStraightIntoPlace();
    void backColorErasesDots();
    void appearanceResizesAndErases_data();
    void appearanceResizesAndErases();

    // Layout
    void layout_data();
    void layout();
    void setChimeiDrawsAtLayout_data();
    void setChimeiDrawsAtLayout();
    void longNameShowsItsFirstCells();
    void hiddenStripDrawsAsShownOneWould_data();
    void hiddenStripDrawsAsShownOneWould();

    // Scroll arithmetic
    void scrollPauseThenFirstVisibleMove();
    void scrollEndOfPass();
    void scrollSpeedChangeTakesEffectAtNextStep();
    void scrollWaitReadAtEveryPass();
    void scrollZeroSpeedBecomesOne();
    void scrollSpeedOneMovesOneTwoHundredth();
    void scrollNegativeWaitIsNoPause();
    void scrollStepsCountedFromTimeNotTicks();
    void scrollDefaultSpeedIsAboutFiftyPixelsPerSecond();

    // Scroll on the strip
    void longNameScrollsThroughViewport();
    void shortNameDuringScrollShowsAtTop();
    void emptyTextDoesNotEndScroll();
    void emptyTextBlanksIdleStrip();
    void scrollStartsBelowResizedViewport();
    void zeroSpeedPropertyBecomesOne();
    void timerDrivesScroll();
};

void ChimeiCtlTest::initTestCase()
{
    // Has to come before the first drawing, since the rendering tests compare the strip's faces
    // with IPAGothic and IPAMincho asked for by name.
    Fonts::installSubstitutions();
}

void ChimeiCtlTest::treatment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("transposed");
    // This mark is replaced by another character instead of being turned, so drawn differs from
    // text.
    QTest::newRow("ー becomes 丨") << "ー" << 0 << "丨" << 0 << 0 << false;
    // The one-column shift depends on the mode: the rows have it for modes 0 and 2 and not for 1
    // and 4.
    QTest::newRow("申 mode 0 one right") << "申" << 0 << "申" << 1 << 0 << false;
    QTest::newRow("申 mode 2 one right") << "申" << 2 << "申" << 1 << 0 << false;
    QTest::newRow("申 mode 1 not moved") << "申" << 1 << "申" << 0 << 0 << false;
    QTest::newRow("山 mode 2 one right") << "山" << 2 << "山" << 1 << 0 << false;
    QTest::newRow("山 mode 4 not moved") << "山" << 4 << "山" << 0 << 0 << false;
    QTest::newRow("（ transposed") << "（" << 0 << "（" << 0 << 0 << true;
    QTest::newRow("】 transposed") << "】" << 3 << "】" << 0 << 0 << true;
    QTest::newRow("～ fullwidth tilde transposed") << "\uFF5E" << 0 << "\uFF5E" << 0 << 0 << true;
    QTest::newRow("＝ transposed") << "＝" << 0 << "＝" << 0 << 0 << true;
    QTest::newRow("⇔ transposed") << "⇔" << 0 << "⇔" << 0 << 0 << true;
    // In horizontal writing this mark sits at the lower left of its cell. Ten dots right and ten
    // up bring it to the upper right, where vertical writing wants it.
    QTest::newRow("。 up right") << "。" << 0 << "。" << 10 << -10 << false;
    QTest::newRow("、 up right") << "、" << 1 << "、" << 10 << -10 << false;
    QTest::newRow("plain kanji") << "駅" << 0 << "駅" << 0 << 0 << false;
    // The parenthesis alone would be transposed; together with a second character it is not,
    // because the rule looks at the text of the cell as a whole.
    QTest::newRow("whole-text match only") << "（駅" << 0 << "（駅" << 0 << 0 << false;
    QTest::newRow("half-width pair") << "12" << 0 << "12" << 0 << 0 << false;
}

void ChimeiCtlTest::treatment()
{
    QFETCH(QString, text);
    QFETCH(int, fontMode);
    QFETCH(QString, drawn);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, transposed);
    // The values are filled in by position, so they must stay in the order of Treatment's fields.
    const Glyph::Treatment expected{drawn, dx, dy, transposed};
    QCOMPARE(Glyph::treatmentFor(text, int16_t(fontMode)), expected);
}

void ChimeiCtlTest::shiftJisCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // A two-byte character gives its lead byte as the high half: 0x83 and 0x41 become 0x8341.
    // Characters of one byte give that byte alone.
    QTest::newRow("katakana ア") << "ア" << 0x8341;
    QTest::newRow("kanji 駅") << "駅" << 0x8977;
    QTest::newRow("first kanji 亜") << "亜" << 0x889F;
    QTest::newRow("digit pair takes the first") << "12" << 0x31;
    QTest::newRow("half-width katakana") << "ｱ" << 0xB1;
    // What the code page cannot hold counts as a question mark, 0x3F.
    QTest::newRow("not in the code page") << "\U0001F600" << 0x3F;
    // -1 cannot be mistaken for a character's code, as 0 could.
    QTest::newRow("empty") << "" << -1;
}

void ChimeiCtlTest::shiftJisCode()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(Glyph::shiftJisCode(text), code);
}

void ChimeiCtlTest::face_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<QString>("face");
    const QString g = Fonts::Gothic;
    const QString m = Fonts::Mincho;
    QTest::newRow("mode 0 katakana") << "ア" << 0 << g;
    QTest::newRow("mode 1 kanji") << "駅" << 1 << m;
    // Mode 2 chooses by code: two-byte characters below the first kanji, 0x889F, are Mincho, and
    // kanji are Gothic. The rows for 0x84BE and 0x889F stand on both sides of that border.
    // One-byte text such as 12, code 0x31, is Gothic too.
    QTest::newRow("mode 2 katakana") << "ア" << 2 << m;
    QTest::newRow("mode 2 kanji") << "駅" << 2 << g;
    QTest::newRow("mode 2 first kanji 0x889F") << "亜" << 2 << g;
    QTest::newRow("mode 2 last non-kanji 0x84BE") << "╂" << 2 << m;
    QTest::newRow("mode 2 half-width digits") << "12" << 2 << g;
    // Mode 3 gives the opposite face to mode 2 for katakana, kanji and half-width digits alike.
    QTest::newRow("mode 3 katakana") << "ア" << 3 << g;
    QTest::newRow("mode 3 kanji") << "駅" << 3 << m;
    QTest::newRow("mode 3 half-width digits") << "12" << 3 << m;
    QTest::newRow("mode 0 half-width digits") << "12" << 0 << g;
    QTest::newRow("mode 1 half-width digits") << "12" << 1 << m;
    QTest::newRow("mode 4 half-width digits") << "12" << 4 << m;
    // Mode 4 is Mincho except for full-width digits and letters. The rows test both ends, 0x824F
    // and 0x829A, and a neighbour outside on either side, 0x815E and 0x829F.
    QTest::newRow("mode 4 full-width 0 at 0x824F") << "０" << 4 << g;
    QTest::newRow("mode 4 full-width z at 0x829A") << "ｚ" << 4 << g;
    QTest::newRow("mode 4 hiragana ぁ at 0x829F") << "ぁ" << 4 << m;
    QTest::newRow("mode 4 ／ at 0x815E") << "／" << 4 << m;
    QTest::newRow("mode 4 kanji") << "駅" << 4 << m;
    QTest::newRow("mode 5 falls back to Gothic") << "ア" << 5 << g;
    QTest::newRow("mode -1 falls back to Gothic") << "駅" << -1 << g;
    // Its code is 0x3F, a single byte, so it takes the same path as the half-width digits.
    QTest::newRow("unencodable counts as ? under mode 2") << "\U0001F600" << 2 << g;
}

void ChimeiCtlTest::face()
{
    QFETCH(QString, text);
    QFETCH(int, fontMode);
    QFETCH(QString, face);
    QCOMPARE(Glyph::faceFor(text, int16_t(fontMode)), face);
}

void ChimeiCtlTest::faceOnRenderedDots_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<bool>("gothic");
    QTest::newRow("ア mode 2 Mincho") << "ア" << 2 << false;
    QTest::newRow("駅 mode 2 Gothic") << "駅" << 2 << true;
    QTest::newRow("12 mode 0 Gothic") << "12" << 0 << true;
    QTest::newRow("12 mode 1 Mincho") << "12" << 1 << false;
    QTest::newRow("12 mode 2 Gothic") << "12" << 2 << true;
    QTest::newRow("12 mode 3 Mincho") << "12" << 3 << false;
    QTest::newRow("12 mode 4 Mincho") << "12" << 4 << false;
    QTest::newRow("０ mode 4 Gothic") << "０" << 4 << true;
}

void ChimeiCtlTest::faceOnRenderedDots()
{
    QFETCH(QString, text);
    QFETCH(int, fontMode);
    QFETCH(bool, gothic);
    const Dots gothicDots = referenceDots(QStringLiteral("IPAGothic"), text);
    const Dots minchoDots = referenceDots(QStringLiteral("IPAMincho"), text);
    // If both families fell back to one and the same font, the comparison below would pass for
    // either face and prove nothing.
    QVERIFY2(gothicDots != minchoDots, "the two faces must differ for this text");
    const Dots dots = drawnDots(text, int16_t(fontMode));
    QCOMPARE(dots, gothic ? gothicDots : minchoDots);
    if (text == QStringLiteral("12")) {
        // The two half-width digits stand side by side, one in each half of the cell.
        QVERIFY(minX(dots) < 8);
        QVERIFY(maxX(dots) >= 8);
    }
}

void ChimeiCtlTest::arrowPointsDown()
{
    // Font mode 0, as in the other shape tests. The checks describe the shape loosely instead of
    // comparing it with a reference, since the reference draws the arrow lying on its side.
    const Dots dots = drawnDots(QStringLiteral("→"), 0);
    QVERIFY(!dots.isEmpty());
    // A vertical shaft on top, the wide head at the bottom.
    auto widthOfRows = [&](int from, int to) {
        // Counts the different columns used anywhere in the rows from and to, both included, so
        // several dots in one column count once.
        QSet<int> cols;
        for (const QPoint& p : dots)
            if (p.y() >= from && p.y() <= to)
                cols.insert(p.x());
        return cols.size();
    };
    const int top = minY(dots);
    const int bottom = maxY(dots);
    QVERIFY2(bottom - top >= 10, "the arrow runs down the cell");
    // An arrow pointing up would have its head in these four rows and be wider than two columns.
    // The five rows at the bottom must hold the head.
    QVERIFY(widthOfRows(top, top + 3) <= 2);
    QVERIFY(widthOfRows(bottom - 4, bottom) >= 5);
}

void ChimeiCtlTest::parenthesisIsArchOpenAtBottom()
{
    const Dots dots = drawnDots(QStringLiteral("（"), 0);
    QVERIFY(!dots.isEmpty());
    // An upright parenthesis is narrow, so this width shows that it was turned.
    QVERIFY2(maxX(dots) - minX(dots) >= 10, "the arch spans the cell's width");
    // The crown is in the middle, both feet are lower, at the left and right ends.
    int crownX = -1;
    // A QSet has no order, so crownX is whichever dot of the top row comes last. The checks that
    // follow have to hold for any of them.
    for (const QPoint& p : dots)
        if (p.y() == minY(dots))
            crownX = p.x();
    QVERIFY(crownX > minX(dots) + 3 && crownX < maxX(dots) - 3);
    // The feet must be at least two rows below the crown, which rules out a flat bar.
    for (const QPoint& p : dots)
        if (p.x() == minX(dots) || p.x() == maxX(dots))
            QVERIFY(p.y() > minY(dots) + 1);
    // Nothing below the crown in the middle: the arch is open at the bottom.
    for (const QPoint& p : dots)
        if (p.x() == crownX)
            QVERIFY(p.y() <= minY(dots) + 1);
}

void ChimeiCtlTest::longVowelIsVerticalBar()
{
    const Dots dots = drawnDots(QStringLiteral("ー"), 0);
    QVERIFY(!dots.isEmpty());
    // At most two columns wide and, by the next check, at least eleven rows high: a bar lying down
    // would fail both.
    QVERIFY(maxX(dots) - minX(dots) <= 1);
    QVERIFY(maxY(dots) - minY(dots) >= 10);
}

void ChimeiCtlTest::fullStopInUpperRight()
{
    const Dots dots = drawnDots(QStringLiteral("。"), 0);
    QVERIFY(!dots.isEmpty());
    // The right half starts at column 8 and the upper half ends at row 7, so the whole mark has to
    // be inside one quarter of the cell.
    QVERIFY(minX(dots) >= 8);
    QVERIFY(maxY(dots) < 8);
}

void ChimeiCtlTest::shenShiftedUnderGothicModes_data()
{
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("shift");
    // The shift goes with the Gothic face, which modes 0 and 2 use for this kanji. A shift of 0
    // leaves the reference as it is.
    QTest::newRow("mode 0 Gothic one column right") << 0 << "IPAGothic" << 1;
    QTest::newRow("mode 2 Gothic one column right") << 2 << "IPAGothic" << 1;
    QTest::newRow("mode 1 Mincho in place") << 1 << "IPAMincho" << 0;
    QTest::newRow("mode 3 Mincho in place") << 3 << "IPAMincho" << 0;
    QTest::newRow("mode 4 Mincho in place") << 4 << "IPAMincho" << 0;
}

void ChimeiCtlTest::shenShiftedUnderGothicModes()
{
    QFETCH(int, fontMode);
    QFETCH(QString, family);
    QFETCH(int, shift);
    const Dots atZero = referenceDots(family, QStringLiteral("申"));
    // The reference is shifted the way the strip does it, losing what would fall beyond column 15,
    // so both sides have the same right edge.
    QCOMPARE(drawnDots(QStringLiteral("申"), int16_t(fontMode)), shifted(atZero, shift));
}

void ChimeiCtlTest::boldIsThicker()
{
    const Dots regular = drawnDots(QStringLiteral("駅"), 0, false);
    const Dots bold = drawnDots(QStringLiteral("駅"), 0, true);
    // The margin of ten dots asks for visibly thicker strokes, not just a few dots that differ.
    QVERIFY2(bold.size() > regular.size() + 10,
             qPrintable(QStringLiteral("%1 bold dots against %2").arg(bold.size()).arg(regular.size())));
}

void ChimeiCtlTest::foreColorAffectsLaterDotsOnly()
{
    ChimeiCtl_B strip;
    // OLE colours keep red in the low byte: 0x000000FF is pure red and 0x0000FF00 pure green, as
    // the expected sets below say in Qt's order.
    strip.setForeColor(0x000000FF);
    strip.DrawDot16(2, 0, QStringLiteral("ー"));
    strip.setForeColor(0x0000FF00);
    strip.DrawDot16(2, 40, QStringLiteral("ー"));
    const QImage shot = strip.grab().toImage();
    QSet<QRgb> first, second;
    // A cell of 16 dots covers 31 rows, so the first mark is on rows 0 to 30 and the second on 40
    // to 70. The two areas do not overlap and can be read in one loop.
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 35; ++x) {
            if (shot.pixel(x, y) != OleColor::toQColor(strip.BackColor()).rgb())
                first.insert(shot.pixel(x, y));
            if (shot.pixel(x, y + 40) != OleColor::toQColor(strip.BackColor()).rgb())
                second.insert(shot.pixel(x, y + 40));
        }
    // Exactly one colour in the set means two things: the later setForeColor did not recolour the
    // first mark, and no blended edge pixels were drawn.
    QCOMPARE(first, QSet<QRgb>{qRgb(255, 0, 0)});
    QCOMPARE(second, QSet<QRgb>{qRgb(0, 255, 0)});
}

void ChimeiCtlTest::emptyCellDrawsNothing()
{
    ChimeiCtl_B strip;
    // Kept by value, so that it holds the pixels from before the call. A reference could end up
    // comparing the picture with itself.
    const QImage before = strip.glyphImage();
    strip.DrawDot16(2, 2, QString());
    QCOMPARE(strip.glyphImage(), before);
}

void ChimeiCtlTest::dotsOutsideThePictureAreDropped()
{
    ChimeiCtl_B strip;
    // Partly inside: columns run from -20 to 10 and rows from 180 to 210, while the picture ends
    // at row 191.
    strip.DrawDot16(-20, 180, QStringLiteral("駅"));
    strip.DrawDot16(30, -25, QStringLiteral("（"));
    // The third dot column is four pixels on, at INT32_MAX + 1, so this position does not fit into
    // 32 bits. Such dots have to be dropped and not wrap round into the picture.
    strip.DrawDot16(INT32_MAX - 3, INT32_MIN + 1, QStringLiteral("駅"));
    QCOMPARE(strip.glyphImage().pixel(36, 0), qRgb(0x40, 0x40, 0x40));
    // Drawing beyond the edges must not enlarge the picture.
    QCOMPARE(strip.glyphImage().size(), QSize(37, 192));
}

void ChimeiCtlTest::newInstanceDefaults()
{
    ChimeiCtl_B strip;
    QCOMPARE(strip.BackColor(), 0x00404040u);
    QCOMPARE(strip.ForeColor(), 0x0080C0FFu);
    QCOMPARE(strip.Speed(), int16_t(5));
    QCOMPARE(strip.ScrollStartWait(), 1500);
    QCOMPARE(strip.Mode(), int16_t(2));
    QCOMPARE(strip.Appearance(), int16_t(1));
    QCOMPARE(strip.FontMode(), int16_t(0));
    QCOMPARE(strip.FontBold(), false);
    QCOMPARE(strip.size(), QSize(35, 192));
    // Viewport and picture are one and two pixels wider than the strip itself, so they cover its
    // full width of 35.
    QCOMPARE(strip.viewportGeometry(), QRect(0, 0, 36, 192));
    QCOMPARE(strip.pictureGeometry(), QRect(0, 0, 37, 192));
    QVERIFY(!strip.isScrolling());
    // The viewport has the glyph picture's background: the whole strip is one colour.
    const QImage shot = strip.grab().toImage();
    QCOMPARE(litRows(shot, 0x00404040), QList<int>{});
}

void ChimeiCtlTest::storedPropertiesGoStraightIntoPlace()
{
    // The panel's instance: only the dot colour and a flat look differ from the defaults.
    ChimeiCtl_B::StoredProperties stored;
    stored.ForeColor = 0x0080C0FF;
    stored.Appearance = 0;
    // Going through setAppearance(0) instead would shrink the viewport to 35 x 185, as
    // appearanceResizesAndErases shows.
    ChimeiCtl_B strip(stored);
    QCOMPARE(strip.BackColor(), 0x00808080u);
    QCOMPARE(strip.ForeColor(), 0x0080C0FFu);
    QCOMPARE(strip.Appearance(), int16_t(0));
    // Put into place without the setter: the viewport keeps its designed size.
    QCOMPARE(strip.viewportGeometry(), QRect(0, 0, 36, 192));
    QCOMPARE(strip.grab().toImage().pixel(17, 100), qRgb(0x80, 0x80, 0x80));
}

void ChimeiCtlTest::backColorErasesDots()
{
    ChimeiCtl_B strip;
    strip.SetChimei(QStringLiteral("駅前"));
    // Makes sure there are dots to erase; without it the check after setBackColor could pass on a
    // strip that was blank from the start.
    QVERIFY(!litRows(strip.grab().toImage(), strip.BackColor()).isEmpty());
    strip.setBackColor(0x00112233);
    QCOMPARE(strip.BackColor(), 0x00112233u);
    const QImage shot = strip.grab().toImage();
    QCOMPARE(litRows(shot, 0x00112233), QList<int>{});
    // 0x00112233 has blue 0x11, green 0x22 and red 0x33, hence the reversed order here.
    QCOMPARE(shot.pixel(17, 100), qRgb(0x33, 0x22, 0x11));
    // The next name is drawn on the new background.
    strip.SetChimei(QStringLiteral("駅前"));
    // The name is the same as before the erase. A strip that ignored an unchanged name would stay
    // blank here.
    QVERIFY(!litRows(strip.grab().toImage(), 0x00112233).isEmpty());
}

void ChimeiCtlTest::appearanceResizesAndErases_data()
{
    QTest::addColumn<int>("appearance");
    QTest::addColumn<QSize>("viewport");
    QTest::newRow("flat") << 0 << QSize(35, 185);
    QTest::newRow("three-dimensional") << 1 << QSize(37, 195);
    // Any value but 0 gives the larger size, yet the property keeps the number it was given, as
    // the test checks.
    QTest::newRow("any other value") << 7 << QSize(37, 195);
}

void ChimeiCtlTest::appearanceResizesAndErases()
{
    QFETCH(int, appearance);
    QFETCH(QSize, viewport);
    ChimeiCtl_B strip;
    strip.SetChimei(QStringLiteral("駅"));
    strip.setAppearance(int16_t(appearance));
    QCOMPARE(strip.Appearance(), int16_t(appearance));
    QCOMPARE(strip.viewportGeometry().size(), viewport);
    const QImage& image = strip.glyphImage();
    // 80 is where a single cell is drawn, so this is the place the dots of the name were erased
    // from.
    QCOMPARE(cellDots(image, 2, 80), Dots{});
}

void ChimeiCtlTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("ys");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("scrolls");
    // Cells are 32 high and centred in 192. Five of them at a pitch of 38 leave 4 above the first
    // and, since 156 + 32 = 188, 4 below the last.
    QTest::newRow("系統選別中 five cells") << "系統選別中" << 2 << QList<int>{4, 42, 80, 118, 156}
                                           << QStringList{"系", "統", "選", "別", "中"} << 192 << false;
    QTest::newRow("one cell at 80") << "駅" << 2 << QList<int>{80} << QStringList{"駅"} << 192 << false;
    // Only the spacing of two cells is tested against Mode: a pitch of 64 for 2, and of 96 for 0
    // and 5. Both are centred, with 48 or 32 pixels above and below.
    QTest::newRow("two cells Mode 2") << "駅前" << 2 << QList<int>{48, 112} << QStringList{"駅", "前"} << 192 << false;
    QTest::newRow("two cells Mode 0") << "駅前" << 0 << QList<int>{32, 128} << QStringList{"駅", "前"} << 192 << false;
    QTest::newRow("two cells Mode 5") << "駅前" << 5 << QList<int>{32, 128} << QStringList{"駅", "前"} << 192 << false;
    QTest::newRow("three cells") << "中央町" << 2 << QList<int>{16, 80, 144} << QStringList{"中", "央", "町"} << 192
                                 << false;
    QTest::newRow("four cells") << "中央町西" << 2 << QList<int>{8, 56, 104, 152} << QStringList{"中", "央", "町", "西"}
                                << 192 << false;
    QTest::newRow("six cells fill the viewport") << "一二三四五六" << 2 << QList<int>{0, 32, 64, 96, 128, 160}
                                                 << QStringList{"一", "二", "三", "四", "五", "六"} << 192 << false;
    QTest::newRow("seven cells scroll on 224") << "一二三四五六七" << 2 << QList<int>{0, 32, 64, 96, 128, 160, 192}
                                               << QStringList{"一", "二", "三", "四", "五", "六", "七"} << 224 << true;
    // A cell is two Shift-JIS bytes, not one character, so two half-width digits take as much room
    // as one kanji.
    QTest::newRow("half-width pairs share a cell")
        << "12番" << 2 << QList<int>{48, 112} << QStringList{"12", "番"} << 192 << false;
    // Three bytes count as one full cell, which places it at 80. The odd byte left over gets a
    // cell of its own at the same height.
    QTest::newRow("three bytes drawn over each other at 80")
        << "12a" << 2 << QList<int>{80, 80} << QStringList{"12", "a"} << 192 << false;
    // With a single byte there is no full pair at all, and the lone cell starts at 0 instead of
    // 80.
    QTest::newRow("single byte at 0") << "a" << 2 << QList<int>{0} << QStringList{"a"} << 192 << false;
    // The odd byte starts at 224, but the picture is 224 high and ends at row 223, so this cell
    // lies entirely outside it.
    QTest::newRow("odd final byte below seven cells")
        << "一二三四五六七8" << 2 << QList<int>{0, 32, 64, 96, 128, 160, 192, 224}
        << QStringList{"一", "二", "三", "四", "五", "六", "七", "8"} << 224 << true;
    // The bytes are 61 89 77 62, cut into pairs: 61 89 is an a and a lead byte without its trail
    // byte, shown as a question mark, and 77 62 reads as wb.
    QTest::newRow("a slice splitting 駅 0x8977, its trail byte reads as w")
        << "a駅b" << 2 << QList<int>{48, 112} << QStringList{"a?", "wb"} << 192 << false;
}

void ChimeiCtlTest::layout()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QList<int>, ys);
    QFETCH(QStringList, texts);
    QFETCH(int, height);
    QFETCH(bool, scrolls);
    // Works on the layout alone, without a strip, so a failure here points at the arithmetic and
    // not at the drawing.
    const ChimeiLayout::Layout layout = ChimeiLayout::layOut(name, int16_t(mode));
    QList<int> gotYs;
    QStringList gotTexts;
    for (const ChimeiLayout::Cell& cell : layout.cells) {
        // The column is the same for every cell, which is why the table has no x. The rendering
        // tests read their cells at this 2.
        QCOMPARE(cell.x, 2);
        gotYs.append(cell.y);
        gotTexts.append(cell.text);
    }
    QCOMPARE(gotYs, ys);
    QCOMPARE(gotTexts, texts);
    QCOMPARE(layout.pictureHeight, height);
    QCOMPARE(layout.scrolls, scrolls);
}

void ChimeiCtlTest::longNameShowsItsFirstCells()
{
    // A 30,000-character name used to make a picture of 480,000 x 16 dots, kept while it scrolled.
    const QString name = QString(30000, u'駅');
    const ChimeiLayout::Layout layout = ChimeiLayout::layOut(name, 2);
    // The surplus is cut off, so picture size depends on MaxCells and not on the length of the
    // name: at 32 rows per cell, 8192 rows are 256 cells.
    QCOMPARE(int(layout.cells.size()), ChimeiLayout::MaxCells);
    QCOMPARE(layout.pictureHeight, ChimeiLayout::ScrollPitch * ChimeiLayout::MaxCells);
    // The last cell kept still holds a whole character, so the cut falls between two cells.
    QCOMPARE(layout.cells.back().text, QStringLiteral("駅"));
    QVERIFY(layout.scrolls);
    ChimeiCtl_B strip;
    strip.SetChimei(name);
    QCOMPARE(strip.glyphImage().height(), 8192);
    // A name within the bound is laid out whole.
    QCOMPARE(int(ChimeiLayout::layOut(QString(ChimeiLayout::MaxCells, u'駅'), 2).cells.size()), ChimeiLayout::MaxCells);
}

void ChimeiCtlTest::hiddenStripDrawsAsShownOneWould_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("two cells, mode 2") << "駅前" << 2;
    QTest::newRow("two cells, mode 0") << "駅前" << 0;
    QTest::newRow("odd bytes") << "A駅B" << 2;
    QTest::newRow("long name, scrolling") << "市立病院前経由駅前行き" << 2;
}

void ChimeiCtlTest::hiddenStripDrawsAsShownOneWould()
{
    // A hidden strip lays a name out only when it is shown or read: with the mode the name came
    // with, and with a name it has converted before, it draws what a shown strip drew at once.
    QFETCH(QString, name);
    QFETCH(int, mode);
    ChimeiCtl_B shown;
    shown.setMode(int16_t(mode));
    // The strip has to be visible before the name arrives, so that it draws at once and gives the
    // picture to compare with.
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    shown.SetChimei(name);
    const QImage expected = shown.glyphImage();

    ChimeiCtl_B hidden;
    hidden.setMode(int16_t(mode));
    hidden.SetChimei(name);
    // Another name in between makes the next call a real change back to a name seen earlier.
    hidden.SetChimei(QStringLiteral("別の名前"));
    hidden.SetChimei(name); // converted before
    // Comes after the name and must not affect it. For two cells the wrong mode would show: they
    // start at 48 in mode 2 and at 32 in mode 0.
    hidden.setMode(int16_t(mode == 2 ? 0 : 2));
    // Reading the geometry makes the hidden strip lay the name out. The long name compares equal
    // because both strips are still in their starting pause of 1500 ms, with the picture waiting
    // at 192.
    QCOMPARE(hidden.pictureGeometry(), shown.pictureGeometry());
    QCOMPARE(hidden.isScrolling(), shown.isScrolling());
    hidden.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden));
    QCOMPARE(hidden.glyphImage(), expected);
}

void ChimeiCtlTest::setChimeiDrawsAtLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("ys");
    QTest::newRow("系統選別中") << "系統選別中" << QList<int>{4, 42, 80, 118, 156};
    QTest::newRow("one cell") << "駅" << QList<int>{80};
    QTest::newRow("six cells") << "一二三四五六" << QList<int>{0, 32, 64, 96, 128, 160};
}

void ChimeiCtlTest::setChimeiDrawsAtLayout()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, ys);
    ChimeiCtl_B strip;
    strip.SetChimei(name);
    QVERIFY(!strip.isScrolling());
    QCOMPARE(strip.pictureGeometry().top(), 0);
    // Grabs the widget and not just its glyph picture, so the position of the picture in the
    // viewport is tested as well.
    const QImage shot = strip.grab().toImage();
    // Every cell's dots, and nothing else, are on the rendering at their place.
    for (int c = 0; c < ys.size(); ++c)
        QCOMPARE(cellDots(shot, 2, ys[c]), referenceDots(QStringLiteral("IPAGothic"), name.mid(c, 1)));
    // cellDots looks only inside the cells, so the rows between them need a check of their own. A
    // cell at 4 may light rows 4 to 34; with the next one at 42, rows 35 to 41 must stay blank.
    QSet<int> expectedRows;
    for (int y : ys)
        for (int j = 0; j < 31; ++j)
            expectedRows.insert(y + j);
    for (int row : litRows(shot, strip.BackColor()))
        QVERIFY2(expectedRows.contains(row), qPrintable(QStringLiteral("stray dot on row %1").arg(row)));
}

void ChimeiCtlTest::scrollPauseThenFirstVisibleMove()
{
    ChimeiScroll scroll;
    // A variable and not a literal, because advance takes the speed by reference and may correct
    // it; scrollZeroSpeedBecomesOne shows this.
    int16_t speed = 5;
    // The arguments are the present time in microseconds, the viewport's height, the picture's
    // height and the wait in milliseconds. The picture starts just below the viewport, its top at
    // 192.
    scroll.start(0, 192, 224, 1500);
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Pause);
    QCOMPARE(scroll.top(), 192);
    // One microsecond before the end of the pause. The result tells whether the rounded top
    // changed, that is, whether there is anything to repaint.
    QVERIFY(!scroll.advance(1'499'999, speed, 1500));
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Pause);
    scroll.advance(1'500'000, speed, 1500);
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Moving);
    QCOMPARE(scroll.top(), 192);
    // 1/40 pixel per step: the rounded top leaves 192 after about 20 steps (10 ms).
    QVERIFY(!scroll.advance(1'500'000 + 19 * ChimeiScroll::StepMicros, speed, 1500));
    // 19 steps of 1/40 make 0.475, and 191.525 still rounds to 192. With 21 steps the position is
    // 191.475, which rounds to 191 and makes advance return true.
    QCOMPARE(scroll.top(), 192);
    QVERIFY(scroll.advance(1'500'000 + 21 * ChimeiScroll::StepMicros, speed, 1500));
    QCOMPARE(scroll.top(), 191);
}

void ChimeiCtlTest::scrollEndOfPass()
{
    // 10 pixels per step: the bottom edge of a 224-pixel picture is 192 pixels above the
    // viewport once its top is at -416 or above; from 192 that takes 61 steps (top -418).
    ChimeiScroll scroll;
    // A step moves by speed / 200 pixels, so 2000 gives 10.
    int16_t speed = 2000;
    scroll.start(0, 192, 224, 0);
    scroll.advance(60 * ChimeiScroll::StepMicros, speed, 700);
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Moving);
    // 192 - 60 * 10 = -408, still eight pixels short of -416, where the pass ends.
    QCOMPARE(scroll.top(), -408);
    QCOMPARE(scroll.passes(), 0);
    scroll.advance(61 * ChimeiScroll::StepMicros, speed, 700);
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Pause);
    QCOMPARE(scroll.passes(), 1);
    QCOMPARE(scroll.top(), 192);
    // The new pause takes its length from the 700 given to advance, not from the 0 given to start.
    QCOMPARE(scroll.pauseEndUs(), 61 * ChimeiScroll::StepMicros + 700'000);
    // The next pass starts from just below the viewport again.
    scroll.advance(61 * ChimeiScroll::StepMicros + 700'000 + ChimeiScroll::StepMicros, speed, 700);
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Moving);
    QCOMPARE(scroll.top(), 182);
}

void ChimeiCtlTest::scrollSpeedChangeTakesEffectAtNextStep()
{
    ChimeiScroll scroll;
    int16_t speed = 2000;
    scroll.start(0, 192, 224, 0);
    scroll.advance(10 * ChimeiScroll::StepMicros, speed, 0);
    // Ten steps of 10 pixels. The later calls continue from here with 5 pixels for one step and 1
    // pixel for each of two, so distance already covered is not recalculated at the new speed.
    QCOMPARE(scroll.position(), 92.0);
    speed = 1000;
    scroll.advance(11 * ChimeiScroll::StepMicros, speed, 0);
    QCOMPARE(scroll.position(), 87.0);
    speed = 200;
    scroll.advance(13 * ChimeiScroll::StepMicros, speed, 0);
    QCOMPARE(scroll.position(), 85.0);
}

void ChimeiCtlTest::scrollWaitReadAtEveryPass()
{
    ChimeiScroll scroll;
    int16_t speed = 2000;
    scroll.start(0, 192, 224, 1000);
    scroll.advance(999'999, speed, 5000); // a wait changed during the first pause does not lengthen it
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Pause);
    // The first pause lasts the 1000 ms given to start, then 61 steps of 10 pixels complete the
    // pass, as in scrollEndOfPass.
    const int64_t passEnd = 1'000'000 + 61 * ChimeiScroll::StepMicros;
    scroll.advance(passEnd, speed, 250);
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Pause);
    QCOMPARE(scroll.pauseEndUs(), passEnd + 250'000);
    // With no wait the next pass starts at once.
    scroll.advance(passEnd + 250'000 + 61 * ChimeiScroll::StepMicros, speed, 0);
    QCOMPARE(scroll.passes(), 2);
    // The time is the same as in the call before. A pause of no length is over at once, so the
    // scroll is moving although no time has passed.
    scroll.advance(passEnd + 250'000 + 61 * ChimeiScroll::StepMicros, speed, 0);
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Moving);
}

void ChimeiCtlTest::scrollZeroSpeedBecomesOne()
{
    ChimeiScroll scroll;
    int16_t speed = 0;
    scroll.start(0, 192, 224, 100);
    scroll.advance(50'000, speed, 100);
    QCOMPARE(speed, int16_t(0)); // still in the pause
    // The pause ends at 100 ms and 200 steps follow. Once moving, advance writes 1 over the
    // caller's 0, and 200 steps of 1/200 cover exactly one pixel.
    scroll.advance(100'000 + 200 * ChimeiScroll::StepMicros, speed, 100);
    QCOMPARE(speed, int16_t(1));
    QCOMPARE(scroll.position(), 191.0);
}

void ChimeiCtlTest::scrollSpeedOneMovesOneTwoHundredth()
{
    ChimeiScroll scroll;
    int16_t speed = 1;
    scroll.start(0, 192, 224, 0);
    scroll.advance(ChimeiScroll::StepMicros, speed, 0);
    // The position keeps the fraction, 191.995, and only top() rounds it. Rounding at every step
    // would hold a slow scroll in place for ever.
    QCOMPARE(scroll.position(), 192.0 - 1.0 / 200.0);
    QCOMPARE(scroll.top(), 192);
}

void ChimeiCtlTest::scrollNegativeWaitIsNoPause()
{
    ChimeiScroll scroll;
    int16_t speed = 5;
    scroll.start(0, 192, 224, -1);
    // Time has not advanced since start, so the pause must have been over from the beginning.
    scroll.advance(0, speed, -1);
    QCOMPARE(scroll.phase(), ChimeiScroll::Phase::Moving);
}

void ChimeiCtlTest::scrollStepsCountedFromTimeNotTicks()
{
    // Frame-sized ticks and one late tick reach the same place, pauses included.
    ChimeiScroll ticked, late;
    // 2.185 pixels per step, so a pass does not end on a whole pixel: 608 pixels take 279 steps,
    // or 139.5 ms.
    int16_t speed = 437;
    ticked.start(0, 192, 224, 300);
    late.start(0, 192, 224, 300);
    const int64_t end = 9'000'000;
    // 300 ms is not a multiple of 16, so the first pause ends between the ticks at 288 and 304.
    // The second of them has to count the 4 ms since the pause ended, and not start moving from
    // the tick.
    for (int64_t t = 0; t <= end; t += 16'000)
        ticked.advance(t, speed, 300);
    ticked.advance(end, speed, 300);
    late.advance(end, speed, 300);
    // Guards against a trivial match. With 439.5 ms for a pause and a pass together, 9 seconds
    // hold 20 full passes, which the late tick must go through in one call.
    QVERIFY(ticked.passes() >= 2);
    QCOMPARE(late.passes(), ticked.passes());
    QCOMPARE(late.phase(), ticked.phase());
    QCOMPARE(late.position(), ticked.position());
}

void ChimeiCtlTest::scrollDefaultSpeedIsAboutFiftyPixelsPerSecond()
{
    ChimeiScroll scroll;
    int16_t speed = 5;
    scroll.start(0, 192, 224, 0);
    scroll.advance(1'000'000, speed, 0);
    // A second has 2000 steps of 1/40 pixel, 50 pixels in all. The tolerance allows for rounding
    // errors that add up over so many steps.
    QVERIFY(std::abs(scroll.position() - (192.0 - 50.0)) < 0.01);
}

void ChimeiCtlTest::longNameScrollsThroughViewport()
{
    TestClock clock;
    ChimeiCtl_B strip;
    // Clock, speed and wait are set before SetChimei, which starts the scroll: the first pause is
    // fixed at that moment.
    strip.setTimeSource(clock.source());
    strip.setSpeed(200); // one pixel per step
    strip.setScrollStartWait(1000);
    strip.SetChimei(SevenCells);
    QVERIFY(strip.isScrolling());
    // Seven cells of 32 make the picture 224 high. It starts at 192, just below the viewport.
    QCOMPARE(strip.pictureGeometry(), QRect(0, 192, 37, 224));
    QCOMPARE(litRows(strip.grab().toImage(), strip.BackColor()), QList<int>{}); // blank during the pause
    clock.atMs(999);
    strip.advanceScroll();
    QCOMPARE(strip.pictureGeometry().top(), 192);
    // 100 steps after the pause: the first cell's top dot row is at 92.
    clock.atMs(1000 + 50);
    strip.advanceScroll();
    QCOMPARE(strip.pictureGeometry().top(), 92);
    const QImage shot = strip.grab().toImage();
    QCOMPARE(cellDots(shot, 2, 92), referenceDots(QStringLiteral("IPAGothic"), QStringLiteral("一")));
    // The second cell is one pitch of 32 below the first and moves along with it.
    QCOMPARE(cellDots(shot, 2, 92 + 32), referenceDots(QStringLiteral("IPAGothic"), QStringLiteral("二")));
    // 608 pixels of travel end the pass: blank again, waiting below the viewport.
    clock.atMs(1000 + 304);
    strip.advanceScroll();
    QCOMPARE(strip.scroll().passes(), 1);
    QCOMPARE(strip.pictureGeometry().top(), 192);
    QVERIFY(strip.isScrolling());
}

void ChimeiCtlTest::shortNameDuringScrollShowsAtTop()
{
    TestClock clock;
    ChimeiCtl_B strip;
    strip.setTimeSource(clock.source());
    strip.setScrollStartWait(0);
    strip.SetChimei(LongName);
    // At the default speed 2 seconds are 4000 steps of 1/40 pixel, so the top is now at 92, well
    // inside the viewport.
    clock.atMs(2000);
    strip.advanceScroll();
    QVERIFY(strip.pictureGeometry().top() < 192);
    strip.SetChimei(QStringLiteral("駅"));
    QVERIFY(!strip.isScrolling());
    QCOMPARE(strip.pictureGeometry(), QRect(0, 0, 37, 192));
    // Two more seconds on the clock show that the old scroll is really over: had it kept running,
    // the top would not stay at 0.
    clock.atMs(4000);
    strip.advanceScroll();
    QCOMPARE(strip.pictureGeometry().top(), 0);
    const QImage shot = strip.grab().toImage();
    QCOMPARE(cellDots(shot, 2, 80), referenceDots(QStringLiteral("IPAGothic"), QStringLiteral("駅")));
}

void ChimeiCtlTest::emptyTextDoesNotEndScroll()
{
    TestClock clock;
    ChimeiCtl_B strip;
    strip.setTimeSource(clock.source());
    strip.setScrollStartWait(0);
    strip.setSpeed(200);
    strip.SetChimei(SevenCells);
    clock.atMs(50);
    strip.advanceScroll();
    QCOMPARE(strip.pictureGeometry().top(), 92);
    // Empty text erases the dots but leaves the scroll running, so the blank picture keeps its
    // place and goes on moving.
    strip.SetChimei(QString());
    QCOMPARE(litRows(strip.grab().toImage(), strip.BackColor()), QList<int>{});
    QVERIFY(strip.isScrolling());
    // Ten more milliseconds are 20 steps of one pixel, from 92 to 72. The scroll neither stopped
    // nor started again.
    clock.atMs(60);
    strip.advanceScroll();
    QCOMPARE(strip.pictureGeometry().top(), 72);
    QCOMPARE(litRows(strip.grab().toImage(), strip.BackColor()), QList<int>{});
    // A name ends it.
    strip.SetChimei(QStringLiteral("駅前"));
    QVERIFY(!strip.isScrolling());
    QCOMPARE(strip.pictureGeometry().top(), 0);
}

void ChimeiCtlTest::emptyTextBlanksIdleStrip()
{
    ChimeiCtl_B strip;
    strip.SetChimei(QStringLiteral("系統選別中"));
    QVERIFY(!litRows(strip.grab().toImage(), strip.BackColor()).isEmpty());
    strip.SetChimei(QString());
    QCOMPARE(litRows(strip.grab().toImage(), strip.BackColor()), QList<int>{});
    // Without a scroll in progress, empty text does not start one and leaves the picture at the
    // top.
    QCOMPARE(strip.pictureGeometry().top(), 0);
    QVERIFY(!strip.isScrolling());
}

void ChimeiCtlTest::scrollStartsBelowResizedViewport()
{
    TestClock clock;
    ChimeiCtl_B strip;
    strip.setTimeSource(clock.source());
    strip.setAppearance(0);
    strip.SetChimei(SevenCells);
    // The flat look makes the viewport 185 high, and the starting place follows this height
    // instead of a fixed 192.
    QCOMPARE(strip.pictureGeometry().top(), 185);
}

void ChimeiCtlTest::zeroSpeedPropertyBecomesOne()
{
    TestClock clock;
    ChimeiCtl_B strip;
    strip.setTimeSource(clock.source());
    strip.setSpeed(0);
    strip.SetChimei(SevenCells);
    // The default wait of 1500 ms, then one second of movement.
    clock.atMs(1500 + 1000);
    strip.advanceScroll();
    // The correction made by the scroll reaches the strip's own property.
    QCOMPARE(strip.Speed(), int16_t(1));
    QCOMPARE(strip.pictureGeometry().top(), 182); // 2000 steps of 1/200 pixel
}

void ChimeiCtlTest::timerDrivesScroll()
{
    // On the real clock and the strip's own timer: the scroll moves without being called.
    ChimeiCtl_B strip;
    // Without a wait, passes follow each other directly, so the positions waited for below come
    // round again if one poll misses them.
    strip.setScrollStartWait(0);
    strip.setSpeed(200);
    strip.show();
    strip.SetChimei(LongName);
    QVERIFY(strip.isScrolling());
    // QTRY_VERIFY runs the event loop while it waits, which the strip's timer needs in order to
    // fire. At one pixel per step this takes about 46 ms.
    QTRY_VERIFY(strip.pictureGeometry().top() < 100);
    // Ten cells make a picture of 320, so a pass is 192 + 320 + 192 = 704 pixels, or about 0.35
    // seconds, well within the time QTRY_VERIFY waits.
    QTRY_VERIFY(strip.scroll().passes() >= 1);
}

// The strips of the documentation, as the panel sets them up, at 1x and magnified 4x.
class StripPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::installSubstitutions(); }
    void strips()
    {
        TestClock clock;
        ChimeiCtl_B::StoredProperties panel;
        panel.ForeColor = 0x0080C0FF;
        panel.Appearance = 0;
        // A failed QVERIFY returns from this lambda only, so the strips after it are still drawn
        // and saved.
        auto save = [&](ChimeiCtl_B& strip, const QString& name) {
            const QImage shot = strip.grab().toImage();
            QVERIFY(DocImages::keep(shot, QStringLiteral("strip-%1.png").arg(name)));
            // FastTransformation repeats pixels without blending them, so the single dots stay
            // sharp when magnified.
            QVERIFY(DocImages::keep(shot.scaled(shot.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                                    QStringLiteral("strip-%1-x4.png").arg(name)));
        };
        ChimeiCtl_B shortStrip(panel);
        shortStrip.SetChimei(QStringLiteral("系統選別中"));
        save(shortStrip, QStringLiteral("short"));
        // A long name at 50 pixels per second: its top at the viewport's top, then half way out.
        ChimeiCtl_B longStrip(panel);
        longStrip.setTimeSource(clock.source());
        longStrip.SetChimei(QStringLiteral("市役所前（東口）"));
        // After the default wait of 1500 ms, 192 pixels at 50 per second take 3840 ms and bring
        // the top to exactly 0. This relies on the viewport still being 192 high, as it is when
        // Appearance comes from stored properties.
        clock.atMs(1500 + 3840);
        longStrip.advanceScroll();
        QCOMPARE(longStrip.pictureGeometry().top(), 0);
        save(longStrip, QStringLiteral("long"));
        // 6 seconds of movement are 300 pixels, so the top is at -108 and the lower 148 rows of
        // the eight cells' 256 are still in view.
        clock.atMs(1500 + 6000);
        longStrip.advanceScroll();
        save(longStrip, QStringLiteral("long-midscroll"));
        ChimeiCtl_B bold(panel);
        bold.setFontBold(true);
        bold.SetChimei(QStringLiteral("系統選別中"));
        save(bold, QStringLiteral("short-bold"));
        ChimeiCtl_B marks(panel);
        // One example of each special treatment: a mark replaced by another, an arrow turned to
        // point down, a full stop moved to the upper right and a kanji shifted by one column.
        marks.SetChimei(QStringLiteral("ー→。申"));
        save(marks, QStringLiteral("marks"));
    }
};

// Both classes are declared in this .cpp with Q_OBJECT, so their moc output has to be included
// after them, as the next line does.
LUMI_TEST_MAIN_WITH_PICTURES(ChimeiCtlTest, StripPictures)
#include "tst_chimeictl.moc"
