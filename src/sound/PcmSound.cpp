#include "sound/PcmSound.h"

#include <QFile>

#include <sndfile.h>

#include <memory>

std::optional<PcmSound> PcmSound::decode(const QString& path, qint64 maxBytes)
{
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(
        sf_open(QFile::encodeName(path).constData(), SFM_READ, &info), sf_close);
    // The sound server takes at most 32 channels; rates outside its range it refuses too.
    if (!file || info.channels < 1 || info.channels > 32 || info.samplerate < 1 || info.samplerate > 384000)
        return std::nullopt;
    // The header's frame count may promise more than the file holds (a cut file) or be unknown; the
    // samples read decide, within the limit.
    const qint64 frameBytes = qint64(info.channels) * 2;
    const qint64 maxFrames = maxBytes / frameBytes;
    const qint64 wanted = info.frames > 0 && info.frames < maxFrames ? info.frames : maxFrames;
    PcmSound sound;
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    qint64 got = 0;
    // Read in pieces, so a header that promises much costs only what is really there.
    constexpr qint64 PieceFrames = 16384;
    while (got < wanted) {
        const qint64 piece = std::min(PieceFrames, wanted - got);
        sound.pcm.resize((got + piece) * frameBytes);
        const sf_count_t n =
            sf_readf_short(file.get(), reinterpret_cast<short*>(sound.pcm.data() + got * frameBytes), piece);
        if (n <= 0)
            break;
        got += n;
    }
    // More samples than the limit: too big to keep whole.
    if (got == maxFrames) {
        short probe[32];
        if (sf_readf_short(file.get(), probe, 1) > 0)
            return std::nullopt;
    }
    sound.pcm.resize(got * frameBytes);
    sound.pcm.squeeze();
    if (got == 0)
        return std::nullopt;
    return sound;
}
