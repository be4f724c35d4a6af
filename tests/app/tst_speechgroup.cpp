/*
 * Drives the console's voice announcement group and the voice settings dialog, almost entirely
 * with a scripted engine. For every test init() swaps the program's global pieces (settings path,
 * resource library, media commands, engine factory) for scripted ones, and cleanup() takes them
 * out again. Board tests call startBoard(), load a route where they need one, click the console's
 * buttons, and compare the texts the engine was given with the fare steps asked for. Dialog tests
 * need no board: mdlM_Tape::TapeInit() alone has the factory make the engine that the dialog works
 * on.
 */
#include <QTest>

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/SpeechSettingsDialog.h"
#include "app/frmCtl.h"
#include "gui/Fonts.h"
#include "sound/AudioOutput.h"
#include "sound/SpeechEngines.h"
#include "sound/SpeechSettings.h"
#include "sound/mdlM_Tape.h"
#include "support/FixtureFiles.h"
#include "support/ScopedResourceLibrary.h"
#include "support/ScriptedMediaCommand.h"
#include "support/ScriptedResourceLibrary.h"
#include "support/SpeechScripted.h"
#include "text/Cp932.h"

#include "ui_frmCtl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The real announcements behind the console, with the program's end and the settings file left
// out and the fare stepping recorded.
class SpeechModules : public AppModules
{
public:
    // Step indexes in the order they were asked for: 1 when the fares step on, 0 when they step
    // back.
    QList<int> steps;
    void LoadIni(Form1&) override {}
    void SaveIni(Form1&) override {}
    void endProgram() override {}
    void Command2_Click(frmCtl&, int index) override { steps.append(index); }
};

// A scripted engine with settings of its own, for the voice settings dialog.
class Adjustable : public SpeechScripted
{
public:
    Features features() const override { return {true, true, true, true}; }
    QStringList voices() const override { return {QStringLiteral("ja"), QStringLiteral("ja+f2")}; }
    QString voice() const override { return m_voice; }
    void setVoice(const QString& v) override { m_voice = v; }
    double rate() const override { return m_rate; }
    void setRate(double r) override { m_rate = r; }
    double pitch() const override { return m_pitch; }
    void setPitch(double p) override { m_pitch = p; }
    double volume() const override { return m_volume; }
    void setVolume(double v) override { m_volume = v; }

    QString m_voice = QStringLiteral("ja");
    double m_rate = 0, m_pitch = 0, m_volume = 1;
};

using FixtureFiles::writeFile;

} // namespace

class SpeechGroupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupAtStart_data();
    void groupAtStart();
    void buttonsSpeakAndStep();
    void backRightAfterLoadStepsBackOnly();
    void stopAndSettingsButtons();
    void groupLooksAsDescribed();

    void dialogShowsTheEngineInUse();
    void withoutAudioOutput_data();
    void withoutAudioOutput();
    void dialogOkSavesAndCancelRestores();
    void dialogListenSpeaksTheSample();
    void dialogSwitchesTheEngine();

private:
    struct Board;
    void startBoard();
    void loadRoute(const QStringList& lines);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedResourceLibrary> m_library;
    std::unique_ptr<ScopedResourceLibrary> m_scope;
    std::unique_ptr<ScriptedMediaCommand> m_media;
    std::unique_ptr<SpeechModules> m_modules;
    std::unique_ptr<Form1> m_panel;
    frmCtl* m_console = nullptr;
    // The engine the factory made last, owned by whoever called the factory. It is null until
    // then, and it must not be used once the module has let that engine go.
    Adjustable* m_engine = nullptr;
    // Read when the factory runs, not when it is installed, so a test can clear it after init() as
    // long as that is before startBoard().
    bool m_engineCreatable = true;
};

void SpeechGroupTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Fonts::installSubstitutions();
}

void SpeechGroupTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    SpeechSettings::setFilePath(m_dir->filePath(QStringLiteral("speech.ini")));
    m_library = std::make_unique<ScriptedResourceLibrary>();
    m_scope = std::make_unique<ScopedResourceLibrary>(*m_library);
    m_media = std::make_unique<ScriptedMediaCommand>();
    // A plain pointer is handed over and m_media stays the owner, so cleanup() installs null
    // before the next init() replaces the object.
    MediaCommand::install(m_media.get());
    m_engine = nullptr;
    m_engineCreatable = true;
    mdlM_Tape::reset();
    mdlM_Tape::setEngineFactory([this]() -> std::unique_ptr<SpeechEngine> {
        if (!m_engineCreatable)
            return nullptr;
        auto engine = std::make_unique<Adjustable>();
        m_engine = engine.get();
        return engine;
    });
}

// Runs after a failed test too, so it has to cope with a board that was never started; resetting
// an empty pointer does nothing. The panel goes before the modules it was built on, and the scope
// before the library it was given.
void SpeechGroupTest::cleanup()
{
    m_console = nullptr;
    m_panel.reset();
    m_modules.reset();
    mdlM_Tape::reset();
    MediaCommand::install(nullptr);
    AudioOutput::setProbe(nullptr);
    m_scope.reset();
    m_library.reset();
    SpeechSettings::setFilePath(QString());
}

void SpeechGroupTest::startBoard()
{
    m_modules = std::make_unique<SpeechModules>();
    m_panel = std::make_unique<Form1>(*m_modules);
    m_panel->startUp();
    m_console = m_panel->console();
    QVERIFY(m_console);
}

// Loads a route as a file on disk: Cp932 text with CRLF line ends, named after the route with
// "tp.csv" added. Route "12" is thus read from 12tp.csv in the test's folder.
void SpeechGroupTest::loadRoute(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Cp932::fromUnicode(line) + "\r\n";
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("12tp.csv")), bytes));
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("12"));
}

void SpeechGroupTest::groupAtStart_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("creatable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("caption");
    QTest::newRow("engine created") << "Linux" << true << true << "音合使用可";
    QTest::newRow("no engine") << "Linux" << false << false << "音合使用不可";
    // An engine could be made here, so the system name alone turns the group off.
    QTest::newRow("Windows Vista") << "Windows Vista" << true << false << "音合使用不可";
}

void SpeechGroupTest::groupAtStart()
{
    QFETCH(QString, system);
    QFETCH(bool, creatable);
    // Both settings come before startBoard(), since the group's state and title are settled during
    // start-up.
    m_library->setOsName(system);
    m_engineCreatable = creatable;
    startBoard();
    Ui::frmCtl& u = m_console->ui();
    QTEST(u.grpM_Tape->isEnabled(), "enabled");
    QTEST(u.grpM_Tape->title(), "caption");
    // No route is loaded yet, so the buttons are off even in the row where the group itself is on.
    for (QPushButton* b : {u.cmdTapeNext, u.cmdTapeBack, u.cmdTapeStop, u.cmdTapeSet})
        QVERIFY(!b->isEnabled());
}

// The second field of a route line decides whether its announcement also steps the fares. Entry 1
// has 0 and entries 2 and 3 have 1, so three clicks on next speak three names but record {1, 1}.
void SpeechGroupTest::buttonsSpeakAndStep()
{
    startBoard();
    loadRoute({QStringLiteral("一つ目,0,0"), QStringLiteral("二つ目,1,0"), QStringLiteral("三つ目,1,0")});
    Ui::frmCtl& u = m_console->ui();
    QVERIFY(u.cmdTapeNext->isEnabled());
    QVERIFY(u.cmdTapeSet->isEnabled());

    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QCOMPARE(m_modules->steps, QList<int>{});
    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QCOMPARE(m_modules->steps, (QList<int>{1, 1}));
    // At the end: nothing more is spoken, but the last entry steps the fares once more.
    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QCOMPARE(m_engine->spoken(),
             (QStringList{QStringLiteral("一つ目"), QStringLiteral("二つ目"), QStringLiteral("三つ目")}));
    QCOMPARE(m_modules->steps, (QList<int>{1, 1, 1}));
    // Back to entry 2, which steps back.
    QTest::mouseClick(u.cmdTapeBack, Qt::LeftButton);
    QCOMPARE(m_engine->spoken().last(), QStringLiteral("二つ目"));
    QCOMPARE(m_modules->steps, (QList<int>{1, 1, 1, 0}));
}

