// The console's main job on the real windows: keypad and lists, the route set with its lamp test,
// stepping and the stop display, with the sample route 12 and hand-made fare files.
#include <QTest>

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/TimetableDrive.h"
#include "app/frmCtl.h"
#include "clock/Clock.h"
#include "clock/UserWait.h"
#include "console/RouteSetRules.h"
#include "controls/CheckBox.h"
#include "controls/OptionButton.h"
#include "data/DataIo.h"
#include "data/FareFile.h"
#include "gui/Fonts.h"
#include "settings/OptionPageData.h"
#include "settings/OptionPageDigits.h"
#include "settings/OptionPageSound.h"
#include "settings/frmOption.h"
#include "sound/MediaCommand.h"
#include "sound/SpeechSettings.h"
#include "sound/mdlM_Tape.h"
#include "support/DocImages.h"
#include "support/FareRoutes.h"
#include "support/FixedClock.h"
#include "support/ScopedResourceLibrary.h"
#include "support/ScriptedMediaCommand.h"
#include "support/ScriptedMsgBox.h"
#include "support/ScriptedResourceLibrary.h"
#include "support/SpeechScripted.h"
#include "text/ErrorTable.h"
#include "text/SegmentMask.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/SegmentFace.h"

#include "ui_frmCtl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The modules around the console: strip texts and announcement loads recorded, and no settings
// file or end of the process.
class TestModules : public AppModules
{
public:
    QStringList strip;
    QStringList tapeLoads;

    void SetChimei(Form1& panel, const QString& name) override
    {
        strip << name;
        AppModules::SetChimei(panel, name);
    }
    void TapeLoad(const QString& folder, const QString& route) override
    {
        tapeLoads << folder + route;
        AppModules::TapeLoad(folder, route);
    }
    void LoadIni(Form1&) override {}
    void SaveIni(Form1&) override {}
    void endProgram() override {}
};

// A route of `count` stops "駅1".. with ticket number r at stop r and Fare(i) = 10 r + i.
QList<FareRec> route(int count)
{
    return FareRoutes::made(count, QStringLiteral("駅"));
}

} // namespace

class RouteRunTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keypadRouteSetOnSample12();
    void listsReadTheSameFile();
    void sectionLimits_data();
    void sectionLimits();
    void recordCountAgainstSection_data();
    void recordCountAgainstSection();
    void missingFileStillLoadsTheAnnouncements();
    void refusedAfterGoodKeepsThePreviousRoute();
    void refusedRouteSetKeepsTheAnnouncements_data();
    void refusedRouteSetKeepsTheAnnouncements();
    void keySounds();
    void steppingToTheEnds();
    void steppingSoundByColumn();
    void announcementsStepTheFares();
    void informationDigits();
    void lateNightFares();
    void frameSwitchByDoubleClick();
    void frameSwitchIgnoresWhatLiesOnTheFrame_data();
    void frameSwitchIgnoresWhatLiesOnTheFrame();
    void listClicksAlwaysSound();
    void renderBoard();
    void defaultBoardAsBefore();
    void stripViewShowsStopAndClock();
    void driveJoinsTheTripOnTheBoard();
    void displayClearAndRelease_data();
    void displayClearAndRelease();

private:
    void writeRoute(const QString& name, const QList<FareRec>& stops, int count = -1);
    void pressKeys(const QList<int>& keys);
    DigitValue cell(int i) const { return m_panel->Degit[size_t(i)]->Value(); }
    frmOption& dialog() { return m_modules->options(*m_panel); }
    void setSound(int k, const QString& file)
    {
        dialog().pageSound().txtSelectSound[size_t(k)]->setText(m_dir.filePath(file));
    }
    void chooseLists(const QList<int>& route, const QList<int>& section);

    QTemporaryDir m_dir;
    std::unique_ptr<TestModules> m_modules;
    std::unique_ptr<Form1> m_panel;
    frmCtl* m_console = nullptr;
    std::unique_ptr<ScriptedMsgBox> m_boxes;
    std::unique_ptr<ScriptedResourceLibrary> m_library;
    std::unique_ptr<ScopedResourceLibrary> m_libraryScope;
    ScriptedMediaCommand m_media;
    QList<int> m_waits;
    QList<int> m_litDuringWait;
    bool m_speech = true;
};

void RouteRunTest::initTestCase()
{
    Fonts::installSubstitutions();
    QVERIFY(m_dir.isValid());
    const QString samples = qEnvironmentVariable("LUMI_SAMPLES");
    QVERIFY(QFile::copy(QDir(samples).filePath("12.hy3"), m_dir.filePath("12.hy3")));
    QVERIFY(QFile::copy(QDir(samples).filePath("12tp.csv"), m_dir.filePath("12tp.csv")));
    // Announcements of a route without fare data.
    QVERIFY(QFile::copy(QDir(samples).filePath("12tp.csv"), m_dir.filePath("44tp.csv")));
    SpeechSettings::setFilePath(m_dir.filePath("speech.ini"));
    writeRoute("5", route(5));
    writeRoute("1", route(1));
    writeRoute("0", {});
    writeRoute("7", route(7));
    writeRoute("301", route(301));
    writeRoute("9", route(3), 6); // ends before its fourth stop
    // Copies of the sample sounds under names that tell them apart.
    for (const char* name : {"key", "reset", "step", "chime1", "chime2", "chime3"})
        QVERIFY(QFile::copy(QDir(samples).filePath(QStringLiteral("sounds/%1.wav").arg(name)),
                            m_dir.filePath(QStringLiteral("%1.wav").arg(name))));
}

