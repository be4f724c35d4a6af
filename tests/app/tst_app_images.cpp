#include <QTest>

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "preview/Fonts.h"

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

class QuietModules : public AppModules
{
public:
    void endProgram() override {}
    // No settings file: it would be read from and written beside the test program.
    void LoadIni(Form1&) override {}
    void SaveIni(Form1&) override {}
    // No speech engine for the pictures: it would read the user's voice settings and might start
    // the system's speech service.
    void TapeInit(frmCtl&) override {}
};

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
    QuietModules modules;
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