// Back is pressed before anything has been announced. The first line carries a 1, and the click
// records a single backward step, 0, while the engine stays silent.
void SpeechGroupTest::backRightAfterLoadStepsBackOnly()
{
    startBoard();
    loadRoute({QStringLiteral("一つ目,1,0"), QStringLiteral("二つ目,0,0")});
    QTest::mouseClick(m_console->ui().cmdTapeBack, Qt::LeftButton);
    QVERIFY(m_engine->spoken().isEmpty());
    QCOMPARE(m_modules->steps, QList<int>{0});
}

void SpeechGroupTest::stopAndSettingsButtons()
{
    startBoard();
    loadRoute({QStringLiteral("一つ目,0,0")});
    Ui::frmCtl& u = m_console->ui();
    QTest::mouseClick(u.cmdTapeNext, Qt::LeftButton);
    QVERIFY(m_engine->isSpeaking());
    QTest::mouseClick(u.cmdTapeStop, Qt::LeftButton);
    QVERIFY(!m_engine->isSpeaking());

    // "調整" opens the voice settings, owned by the console, and they close with キャンセル.
    QString title;
    QWidget* owner = nullptr;
    // The click below runs the modal dialog and returns when it closes. The timer is therefore set
    // first: it fires inside the dialog's own event loop, reads what the test needs and closes it.
    // Set after the click, it would never be reached.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<SpeechSettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        owner = dialog->parentWidget();
        dialog->reject();
    });
    QTest::mouseClick(u.cmdTapeSet, Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("音声の調節"));
    QCOMPARE(owner, static_cast<QWidget*>(m_console));
}

void SpeechGroupTest::groupLooksAsDescribed()
{
    startBoard();
    loadRoute({QStringLiteral("一つ目,0,0")});
    QGroupBox* group = m_console->ui().grpM_Tape;
    // The points are in the group's own coordinates. Masking with 0xFFFFFF drops the alpha byte,
    // so the colours alone are compared.
    const QImage image = group->grab().toImage();
    // Grey ground, green "送り" and "戻し".
    QCOMPARE(image.pixelColor(3, 80).rgb() & 0xFFFFFF, QColor(0x96, 0x96, 0x96).rgb() & 0xFFFFFF);
    QCOMPARE(image.pixelColor(63, 25).rgb() & 0xFFFFFF, QColor(0x00, 0xC0, 0x00).rgb() & 0xFFFFFF);
    QCOMPARE(image.pixelColor(12, 25).rgb() & 0xFFFFFF, QColor(0x00, 0xC0, 0x00).rgb() & 0xFFFFFF);
}

void SpeechGroupTest::dialogShowsTheEngineInUse()
{
    mdlM_Tape::TapeInit();
    m_engine->setRate(0.5);
    SpeechSettingsDialog dialog(nullptr, QStringLiteral("音声の調節"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("音声の調節"));
    QCOMPARE(dialog.shownEngine(), m_engine);
    QCOMPARE(dialog.engineBox()->currentData().toString(), QStringLiteral("scripted"));
    QCOMPARE(dialog.voiceBox()->count(), 2);
    // The rate slider counts in tenths, so 0.5 stands at 5; the volume slider counts in
    // hundredths, so 1 stands at 100.
    QCOMPARE(dialog.rateSlider()->value(), 5);
    QCOMPARE(dialog.volumeSlider()->value(), 100);
}

void SpeechGroupTest::withoutAudioOutput_data()
{
    QTest::addColumn<bool>("output");
    QTest::newRow("no audio output") << false;
    QTest::newRow("an audio output") << true;
}

void SpeechGroupTest::withoutAudioOutput()
{
    QFETCH(bool, output);
    // The lambda copies the flag, since the probe stays installed after this function has
    // returned.
    AudioOutput::setProbe([output] { return output; });
    startBoard();
    loadRoute({QStringLiteral("一つ目,1,1")});
    m_console->ui().cmdTapeNext->click();
    // The buttons work either way: the announcement is spoken and the fares step.
    QCOMPARE(m_engine->spoken(), QStringList{QStringLiteral("一つ目")});
    QCOMPARE(m_modules->steps, QList<int>{1});

    SpeechSettingsDialog dialog(nullptr, QStringLiteral("音声の調節"));
    dialog.show();
    // A child widget counts as visible only once its window is shown, hence show() above. The text
    // is the same in both rows, even while the label is hidden.
    QCOMPARE(dialog.noOutputLabel()->isVisible(), !output);
    QCOMPARE(dialog.noOutputLabel()->text(), QStringLiteral("音声出力装置が見つかりません"));
    if (!output) {
        dialog.adjustSize();
        dialog.grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("speech-settings-no-output.png")));
    }
    // Standard error hears of it once in the process, and only when there is no output.
    QCOMPARE(AudioOutput::reportIfMissing(), !output);
    QVERIFY(!AudioOutput::reportIfMissing());
}

