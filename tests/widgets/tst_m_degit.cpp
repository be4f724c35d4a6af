/*
 * Checks a seven-segment digit display from the inside out: the text built from a value, the table
 * of segments per character, the outline of each face, the painter's pictures, and the M_Degit
 * widget that ties them together. Pictures are read back by sampling one probe pixel per segment,
 * and the masks found are compared with masks spelled out by hand here. Rows for the painter come
 * from rowFor, so the painter can be tested without a widget. Most tests are paired with a _data
 * slot whose columns must be streamed in the order they are added. At the end a second test class
 * draws the face sheets for the documentation.
 */
#include "gui/OleColor.h"
#include "support/DocImages.h"
#include "text/SegmentMask.h"
#include "widgets/DigitText.h"
#include "widgets/M_Degit.h"
#include "widgets/SegmentFace.h"
#include "widgets/SegmentPainter.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// Needed so that a DigitValue can be a column of test data and come back through QFETCH.
Q_DECLARE_METATYPE(DigitValue)

namespace {

using namespace SegmentMask;

// An OLE colour has red in its lowest byte, so 0x000000FF is pure red. QColor::rgb() gives full
// alpha, which lets the result be compared directly with a pixel of an opaque picture.
QRgb rgbOf(uint32_t ole)
{
    return OleColor::toQColor(ole).rgb();
}

// The face is looked up from the cell's present style, size and weight, so probe points have to be
// fetched again after one of these settings changes.
const SegmentFace& faceOf(const M_Degit& cell)
{
    const SegmentFace* face = SegmentFace::find(SegmentFace::faceName(cell.DegitStyle()),
                                                SegmentFace::pointSize(cell.DegitSize()), cell.DigitBold());
    Q_ASSERT(face);
    return *face;
}

// What a grabbed cell shows: per digit position, which segments are lit. A probe pixel that
// is neither the lit nor the unlit colour is reported as a failure of its own.
std::optional<QList<uint8_t>> litSegments(const M_Degit& cell, const QImage& image)
{
    const SegmentFace& face = faceOf(cell);
    // Distance from one character to the next. Bold digits of size 0 advance 13 with no extra
    // spacing, regular ones 12 plus 1, so both give 13 and the fourth position starts at x = 39.
    const int pitch = face.advance() + cell.CharExtra();
    const QRgb lit = rgbOf(cell.DegitForeColor());
    const QRgb unlit = rgbOf(cell.BaseForeColor());
    QList<uint8_t> result;
    // The loop runs over the cell's positions and not over its text, so the result has Keta
    // entries and a blank position contributes a mask of 0.
    for (int position = 0; position < cell.Keta(); ++position) {
        uint8_t mask = 0;
        for (int s = 0; s < SegmentCount; ++s) {
            // Character cells start one pixel above the cell's top edge.
            const QPoint p = face.probe(s) + QPoint(position * pitch, -1);
            // The top byte is masked off so that alpha plays no part in the match; the same value
            // then fits the six hex digits of the warning.
            const QRgb pixel = image.pixel(p) & RGB_MASK;
            if (pixel == (lit & RGB_MASK))
                mask |= uint8_t(1 << s);
            else if (pixel != (unlit & RGB_MASK)) {
                qWarning("position %d segment %d at (%d, %d) is #%06x, neither lit nor unlit", position, s, p.x(),
                         p.y(), pixel);
                // Callers must check the result before they dereference it; one unclear pixel
                // gives up the whole reading instead of returning a half-right list.
                return std::nullopt;
            }
        }
        result.append(mask);
    }
    return result;
}

// What each character should light, written as segment letters: a top, b upper right, c lower
// right, d bottom, e lower left, f upper left, g the middle bar (bit 0 to bit 6 of a mask).
// Written out here rather than taken from the table the cell draws with, so that a wrong
// segment in that table shows up in the pictures. Printable ASCII not listed lights nothing.
const QHash<QChar, QString>& expectedSegments()
{
    // Built once, on the first call. Upper and lower case are separate keys even where they look
    // alike, because a lookup does no case folding. K, M, V, W and X are absent in both cases, and
    // so count as characters without a shape.
    static const QHash<QChar, QString> table = {
        {'0', "abcdef"},
        {'1', "bc"},
        {'2', "abdeg"},
        {'3', "abcdg"},
        {'4', "bcfg"},
        {'5', "acdfg"},
        {'6', "acdefg"},
        {'7', "abc"},
        {'8', "abcdefg"},
        {'9', "abcdfg"},
        {'-', "g"},
        {'_', "d"},
        {'=', "dg"},
        {'[', "adef"},
        {']', "abcd"},
        {'\'', "f"},
        {'"', "bf"},
        // Letters: where one case has no readable shape, both cases show the other one.
        {'A', "abcefg"},
        {'a', "abcefg"},
        {'B', "cdefg"},
        {'b', "cdefg"},
        {'C', "adef"},
        {'c', "deg"},
        {'D', "bcdeg"},
        {'d', "bcdeg"},
        {'E', "adefg"},
        {'e', "adefg"},
        {'F', "aefg"},
        {'f', "aefg"},
        {'G', "acdef"},
        {'g', "acdef"},
        {'H', "bcefg"},
        {'h', "cefg"},
        {'I', "ef"},
        {'i', "e"},
        {'J', "bcde"},
        {'j', "bcde"},
        {'L', "def"},
        {'l', "def"},
        {'N', "ceg"},
        {'n', "ceg"},
        {'O', "abcdef"},
        {'o', "cdeg"},
        {'P', "abefg"},
        {'p', "abefg"},
        {'Q', "abcfg"},
        {'q', "abcfg"},
        {'R', "eg"},
        {'r', "eg"},
        {'S', "acdfg"},
        {'s', "acdfg"},
        {'T', "defg"},
        {'t', "defg"},
        {'U', "bcdef"},
        {'u', "cde"},
        {'Y', "bcdfg"},
        {'y', "bcdfg"},
        {'Z', "abdeg"},
        {'z', "abdeg"},
    };
    return table;
}

// Turns segment letters into bits, a being bit 0. "bc" sets bits 1 and 2 and gives 0x06, "abcdef"
// gives 0x3F, and an empty string gives 0. Letters have to stay within a to g, the seven segments
// there are.
uint8_t maskOfLetters(const QString& letters)
{
    uint8_t mask = 0;
    for (QChar segment : letters)
        mask |= uint8_t(1 << (segment.unicode() - 'a'));
    return mask;
}

// The expected mask of one character: full-width forms (U+FF01 to U+FF5E) and the minus sign
// U+2212 show as their ASCII forms; anything else outside ASCII lights nothing.
uint8_t expectedMask(QChar ch)
{
    // The full-width forms follow the order of ASCII from '!' on, so one subtraction maps them.
    // U+FF11 is 0x10 past U+FF01, and 0x21 + 0x10 is 0x31, the digit 1.
    char16_t u = ch.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        u = char16_t(u - 0xFF01 + '!');
    else if (u == 0x2212)
        u = '-';
    // A character missing from the table yields an empty string here, which becomes mask 0. That
    // is how spaces, kanji and letters without a shape come out as unlit.
    return maskOfLetters(expectedSegments().value(QChar(u)));
}

// Gives one mask per character, so text to be compared with a grabbed cell must be padded with
// spaces to the cell's full Keta. "  -1" becomes 0, 0, 0x40, 0x06; a plain "-1" would already
// differ in length.
QList<uint8_t> masksOf(const QString& shown)
{
    QList<uint8_t> masks;
    for (QChar ch : shown)
        masks.append(expectedMask(ch));
    return masks;
}

// Compares what a grabbed cell shows with what the text should show, position by position.
#define COMPARE_LIT(cell, image, shown)                                                                                \
    do {                                                                                                               \
        const auto lit = litSegments(cell, image);                                                                     \
        QVERIFY(lit);                                                                                                  \
        QCOMPARE(*lit, masksOf(shown));                                                                                \
    } while (false)

// A grab works on a widget that is not shown, so most tests here need no window. The fixed 32-bit
// format makes two grabs comparable as whole images, whatever format the pixmap had.
QImage grabbed(M_Degit& cell)
{
    return cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Describes a row as a cell with default colours would, but without a cell, so tests can vary one
// field at a time and call the painter directly.
SegmentRow rowFor(int style, int sizeClass, int keta, const QString& text, bool bold = true, int charExtra = 0)
{
    SegmentRow row;
    const QSize position = SegmentFace::positionSize(int16_t(sizeClass));
    // The width counts whole positions and leaves charExtra out. That fits bold with 0 and regular
    // with 1, which share a pitch. A row with wider spacing must set its own size, as the composed
    // picture test does with 64 for four places of 13 + 3.
    row.size = QSize(position.width() * keta, position.height());
    row.backColor = M_Degit::DefaultBackColor;
    row.baseColor = M_Degit::DefaultBaseForeColor;
    row.digitColor = M_Degit::DefaultDegitForeColor;
    row.faceName = SegmentFace::faceName(int16_t(style));
    row.pointSize = SegmentFace::pointSize(int16_t(sizeClass));
    row.bold = bold;
    row.charExtra = charExtra;
    row.keta = keta;
    row.text = text;
    return row;
}

} // namespace

// Stands after the anonymous namespace because the macro specialises a template and has to be used
// at global scope; it lets whole rows serve as test data.
Q_DECLARE_METATYPE(SegmentRow)

class M_DegitTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the tests through these private slots. A slot named like another with _data
    // added supplies its rows, and the test body then runs once per row.
    void displayText_data();
    void displayText();
    void segmentMasks_data();
    void segmentMasks();
    void faceGeometry_data();
    void faceGeometry();
    void facesLookDifferent();
    void renderedSegments_data();
    void renderedSegments();
    void everyFaceAndSizeLinesUp_data();
    void everyFaceAndSizeLinesUp();
    void regularWeightWithExtraSpacingLinesUp();
    void crispAtPixelRatio_data();
    void crispAtPixelRatio();
    void keptPictureIsTheRowsOwn_data();
    void keptPictureIsTheRowsOwn();
    void composedPictureIsThePaintersOwn_data();
    void composedPictureIsThePaintersOwn();
    void changedColumnsHoldEveryChange_data();
    void changedColumnsHoldEveryChange();
    void pictureColumnsHoldThePicture_data();
    void pictureColumnsHoldThePicture();
    void newCellShowsOnlyBackground();
    void propertyRules_data();
    void propertyRules();
    void settingsWaitForValue();
    void valueShownAgainFollowsTheSettings_data();
    void valueShownAgainFollowsTheSettings();
    void colourSetters();
    void resetDigitLampTest();
    void resetDigitBlank();
    void valueKeptAsWritten();
    void storeSettingsKeepsWhatItIsGiven();
    void doubleClickRaisesDblClick();
    void storedProperties();
    void newValuesHeardOncePerTurn();
};