void RouteRunTest::writeRoute(const QString& name, const QList<FareRec>& stops, int count)
{
    QByteArray bytes = FareFile::encode(stops);
    if (count >= 0) {
        bytes[0] = char(count & 0xFF);
        bytes[1] = char((count >> 8) & 0xFF);
    }
    QFile file(m_dir.filePath(name + ".hy3"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void RouteRunTest::init()
{
    MediaCommand::install(&m_media);
    m_media.clear();
    m_waits.clear();
    m_litDuringWait.clear();
    UserWait::setWaitHook([this](int ms) {
        m_waits << ms;
        // The lamp test: every fare cell shows 8 in every position while the board waits.
        int lit = 0;
        for (int i = 1; i <= 120; ++i) {
            const DigitValue& v = m_panel->Degit[size_t(i)]->Value();
            const QString* text = std::get_if<QString>(&v);
            if (text && !text->isEmpty() && text->count(u'8') == text->size())
                ++lit;
        }
        m_litDuringWait << lit;
    });
    m_boxes = std::make_unique<ScriptedMsgBox>();
    m_library = std::make_unique<ScriptedResourceLibrary>();
    m_libraryScope = std::make_unique<ScopedResourceLibrary>(*m_library);
    DataIo::ClearData();
    // A speech engine that speaks nothing, or none at all.
    m_speech = true;
    mdlM_Tape::reset();
    mdlM_Tape::setEngineFactory([this]() -> std::unique_ptr<SpeechEngine> {
        if (!m_speech)
            return nullptr;
        return std::make_unique<SpeechScripted>();
    });

    m_modules = std::make_unique<TestModules>();
    m_panel = std::make_unique<Form1>(*m_modules);
    m_panel->startUp();
    m_console = m_panel->console();
    dialog().pageData().Text2[0]->setText(m_dir.path());
    dialog().pageData().Text2[1]->setText(m_dir.path());
    m_modules->strip.clear();
}

void RouteRunTest::cleanup()
{
    m_panel.reset();
    m_modules.reset();
    m_libraryScope.reset();
    m_library.reset();
    m_boxes.reset();
    mdlM_Tape::reset();
    UserWait::setWaitHook(nullptr);
    MediaCommand::install(nullptr);
}

void RouteRunTest::pressKeys(const QList<int>& keys)
{
    for (int key : keys)
        QTest::mouseClick(m_console->CommandButton1[size_t(key)], Qt::LeftButton);
}

void RouteRunTest::chooseLists(const QList<int>& routeDigits, const QList<int>& sectionDigits)
{
    for (int i = 0; i < routeDigits.size(); ++i)
        m_console->List2[size_t(i)]->setCurrentRow(routeDigits[i]);
    for (int i = 0; i < sectionDigits.size(); ++i)
        m_console->List3[size_t(i)]->setCurrentRow(sectionDigits[i]);
}

void RouteRunTest::keypadRouteSetOnSample12()
{
    QVERIFY(!m_console->Command2[0]->isEnabled());
    QVERIFY(!m_console->Command2[1]->isEnabled());
    QVERIFY(!m_console->ui().Check1->isEnabled());

    pressKeys({10, 1, 2, 11, 3});
    QCOMPARE(m_console->Label2[0]->text(), "12");
    QCOMPARE(m_console->Label2[2]->text(), "3");
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);

    QVERIFY(m_boxes->shown().isEmpty());
    const RouteState& state = m_console->routeState();
    QCOMPARE(state.RouteText, "12");
    QCOMPARE(state.StartSection, 3);
    QCOMPARE(state.DataCount, 10);
    QCOMPARE(state.CurIndex, 2);
    QCOMPARE(m_waits, QList<int>{3000});
    QCOMPARE(m_litDuringWait, QList<int>{120});
    QCOMPARE(m_modules->strip, (QStringList{"系統選別中", "日本橋"}));
    // Row 3 from section 3 on; cells 1 and 2 keep the 0 of the route set.
    QCOMPARE(cell(1), DigitValue(int16_t(0)));
    QCOMPARE(cell(2), DigitValue(int16_t(0)));
    QCOMPARE(cell(3), DigitValue(int16_t(210)));
    QCOMPARE(cell(4), DigitValue(int16_t(0)));
    QCOMPARE(cell(120), DigitValue(int16_t(0)));
    QCOMPARE(DataIo::FareData(3).Chimei, "日本橋");
    // The preview picture is cleared to white on every display.
    const QImage previewImage = m_console->ui().picSeirikenPrev->picture();
    QCOMPARE(previewImage.size(), m_console->ui().picSeirikenPrev->size());
    QCOMPARE(previewImage.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(previewImage.pixelColor(previewImage.width() - 1, previewImage.height() - 1), QColor(Qt::white));
    QVERIFY(m_console->Command2[0]->isEnabled());
    QVERIFY(m_console->Command2[1]->isEnabled());
    QVERIFY(m_console->ui().Check1->isEnabled());
    // The entry stays for the next route set.
    QCOMPARE(m_console->Label2[0]->text(), "12");
}

void RouteRunTest::listsReadTheSameFile()
{
    chooseLists({0, 0, 0, 1, 2}, {0, 0, 3});
    QTest::mouseClick(m_console->Command1[0], Qt::LeftButton);
    QVERIFY(m_boxes->shown().isEmpty());
    QCOMPARE(m_console->routeState().RouteText, "00012");
    QCOMPARE(m_console->routeState().StartSection, 3);
    QCOMPARE(m_console->routeState().DataCount, 10);
    QCOMPARE(m_modules->tapeLoads, QStringList{m_dir.path() + "/12"});
    QCOMPARE(m_modules->strip.last(), "日本橋");
}

void RouteRunTest::sectionLimits_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty-section-gives-1") << QList<int>{10, 1, 2, 11} << 1 << "";
    QTest::newRow("999-gives-300") << QList<int>{10, 3, 0, 1, 11, 9, 9, 9} << 300 << "";
    // Section 300 is not below the 10 stops of route 12: refused, and nothing is set.
    QTest::newRow("999-refused-by-10-stops")
        << QList<int>{10, 1, 2, 11, 9, 9, 9} << 0 << RouteSetRules::MsgSectionTooHigh;
}

void RouteRunTest::sectionLimits()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, message);
    pressKeys(keys);
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QTEST(int(m_console->routeState().StartSection), "section");
    QCOMPARE(m_boxes->shown().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(m_boxes->shown().at(0).text, message);
        QCOMPARE(m_boxes->shown().at(0).style, int(MsgBox::OkOnly));
    }
}

