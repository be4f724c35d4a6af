#include <QTest>

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "gui/Fonts.h"
#include "support/QuietModules.h"

#include <QDir>

// Renders the two windows as a reader of the documentation sees them before running the program.
class AppImagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::installSubstitutions(); }
    void renderPanelAndConsole();
};

namespace {

void save(const QImage& image, const QString& name)
{
    QVERIFY(image.save(QDir(QStringLiteral(LUMI_IMAGE_OUT)).filePath(name)));
    if (qEnvironmentVariableIntValue("LUMI_UPDATE_DOC_IMAGES") == 1) {
        QDir().mkpath(QStringLiteral(LUMI_DOC_IMAGES));
        QVERIFY(image.save(QDir(QStringLiteral(LUMI_DOC_IMAGES)).filePath(name)));
    }
}

} // namespace

void AppImagesTest::renderPanelAndConsole()
{
    // No speech engine for the pictures.
    QuietModules modules(QuietModules::NoSpeech);
    Form1 panel(modules);
    panel.startUp();
    QImage panelImage = panel.grab().toImage();
    QCOMPARE(panelImage.size(), QSize(Form1::WindowWidth, Form1::WindowHeight));
    save(panelImage, QStringLiteral("panel.png"));
    QImage consoleImage = panel.console()->grab().toImage();
    QCOMPARE(consoleImage.size(), panel.console()->size());
    QCOMPARE(panel.console()->frameGeometry().width(), frmCtl::NarrowWidth);
    save(consoleImage, QStringLiteral("console.png"));
}

QTEST_MAIN(AppImagesTest)
#include "tst_app_images.moc"