// The rows pin down the order of the steps: the zero mode is applied first, then the zero fill,
// then the shift appends spaces, and at the end the text is cut to its last Keta characters. The
// expected text is not padded on the left, since placing it against the right edge is the
// painter's work.
void M_DegitTest::displayText_data()
{
    QTest::addColumn<DigitValue>("value");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("keta");
    QTest::addColumn<QString>("expected");

    // A default DigitValue holds std::monostate, which is a different thing from an empty text,
    // though the zero modes treat the two alike in the rows tested.
    const DigitValue empty;
    QTest::newRow("zero blanked by mode 0") << DigitValue(int16_t(0)) << 0 << 0 << 0 << 4 << "";
    QTest::newRow("double zero blanked by mode 0") << DigitValue(0.0) << 0 << 0 << 0 << 4 << "";
    QTest::newRow("empty value blanked by mode 2") << empty << 2 << 0 << 0 << 4 << "";
    QTest::newRow("empty value shown as zero by mode 1") << empty << 1 << 0 << 0 << 4 << "0";
    QTest::newRow("-1 shown as zero by mode 2") << DigitValue(int32_t(-1)) << 2 << 0 << 0 << 4 << "0";
    QTest::newRow("-1 kept by mode 1") << DigitValue(int16_t(-1)) << 1 << 0 << 0 << 4 << "-1";
    // The zero mode blanks a numeric zero. The same character arriving as text is left alone, even
    // in mode 0.
    QTest::newRow("text 0 is not the number 0") << DigitValue(QString("0")) << 0 << 0 << 0 << 4 << "0";
    QTest::newRow("stored mode 7 leaves the empty value") << empty << 7 << 0 << 0 << 4 << "";
    // The fill counts digits without the sign: three digits and the minus make four characters.
    // For the same reason -2.5 with fill 2 becomes "-03" further down.
    QTest::newRow("-1 padded keeps its sign in front") << DigitValue(int16_t(-1)) << 1 << 3 << 0 << 4 << "-001";
    // Rounding halves to even would give "002" here and "-02" in the next row, so the two rows
    // together fix both the rule and its symmetry around zero.
    QTest::newRow("fraction rounded half away from zero") << DigitValue(2.5) << 0 << 3 << 0 << 4 << "003";
    QTest::newRow("negative fraction rounded") << DigitValue(-2.5) << 0 << 2 << 0 << 4 << "-03";
    QTest::newRow("numeric text padded") << DigitValue(QString(" 5 ")) << 0 << 2 << 0 << 4 << "05";
    QTest::newRow("letters not padded") << DigitValue(QString("AB")) << 0 << 3 << 0 << 4 << "AB";
    QTest::newRow("padding wider than the cell is cut") << DigitValue(int16_t(7)) << 0 << 6 << 0 << 4 << "0007";
    QTest::newRow("negative fill pads nothing") << DigitValue(int16_t(7)) << 0 << -3 << 0 << 4 << "7";
    QTest::newRow("double with no fraction has no point") << DigitValue(9.0) << 0 << 0 << 0 << 4 << "9";
    QTest::newRow("double fraction") << DigitValue(0.5) << 0 << 0 << 0 << 4 << "0.5";
    QTest::newRow("shift appends spaces") << DigitValue(int16_t(230)) << 0 << 0 << 1 << 4 << "230 ";
    // The shift moves the number to the left by adding spaces after it. In the next row 230 with
    // shift 2 is "230  ", five characters, and the cut to four keeps "30  ".
    QTest::newRow("shift then cut loses the left") << DigitValue(int16_t(230)) << 0 << 0 << 2 << 4 << "30  ";
    QTest::newRow("shift beyond the cell blanks it") << DigitValue(int16_t(12)) << 0 << 0 << 3 << 2 << "  ";
    // setShift would limit this to Keta - 1, but stored settings reach the text without that rule,
    // so displayText has to cope with the largest value the type holds.
    QTest::newRow("huge stored shift") << DigitValue(int16_t(12)) << 0 << 0 << 32767 << 4 << "    ";
    QTest::newRow("cut to the last positions") << DigitValue(int32_t(12345)) << 0 << 0 << 0 << 4 << "2345";
    QTest::newRow("no positions show nothing") << DigitValue(int16_t(5)) << 0 << 0 << 0 << 0 << "";
    QTest::newRow("negative positions show nothing") << DigitValue(int16_t(5)) << 0 << 0 << 0 << -2 << "";
    QTest::newRow("clock minutes padded") << DigitValue(5.0) << 0 << 2 << 0 << 2 << "05";
}

void M_DegitTest::displayText()
{
    QFETCH(DigitValue, value);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(int, keta);
    QFETCH(QString, expected);
    // Called directly and not through a cell, because the setters would correct several of these
    // values before they got here. The casts match the 16-bit settings of the interface; the
    // columns are plain int to keep the rows easy to write.
    QCOMPARE(DigitText::displayText(value, int16_t(zeroMode), int16_t(fillZero), int16_t(shift), int16_t(keta)),
             expected);
}

