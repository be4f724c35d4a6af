/*
 * Builds a modal dialog that adjusts a speech engine live: a moved control changes the engine at
 * once, so the listen button plays what is set. It works on the engine in use, or on one it
 * creates when another is picked. engineChosen() swaps engines and showEngine() loads the controls
 * from the result; applyControls() carries changes the other way, held off by m_loading during a
 * load. accept() saves and hands over a created engine, while reject() puts back the values taken
 * at opening.
 */
#include "app/SpeechSettingsDialog.h"

#include "sound/AudioOutput.h"
#include "sound/SpeechEngine.h"
#include "sound/SpeechEngines.h"
#include "sound/SpeechSettings.h"
#include "sound/mdlM_Tape.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Rate and pitch in tenths from -1 to 1, volume in hundredths from 0 to 1.
QSlider* makeSlider(int minimum, int maximum, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(minimum, maximum);
    // A page step is a tenth of the range and a tick a quarter: 2 and 5 for -10 to 10, 10 and 25
    // for 0 to 100.
    slider->setPageStep((maximum - minimum) / 10);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval((maximum - minimum) / 4);
    slider->setMinimumWidth(200);
    return slider;
}

} // namespace

SpeechSettingsDialog::SpeechSettingsDialog(QWidget* owner, const QString& title)
    : QDialog(owner), m_current(mdlM_Tape::engine())
{
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_engineBox = new QComboBox(this);
    m_voiceBox = new QComboBox(this);
    m_rate = makeSlider(-10, 10, this);
    m_pitch = makeSlider(-10, 10, this);
    m_volume = makeSlider(0, 100, this);
    m_listen = new QPushButton(QStringLiteral("試聴"), this);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("音声合成エンジン"), m_engineBox);
    form->addRow(QStringLiteral("声"), m_voiceBox);
    form->addRow(QStringLiteral("速さ"), m_rate);
    form->addRow(QStringLiteral("高さ"), m_pitch);
    form->addRow(QStringLiteral("音量"), m_volume);
    auto* listenRow = new QHBoxLayout;
    listenRow->addStretch();
    listenRow->addWidget(m_listen);
    form->addRow(QString(), listenRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Without an output device nothing is heard, however the voice is set: say so first.
    m_noOutput = new QLabel(AudioOutput::missingText(), this);
    m_noOutput->setVisible(!AudioOutput::available());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_noOutput);
    layout->addLayout(form);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    // A fixed size: the frame offers no maximise box (a window manager that cannot be asked
    // for that offers none for a window that cannot grow).
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Copied before any control is connected, so these are the untouched values that reject()
    // returns to.
    if (m_current)
        m_currentValues = valuesOf(*m_current);
    for (const QString& id : SpeechEngines::availableIds(m_current))
        m_engineBox->addItem(SpeechEngines::displayName(id), id);
    if (m_current) {
        // The engine in use may be missing from the listed ids; it then goes on top so that the
        // box can show it as chosen.
        if (m_engineBox->findData(m_current->id()) < 0)
            m_engineBox->insertItem(0, m_current->displayName(), m_current->id());
        m_engineBox->setCurrentIndex(m_engineBox->findData(m_current->id()));
    }

    // Connected after the box is filled: adding the first item already changes the index and would
    // run engineChosen() during construction. showEngine() is called by hand instead.
    connect(m_engineBox, &QComboBox::currentIndexChanged, this, &SpeechSettingsDialog::engineChosen);
    connect(m_voiceBox, &QComboBox::currentIndexChanged, this, &SpeechSettingsDialog::applyControls);
    connect(m_rate, &QSlider::valueChanged, this, &SpeechSettingsDialog::applyControls);
    connect(m_pitch, &QSlider::valueChanged, this, &SpeechSettingsDialog::applyControls);
    connect(m_volume, &QSlider::valueChanged, this, &SpeechSettingsDialog::applyControls);
    connect(m_listen, &QPushButton::clicked, this, &SpeechSettingsDialog::listen);
    showEngine();
}

SpeechSettingsDialog::~SpeechSettingsDialog()
{
    if (m_chosen)
        m_chosen->stop();
}

void SpeechSettingsDialog::open(QWidget* owner, const QString& title)
{
    SpeechSettingsDialog dialog(owner, title);
    dialog.exec();
}

QString SpeechSettingsDialog::sampleText()
{
    return QStringLiteral("次は、市役所前です。");
}

// An engine created in the dialog comes before the one in use. The result is null when there is
// neither, so callers check it.
SpeechEngine* SpeechSettingsDialog::shownEngine() const
{
    return m_chosen ? m_chosen.get() : m_current;
}

SpeechSettingsDialog::Values SpeechSettingsDialog::valuesOf(const SpeechEngine& engine)
{
    return {engine.voice(), engine.rate(), engine.pitch(), engine.volume()};
}