void RouteRunTest::recordCountAgainstSection_data()
{
    QTest::addColumn<int>("routeKey");
    QTest::addColumn<int>("sectionKey");
    QTest::addColumn<QString>("message");
    QTest::newRow("5-records-section-1") << 5 << 1 << "";
    QTest::newRow("5-records-section-4") << 5 << 4 << "";
    QTest::newRow("5-records-section-5-refused") << 5 << 5 << RouteSetRules::MsgSectionTooHigh;
    QTest::newRow("1-record-section-1-refused") << 1 << 1 << RouteSetRules::MsgSectionTooHigh;
    QTest::newRow("0-records") << 0 << 1 << RouteSetRules::MsgZeroCount;
    QTest::newRow("no-file") << 8 << 1 << RouteSetRules::MsgNoData;
}

void RouteRunTest::recordCountAgainstSection()
{
    QFETCH(int, routeKey);
    QFETCH(int, sectionKey);
    QFETCH(QString, message);
    pressKeys({10, routeKey, 11, sectionKey});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(m_console->routeState().CurIndex, sectionKey - 1);
        QCOMPARE(m_modules->strip.last(), QStringLiteral("駅%1").arg(sectionKey));
    } else {
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().at(0).text, message);
        QVERIFY(m_waits.isEmpty());
        QVERIFY(!m_console->Command2[1]->isEnabled());
    }
}

void RouteRunTest::missingFileStillLoadsTheAnnouncements()
{
    pressKeys({10, 4, 4, 11, 1});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QCOMPARE(m_modules->tapeLoads, QStringList{m_dir.path() + "/44"});
    QCOMPARE(mdlM_Tape::TapeCount(), 12);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().at(0).text, "指定した系統のデータがありません...");
    QCOMPARE(m_boxes->shown().at(0).title, "ルミボード");
}

void RouteRunTest::refusedAfterGoodKeepsThePreviousRoute()
{
    pressKeys({10, 1, 2, 11, 3});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    m_modules->strip.clear();

    pressKeys({10, 7, 11, 7});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().at(0).text, RouteSetRules::MsgSectionTooHigh);
    const RouteState& state = m_console->routeState();
    QCOMPARE(state.RouteText, "12");
    QCOMPARE(state.StartSection, 3);
    QCOMPARE(state.DataCount, 10);
    QCOMPARE(state.CurIndex, 3);
    // Route 12 stays on the board, in the fare table and in use: the next step goes on from it.
    QVERIFY(m_modules->strip.isEmpty());
    QCOMPARE(DataIo::FareData(4).Chimei, "室町三丁目");
    QCOMPARE(m_console->currentStopName(), "室町三丁目");
    QVERIFY(m_console->Command2[0]->isEnabled());
    QVERIFY(m_console->Command2[1]->isEnabled());
    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QCOMPARE(m_console->routeState().CurIndex, 4);
    QCOMPARE(m_modules->strip.last(), "神田駅前");
}