void M_DegitTest::segmentMasks_data()
{
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<QString>("segments");
    // Walks through printable ASCII, 0x20 to 0x7E, including characters without an entry, which
    // must light nothing.
    for (char16_t u = 0x20; u < 0x7F; ++u) {
        const QString segments = expectedSegments().value(QChar(u));
        // The character is passed as an argument and not as the format itself, since '%' is one of
        // the rows. The space gets a word so that its row has a readable name.
        QTest::addRow("%s", u == ' ' ? "space" : QString(QChar(u)).toLatin1().constData()) << QChar(u) << segments;
        // The space is left out because its full-width form does not follow the offset: the sum
        // would give U+FF00. The real one, U+3000, has its own row below.
        if (u != ' ')
            QTest::addRow("full-width %s", QString(QChar(u)).toLatin1().constData())
                << QChar(char16_t(u - '!' + 0xFF01)) << segments;
    }
    QTest::newRow("minus sign") << QChar(0x2212) << "g";
    QTest::newRow("ideographic space") << QChar(0x3000) << "";
    QTest::newRow("kanji") << QChar(0x5186) << "";    // 円
    QTest::newRow("katakana") << QChar(0x30A2) << ""; // ア
    QTest::newRow("half-width katakana") << QChar(0xFF71) << "";
}

// Every character of the table, and what lies around it, against the masks written out above.
void M_DegitTest::segmentMasks()
{
    QFETCH(QChar, ch);
    QFETCH(QString, segments);
    // One side is the mask the program draws with, the other is built from the letters in
    // expectedSegments, so an error would have to be made in both places to pass unseen.
    QCOMPARE(int(forChar(ch)), int(maskOfLetters(segments)));
}

void M_DegitTest::faceGeometry_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("sizeClass");
    QTest::addColumn<bool>("bold");
    for (int style = 0; style < 3; ++style)
        for (int sizeClass = 0; sizeClass < 4; ++sizeClass)
            for (bool bold : {true, false})
                QTest::addRow("%s size %d %s", qPrintable(SegmentFace::faceName(int16_t(style))), sizeClass,
                              bold ? "bold" : "regular")
                    << style << sizeClass << bold;
}

// Each face fits its cell exactly and its segments are distinct, readable shapes.
void M_DegitTest::faceGeometry()
{
    QFETCH(int, style);
    QFETCH(int, sizeClass);
    QFETCH(bool, bold);
    const QSize position = SegmentFace::positionSize(int16_t(sizeClass));
    // Faces are found by name, point size and weight together; a combination with no face gives
    // null, which must be ruled out before the geometry is read.
    const SegmentFace* face =
        SegmentFace::find(SegmentFace::faceName(int16_t(style)), SegmentFace::pointSize(int16_t(sizeClass)), bold);
    QVERIFY(face);
    // Bold needs no extra spacing, regular exactly one pixel of it.
    QCOMPARE(face->advance() + (bold ? 0 : 1), position.width());
    QCOMPARE(face->height(), position.height());

    // Outlines start at y = 1 in their own coordinates, and everything drawn from them is moved up
    // by one. This is why probe points are used with an offset of -1 on a finished picture but
    // without it in this test.
    const QRectF fits(0, 1, face->advance(), face->height()); // one pixel above the top edge
    const QSize area(face->advance(), face->height() + 1);
    QList<QImage> cover;
    for (int s = 0; s < SegmentCount; ++s) {
        const QRectF bounds = face->segment(s).boundingRect();
        QVERIFY2(fits.contains(bounds), qPrintable(QString("segment %1 leaves the cell").arg(s)));
        QImage image(area, QImage::Format_Alpha8);
        // A new QImage has undefined contents, and leftovers would count as coverage.
        image.fill(0);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(face->segment(s), Qt::black);
        // Painting has to be finished before the picture goes into the list and is read.
        p.end();
        cover.append(image);
        // The probe is fully covered, so a lit segment reads back as exactly the lit colour.
        QCOMPARE(int(image.pixelColor(face->probe(s)).alpha()), 255);
    }
    // Adds up the coverage of all segments for each pixel. Two segments meeting on a slanted edge
    // may share a pixel, say 128 + 127, and the limit of 300 leaves some room for rounding on top
    // of a full 255. A pixel lying entirely inside two segments would reach 510.
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            int total = 0;
            for (const QImage& image : cover)
                total += image.constScanLine(y)[x];
            QVERIFY2(total <= 300, qPrintable(QString("segments overlap at %1, %2").arg(x).arg(y)));
        }
}

void M_DegitTest::facesLookDifferent()
{
    for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
        // An "8" lights every segment, so the pictures show the complete shape of each face. They
        // have the same size for all styles, as the position size depends on the size class alone,
        // and can be compared pixel by pixel.
        QList<QImage> eights;
        for (int style = 0; style < 3; ++style)
            eights.append(SegmentPainter::render(rowFor(style, sizeClass, 1, "8")));
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                // Counts the pixels that differ between the two faces and the pixels of the first
                // one that are not background. With 80 drawn pixels, at least 20 have to differ
                // for the faces to pass as distinct.
                int differing = 0, lit = 0;
                for (int y = 0; y < eights[a].height(); ++y)
                    for (int x = 0; x < eights[a].width(); ++x) {
                        differing += eights[a].pixel(x, y) != eights[b].pixel(x, y);
                        lit += eights[a].pixel(x, y) != rgbOf(M_Degit::DefaultBackColor);
                    }
                QVERIFY2(differing * 4 >= lit,
                         qPrintable(QString("faces %1 and %2 of size %3 look alike").arg(a).arg(b).arg(sizeClass)));
            }
    }
}

// In modes 0 to 3 the odd ones show zero and empty text as "0", while 2 and 3 turn -1 into "0".
// The expected text is padded to the full Keta with spaces, as each position of the picture is
// read.
void M_DegitTest::renderedSegments_data()
{
    QTest::addColumn<DigitValue>("value");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("keta");
    QTest::addColumn<QString>("shown"); // one character per position, space for unlit

    const DigitValue zero = int16_t(0), minusOne = int16_t(-1), emptyText = QString();
    QTest::newRow("0 mode 0 blank") << zero << 0 << 0 << 0 << 4 << "    ";
    QTest::newRow("0 mode 1 shown") << zero << 1 << 0 << 0 << 4 << "   0";
    QTest::newRow("0 mode 1 fill 3") << zero << 1 << 3 << 0 << 4 << " 000";
    QTest::newRow("0 mode 2 blank") << zero << 2 << 0 << 0 << 4 << "    ";
    QTest::newRow("0 mode 3 shown") << zero << 3 << 0 << 0 << 4 << "   0";
    QTest::newRow("-1 mode 0") << minusOne << 0 << 0 << 0 << 4 << "  -1";
    QTest::newRow("-1 mode 1") << minusOne << 1 << 0 << 0 << 4 << "  -1";
    QTest::newRow("-1 mode 2 as zero") << minusOne << 2 << 0 << 0 << 4 << "   0";
    QTest::newRow("-1 mode 3 as zero") << minusOne << 3 << 0 << 0 << 4 << "   0";
    QTest::newRow("empty text mode 0") << emptyText << 0 << 0 << 0 << 4 << "    ";
    QTest::newRow("empty text mode 1") << emptyText << 1 << 0 << 0 << 4 << "   0";
    QTest::newRow("empty text mode 2") << emptyText << 2 << 0 << 0 << 4 << "    ";
    QTest::newRow("empty text mode 3") << emptyText << 3 << 0 << 0 << 4 << "   0";
    // A negative mode passes through the setter unchanged and still shows zero, unlike 4, which
    // the setter turns into 0.
    QTest::newRow("0 negative mode shown") << zero << -1 << 0 << 0 << 4 << "   0";
    QTest::newRow("230 shift 1") << DigitValue(int16_t(230)) << 0 << 0 << 1 << 4 << "230 ";
    QTest::newRow("12345 loses the 1") << DigitValue(int32_t(12345)) << 0 << 0 << 0 << 4 << "2345";
    QTest::newRow("one space blank") << DigitValue(QString(" ")) << 0 << 0 << 0 << 4 << "    ";
    QTest::newRow("text 123") << DigitValue(QString("123")) << 0 << 0 << 0 << 4 << " 123";
    QTest::newRow("clock cell padded") << DigitValue(5.0) << 0 << 2 << 0 << 2 << "05";
    QTest::newRow("lamp test") << DigitValue(QString("8888")) << 0 << 0 << 0 << 4 << "8888";
    // Reaches a shift larger than the setter would accept for two positions: it is set while Keta
    // is 4 and stays at 3 when Keta drops to 2. "12" and three spaces cut to two characters leaves
    // a blank cell.
    QTest::newRow("shift left above reduced keta") << DigitValue(int16_t(12)) << 0 << 0 << 3 << 2 << "  ";
    QTest::newRow("-1 fill 3") << minusOne << 1 << 3 << 0 << 4 << "-001";
    QTest::newRow("letters") << DigitValue(QString("AbCd")) << 0 << 0 << 0 << 4 << "AbCd";
    QTest::newRow("every digit") << DigitValue(QString("0123456789")) << 0 << 0 << 0 << 10 << "0123456789";
    QTest::newRow("full-width digits") << DigitValue(QString::fromUtf8("０１２３４５６７８９")) << 0 << 0 << 0 << 10
                                       << "0123456789";
    QTest::newRow("signs") << DigitValue(QString::fromUtf8("-_=[]'\"−")) << 0 << 0 << 0 << 8 << "-_=[]'\"-";
    // Fifteen characters, the largest Keta a cell accepts.
    QTest::newRow("letters E to S") << DigitValue(QString("EFGHhIiJLNoPqrS")) << 0 << 0 << 0 << 15 << "EFGHhIiJLNoPqrS";
    QTest::newRow("letters t to y") << DigitValue(QString("tUuYZcegjlnpsy")) << 0 << 0 << 0 << 14 << "tUuYZcegjlnpsy";
    QTest::newRow("letters with no shape") << DigitValue(QString("KMVWX")) << 0 << 0 << 0 << 5 << "     ";
}