// Slider and voice changes reach the engine at once, before OK. Cancel has to put back the earlier
// values and write no file, while OK keeps the new ones and stores them.
void SpeechGroupTest::dialogOkSavesAndCancelRestores()
{
    mdlM_Tape::TapeInit();
    {
        SpeechSettingsDialog dialog(nullptr, QStringLiteral("音声の調節"));
        dialog.pitchSlider()->setValue(-3);
        dialog.voiceBox()->setCurrentIndex(1);
        QCOMPARE(m_engine->pitch(), -0.3);
        QCOMPARE(m_engine->voice(), QStringLiteral("ja+f2"));
        dialog.reject();
    }
    QCOMPARE(m_engine->pitch(), 0.0);
    QCOMPARE(m_engine->voice(), QStringLiteral("ja"));
    QVERIFY(!QFileInfo::exists(SpeechSettings::filePath()));
    {
        SpeechSettingsDialog dialog(nullptr, QStringLiteral("音声の調節"));
        dialog.volumeSlider()->setValue(40);
        dialog.accept();
    }
    QCOMPARE(m_engine->volume(), 0.4);
    // A new engine starts at volume 1, so the 0.4 (slider 40) can only have come from the stored
    // settings.
    Adjustable fresh;
    SpeechSettings::apply(fresh);
    QCOMPARE(fresh.volume(), 0.4);
    QCOMPARE(SpeechSettings::chosenEngine(), QStringLiteral("scripted"));
}

void SpeechGroupTest::dialogListenSpeaksTheSample()
{
    mdlM_Tape::TapeInit();
    SpeechSettingsDialog dialog(nullptr, QStringLiteral("音声の調節"));
    dialog.listenButton()->click();
    QCOMPARE(m_engine->spoken(), QStringList{SpeechSettingsDialog::sampleText()});
}

void SpeechGroupTest::dialogSwitchesTheEngine()
{
    mdlM_Tape::TapeInit();
    SpeechSettingsDialog dialog(nullptr, QStringLiteral("音声の調節"));
    // findData() gives -1 when the list lacks this engine, and the test is then skipped, since it
    // depends on what the machine has installed.
    const int other = dialog.engineBox()->findData(QStringLiteral("mecab-espeak"));
    if (other < 0)
        QSKIP("the MeCab + espeak-ng engine is not available here");
    dialog.engineBox()->setCurrentIndex(other);
    QVERIFY(dialog.shownEngine());
    QCOMPARE(dialog.shownEngine()->id(), QStringLiteral("mecab-espeak"));
    QCOMPARE(mdlM_Tape::engine(), m_engine); // not in use before OK
    // Goes to the engine shown, not to the one in use; 2 tenths is the 0.2 expected at the end.
    dialog.rateSlider()->setValue(2);
    dialog.accept();
    QCOMPARE(mdlM_Tape::engine()->id(), QStringLiteral("mecab-espeak"));
    QCOMPARE(SpeechSettings::chosenEngine(), QStringLiteral("mecab-espeak"));
    // The next start makes the chosen engine again, with its settings.
    auto again = SpeechEngines::createPreferred();
    QVERIFY(again);
    QCOMPARE(again->id(), QStringLiteral("mecab-espeak"));
    QCOMPARE(again->rate(), 0.2);
}

QTEST_MAIN(SpeechGroupTest)
#include "tst_speechgroup.moc"