// Route 12 runs with its announcements walked to the second, which stepped the board to 呉服橋;
// then a route set is refused before the new file's records are read. The announcements were
// loaded before the fare file, yet "送り" goes on with route 12's: the third announcement, which
// steps the board on to 日本橋.
void RouteRunTest::refusedRouteSetKeepsTheAnnouncements_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("fareFolder"); // under the test folder; empty for the test folder
    QTest::addColumn<QString>("message");    // what the message shown holds

    QTest::newRow("section-above-the-count-no-announcements")
        << QList<int>{10, 7, 11, 7} << "" << RouteSetRules::MsgSectionTooHigh;
    QTest::newRow("no-fare-file-with-announcements") << QList<int>{10, 4, 4, 11, 1} << "" << RouteSetRules::MsgNoData;
    QTest::newRow("no-fare-file-no-announcements") << QList<int>{10, 8, 11, 1} << "" << RouteSetRules::MsgNoData;
    QTest::newRow("zero-records") << QList<int>{10, 0, 11, 1} << "" << RouteSetRules::MsgZeroCount;
    QTest::newRow("records-cut-short") << QList<int>{10, 9, 11, 1} << ""
                                       << "9.hy3";
    // The announcement folder still holds 12tp.csv: the same route's announcements read anew would
    // start again from the first.
    QTest::newRow("missing-fare-folder-same-route")
        << QList<int>{10, 1, 2, 11, 1} << "none" << ErrorTable::description(ErrorTable::PathNotFound);
}

void RouteRunTest::refusedRouteSetKeepsTheAnnouncements()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, fareFolder);
    QFETCH(QString, message);
    Ui::frmCtl& u = m_console->ui();
    pressKeys({10, 1, 2, 11, 1});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QCOMPARE(m_console->routeState().CurIndex, 1);
    QCOMPARE(m_modules->strip.last(), "呉服橋");

    if (!fareFolder.isEmpty())
        dialog().pageData().Text2[0]->setText(m_dir.filePath(fareFolder));
    pressKeys(keys);
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QCOMPARE(m_boxes->shown().size(), 1);
    QVERIFY2(m_boxes->shown().at(0).text.contains(message), qPrintable(m_boxes->shown().at(0).text));
    QCOMPARE(m_modules->tapeLoads.size(), 2);

    QVERIFY(u.grpM_Tape->isEnabled());
    QVERIFY(u.cmdTapeNext->isEnabled());
    QCOMPARE(mdlM_Tape::TapeCount(), 12);
    QCOMPARE(mdlM_Tape::TapeIndex(), 2);
    auto* engine = qobject_cast<SpeechScripted*>(mdlM_Tape::engine());
    QVERIFY(engine);
    engine->calls.clear();
    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QCOMPARE(engine->spoken(), QStringList{"次は、日本橋です。"});
    QCOMPARE(m_console->routeState().CurIndex, 2);
    QCOMPARE(m_modules->strip.last(), "日本橋");
    QCOMPARE(cell(3), DigitValue(int16_t(210)));
}

void RouteRunTest::keySounds()
{
    setSound(1, "key.wav");
    setSound(0, "reset.wav");
    const auto opens = [this](const QString& file) {
        return int(m_media.commands().filter(QStringLiteral("open \"%1\"").arg(m_dir.filePath(file))).size());
    };
    // Four section digits: the fourth is refused but still sounds.
    pressKeys({1, 2, 3, 4});
    QCOMPARE(m_console->Label2[2]->text(), "123");
    QCOMPARE(opens("key.wav"), 4);
    m_console->List2[0]->setCurrentRow(1);
    QCOMPARE(opens("key.wav"), 5);
    m_console->List3[0]->setCurrentRow(1);
    QCOMPARE(opens("reset.wav"), 1);
    QVERIFY(m_media.commands().last().contains(QRegularExpression("^play \\S+S1 from 0$")));
}

void RouteRunTest::steppingToTheEnds()
{
    setSound(7, "step.wav");
    pressKeys({10, 1, 2, 11, 1});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    m_media.clear();
    for (int i = 0; i < 9; ++i)
        QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QCOMPARE(m_console->routeState().CurIndex, 9);
    QCOMPARE(m_modules->strip.last(), "市役所前");
    const int stepSounds = int(m_media.commands().filter("open ").size());
    QCOMPARE(stepSounds, 9);
    QVERIFY(m_media.commands().filter("S2").size() > 0);

    m_media.clear();
    m_modules->strip.clear();
    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QCOMPARE(m_console->routeState().CurIndex, 9);
    QVERIFY(m_media.commands().isEmpty());
    QVERIFY(m_modules->strip.isEmpty());

    for (int i = 0; i < 9; ++i)
        QTest::mouseClick(m_console->Command2[0], Qt::LeftButton);
    QCOMPARE(m_modules->strip.last(), "東京駅");
    m_media.clear();
    m_modules->strip.clear();
    QTest::mouseClick(m_console->Command2[0], Qt::LeftButton);
    QCOMPARE(m_console->routeState().CurIndex, 0);
    QVERIFY(m_media.commands().isEmpty());
    QVERIFY(m_modules->strip.isEmpty());
}