// The cell is set up as a host does it (settings first, then the value) and the grabbed picture
// is read back segment by segment.
void M_DegitTest::renderedSegments()
{
    QFETCH(DigitValue, value);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(int, keta);
    QFETCH(QString, shown);

    M_Degit cell;
    cell.setDegitStyle(1);
    // Keta is set to 4 before the shift and fill, because their setters limit against the Keta of
    // that moment, and to the row's own number afterwards. Setting the final Keta first would
    // change what the setters let through.
    cell.setKeta(4);
    cell.setShift(int16_t(shift));
    cell.setFillZero(int16_t(fillZero));
    cell.setZeroMode(int16_t(zeroMode));
    cell.setKeta(int16_t(keta));
    // The value comes last, since shift, fill and zero mode take effect when a value is written.
    cell.setValue(value);
    QCOMPARE(cell.size(), QSize(13 * keta, 20));
    const auto lit = litSegments(cell, grabbed(cell));
    QVERIFY(lit);
    QCOMPARE(*lit, masksOf(shown));
}

void M_DegitTest::everyFaceAndSizeLinesUp_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("sizeClass");
    for (int style = 0; style < 3; ++style)
        for (int sizeClass = 0; sizeClass < 4; ++sizeClass)
            QTest::addRow("style %d size %d", style, sizeClass) << style << sizeClass;
}

void M_DegitTest::everyFaceAndSizeLinesUp()
{
    QFETCH(int, style);
    QFETCH(int, sizeClass);
    M_Degit cell;
    cell.setDegitStyle(int16_t(style));
    cell.setDegitSize(int16_t(sizeClass));
    cell.setKeta(5);
    // Five positions for four characters leave a blank one at the left, and the digits with the
    // minus give a varied set of lit and unlit segments to find in every face.
    cell.setValue(int16_t(-709));
    const QSize position = SegmentFace::positionSize(int16_t(sizeClass));
    QCOMPARE(cell.size(), QSize(position.width() * 5, position.height()));
    const auto lit = litSegments(cell, grabbed(cell));
    QVERIFY(lit);
    QCOMPARE(*lit, masksOf(" -709"));
}

// The weight used on old systems: regular digits one pixel narrower plus one pixel of extra
// spacing keep the same pitch, so the lit text still lands on the unlit row.
void M_DegitTest::regularWeightWithExtraSpacingLinesUp()
{
    for (int style = 0; style < 3; ++style) {
        const SegmentRow row = rowFor(style, 0, 4, "-12", false, 1);
        // Three characters at 12 + 1 pixels each. The extra pixel is counted after the last
        // character too; without it the width would be 38 and right-aligned text would sit one
        // pixel off the unlit 8s.
        QCOMPARE(SegmentPainter::textWidth(row, row.text), 39);
        const QImage image = SegmentPainter::render(row);
        const SegmentFace* face = SegmentFace::find(row.faceName, row.pointSize, false);
        for (int position = 0; position < 4; ++position) {
            const uint8_t expected = expectedMask(QString(" -12")[position]);
            for (int s = 0; s < SegmentCount; ++s) {
                const QRgb want = (expected & (1 << s)) ? rgbOf(row.digitColor) : rgbOf(row.baseColor);
                // The step of 13 is the bold pitch written out as a number, so a regular row that
                // drifts from it misses its probe pixels.
                QCOMPARE(image.pixel(face->probe(s) + QPoint(position * 13, -1)), want);
            }
        }
    }
}

void M_DegitTest::crispAtPixelRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    // Whole ratios place each logical edge on a device pixel edge; 1.5 does not and covers the
    // blended case.
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
    QTest::newRow("3") << 3.0;
}

void M_DegitTest::changedColumnsHoldEveryChange_data()
{
    QTest::addColumn<SegmentRow>("before");
    QTest::addColumn<SegmentRow>("after");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("whole"); // every column may change
    // Takes the row by value, so a change is made to a copy and the base row can be used again.
    auto with = [](SegmentRow row, auto change) {
        change(row);
        return row;
    };
    for (int style = 0; style < 3; ++style)
        for (qreal ratio : {1.0, 1.5, 2.0}) {
            const QByteArray at = QByteArray::number(style) + " at " + QByteArray::number(ratio);
            QTest::newRow("one digit, face " + at)
                << rowFor(style, 0, 4, "1230") << rowFor(style, 0, 4, "1240") << ratio << false;
            // The text is aligned to the right, so " 990" becomes "1000": three positions change
            // and the final 0 stays. This and the blanked row below keep one position unchanged,
            // which lets the test demand less than the full width.
            QTest::newRow("longer text, face " + at)
                << rowFor(style, 1, 4, "990") << rowFor(style, 1, 4, "1000") << ratio << false;
            QTest::newRow("blanked, face " + at)
                << rowFor(style, 2, 4, "-12") << rowFor(style, 2, 4, "") << ratio << false;
        }
    const SegmentRow base = rowFor(1, 0, 4, "1230");
    // Equal rows must give an empty range, so that nothing is repainted.
    QTest::newRow("the same lit segments")
        << base << with(base, [](SegmentRow& r) { r.text = "1230"; }) << 1.0 << false;
    QTest::newRow("regular weight with spacing")
        << rowFor(0, 0, 4, "88", false, 1) << rowFor(0, 0, 4, "18", false, 1) << 1.0 << false;
    // A colour or size change touches the row as a whole, so the answer has to be the full width
    // of the new row, not a range of characters.
    QTest::newRow("another colour") << base << with(base, [](SegmentRow& r) { r.digitColor = 0x00FF00; }) << 1.0
                                    << true;
    QTest::newRow("another size") << base << with(base, [](SegmentRow& r) { r.size = QSize(60, 20); }) << 1.0 << true;
}

