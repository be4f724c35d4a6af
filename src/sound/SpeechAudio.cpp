/*
 * Plays speech samples or a sound file, trying the sound server first and falling back to the
 * media module's file player. Both ways in begin with stop(), so a new sound replaces the one
 * before it. Whichever route is taken, start and end pass through setPlaying(), which emits
 * playingChanged() only on a real change.
 */
#include "sound/SpeechAudio.h"

#include "sound/MediaModule.h"
#include "sound/MediaModuleInterface.h"
#include "sound/PcmSound.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// A WAV file the engine wrote is decoded whole for the sound server up to this size (some six
// minutes of 22 kHz mono speech); a longer one goes to the player.
constexpr qint64 MaxDecodedBytes = 16 * 1024 * 1024;

} // namespace

// Widening to int before abs() lets -32768 count as 32768, which int16_t cannot hold. No samples
// give 0.
int SpeechPcm::peak() const
{
    int best = 0;
    for (int16_t s : samples)
        best = std::max(best, std::abs(int(s)));
    return best;
}

QByteArray SpeechPcm::toWav() const
{
    const quint32 dataBytes = quint32(samples.size()) * 2;
    QByteArray wav;
    wav.reserve(44 + qsizetype(dataBytes));
    auto put32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto put16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: three samples make 6 data bytes, a size of
    // 42 and a file of 50 bytes.
    put32(36 + dataBytes);
    wav.append("WAVEfmt ", 8);
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(quint32(sampleRate));
    put32(quint32(sampleRate) * 2);
    put16(2);
    put16(16);
    wav.append("data", 4);
    put32(dataBytes);
    for (int16_t s : samples)
        put16(quint16(s));
    return wav;
}

SpeechAudio::SpeechAudio(QObject* parent) : QObject(parent) {}

SpeechAudio::~SpeechAudio()
{
    cancelServerPlay();
    if (m_player)
        m_player->stop();
}

bool SpeechAudio::ensurePlayer()
{
    if (m_player)
        return true;
    // A missing module leaves m_player null, so the next call asks again.
    MediaModuleInterface* module = MediaModule::get();
    if (!module)
        return false;
    m_player = module->createFilePlayer();
    m_player->setVolume(m_volume);
    m_player->setEndedHandler([this] { setPlaying(false); });
    return true;
}

bool SpeechAudio::play(const SpeechPcm& pcm)
{
    stop();
    if (pcm.samples.isEmpty() || pcm.sampleRate <= 0)
        return false;
    PcmSound sound;
    sound.rate = pcm.sampleRate;
    sound.channels = 1;
    sound.pcm = QByteArray(reinterpret_cast<const char*>(pcm.samples.constData()), pcm.samples.size() * 2);
    if (playOnServer(std::move(sound)))
        return true;
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/lumi-speech-XXXXXX.wav"));
    if (!file->open() || file->write(pcm.toWav()) < 0 || !file->flush())
        return false;
    const QString path = file->fileName();
    file->close();
    // The temporary file is deleted with its object, so the member keeps it on disk while the
    // player uses it.
    m_file = std::move(file);
    return playOnPlayer(path);
}

bool SpeechAudio::playFile(const QString& wavPath)
{
    stop();
    if (std::optional<PcmSound> sound = PcmSound::decode(wavPath, MaxDecodedBytes);
        sound && playOnServer(std::move(*sound)))
        return true;
    return playOnPlayer(wavPath);
}

bool SpeechAudio::playOnServer(PcmSound sound)
{
    if (!m_server) {
        m_server = std::make_unique<SoundServer>();
        // An ending sent from the server's thread is queued and may arrive after a newer play has
        // begun, hence the comparison of ids.
        connect(m_server.get(), &SoundServer::ended, this, [this](quint32 play) {
            if (play != m_serverPlay)
                return;
            m_serverPlay = SoundServer::NoPlay;
            setPlaying(false);
        });
    }
    // The volume is worked into the samples: 1000 at 0.5 becomes 500. Since it never exceeds 1.0,
    // the result still fits 16 bits.
    if (m_volume < 1.0) {
        auto* samples = reinterpret_cast<int16_t*>(sound.pcm.data());
        for (qsizetype i = 0; i < sound.pcm.size() / 2; ++i)
            samples[i] = int16_t(std::lround(samples[i] * m_volume));
    }
    m_serverPlay = m_server->play(sound, QStringLiteral("speech"));
    if (m_serverPlay == SoundServer::NoPlay)
        return false;
    setPlaying(true);
    return true;
}

void SpeechAudio::cancelServerPlay()
{
    if (m_serverPlay == SoundServer::NoPlay)
        return;
    // Forgotten first: the server's word that it ended is then no news.
    const quint32 play = std::exchange(m_serverPlay, SoundServer::NoPlay);
    m_server->cancel(play);
}

bool SpeechAudio::playOnPlayer(const QString& wavPath)
{
    if (!ensurePlayer())
        return false;
    m_player->play(wavPath);
    setPlaying(true);
    return true;
}

void SpeechAudio::stop()
{
    cancelServerPlay();
    if (m_player)
        m_player->stop();
    // Needed for a server play, whose ending is ignored once its id is forgotten.
    setPlaying(false);
}

// The file player follows a change at once; a server play already started keeps the volume its
// samples were scaled to.
void SpeechAudio::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_player)
        m_player->setVolume(m_volume);
}

void SpeechAudio::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}