void RouteRunTest::steppingSoundByColumn()
{
    // Column 150 of route 12 holds 2, 1, 1, 1, 2, 1, 1, 1, 1, 3 from the first stop on.
    OptionPageSound& page = dialog().pageSound();
    page.Option2[1]->setChecked(true);
    page.Combo1->setCurrentIndex(149);
    setSound(7, "step.wav");
    setSound(8, "chime1.wav");
    setSound(9, "chime2.wav");
    setSound(10, "chime3.wav");
    pressKeys({10, 1, 2, 11, 4});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    m_media.clear();
    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton); // to stop 5: value 2
    QCOMPARE(m_media.commands().filter("open ").size(), 1);
    QVERIFY(m_media.commands().filter("open ").at(0).contains("chime2.wav"));
    QVERIFY(m_media.commands().filter("open ").at(0).contains("S2"));
    // To stop 6: value 1; then to stop 7 with column 150 holding 4 in this test's copy: no sound.
    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QVERIFY(m_media.commands().filter("open ").last().contains("chime1.wav"));
    m_media.clear();
    DataIo::SetData(7, 152, 4);
    m_modules->strip.clear();
    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QVERIFY(m_media.commands().isEmpty());
    QCOMPARE(m_modules->strip, QStringList{"小川町"});
}

void RouteRunTest::announcementsStepTheFares()
{
    // "常に右記のサウンドを鳴らす" for the next announcement: its chime on S3 first.
    dialog().pageSound().Option2[2]->setChecked(true);
    setSound(3, "chime1.wav");
    pressKeys({10, 1, 2, 11, 1});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    Ui::frmCtl& u = m_console->ui();
    QVERIFY(u.cmdTapeNext->isEnabled());
    m_media.clear();
    // The first announcement does not move the bus; the second ("次は、呉服橋です。") does.
    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QCOMPARE(m_console->routeState().CurIndex, 0);
    QVERIFY(m_media.commands().filter("open ").value(0).contains("chime1.wav"));
    QVERIFY(m_media.commands().filter("open ").value(0).contains("S3"));
    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QCOMPARE(m_console->routeState().CurIndex, 1);
    QCOMPARE(m_modules->strip.last(), "呉服橋");
    QCOMPARE(cell(2), DigitValue(int16_t(210)));
}

void RouteRunTest::informationDigits()
{
    OptionPageDigits& page = dialog().pageDigits();
    page.Check3[1]->setChecked(true); // the stop's ticket number into cell 3
    page.Combo4[1]->setCurrentIndex(2);
    page.Check3[2]->setChecked(true); // the route number into cell 10
    page.Combo4[2]->setCurrentIndex(9);
    page.Check3[3]->setChecked(true); // column 150 into cell 10 too: the later wins
    page.Combo4[3]->setCurrentIndex(9);
    page.Combo4[4]->setCurrentIndex(149);
    page.Check3[0]->setChecked(true); // the position, from 0, into cell 120
    page.Check3[4]->setChecked(true);
    page.Combo4[0]->setCurrentIndex(119);
    chooseLists({0, 0, 0, 1, 2}, {0, 0, 5});
    QTest::mouseClick(m_console->Command1[0], Qt::LeftButton);
    QCOMPARE(cell(3), DigitValue(int16_t(5)));
    QCOMPARE(cell(10), DigitValue(int16_t(2)));
    QCOMPARE(cell(120), DigitValue(int16_t(4)));
    page.Check3[3]->setChecked(false);
    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QCOMPARE(cell(10), DigitValue(QStringLiteral("00012")));
    QCOMPARE(cell(3), DigitValue(int16_t(6)));
    QCOMPARE(cell(120), DigitValue(int16_t(5)));
}

void RouteRunTest::lateNightFares()
{
    QList<FareRec> stops = route(3);
    stops[1].Fares[0] = 230;
    stops[1].Fares[1] = 0;
    stops[1].Fares[2] = -1;
    stops[1].Fares[3] = 20000;
    writeRoute("3", stops);
    pressKeys({10, 3, 11, 1});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QTest::mouseClick(m_console->ui().Check2, Qt::LeftButton);
    QVERIFY(m_console->ui().Check2->isChecked());
    // The board changes at the next display.
    QCOMPARE(cell(1), DigitValue(int16_t(11)));
    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QCOMPARE(cell(1), DigitValue(int16_t(460)));
    QCOMPARE(cell(2), DigitValue(int16_t(0)));
    QCOMPARE(cell(3), DigitValue(int16_t(-1)));
    QCOMPARE(cell(4), DigitValue(int32_t(40000)));
    QCOMPARE(cell(5), DigitValue(int16_t(50)));
    // The cell shows the last digits of the long value, as for any long value.
    QCOMPARE(DigitText::displayText(cell(4), 0, 0, 0, m_panel->Degit[4]->Keta()).right(4), "0000");
}

void RouteRunTest::frameSwitchByDoubleClick()
{
    QWidget* parent = m_console->Frame1[0]->parentWidget();
    const auto inFront = [parent](QWidget* a, QWidget* b) {
        return parent->children().indexOf(a) > parent->children().indexOf(b);
    };
    QCOMPARE(m_console->EntryMode(), 0);
    QVERIFY(inFront(m_console->Frame1[1], m_console->Frame1[0]));
    // A spot of the keypad frame with no key on it.
    QTest::mouseDClick(m_console->Frame1[1], Qt::LeftButton, {}, QPoint(8, 60));
    QCOMPARE(m_console->EntryMode(), 1);
    QVERIFY(inFront(m_console->Frame1[0], m_console->Frame1[1]));
    QTest::mouseDClick(m_console->Frame1[0], Qt::LeftButton, {}, QPoint(100, 150));
    QCOMPARE(m_console->EntryMode(), 0);
    QVERIFY(inFront(m_console->Frame1[1], m_console->Frame1[0]));
}

