#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A sound file decoded to 16-bit interleaved samples at the file's own rate and channel count, so it
// costs its decoded size and no more.
struct PcmSound
{
    int rate = 0;
    int channels = 0;
    QByteArray pcm;

    qint64 frames() const { return channels > 0 ? pcm.size() / (2 * channels) : 0; }
    qint64 lengthMs() const { return rate > 0 ? frames() * 1000 / rate : 0; }

    // Decodes what libsndfile reads (WAV in its many codings, MP3, FLAC, Ogg). Nothing for a file it
    // cannot read, one with no samples, or one whose decoded samples would take more than maxBytes.
    static std::optional<PcmSound> decode(const QString& path, qint64 maxBytes);
};
