// Both windows at zoom 2, as `LB-120 --scale 2` starts them: twice the size, drawn at full
// resolution. A program of its own, since the zoom is fixed when the application starts.
#include <QTest>

#include "app/Form1.h"
#include "app/ViewChoices.h"
#include "app/frmCtl.h"
#include "gui/Fonts.h"
#include "gui/OleColor.h"
#include "support/DocImages.h"
#include "support/QuietModules.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/SegmentFace.h"
#include "widgets/SegmentPainter.h"

#include <QSet>

class ZoomTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::installSubstitutions(); }
    void windowsTwiceTheSize();
    void segmentEdgesAsSharpAsAtOne();
    void builtInPictureDrawnAtScale();
    void positionsKeptInScreenPixels();

private:
    QuietModules m_modules{QuietModules::NoSpeech};
};

namespace {

// Pixels along a line of `image` whose colour is none of `pure`: the in-between colours of
// smoothed edges.
int inBetween(const QImage& image, QPoint from, QPoint step, int count, const QSet<QRgb>& pure)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint at = from + step * i;
        n += !pure.contains(image.pixel(at) | 0xFF000000);
    }
    return n;
}

} // namespace

void ZoomTest::windowsTwiceTheSize()
{
    Form1 panel(m_modules);
    panel.startUp();
    QCOMPARE(panel.devicePixelRatioF(), 2.0);
    QCOMPARE(panel.grab().size(), QSize(2 * 1018, 2 * 305));
    const QSize console = panel.console()->size();
    QCOMPARE(panel.console()->grab().size(), console * 2);
    // The strip view grows by its column, twice as wide too.
    panel.setView(BoardView::View::Strip);
    QCOMPARE(panel.grab().size(), QSize(2 * (1018 + BoardView::StripColumn), 2 * 305));
}

// Segment edges at zoom 2 have no more in-between colours than the same cell drawn at 1: the
// segments are drawn at the larger size, not enlarged from a picture.
void ZoomTest::segmentEdgesAsSharpAsAtOne()
{
    Form1 panel(m_modules);
    panel.startUp();
    for (int i = 1; i <= 120; ++i)
        panel.Degit[size_t(i)]->setValue(int16_t(140 + 10 * i));
    const M_Degit& cell = *panel.Degit[7]; // 210
    const QImage shown = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = cell.mapTo(&panel, QPoint()) * 2;

    SegmentRow row;
    row.size = cell.size();
    row.backColor = cell.BackColor();
    row.baseColor = cell.BaseForeColor();
    row.digitColor = cell.DegitForeColor();
    row.faceName = SegmentFace::faceName(cell.DegitStyle());
    row.pointSize = SegmentFace::pointSize(cell.DegitSize());
    row.keta = cell.Keta();
    row.text = QStringLiteral("210");
    const QImage atOne = SegmentPainter::render(row, 1.0).convertToFormat(QImage::Format_RGB32);
    const QSet<QRgb> pure = {OleColor::toQColor(row.backColor).rgb(), OleColor::toQColor(row.baseColor).rgb(),
                             OleColor::toQColor(row.digitColor).rgb()};
    const SegmentFace* face = SegmentFace::find(row.faceName, row.pointSize, true);
    QVERIFY(face);
    // Down through the middle of the top, middle and bottom bars of each position, and across
    // through the upper and lower side bars.
    for (int position = 0; position < 4; ++position) {
        const int x = position * face->advance() + face->probe(0).x();
        const int one = inBetween(atOne, QPoint(x, 0), QPoint(0, 1), 20, pure);
        const int two = inBetween(shown, at + QPoint(2 * x, 0), QPoint(0, 1), 40, pure);
        QVERIFY2(
            two <= one,
            qPrintable(QStringLiteral("column of position %1: %2 at zoom 2, %3 at 1").arg(position).arg(two).arg(one)));
        for (int segment : {1, 2}) {
            const int y = face->probe(segment).y() - 1;
            const int across1 = inBetween(atOne, QPoint(position * 13, y), QPoint(1, 0), 13, pure);
            const int across2 = inBetween(shown, at + QPoint(position * 26, 2 * y), QPoint(1, 0), 26, pure);
            QVERIFY2(across2 <= across1, qPrintable(QStringLiteral("row of segment %1 of position %2: %3 at 2, %4 at 1")
                                                        .arg(segment)
                                                        .arg(position)
                                                        .arg(across2)
                                                        .arg(across1)));
        }
    }
    QVERIFY(DocImages::keep(shown, QStringLiteral("board-zoom-2.png")));
}

// The panel picture is drawn again at the larger size: a light line between two plates, one
// pixel at zoom 1, is two pixels of exactly its colour.
void ZoomTest::builtInPictureDrawnAtScale()
{
    Form1 panel(m_modules);
    panel.startUp();
    const QImage shown = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage atOne = panel.picture().convertToFormat(QImage::Format_RGB32);
    // The line right of the first plate, in a row where the cell does not cover it.
    const int x = 19 + 52;
    const int y = 38 + 10;
    QCOMPARE(atOne.pixel(x, y), atOne.pixel(x, y + 1));
    for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy)
            QCOMPARE(shown.pixel(2 * x + dx, 2 * y + dy), atOne.pixel(x, y));
    QCOMPARE(shown.pixel(2 * x + 2, 2 * y), atOne.pixel(x + 1, y));
}

// The settings file keeps where the windows are on the screen: at zoom 2 a window at (100, 50)
// of the program's coordinates is at (200, 100) screen pixels, 3000 and 1500 in 1/1440 inch,
// and comes back to the same place.
void ZoomTest::positionsKeptInScreenPixels()
{
    Form1 panel(m_modules);
    ViewChoices::Choices choices;
    choices.zoom = 2;
    panel.setViewChoices(choices, QString());
    panel.startUp();
    panel.move(100, 50);
    panel.console()->move(300, 120);
    FormInfo form;
    panel.GetFormInfo(form);
    QCOMPARE(form.left, 3000);
    QCOMPARE(form.top, 1500);
    CtrlDataInfo console;
    panel.console()->GetCtrlDataInfo(console);
    QCOMPARE(console.left, 9000);
    QCOMPARE(console.top, 3600);
    panel.move(0, 0);
    panel.console()->move(0, 0);
    panel.SetFormInfo(form);
    QVERIFY(!panel.console()->SetCtrlDataInfo(console));
    QCOMPARE(panel.pos(), QPoint(100, 50));
    QCOMPARE(panel.console()->pos(), QPoint(300, 120));
}

int main(int argc, char** argv)
{
    const bool pictures = DocImages::takeOption(argc, argv);
    Q_UNUSED(pictures);
    const ViewChoices::ScaleEnvironment scale(2.0);
    QApplication app(argc, argv);
    scale.restore();
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ZoomTest tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_views_zoom.moc"