void SpeechSettingsDialog::restore(SpeechEngine& engine, const Values& values)
{
    const SpeechEngine::Features f = engine.features();
    if (f.voice)
        engine.setVoice(values.voice);
    if (f.rate)
        engine.setRate(values.rate);
    if (f.pitch)
        engine.setPitch(values.pitch);
    if (f.volume)
        engine.setVolume(values.volume);
}

void SpeechSettingsDialog::engineChosen(int index)
{
    const QString id = m_engineBox->itemData(index).toString();
    // The engine of an earlier choice is stopped and destroyed before the next is made, so the
    // dialog owns at most one.
    if (m_chosen) {
        m_chosen->stop();
        m_chosen.reset();
    }
    if (m_current) {
        m_current->stop();
        // Leaving the engine in use undoes what was tried on it, so coming back to it shows the
        // values from opening.
        if (m_current->id() != id)
            restore(*m_current, m_currentValues);
    }
    if (!m_current || m_current->id() != id)
        m_chosen = SpeechEngines::create(id);
    showEngine();
}

void SpeechSettingsDialog::showEngine()
{
    SpeechEngine* engine = shownEngine();
    // Filling the controls emits their change signals. Without this flag, setting the rate slider
    // would make applyControls() write the pitch and volume still shown from the previous engine
    // into the new one.
    m_loading = true;
    m_voiceBox->clear();
    const SpeechEngine::Features f = engine ? engine->features() : SpeechEngine::Features{};
    if (engine) {
        m_voiceBox->addItems(engine->voices());
        // A voice that is not in the list gives index -1 and leaves the box without a choice;
        // applyControls() then leaves the voice alone.
        m_voiceBox->setCurrentIndex(m_voiceBox->findText(engine->voice()));
        m_rate->setValue(int(std::lround(engine->rate() * 10)));
        m_pitch->setValue(int(std::lround(engine->pitch() * 10)));
        // Rounded, not cut off: 0.29 * 100 comes out just below 29 in floating point and would
        // become 28.
        m_volume->setValue(int(std::lround(engine->volume() * 100)));
    }
    m_voiceBox->setEnabled(f.voice && m_voiceBox->count() > 0);
    m_rate->setEnabled(f.rate);
    m_pitch->setEnabled(f.pitch);
    m_volume->setEnabled(f.volume);
    m_listen->setEnabled(engine != nullptr);
    m_engineBox->setEnabled(m_engineBox->count() > 0);
    // An empty list also means that there is no engine, so it is tested first to give the more
    // exact message.
    if (m_engineBox->count() == 0)
        m_note->setText(QStringLiteral("使用できる音声合成エンジンがありません。"));
    else if (!engine)
        m_note->setText(QStringLiteral("この音声合成エンジンを開始できません。"));
    else
        m_note->clear();
    m_note->setVisible(!m_note->text().isEmpty());
    m_loading = false;
}

// Writes every supported value, whichever control moved: a rate slider at 3 becomes 0.3, a volume
// slider at 80 becomes 0.8.
void SpeechSettingsDialog::applyControls()
{
    SpeechEngine* engine = shownEngine();
    if (m_loading || !engine)
        return;
    const SpeechEngine::Features f = engine->features();
    if (f.voice && m_voiceBox->currentIndex() >= 0)
        engine->setVoice(m_voiceBox->currentText());
    if (f.rate)
        engine->setRate(m_rate->value() / 10.0);
    if (f.pitch)
        engine->setPitch(m_pitch->value() / 10.0);
    if (f.volume)
        engine->setVolume(m_volume->value() / 100.0);
}

void SpeechSettingsDialog::listen()
{
    if (SpeechEngine* engine = shownEngine()) {
        engine->stop();
        engine->speak(sampleText());
    }
}

void SpeechSettingsDialog::accept()
{
    SpeechEngine* engine = shownEngine();
    if (engine) {
        // Saving and reading the id come before the move, because `engine` may point to the object
        // that m_chosen gives up below. With no engine the dialog closes and saves nothing.
        engine->stop();
        SpeechSettings::save(*engine);
        SpeechSettings::setChosenEngine(engine->id());
        if (m_chosen)
            mdlM_Tape::replaceEngine(std::move(m_chosen));
    }
    QDialog::accept();
}

void SpeechSettingsDialog::reject()
{
    // The Esc key and the window's close button end here too. The controls changed the engine in
    // use directly, so it needs its opening values back.
    if (m_chosen) {
        m_chosen->stop();
        m_chosen.reset();
    }
    if (m_current) {
        m_current->stop();
        restore(*m_current, m_currentValues);
    }
    QDialog::reject();
}
