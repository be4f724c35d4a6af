#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class SpeechEngine;

// The voice settings of the announcements ("音声の調節"), opened from the console's speech group:
// the engine, its voice, rate, pitch and volume where the engine has them, and "試聴" to hear the
// choice. OK puts the choice in use and saves it in the engines' own settings file; キャンセル
// leaves everything as it was.
class SpeechSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SpeechSettingsDialog(QWidget* owner, const QString& title);
    ~SpeechSettingsDialog() override;

    // Opens the dialog modally for the engine in use by the announcements.
    static void open(QWidget* owner, const QString& title);

    // What 試聴 speaks.
    static QString sampleText();

    QComboBox* engineBox() const { return m_engineBox; }
    QComboBox* voiceBox() const { return m_voiceBox; }
    QSlider* rateSlider() const { return m_rate; }
    QSlider* pitchSlider() const { return m_pitch; }
    QSlider* volumeSlider() const { return m_volume; }
    QPushButton* listenButton() const { return m_listen; }
    // The line that says the system has no audio output; shown only then.
    QLabel* noOutputLabel() const { return m_noOutput; }
    // The engine the dialog shows and adjusts (the one in use, or one chosen in the dialog).
    SpeechEngine* shownEngine() const;

    void accept() override;
    void reject() override;

private:
    struct Values
    {
        QString voice;
        double rate = 0, pitch = 0, volume = 1;
    };
    static Values valuesOf(const SpeechEngine& engine);
    static void restore(SpeechEngine& engine, const Values& values);

    void engineChosen(int index);
    void showEngine();
    void applyControls();
    void listen();

    QComboBox* m_engineBox;
    QComboBox* m_voiceBox;
    QSlider* m_rate;
    QSlider* m_pitch;
    QSlider* m_volume;
    QPushButton* m_listen;
    QLabel* m_note;
    QLabel* m_noOutput;

    SpeechEngine* m_current;                // the engine in use (not owned)
    Values m_currentValues;                 // its settings when the dialog opened
    std::unique_ptr<SpeechEngine> m_chosen; // another engine chosen in the dialog
    bool m_loading = false;
};