void RouteRunTest::frameSwitchIgnoresWhatLiesOnTheFrame_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("frame");
    QTest::newRow("系統設定") << "Label5" << 0;
    QTest::newRow("系　統") << "Label6" << 0;
    QTest::newRow("区間") << "Label7" << 0;
    QTest::newRow("entry display box") << "Label9" << 1;
    QTest::newRow("route entry") << "Label2_0" << 1;
}

void RouteRunTest::frameSwitchIgnoresWhatLiesOnTheFrame()
{
    QFETCH(QString, label);
    QFETCH(int, frame);
    if (frame == 0)
        m_console->Frame1_DblClick(1); // the list frame in front
    const int before = m_console->EntryMode();
    auto* target = m_console->Frame1[size_t(frame)]->findChild<QWidget*>(label);
    QVERIFY(target);
    QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(2, target->height() / 2));
    QCOMPARE(m_console->EntryMode(), before);
}

void RouteRunTest::listClicksAlwaysSound()
{
    setSound(1, "key.wav");
    const auto sounds = [this] {
        return int(m_media.commands().filter(QStringLiteral("open \"%1\"").arg(m_dir.filePath("key.wav"))).size());
    };
    QListWidget* list = m_console->List2[0];
    const auto click = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    list->scrollToItem(list->item(3));
    click(3);
    QCOMPARE(sounds(), 1);
    QCOMPARE(list->currentRow(), 3);
    // The digit already chosen: no change, but a click.
    click(3);
    QCOMPARE(sounds(), 2);
    // A change by the keys sounds once; the click that follows on the same digit sounds again.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(sounds(), 3);
    QCoreApplication::processEvents();
    list->scrollToItem(list->item(4));
    click(4);
    QCOMPARE(list->currentRow(), 4);
    QCOMPARE(sounds(), 4);
}

// The board and the console as the first-run walk-through shows them: route 12 set at section 1,
// then one step forward, kept for the documentation.
void RouteRunTest::renderBoard()
{
    const auto save = [this](const QString& name) {
        const QImage board = m_panel->grab().toImage();
        const QImage console = m_console->grab().toImage();
        const int gap = 8;
        QImage image(board.width(), board.height() + gap + console.height(), QImage::Format_RGB32);
        image.fill(QColor(0x30, 0x30, 0x30));
        QPainter painter(&image);
        painter.drawImage(0, 0, board);
        painter.drawImage(board.width() - console.width(), board.height() + gap, console);
        painter.end();
        QVERIFY(DocImages::keep(image, name));
    };
    pressKeys({10, 1, 2, 11, 1});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QCOMPARE(cell(1), DigitValue(int16_t(210)));
    save(QStringLiteral("board-after-route-set.png"));
    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QCOMPARE(cell(2), DigitValue(int16_t(210)));
    save(QStringLiteral("board-after-step.png"));
}

namespace {

// The segments of digit position `position` of `cell` that `image` (a picture of the panel) shows
// lit: read at the face's probe pixels, one per segment.
uint8_t litSegments(const QImage& image, const M_Degit& cell, QPoint cellAt, int position)
{
    const SegmentFace* face = SegmentFace::find(SegmentFace::faceName(cell.DegitStyle()),
                                                SegmentFace::pointSize(cell.DegitSize()), cell.DigitBold());
    const int fore = int(cell.DegitForeColor());
    const QColor lit = QColor(fore & 0xFF, (fore >> 8) & 0xFF, (fore >> 16) & 0xFF);
    uint8_t mask = 0;
    for (int i = 0; i < SegmentMask::SegmentCount; ++i) {
        // The character cell starts one pixel above the cell's top edge.
        const QPoint at = cellAt + QPoint(position * face->advance(), -1) + face->probe(i);
        if (image.pixelColor(at) == lit)
            mask |= uint8_t(1 << i);
    }
    return mask;
}

} // namespace

// The described board draws as it always has: after the route set of route 12 the panel is the
// picture kept in tests/data/panel (made before the board had other views), pixel for pixel.
void RouteRunTest::defaultBoardAsBefore()
{
    pressKeys({10, 1, 2, 11, 1});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QCOMPARE(m_panel->view(), BoardView::View::Board);
    const QImage shown = m_panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage before = QImage(qEnvironmentVariable("LUMI_TEST_DATA") + "/panel/board-route-12.png")
                              .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), before.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != before.pixel(x, y);
    if (differing > 0) {
        // Beside the test program in the build folder, where no other run writes.
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("board-route-12-now.png");
        shown.save(path);
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ; the panel as drawn now: %2").arg(differing).arg(path)));
    }
}