void M_DegitTest::changedColumnsHoldEveryChange()
{
    QFETCH(SegmentRow, before);
    QFETCH(SegmentRow, after);
    QFETCH(qreal, ratio);
    QFETCH(bool, whole);
    // The range is half open and in logical pixels, while the pictures below are measured in
    // device pixels; hence the ratio in the comparison.
    const auto [from, to] = SegmentPainter::changedColumns(before, after, ratio);
    if (whole) {
        QCOMPARE(from, 0);
        QCOMPARE(to, after.size.width());
        return;
    }
    const QImage a = SegmentPainter::render(before, ratio);
    const QImage b = SegmentPainter::render(after, ratio);
    QCOMPARE(a.size(), b.size());
    // Starts as an inverted, empty range. Any differing pixel pulls the bounds into order, and if
    // none differs, changedFrom stays at or above changedTo and the second branch is taken.
    int changedFrom = b.width();
    int changedTo = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                changedFrom = std::min(changedFrom, x);
                changedTo = std::max(changedTo, x + 1);
            }
    // Every changed device pixel lies in the columns, and the columns are no wider than the
    // characters that changed (a position and a device pixel either side at most).
    if (changedFrom < changedTo) {
        // The right bound is rounded up because a logical edge can fall inside a device pixel.
        // Columns 26 to 39 at ratio 1.5 cover device pixels from 39 to 58.5, so a change in pixel
        // 58, with changedTo 59, is still inside.
        QVERIFY2(from * ratio <= changedFrom && changedTo <= std::ceil(to * ratio),
                 qPrintable(
                     QStringLiteral("changed %1-%2, columns %3-%4").arg(changedFrom).arg(changedTo).arg(from).arg(to)));
        QVERIFY(to - from < after.size.width());
    } else {
        QCOMPARE(from, to);
    }
}

// Each row after the first differs from the base in a single field or in the ratio. If the cache
// failed to tell two rows apart by that field, it would hand out the base picture and the test
// would fail.
void M_DegitTest::keptPictureIsTheRowsOwn_data()
{
    QTest::addColumn<SegmentRow>("row");
    QTest::addColumn<qreal>("ratio");
    const SegmentRow base = rowFor(1, 0, 4, "1230");
    auto changed = [&](auto change) {
        SegmentRow row = base;
        change(row);
        return row;
    };
    QTest::newRow("the same row") << base << 1.0;
    QTest::newRow("another ratio") << base << 2.0;
    QTest::newRow("another text") << changed([](SegmentRow& r) { r.text = "1240"; }) << 1.0;
    QTest::newRow("another size") << changed([](SegmentRow& r) { r.size = QSize(60, 20); }) << 1.0;
    QTest::newRow("another background") << changed([](SegmentRow& r) { r.backColor = 0x000000; }) << 1.0;
    QTest::newRow("another unlit colour") << changed([](SegmentRow& r) { r.baseColor = 0x0000FF; }) << 1.0;
    QTest::newRow("another lit colour") << changed([](SegmentRow& r) { r.digitColor = 0x00FF00; }) << 1.0;
    QTest::newRow("another face") << changed([](SegmentRow& r) { r.faceName = SegmentFace::faceName(2); }) << 1.0;
    QTest::newRow("another point size") << changed([](SegmentRow& r) { r.pointSize = SegmentFace::pointSize(1); })
                                        << 1.0;
    QTest::newRow("regular weight") << changed([](SegmentRow& r) { r.bold = false; }) << 1.0;
    QTest::newRow("extra spacing") << changed([](SegmentRow& r) { r.charExtra = 2; }) << 1.0;
    QTest::newRow("fewer positions") << changed([](SegmentRow& r) { r.keta = 3; }) << 1.0;
}

// A cell copies back pictures it drew before; whatever it kept, a row gets its own picture.
void M_DegitTest::keptPictureIsTheRowsOwn()
{
    QFETCH(SegmentRow, row);
    QFETCH(qreal, ratio);
    const SegmentRow base = rowFor(1, 0, 4, "1230");
    // Puts the base picture into the cache first, so that the rows that follow have something they
    // could be mistaken for.
    const QImage basePicture = SegmentPainter::cachedRender(base, 1.0);
    QCOMPARE(SegmentPainter::cachedRender(row, ratio), SegmentPainter::render(row, ratio));
    // Asked a second time on purpose: the first call may have had to draw the picture, while this
    // one can be answered from what was kept. The base is then asked for again, to show that the
    // other row did not disturb it.
    QCOMPARE(SegmentPainter::cachedRender(row, ratio), SegmentPainter::render(row, ratio));
    QCOMPARE(SegmentPainter::cachedRender(base, 1.0), basePicture);
}

// The picture is drawn at the screen's resolution, not scaled up: at every ratio the straight
// face paints only the three pure colours, and each lit segment lands on its unlit one.
void M_DegitTest::crispAtPixelRatio()
{
    QFETCH(qreal, ratio);
    const SegmentRow row = rowFor(0, 0, 4, "-47"); // M_DegitA: straight bars only
    const QImage image = SegmentPainter::render(row, ratio);
    QCOMPARE(image.devicePixelRatio(), ratio);
    // Sizes are rounded up to whole device pixels; at 1.5 the four positions of 13 by 20 give 78
    // by 30.
    QCOMPARE(image.size(), QSize(qCeil(52 * ratio), qCeil(20 * ratio)));
    const QList<QRgb> pure = {rgbOf(row.backColor), rgbOf(row.baseColor), rgbOf(row.digitColor)};
    // At a fractional ratio an edge may cut through a device pixel, as 13 * 1.5 = 19.5, and
    // blending is then expected. Only the probe points are checked in that case.
    if (ratio == qFloor(ratio)) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(pure.contains(image.pixel(x, y)),
                         qPrintable(QString("blended pixel at %1, %2").arg(x).arg(y)));
    }
    const SegmentFace* face = SegmentFace::find(row.faceName, row.pointSize, true);
    for (int position = 0; position < 4; ++position) {
        const uint8_t expected = expectedMask(QString(" -47")[position]);
        for (int s = 0; s < SegmentCount; ++s) {
            // Half a pixel is added before scaling to aim inside the probe pixel and not at its
            // corner. A probe at x = 5 covers device 7.5 to 9 at ratio 1.5, and 5.5 * 1.5 = 8.25
            // picks pixel 8, which lies wholly within it.
            const QPointF centre = QPointF(face->probe(s) + QPoint(position * 13, -1)) + QPointF(0.5, 0.5);
            const QRgb want = (expected & (1 << s)) ? pure[2] : pure[1];
            QCOMPARE(image.pixel((centre * ratio).toPoint()), want);
        }
    }
}

// A picture made of its character places has every pixel the painter gives it, character by
// character; pictures that cannot be made so are painted.
void M_DegitTest::composedPictureIsThePaintersOwn_data()
{
    QTest::addColumn<SegmentRow>("row");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("composed");
    // Twelve positions hold the minus, the ten digits and an E, so a single picture per face and
    // size covers all of them.
    for (int style = 0; style < 3; ++style)
        for (int sizeClass = 0; sizeClass < 4; ++sizeClass)
            QTest::addRow("style %d size %d, every character", style, sizeClass)
                << rowFor(style, sizeClass, 12, "-0123456789E") << 1.0 << true;
    const SegmentRow base = rowFor(1, 0, 4, "1230");
    auto with = [&](auto change) {
        SegmentRow row = base;
        change(row);
        return row;
    };
    QTest::newRow("a fare") << base << 1.0 << true;
    QTest::newRow("blank") << with([](SegmentRow& r) { r.text.clear(); }) << 1.0 << true;
    QTest::newRow("spaces and unknown characters") << with([](SegmentRow& r) { r.text = " x1 "; }) << 1.0 << true;
    QTest::newRow("text longer than the cell") << with([](SegmentRow& r) { r.text = "987654"; }) << 1.0 << true;
    QTest::newRow("other colours") << with([](SegmentRow& r) {
        r.backColor = 0x000000;
        r.baseColor = 0x203040;
        r.digitColor = 0x00FF00;
    }) << 1.0 << true;
    QTest::newRow("unlit colour as the background")
        << with([](SegmentRow& r) { r.baseColor = r.backColor; }) << 1.0 << true;
    // The surface still has room for four places, but just two of them have unlit segments behind
    // them.
    QTest::newRow("more places than unlit 8s") << with([](SegmentRow& r) { r.keta = 2; }) << 1.0 << true;
    QTest::newRow("regular weight, extra spacing") << rowFor(1, 0, 4, "-12", false, 1) << 1.0 << true;
    // Bold digits advance 13, so 3 more give a pitch of 16, and four places need a width of 64 to
    // come out even.
    QTest::newRow("wider extra spacing") << with([](SegmentRow& r) {
        r.charExtra = 3;
        r.size = QSize(64, 20);
    }) << 1.0 << true;
    // 60 is not a multiple of 13: four places take 52 and leave a strip of 8, so this row must be
    // painted and not composed. Extra height, as in the next row, is no obstacle.
    QTest::newRow("a surface of part places") << with([](SegmentRow& r) { r.size = QSize(60, 20); }) << 1.0 << false;
    QTest::newRow("a taller surface") << with([](SegmentRow& r) { r.size = QSize(52, 30); }) << 1.0 << true;
    QTest::newRow("two device pixels per pixel") << base << 2.0 << false;
    QTest::newRow("no such face") << with([](SegmentRow& r) { r.faceName = "M_DegitZ"; }) << 1.0 << false;
}

