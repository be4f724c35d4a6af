#include "SoundFiles.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

// Appends the bytes of a number already in the file's byte order.
template <typename T> void appendStored(QByteArray& out, T stored)
{
    out.append(reinterpret_cast<const char*>(&stored), qsizetype(sizeof stored));
}

// A field of a RIFF (WAVE) file: least significant byte first.
template <typename T> void appendLe(QByteArray& out, T value)
{
    appendStored(out, qToLittleEndian(value));
}

// A field of a MIDI file: most significant byte first.
template <typename T> void appendBe(QByteArray& out, T value)
{
    appendStored(out, qToBigEndian(value));
}

// A MIDI variable-length quantity.
void appendVlq(QByteArray& out, quint32 value)
{
    QByteArray bytes(1, char(value & 0x7F));
    while (value >>= 7)
        bytes.prepend(char((value & 0x7F) | 0x80));
    out += bytes;
}

} // namespace

namespace SoundFiles {

bool writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeToneWav(const QString& path, int ms, int frequency)
{
    constexpr int Rate = 22050;
    const int frames = Rate * ms / 1000;
    QByteArray samples;
    for (int i = 0; i < frames; ++i)
        appendLe<quint16>(samples, quint16(qint16(6000 * std::sin(2 * std::numbers::pi * frequency * i / Rate))));
    QByteArray wav("RIFF");
    appendLe<quint32>(wav, quint32(36 + samples.size()));
    wav += "WAVEfmt ";
    appendLe<quint32>(wav, 16);
    appendLe<quint16>(wav, 1); // PCM
    appendLe<quint16>(wav, 1); // mono
    appendLe<quint32>(wav, Rate);
    appendLe<quint32>(wav, Rate * 2);
    appendLe<quint16>(wav, 2);
    appendLe<quint16>(wav, 16);
    wav += "data";
    appendLe<quint32>(wav, quint32(samples.size()));
    wav += samples;
    return writeText(path, wav);
}

bool writeSilentMp3(const QString& path, int ms)
{
    // 128 kbit/s, 44.1 kHz, mono, no CRC: 417-byte frames of 1152 samples. All-zero side information
    // and main data decode as silence.
    QByteArray frame("\xFF\xFB\x90\xC0", 4);
    frame.append(417 - 4, '\0');
    const int frames = (ms * 44100 / 1000 + 1151) / 1152;
    return writeText(path, frame.repeated(frames));
}

bool writeOneNoteMidi(const QString& path, int ms)
{
    // Format 0, 480 ticks per quarter note at the default tempo of 120 a minute: 960 ticks a second.
    QByteArray track;
    appendVlq(track, 0);
    track += QByteArray("\xC0\x00", 2); // piano
    appendVlq(track, 0);
    track += QByteArray("\x90\x3C\x64", 3); // middle C on
    appendVlq(track, quint32(ms * 960 / 1000));
    track += QByteArray("\x80\x3C\x00", 3); // and off
    appendVlq(track, 0);
    track += QByteArray("\xFF\x2F\x00", 3); // end of track
    QByteArray midi("MThd");
    appendBe<quint32>(midi, 6);
    appendBe<quint16>(midi, 0);
    appendBe<quint16>(midi, 1);
    appendBe<quint16>(midi, 480);
    midi += "MTrk";
    appendBe<quint32>(midi, quint32(track.size()));
    midi += track;
    return writeText(path, midi);
}

} // namespace SoundFiles
