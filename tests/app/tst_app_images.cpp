#include <QTest>

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/WrappingButton.h"
#include "app/frmCtl.h"
#include "gui/Fonts.h"
#include "support/DocImages.h"
#include "support/QuietModules.h"
#include "widgets/M_Degit.h"

#include <QPainter>
#include <QPushButton>

#include <vector>

// The two windows as a reader of the documentation sees them before running the program.
class AppImagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::installSubstitutions(); }
    void renderPanelAndConsole();
    void steppingButtonsKeepTheirLooks_data();
    void steppingButtonsKeepTheirLooks();
};

namespace {

// Whether `image` of `window` shows `widget` where it lies: drawing the widget again over its
// place changes nothing.
bool showsInPlace(const QImage& image, const QWidget& window, QWidget& widget)
{
    const QRect place(widget.mapTo(&window, QPoint()), widget.size());
    const QImage shown = image.convertToFormat(QImage::Format_RGB32).copy(place);
    QImage drawnAgain = shown;
    QPainter painter(&drawnAgain);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return drawnAgain == shown;
}

// Whether `widget` is what the picture of `window` shows at its place: without it, the picture
// changes there and nowhere else.
bool drawnInPlace(QWidget& window, QWidget& widget)
{
    const QRect place(widget.mapTo(&window, QPoint()), widget.size());
    const QImage with = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    widget.hide();
    const QImage without = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    widget.show();
    bool changed = false;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                if (!place.contains(x, y))
                    return false;
                changed = true;
            }
    return changed;
}

} // namespace

// The panel shows each of its 120 fare cells where it lies, and the console its keypad and
// stepping buttons. Both windows as they start are kept for the documentation.
void AppImagesTest::renderPanelAndConsole()
{
    // No speech engine for the pictures.
    QuietModules modules(QuietModules::NoSpeech);
    Form1 panel(modules);
    panel.startUp();
    for (int i = 1; i <= 120; ++i)
        panel.Degit[size_t(i)]->setValue(int16_t(100 + i));
    const QImage panelImage = panel.grab().toImage();
    QCOMPARE(panelImage.size(), QSize(Form1::WindowWidth, Form1::WindowHeight));
    for (int i = 1; i <= 120; ++i) {
        M_Degit& cell = *panel.Degit[size_t(i)];
        QVERIFY2(showsInPlace(panelImage, panel, cell), qPrintable(QStringLiteral("cell %1").arg(i)));
    }
    for (int i = 1; i <= 120; ++i)
        panel.Degit[size_t(i)]->setValue(QString());
    QVERIFY(DocImages::keep(panel.grab().toImage(), QStringLiteral("panel.png")));

    frmCtl& console = *panel.console();
    const QImage consoleImage = console.grab().toImage();
    QCOMPARE(consoleImage.size(), console.size());
    QCOMPARE(console.frameGeometry().width(), frmCtl::NarrowWidth);
    std::vector<QWidget*> buttons(console.CommandButton1.begin(), console.CommandButton1.end());
    buttons.insert(buttons.end(), console.Command2.begin(), console.Command2.end());
    for (QWidget* button : buttons)
        QVERIFY2(drawnInPlace(console, *button), qPrintable(button->objectName()));
    QVERIFY(DocImages::keep(consoleImage, QStringLiteral("console.png")));
}

void AppImagesTest::steppingButtonsKeepTheirLooks_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("widen");
    QTest::newRow("up") << true << false << QString() << 0;
    QTest::newRow("pressed") << true << true << QString() << 0;
    QTest::newRow("disabled") << false << false << QString() << 0;
    QTest::newRow("caption changed") << true << false << QStringLiteral("送り") << 0;
    QTest::newRow("wider") << true << false << QString() << 12;
}

// The stepping buttons copy each look once drawn: after every look has been drawn, the console
// shows each state exactly as the style draws it, also after a change the kept looks predate.
void AppImagesTest::steppingButtonsKeepTheirLooks()
{
    QFETCH(bool, enabled);
    QFETCH(bool, down);
    QFETCH(QString, caption);
    QFETCH(int, widen);
    QuietModules modules(QuietModules::NoSpeech);
    Form1 panel(modules);
    panel.startUp();
    frmCtl& console = *panel.console();
    for (WrappingButton* button : console.Command2) {
        for (bool e : {true, false}) {
            button->setEnabled(e);
            for (bool d : {false, true}) {
                button->setDown(d);
                console.grab();
            }
        }
        button->setEnabled(enabled);
        button->setDown(down);
        if (!caption.isEmpty())
            button->setText(caption);
        button->resize(button->size() + QSize(widen, 0));
        const QImage kept = console.grab().toImage();
        button->setKeepsLooks(false);
        const QImage drawn = console.grab().toImage();
        button->setKeepsLooks(true);
        QVERIFY2(kept == drawn, qPrintable(button->objectName()));
    }
}

LUMI_TEST_MAIN_WITH_PICTURES(AppImagesTest)
#include "tst_app_images.moc"