void M_DegitTest::composedPictureIsThePaintersOwn()
{
    QFETCH(SegmentRow, row);
    QFETCH(qreal, ratio);
    QFETCH(bool, composed);
    // An empty list is the sign that the row cannot be put together from places. The picture from
    // render must equal the painted one in both cases.
    const std::vector<SegmentPainter::Place> places = SegmentPainter::places(row, ratio);
    QCOMPARE(!places.empty(), composed);
    // Serves as the reference, drawn without places. Both render and the cached variant are held
    // against it, so the quicker ways cannot drift from the painter.
    const QImage painted = SegmentPainter::renderPainted(row, ratio);
    const QImage image = SegmentPainter::render(row, ratio);
    QCOMPARE(image.format(), painted.format());
    QCOMPARE(image.devicePixelRatio(), painted.devicePixelRatio());
    QCOMPARE(image, painted);
    QCOMPARE(SegmentPainter::cachedRender(row, ratio), painted);
    // Each place knows the lines at its top that show only the background.
    for (const SegmentPainter::Place& place : places) {
        // Counts the background lines again from the painted picture, across the width of this
        // place alone. Unlit segments end the count as lit ones do, unless their colour equals the
        // background.
        int blank = 0;
        const QRgb back = rgbOf(row.backColor);
        auto lineIsBack = [&](int y) {
            for (int x = place.left; x < place.left + place.width; ++x)
                if (painted.pixel(x, y) != back)
                    return false;
            return true;
        };
        // The height check comes first, so a place showing nothing but background ends with
        // blankTop equal to the full height instead of reading below the picture.
        while (blank < painted.height() && lineIsBack(blank))
            ++blank;
        QCOMPARE(place.blankTop, blank);
    }
}

// A plain picture's columns cover it from left to right with its very pixels, and cells that show
// the same character in a place share that place's column.
void M_DegitTest::pictureColumnsHoldThePicture_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("sizeClass");
    QTest::addColumn<int>("width"); // 0: the cell's own width
    for (int style = 0; style < 3; ++style)
        for (int sizeClass = 0; sizeClass < 4; sizeClass += 3)
            QTest::addRow("style %d size %d", style, sizeClass) << style << sizeClass << 0;
    // Four positions of 13 take 52 pixels; the columns must account for the remaining 18 as well.
    QTest::newRow("widened by a resize") << 1 << 0 << 70;
}

void M_DegitTest::pictureColumnsHoldThePicture()
{
    QFETCH(int, style);
    QFETCH(int, sizeClass);
    QFETCH(int, width);
    // Both cells stay alive together, so that they can be found sharing a column.
    std::array<M_Degit, 2> cells;
    for (M_Degit& cell : cells) {
        cell.setDegitStyle(int16_t(style));
        cell.setDegitSize(int16_t(sizeClass));
        cell.setKeta(4);
        if (width)
            cell.resize(width, cell.height());
    }
    cells[0].setValue(int16_t(1230));
    cells[1].setValue(int16_t(1290));
    for (M_Degit& cell : cells) {
        const QImage& picture = cell.picture();
        const M_Degit::PictureFacts& facts = cell.pictureFacts();
        QVERIFY(facts.plain);
        QVERIFY(!facts.columns.empty());
        int x = 0;
        for (const M_Degit::PictureFacts::Column& column : facts.columns) {
            // Every column has to begin where the one before it ended, which rules out gaps and
            // overlaps; the final check of x does the same for the right edge.
            QCOMPARE(column.left, x);
            QVERIFY(column.width > 0);
            // A column stores its lines tightly packed at four bytes per pixel, so line y of a
            // column 13 wide starts at byte y * 52. The picture has its own line length and is
            // therefore read through constScanLine.
            for (int y = 0; y < picture.height(); ++y)
                QVERIFY2(std::memcmp(column.bits + y * column.width * 4, picture.constScanLine(y) + x * 4,
                                     size_t(column.width) * 4) == 0,
                         qPrintable(QStringLiteral("column at %1, line %2").arg(x).arg(y)));
            x += column.width;
        }
        QCOMPARE(x, picture.width());
    }
    // "1230" and "1290" differ in one place only: their last column (the "0") is the same one.
    const auto& first = cells[0].pictureFacts().columns;
    const auto& second = cells[1].pictureFacts().columns;
    QCOMPARE(first.size(), second.size());
    // The tens digits, 3 and 9, stand in the column before this one, and those must not be shared.
    // That second check is skipped for the widened cell, whose columns need not end with the digit
    // places.
    QCOMPARE(first.back().pixels, second.back().pixels);
    if (!width)
        QCOMPARE_NE(first[first.size() - 2].pixels, second[second.size() - 2].pixels);
}

void M_DegitTest::newCellShowsOnlyBackground()
{
    M_Degit cell;
    QCOMPARE(cell.size(), QSize(52, 20));
    QCOMPARE(cell.Keta(), int16_t(4));
    QCOMPARE(cell.Value(), DigitValue(int16_t(0)));
    QCOMPARE(cell.CharExtra(), 0);
    QVERIFY(cell.DigitBold());
    QVERIFY(cell.UserSet());
    // The default value is zero, but this is not the picture of a blanked zero: that one would
    // show unlit segments. A new cell has drawn no segments at all yet.
    const QImage image = grabbed(cell);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), rgbOf(M_Degit::DefaultBackColor));
}

// The expected size tells the position size as well: 68 by 26 for four positions is 17 by 26 each.
// The first column is the Keta set beforehand, as the limits of Shift and FillZero depend on it.
void M_DegitTest::propertyRules_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("readBack");
    QTest::addColumn<QSize>("size");

    // A Keta outside 1 to 15 falls back to 4 and is not moved to the nearest limit, so 16 gives 4
    // and not 15.
    QTest::newRow("Keta 0 becomes 4") << 4 << "Keta" << 0 << 4 << QSize(52, 20);
    QTest::newRow("Keta 16 becomes 4") << 4 << "Keta" << 16 << 4 << QSize(52, 20);
    QTest::newRow("Keta 1 kept") << 4 << "Keta" << 1 << 1 << QSize(13, 20);
    QTest::newRow("Keta 15 kept") << 4 << "Keta" << 15 << 15 << QSize(195, 20);
    QTest::newRow("DegitSize 5 becomes 0") << 3 << "DegitSize" << 5 << 0 << QSize(39, 20);
    QTest::newRow("DegitSize 1") << 4 << "DegitSize" << 1 << 1 << QSize(68, 26);
    QTest::newRow("DegitSize 2") << 4 << "DegitSize" << 2 << 2 << QSize(76, 29);
    QTest::newRow("DegitSize 3") << 4 << "DegitSize" << 3 << 3 << QSize(44, 15);
    QTest::newRow("Shift 9 limited to Keta-1") << 4 << "Shift" << 9 << 3 << QSize(52, 20);
    QTest::newRow("Shift -2 becomes 0") << 4 << "Shift" << -2 << 0 << QSize(52, 20);
    QTest::newRow("Shift with Keta 1 is 0") << 1 << "Shift" << 5 << 0 << QSize(13, 20);
    QTest::newRow("FillZero 7 limited to Keta") << 4 << "FillZero" << 7 << 4 << QSize(52, 20);
    // Shift turns a negative number into 0, but FillZero keeps it; when the text is built, a
    // negative fill pads nothing.
    QTest::newRow("FillZero negative kept") << 4 << "FillZero" << -3 << -3 << QSize(52, 20);
    QTest::newRow("ZeroMode 4 becomes 0") << 4 << "ZeroMode" << 4 << 0 << QSize(52, 20);
    QTest::newRow("ZeroMode 3 kept") << 4 << "ZeroMode" << 3 << 3 << QSize(52, 20);
    QTest::newRow("ZeroMode -1 kept") << 4 << "ZeroMode" << -1 << -1 << QSize(52, 20);
    // The style has no range rule in the setter, so whatever is written is read back, even beyond
    // the three styles with a face tested here.
    QTest::newRow("DegitStyle 9 kept") << 4 << "DegitStyle" << 9 << 9 << QSize(52, 20);
}

