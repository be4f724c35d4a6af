#include "sound/SpeechMecabEspeak.h"

#include "sound/SpeechKana.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

int synthCallback(short* wav, int count, espeak_EVENT* events);

// espeak-ng is one synthesiser per process. It is started at the first synthesis and kept for the
// life of the process: espeak-ng 1.51 can hang in espeak_Terminate when it has been started a
// second time. Started, it holds its phoneme data (over 1 MiB) for good, which a program that never
// speaks has no use for. Every engine sets its own voice and parameters before each synthesis.
int espeakSampleRate()
{
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r > 0)
            espeak_SetSynthCallback(synthCallback);
        return r;
    }();
    return rate;
}

// Variants of espeak-ng's Japanese voice offered in the voice settings.
const QStringList Voices = {QStringLiteral("ja"), QStringLiteral("ja+f2"), QStringLiteral("ja+f4"),
                            QStringLiteral("ja+m3")};

// Whether espeak-ng finds what it starts with and what the Japanese voice reads, in the data folder
// it would start from; the reason when not. Asks nothing of the synthesiser, which stays unstarted.
std::optional<QString> espeakDataMissing()
{
    espeak_ng_InitializePath(nullptr);
    const char* data = nullptr;
    espeak_Info(&data);
    const QDir dir(QFile::decodeName(data ? data : ""));
    const auto present = [&dir](std::initializer_list<const char*> names) {
        return std::all_of(names.begin(), names.end(),
                           [&dir](const char* name) { return QFileInfo(dir.filePath(QLatin1String(name))).isFile(); });
    };
    if (!data || !present({"phontab", "phonindex", "phondata", "intonations"}))
        return QStringLiteral("eSpeak NG のデータがありません (espeak-ng-data)");
    if (!present({"ja_dict", "lang/jpx/ja"}))
        return QStringLiteral("eSpeak NG の日本語の声がありません (espeak-ng-data)");
    return std::nullopt;
}

// Selects a Japanese voice variant ("ja", "ja+f2"...). By name, espeak-ng reads every voice file
// it has (some 300) to find it; by the path of its file under the data folder ("jpx/ja+f2") it
// loads that one alone, with the same voice. The name stays the way in when the file is elsewhere.
bool selectVoice(const QString& name)
{
    const QByteArray byFile = "jpx/" + name.toLatin1();
    return espeak_SetVoiceByName(byFile.constData()) == EE_OK ||
           espeak_SetVoiceByName(name.toLatin1().constData()) == EE_OK;
}

int synthCallback(short* wav, int count, espeak_EVENT* events)
{
    auto* pcm = events ? static_cast<SpeechPcm*>(events->user_data) : nullptr;
    if (pcm && wav && count > 0)
        pcm->samples.append(QVector<int16_t>(wav, wav + count));
    return 0;
}

// -1..1 around espeak-ng's normal rate of 175 words a minute.
int espeakRate(double rate)
{
    const double r = std::clamp(rate, -1.0, 1.0);
    const double wpm = r < 0 ? espeakRATE_NORMAL + r * (espeakRATE_NORMAL - espeakRATE_MINIMUM)
                             : espeakRATE_NORMAL + r * (espeakRATE_MAXIMUM - espeakRATE_NORMAL);
    return int(std::lround(wpm));
}

int espeakPitch(double pitch)
{
    return int(std::lround(50 + 50 * std::clamp(pitch, -1.0, 1.0)));
}

} // namespace

std::unique_ptr<SpeechMecabEspeak> SpeechMecabEspeak::create(QObject* parent, QString* why)
{
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    auto kana = SpeechKana::create();
    if (!kana)
        return fail(QStringLiteral("MeCab の読みの辞書がありません (mecab-ipadic-utf8)"));
    if (const std::optional<QString> missing = espeakDataMissing())
        return fail(*missing);
    return std::unique_ptr<SpeechMecabEspeak>(new SpeechMecabEspeak(std::move(kana), parent));
}

SpeechMecabEspeak::SpeechMecabEspeak(std::unique_ptr<SpeechKana> kana, QObject* parent)
    : SpeechEngine(parent), m_kana(std::move(kana))
{
    connect(&m_audio, &SpeechAudio::playingChanged, this, &SpeechEngine::speakingChanged);
}

SpeechMecabEspeak::~SpeechMecabEspeak()
{
    m_audio.stop();
}

QString SpeechMecabEspeak::displayName() const
{
    return QStringLiteral("MeCab + eSpeak NG（日本語）");
}

QString SpeechMecabEspeak::reading(const QString& text) const
{
    return m_kana->reading(text);
}

SpeechPcm SpeechMecabEspeak::synthesize(const QString& katakana)
{
    SpeechPcm pcm;
    const QByteArray utf8 = katakana.toUtf8();
    if (utf8.isEmpty())
        return pcm;
    pcm.sampleRate = espeakSampleRate();
    if (pcm.sampleRate <= 0)
        return pcm;
    if (!selectVoice(m_voice))
        return pcm;
    espeak_SetParameter(espeakRATE, espeakRate(m_rate), 0);
    espeak_SetParameter(espeakPITCH, espeakPitch(m_pitch), 0);
    const espeak_ERROR err =
        espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &pcm);
    if (err != EE_OK)
        pcm.samples.clear();
    return pcm;
}

void SpeechMecabEspeak::stop()
{
    m_audio.stop();
}

void SpeechMecabEspeak::speak(const QString& text)
{
    m_audio.stop();
    m_lastPcm = synthesize(reading(text));
    if (m_lastPcm.samples.isEmpty())
        m_failed = !text.trimmed().isEmpty();
    else
        m_failed = !m_audio.play(m_lastPcm);
}

std::optional<int32_t> SpeechMecabEspeak::state() const
{
    if (m_failed)
        return StateStopNow;
    return m_audio.isPlaying() ? StateSpeaking : StateReady;
}

QStringList SpeechMecabEspeak::voices() const
{
    return Voices;
}

void SpeechMecabEspeak::setVoice(const QString& name)
{
    if (Voices.contains(name))
        m_voice = name;
}

void SpeechMecabEspeak::setRate(double rate)
{
    m_rate = std::clamp(rate, -1.0, 1.0);
}

void SpeechMecabEspeak::setPitch(double pitch)
{
    m_pitch = std::clamp(pitch, -1.0, 1.0);
}

void SpeechMecabEspeak::setVolume(double volume)
{
    m_audio.setVolume(volume);
}