// The strip view: the panel grows by the strip's column, the strip shows the stop set and the
// clock cells at the top show the time of a fixed clock, hours and minutes.
void RouteRunTest::stripViewShowsStopAndClock()
{
    FixedClock clock(QDateTime(QDate(2025, 4, 14), QTime(9, 5, 42)));
    Clock::install(&clock);
    m_panel->setView(BoardView::View::Strip);
    QCOMPARE(m_panel->size(), QSize(1018 + BoardView::StripColumn, 305));
    pressKeys({10, 1, 2, 11, 1});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    QCOMPARE(m_modules->strip.last(), QStringLiteral("東京駅"));
    QVERIFY(m_panel->Timer1->isActive());

    const QImage shown = m_panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The fare cells moved right with the board: cell 1 still shows 210 in its last three places.
    const M_Degit& first = *m_panel->Degit[1];
    const QPoint firstAt = first.mapTo(m_panel.get(), QPoint());
    QCOMPARE(firstAt, QPoint(BoardView::StripColumn + 19, 38));
    QCOMPARE(litSegments(shown, first, firstAt, 1), SegmentMask::forChar(u'2'));
    QCOMPARE(litSegments(shown, first, firstAt, 3), SegmentMask::forChar(u'0'));

    // Every dot of the stop's name where the strip lies.
    const ChimeiCtl_B& strip = *m_panel->ChimeiCtl;
    QVERIFY(strip.isVisible());
    const QPoint stripAt = strip.mapTo(m_panel.get(), QPoint());
    QCOMPARE(stripAt, BoardView::stripRect(BoardView::View::Strip).topLeft());
    const QImage glyphs = strip.glyphImage().convertToFormat(QImage::Format_RGB32);
    const QRgb dot = QColor(0xFF, 0xC0, 0x80).rgb(); // ForeColor 0x0080C0FF
    int dots = 0;
    for (int y = 0; y < BoardView::StripHeight; ++y)
        for (int x = 0; x < BoardView::StripWidth; ++x) {
            QCOMPARE(shown.pixel(stripAt + QPoint(x, y)), glyphs.pixel(x, y));
            dots += glyphs.pixel(x, y) == dot;
        }
    QVERIFY2(dots > 100, qPrintable(QString::number(dots)));

    // 09:05: " 9" and "05".
    for (int c = 0; c < 2; ++c)
        QVERIFY(m_panel->TimeDegit[size_t(c)]->isVisible());
    const QPoint hoursAt = m_panel->TimeDegit[0]->mapTo(m_panel.get(), QPoint());
    const QPoint minutesAt = m_panel->TimeDegit[1]->mapTo(m_panel.get(), QPoint());
    QCOMPARE(hoursAt, QPoint(BoardView::StripColumn + 363, 2));
    QCOMPARE(litSegments(shown, *m_panel->TimeDegit[0], hoursAt, 0), uint8_t(0));
    QCOMPARE(litSegments(shown, *m_panel->TimeDegit[0], hoursAt, 1), SegmentMask::forChar(u'9'));
    QCOMPARE(litSegments(shown, *m_panel->TimeDegit[1], minutesAt, 0), SegmentMask::forChar(u'0'));
    QCOMPARE(litSegments(shown, *m_panel->TimeDegit[1], minutesAt, 1), SegmentMask::forChar(u'5'));

    // The display switch stops and blanks the clock, and starts it again.
    QTest::mouseClick(m_console->ui().Check1, Qt::LeftButton);
    QVERIFY(!m_panel->Timer1->isActive());
    QCOMPARE(m_panel->TimeDegit[0]->Value(), DigitValue(QString()));
    QTest::mouseClick(m_console->ui().Check1, Qt::LeftButton);
    QVERIFY(m_panel->Timer1->isActive());
    // Four stops on, for the documentation's picture of a run in the strip view.
    for (int step = 0; step < 4; ++step)
        QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QCOMPARE(DataIo::FareData(1).Chimei, QStringLiteral("東京駅"));
    QCOMPARE(m_modules->strip.last(), DataIo::FareData(5).Chimei);
    QVERIFY(DocImages::keep(m_panel->grab().toImage(), QStringLiteral("strip-view-mid-run.png")));

    // Back to the board: its own size, the strip and clock hidden, the clock stopped.
    m_panel->setView(BoardView::View::Board);
    QCOMPARE(m_panel->size(), QSize(1018, 305));
    QVERIFY(!m_panel->ChimeiCtl->isVisible());
    QVERIFY(!m_panel->Timer1->isActive());
    Clock::install(nullptr);
}

void RouteRunTest::displayClearAndRelease_data()
{
    QTest::addColumn<bool>("speech");
    QTest::newRow("with-speech") << true;
    QTest::newRow("without-speech") << false;
}