void M_DegitTest::propertyRules()
{
    QFETCH(int, keta);
    QFETCH(QString, property);
    QFETCH(int, written);
    QFETCH(int, readBack);
    QFETCH(QSize, size);

    M_Degit cell;
    cell.setKeta(int16_t(keta));
    const auto value = int16_t(written);
    int16_t read = 0;
    if (property == "Keta") {
        cell.setKeta(value);
        read = cell.Keta();
    } else if (property == "DegitSize") {
        cell.setDegitSize(value);
        read = cell.DegitSize();
    } else if (property == "Shift") {
        cell.setShift(value);
        read = cell.Shift();
    } else if (property == "FillZero") {
        cell.setFillZero(value);
        read = cell.FillZero();
    } else if (property == "ZeroMode") {
        cell.setZeroMode(value);
        read = cell.ZeroMode();
    } else if (property == "DegitStyle") {
        cell.setDegitStyle(value);
        read = cell.DegitStyle();
    } else {
        // Without this a mistyped name in a row would compare the initial 0 and could pass by
        // chance.
        QFAIL("unknown property");
    }
    QCOMPARE(int(read), readBack);
    QCOMPARE(cell.size(), size);
    // The kept picture must have followed the size too, without a new value being written.
    QCOMPARE(cell.picture().size(), size);
}

// Shift, FillZero and ZeroMode change nothing until the value is written again; a later
// smaller Keta does not correct a Shift set before it.
void M_DegitTest::settingsWaitForValue()
{
    M_Degit cell;
    cell.setValue(int16_t(230));
    const QImage before = grabbed(cell);
    COMPARE_LIT(cell, before, " 230");
    cell.setShift(1);
    cell.setFillZero(4);
    cell.setZeroMode(1);
    QCOMPARE(grabbed(cell), before);
    // Writing the same number again must not be skipped as unchanged, because that is what applies
    // the settings. 230 filled to four digits is "0230", the shift makes it "0230 ", and the cut
    // to four leaves "230 ".
    cell.setValue(int16_t(230));
    COMPARE_LIT(cell, grabbed(cell), "230 ");

    // 3 is the largest shift four positions allow. After Keta drops to 2 both settings lie above
    // what their setters would now accept, and they are kept as they were.
    cell.setShift(3);
    cell.setKeta(2);
    QCOMPARE(cell.Shift(), int16_t(3));
    QCOMPARE(cell.FillZero(), int16_t(4));
}

// A cell stepping between two values finds their pictures again; a setting changed in between
// (one that waits for the next value, or one that redraws at once) shows in the value written next.
void M_DegitTest::valueShownAgainFollowsTheSettings_data()
{
    QTest::addColumn<QString>("setting");
    // The row names double as the data, and change() below selects the setter by the same words. A
    // name added here needs a branch there, or the test would run with nothing changed.
    for (const char* setting :
         {"shift", "zero fill", "digit colour", "unlit colour", "background", "positions", "size"})
        QTest::newRow(setting) << QString::fromLatin1(setting);
}

void M_DegitTest::valueShownAgainFollowsTheSettings()
{
    QFETCH(QString, setting);
    auto change = [&setting](M_Degit& cell) {
        if (setting == QLatin1String("shift"))
            cell.setShift(1);
        else if (setting == QLatin1String("zero fill"))
            cell.setFillZero(4);
        else if (setting == QLatin1String("digit colour"))
            cell.setDegitForeColor(0x0000FF00);
        else if (setting == QLatin1String("unlit colour"))
            cell.setBaseForeColor(0x00202020);
        else if (setting == QLatin1String("background"))
            cell.setBackColor(0x000000FF);
        else if (setting == QLatin1String("positions"))
            cell.setKeta(5);
        else if (setting == QLatin1String("size"))
            cell.setDegitSize(2);
    };
    M_Degit cell;
    // Shows each value twice, so the cell has had the chance to keep both pictures before the
    // setting changes.
    for (const int16_t value : std::initializer_list<int16_t>{230, 240, 230, 240})
        cell.setValue(value);
    change(cell);
    // A second cell with the same setting but without the earlier pictures gives the expected
    // result. A picture wrongly reused by the first cell would differ from it.
    M_Degit fresh;
    change(fresh);
    for (const int16_t value : std::initializer_list<int16_t>{230, 240, 230}) {
        cell.setValue(value);
        fresh.setValue(value);
        QCOMPARE(grabbed(cell), grabbed(fresh));
    }
}

void M_DegitTest::colourSetters()
{
    M_Degit cell;
    cell.setValue(int16_t(1));
    // The value is written before the colours and not again after them, so each colour setter has
    // to redraw by itself.
    cell.setBackColor(0x000000FF);
    cell.setBaseForeColor(0x00202020);
    cell.setDegitForeColor(0x0000FF00);
    const QImage image = grabbed(cell);
    QCOMPARE(image.pixel(0, 0), qRgb(0xFF, 0, 0));
    QCOMPARE(cell.BackColor(), 0x000000FFu);
    COMPARE_LIT(cell, image, "   1");
    // The "1" stands in the fourth position, at 3 * 13 = 39. It lights segment 1, the upper right,
    // and leaves segment 0, the top bar, in the unlit colour.
    QCOMPARE(image.pixel(faceOf(cell).probe(1) + QPoint(39, -1)), qRgb(0, 0xFF, 0));
    QCOMPARE(image.pixel(faceOf(cell).probe(0) + QPoint(39, -1)), qRgb(0x20, 0x20, 0x20));
}

// The lamp test lights every position whatever the settings are. Written as an ordinary value,
// "888" with a shift of 1 would show as "88 ". The settings must come through unchanged, while the
// value is replaced by the text of 8s.
void M_DegitTest::resetDigitLampTest()
{
    M_Degit cell;
    cell.setKeta(3);
    cell.setShift(1);
    cell.setZeroMode(2);
    cell.setFillZero(2);
    cell.ResetDegit(true);
    COMPARE_LIT(cell, grabbed(cell), "888");
    QCOMPARE(cell.Shift(), int16_t(1));
    QCOMPARE(cell.ZeroMode(), int16_t(2));
    QCOMPARE(cell.FillZero(), int16_t(2));
    QCOMPARE(cell.Value(), DigitValue(QString("888")));
}

void M_DegitTest::resetDigitBlank()
{
    M_Degit cell;
    cell.setZeroMode(1); // would show an empty text as 0
    cell.setValue(int16_t(88));
    // Blanking has to go past the zero mode without changing it, so the next value written is
    // shown by mode 1 again.
    cell.ResetDegit(false);
    COMPARE_LIT(cell, grabbed(cell), "    ");
    QCOMPARE(cell.Value(), DigitValue(QString()));
    QCOMPARE(cell.ZeroMode(), int16_t(1));
}

// What is shown and what is stored are separate: the zero mode alters the text drawn, but Value()
// returns the number written, in the type it was written with, and an empty value stays empty.
void M_DegitTest::valueKeptAsWritten()
{
    M_Degit cell;
    cell.setZeroMode(2);
    cell.setValue(int16_t(-1));
    COMPARE_LIT(cell, grabbed(cell), "   0");
    QCOMPARE(cell.Value(), DigitValue(int16_t(-1)));
    cell.setValue(9.0);
    QVERIFY(std::holds_alternative<double>(cell.Value()));
    cell.setValue(DigitValue());
    QVERIFY(std::holds_alternative<std::monostate>(cell.Value()));
}

