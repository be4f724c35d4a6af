// The full-screen board on a desktop of two screens: a program of its own, whose offscreen
// platform has a 1920 x 1080 primary screen and a 3840 x 2160 one to its right.
#include <QTest>

#include "app/Form1.h"
#include "app/frmCtl.h"
#include "gui/Fonts.h"
#include "support/QuietModules.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

class ScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screenNamed_data();
    void screenNamed();
    void fullScreenOnTheSecondScreen();
};

void ScreensTest::initTestCase()
{
    Fonts::installSubstitutions();
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("Desk"));
}

void ScreensTest::screenNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("screen");
    QTest::newRow("none: the one that is not primary") << ""
                                                       << "Wall";
    QTest::newRow("number 1") << "1"
                              << "Desk";
    QTest::newRow("number 2") << "2"
                              << "Wall";
    QTest::newRow("by name") << "Desk"
                             << "Desk";
    QTest::newRow("number out of range") << "3"
                                         << "Wall";
    QTest::newRow("unknown name") << "HDMI-9"
                                  << "Wall";
}

void ScreensTest::screenNamed()
{
    QFETCH(QString, name);
    QFETCH(QString, screen);
    QScreen* found = Form1::screenNamed(name);
    QVERIFY(found);
    QCOMPARE(found->name(), screen);
}

// The board fills the second screen, scaled to its width and centred in its height; the console
// stays on the primary screen; leaving puts the board back where it was at its own size.
void ScreensTest::fullScreenOnTheSecondScreen()
{
    QuietModules modules(QuietModules::NoSpeech);
    Form1 panel(modules);
    panel.startUp();
    const qreal labelPoints = panel.lblSeiriNum[2]->font().pointSizeF();
    panel.setFullScreen(true);
    QScreen* wall = QGuiApplication::screens().at(1);
    QCOMPARE(panel.screen(), wall);
    QCOMPARE(panel.geometry(), wall->geometry());
    QCOMPARE(panel.boardScale(), 3840.0 / 1018);
    QCOMPARE(panel.boardTopLeft(), QPointF(0, (2160 - 305 * 3840.0 / 1018) / 2));
    QCOMPARE(panel.console()->screen(), QGuiApplication::primaryScreen());
    // The ticket labels' text grows with the board.
    QCOMPARE(panel.lblSeiriNum[2]->font().pointSizeF(), labelPoints * 3840.0 / 1018);

    // A label font set meanwhile (a label style chosen in the options) is at the board's own
    // size: leaving keeps it.
    QFont chosen = panel.lblSeiriNum[3]->font();
    chosen.setPointSizeF(10);
    panel.lblSeiriNum[3]->setFont(chosen);

    panel.setFullScreen(false);
    QCOMPARE(panel.geometry(), QRect(0, 0, 1018, 305));
    QCOMPARE(panel.lblSeiriNum[2]->font().pointSizeF(), labelPoints);
    QCOMPARE(panel.lblSeiriNum[3]->font().pointSizeF(), 10.0);
}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
        {"name": "Desk", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "Wall", "x": 1920, "y": 0, "width": 3840, "height": 2160, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ScreensTest tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_views_screens.moc"