void RouteRunTest::displayClearAndRelease()
{
    QFETCH(bool, speech);
    if (!speech) {
        // Start again on a system where no speech engine can be made.
        m_panel.reset();
        m_speech = false;
        mdlM_Tape::reset();
        mdlM_Tape::setEngineFactory([]() -> std::unique_ptr<SpeechEngine> { return nullptr; });
        m_panel = std::make_unique<Form1>(*m_modules);
        m_panel->startUp();
        m_console = m_panel->console();
    }
    pressKeys({10, 1, 2, 11, 2});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    Ui::frmCtl& u = m_console->ui();
    m_modules->strip.clear();

    QTest::mouseClick(u.Check1, Qt::LeftButton);
    QVERIFY(u.Check1->isChecked());
    QCOMPARE(m_modules->strip, QStringList{""});
    QVERIFY(!m_console->Frame1[0]->isEnabled());
    QVERIFY(!m_console->Frame1[1]->isEnabled());
    QVERIFY(!m_console->Command2[0]->isEnabled());
    QVERIFY(!m_console->Command2[1]->isEnabled());
    QVERIFY(!u.grpM_Tape->isEnabled());
    QVERIFY(!u.Frame6->isEnabled());
    QVERIFY(!m_panel->Timer1->isActive());

    QTest::mouseClick(u.Check1, Qt::LeftButton);
    QVERIFY(!u.Check1->isChecked());
    QCOMPARE(m_modules->strip, (QStringList{"", "呉服橋"}));
    QVERIFY(m_console->Frame1[0]->isEnabled());
    QVERIFY(m_console->Frame1[1]->isEnabled());
    QVERIFY(m_console->Command2[1]->isEnabled());
    QVERIFY(u.Frame6->isEnabled());
    QCOMPARE(u.grpM_Tape->isEnabled(), speech);
    // No clock on this board.
    QVERIFY(!m_panel->Timer1->isActive());
}

// A drive started from the console at real time joins the trip where the clock is, without a
// stepping sound; the console's title shows it; a click on "データ送り" ends it. The documentation's
// picture of the strip view during a drive comes from here.
void RouteRunTest::driveJoinsTheTripOnTheBoard()
{
    // Route 12's stops every two minutes from 9:00: at 9:05:42 the bus has left the third stop.
    QString dia;
    for (int k = 0; k < 10; ++k)
        dia += QStringLiteral("%1,s,09:%2:00,09:%2:00\r\n").arg(k + 1).arg(2 * k, 2, 10, QLatin1Char('0'));
    QFile file(m_dir.filePath("12dia.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(dia.toLatin1()) == dia.size());
    file.close();
    FixedClock clock(QDateTime(QDate(2025, 4, 14), QTime(9, 5, 42)));
    Clock::install(&clock);
    m_panel->setView(BoardView::View::Strip);
    TimetableDrive& drive = m_console->drive();
    // The right-click menu's choice says in a box why no drive can start before a route set.
    m_console->driveMenu_Click(600);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().at(0).text, QStringLiteral("系統を設定してから運行してください。"));
    QVERIFY(!drive.isOn());
    pressKeys({10, 1, 2, 11, 1});
    QTest::mouseClick(m_console->Command1[1], Qt::LeftButton);
    const qsizetype soundsBefore = m_media.commands().size();

    QCOMPARE(drive.start(1), QString());
    QVERIFY(drive.isOn());
    QCOMPARE(m_console->routeState().CurIndex, 3);
    QCOMPARE(m_modules->strip.last(), DataIo::FareData(4).Chimei);
    QCOMPARE(m_panel->Degit[1]->Value(), DigitValue(DataIo::FareData(4).Fare(1)));
    QCOMPARE(m_media.commands().size(), soundsBefore);
    QCOMPARE(drive.nextDeparture(), QStringLiteral("09:06:00"));
    QVERIFY2(m_console->windowTitle().endsWith(QStringLiteral(" - 運行中 実時間 次発 09:06:00")),
             qPrintable(m_console->windowTitle()));
    QVERIFY(DocImages::keep(m_panel->grab().toImage(), QStringLiteral("strip-view-drive.png")));

    QTest::mouseClick(m_console->Command2[1], Qt::LeftButton);
    QVERIFY(!drive.isOn());
    QCOMPARE(m_console->routeState().CurIndex, 4);
    // The menu's 運行停止 ends one as well; a display clear does too.
    m_console->driveMenu_Click(1);
    QVERIFY(drive.isOn());
    m_console->driveMenu_Click(0);
    QVERIFY(!drive.isOn());
    m_console->driveMenu_Click(1);
    QTest::mouseClick(m_console->ui().Check1, Qt::LeftButton);
    QVERIFY(!drive.isOn());
    QCOMPARE(drive.start(1), QStringLiteral("表示消去中は運行できません。"));
    QTest::mouseClick(m_console->ui().Check1, Qt::LeftButton);
    QVERIFY(!m_console->windowTitle().contains(QStringLiteral("運行中")));

    // A timetable whose stops are not the route's is refused with both counts.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("1,a,09:00:00,09:00:00\r\n2,b,09:02:00,09:02:00\r\n");
    file.close();
    QVERIFY(drive.start(600).contains(QStringLiteral("2 停留所、系統 12 は 10 停留所")));
    QVERIFY(!drive.isOn());
    m_panel->setView(BoardView::View::Board);
    Clock::install(nullptr);
}

LUMI_TEST_MAIN_WITH_PICTURES(RouteRunTest)
#include "tst_route_run.moc"