// Unlike the single setters, storeSettings checks no ranges and redraws the present value at once.
// Mind its order, zero mode, shift, fill, where displayText takes the fill before the shift. With
// fill 6 the 5 becomes "000005", and four positions show "0005".
void M_DegitTest::storeSettingsKeepsWhatItIsGiven()
{
    M_Degit cell;
    cell.setZeroMode(1);
    cell.setShift(2);
    cell.setValue(int16_t(5));
    // FillZero 6 is more than the cell's positions: stored all the same.
    cell.storeSettings(/*zeroMode*/ 1, /*shift*/ 0, /*fillZero*/ 6);
    QCOMPARE(cell.FillZero(), int16_t(6));
    QCOMPARE(cell.Shift(), int16_t(0));
    QCOMPARE(cell.ZeroMode(), int16_t(1));
    // Redrawn with the new settings.
    COMPARE_LIT(cell, grabbed(cell), "0005");
}

namespace {
// Stands in for a window that reacts to presses. Qt passes a mouse press that a child ignores on
// to its parent, so the count shows whether the cell let one through.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};
} // namespace

void M_DegitTest::doubleClickRaisesDblClick()
{
    PressCounter host;
    host.resize(100, 40);
    // The host owns the cell as its child and deletes it, so there is no delete here.
    auto* cell = new M_Degit(&host);
    cell->move(10, 10);
    host.show();
    // The window has to be on the screen before mouse events are sent to the cell inside it.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy spy(cell, &M_Degit::DblClick);
    QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(spy.count(), 1);
    // A press on the cell stays with the cell: the window behind it does not start a drag.
    QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(5, 5));
    // The count runs from the start, so it covers the presses of the double click as well as the
    // single one.
    QCOMPARE(host.presses, 0);
}

// A host layout keeps only what differs from the defaults; a cell made from it takes the values
// as they are and draws nothing until a redrawing property is written.
void M_DegitTest::newValuesHeardOncePerTurn()
{
    // Cells sharing a notice: a step changing all of them is heard once, after it, from the
    // event loop; a value written again is not a change; nobody is called once the listener's
    // context is gone.
    DigitChanges notice;
    // Declared after the notice, and therefore destroyed before it; the cells hold its address.
    // They are held by pointer because a widget can be neither copied nor moved.
    std::vector<std::unique_ptr<M_Degit>> cells;
    for (int i = 0; i < 120; ++i) {
        cells.push_back(std::make_unique<M_Degit>());
        cells.back()->setChangeNotice(&notice);
    }
    auto context = std::make_unique<QObject>();
    int heard = 0;
    notice.setListener(context.get(), [&heard] { ++heard; });
    // The values run from 210 to 329, so each cell leaves its initial 0 and really changes.
    for (int i = 0; i < 120; ++i)
        cells[size_t(i)]->setValue(int16_t(210 + i));
    // Nothing may be called from within setValue; the listener would otherwise run while the other
    // cells still show old values.
    QCOMPARE(heard, 0);
    QCoreApplication::processEvents();
    QCOMPARE(heard, 1);
    for (int i = 0; i < 120; ++i)
        cells[size_t(i)]->setValue(int16_t(210 + i));
    QCoreApplication::processEvents();
    QCOMPARE(heard, 1);
    cells[7]->setValue(QStringLiteral("--"));
    QCoreApplication::processEvents();
    QCOMPARE(heard, 2);
    // Leaves a change waiting and then removes the context before the event loop runs, so the
    // pending call has to be dropped too.
    cells[7]->setValue(int16_t(0));
    context.reset();
    QCoreApplication::processEvents();
    QCOMPARE(heard, 2);
}

void M_DegitTest::storedProperties()
{
    M_Degit plain;
    // An empty optional means that the property has its default, so a layout can leave it out.
    const M_Degit::InstanceProperties none = plain.storedProperties();
    QVERIFY(!none.Keta && !none.Value && !none.BackColor && !none.UserSet && !none.DegitStyle);

    M_Degit::InstanceProperties clock;
    clock.Keta = 2;
    clock.Shift = 9;
    // Black is 0, the same as an untouched number, so a plain integer could not tell "set to
    // black" from "not set". The optional does, as the check of kept.BackColor below confirms.
    clock.BackColor = 0x00000000;
    M_Degit cell(clock);
    QCOMPARE(cell.Keta(), int16_t(2));
    QCOMPARE(cell.Shift(), int16_t(9));   // no range rule
    QCOMPARE(cell.size(), QSize(52, 20)); // no resizing: the layout gives the size
    QCOMPARE(grabbed(cell).pixel(30, 10), qRgb(0, 0, 0));
    const M_Degit::InstanceProperties kept = cell.storedProperties();
    QCOMPARE(kept.Keta, std::optional<int16_t>(2));
    QCOMPARE(kept.Shift, std::optional<int16_t>(9));
    QCOMPARE(kept.BackColor, std::optional<uint32_t>(0));
    QVERIFY(!kept.FillZero && !kept.Value);
    // The constructor left the width at 52 though Keta is 2, so the test gives the cell its size,
    // as a layout would.
    cell.resize(26, 20);
    // The stored shift of 9 now takes effect: "5" and nine spaces cut to two characters leaves
    // both positions unlit.
    cell.setValue(int16_t(5));
    COMPARE_LIT(cell, grabbed(cell), "  ");
}

// The face sheets of the documentation: every face in every size, at 1x and magnified 3x.
class CellPictures : public QObject
{
    Q_OBJECT

private slots:
    void faceSheets_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("scale");
        for (int style = 0; style < 3; ++style)
            for (int scale : {1, 3})
                QTest::addRow("style %d x%d", style, scale) << style << scale;
    }
    void faceSheets()
    {
        QFETCH(int, style);
        QFETCH(int, scale);
        const QStringList samples = {"1234", "5678", "90-7", "8888", " 230", "AbCd"};
        int width = 0, height = 0;
        for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
            const QSize p = SegmentFace::positionSize(int16_t(sizeClass));
            // Each sample takes four positions and a gap of 8, with 8 more for the left margin; at
            // size 0 that is 6 * 52 + 48 + 8 = 368. The widest size class decides, while the
            // heights add up.
            width = std::max(width, p.width() * 4 * int(samples.size()) + 8 * int(samples.size()) + 8);
            height += p.height() + 8;
        }
        // The layout is reckoned in unscaled pixels and multiplied where it meets the sheet, here
        // and in drawImage.
        QImage sheet(QSize(width, height + 8) * scale, QImage::Format_RGB32);
        sheet.fill(QColor(60, 60, 60));
        QPainter p(&sheet);
        int y = 8;
        for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
            int x = 8;
            for (const QString& sample : samples) {
                M_Degit cell;
                cell.setDegitStyle(int16_t(style));
                cell.setDegitSize(int16_t(sizeClass));
                cell.setValue(sample);
                // The row is drawn at the larger scale, not drawn small and stretched, so the
                // magnified sheet shows sharp edges. The cell above is used for its width alone.
                QImage image = SegmentPainter::render(
                    rowFor(style, sizeClass, 4, DigitText::displayText(sample, 0, 0, 0, 4)), scale);
                // The picture carries the scale as its pixel ratio, and QPainter would shrink it
                // back to its logical size. With a ratio of 1 it is copied pixel for pixel.
                image.setDevicePixelRatio(1);
                p.drawImage(QPoint(x, y) * scale, image);
                x += cell.width() + 8;
            }
            y += SegmentFace::positionSize(int16_t(sizeClass)).height() + 8;
        }
        p.end();
        // Built from the last letter of the face name, so M_DegitA gives cell-a.png, and
        // cell-a-x3.png for the magnified sheet.
        const QString name = QString("cell-%1%2.png")
                                 .arg(SegmentFace::faceName(int16_t(style)).right(1).toLower(),
                                      scale > 1 ? QString("-x%1").arg(scale) : QString());
        QVERIFY(DocImages::keep(sheet, name));
    }
};

// The moc file included below holds the meta-object code of the two classes. It has to be included
// here because they are declared in a source file and not in a header.
LUMI_TEST_MAIN_WITH_PICTURES(M_DegitTest, CellPictures)
#include "tst_m_degit.moc"
