/*
 * Captures sound output as 16-bit mono samples and reduces it to timed bursts. start() launches
 * parec, whose read handler appends to m_pcm and updates m_leadMs while events run; bursts()
 * passes the whole buffer to findBursts(), and waitForBursts() repeats that on new data. readWav()
 * produces samples in the same form from a file, so findBursts() can measure both. start() has to
 * come before waiting, since it connects the handler that fills the buffer.
 */
#include "SoundRecorder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

QList<Burst> findBursts(const int16_t* samples, qsizetype count, int rate, int threshold, int mergeGapMs)
{
    const qsizetype window = rate / 1000;
    QList<Burst> bursts;
    int lastHeard = -1;
    for (qsizetype w = 0; (w + 1) * window <= count; ++w) {
        int peak = 0;
        for (qsizetype i = w * window; i < (w + 1) * window; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        if (peak <= threshold)
            continue;
        const int ms = int(w);
        // With a merge gap of 20, sound at 10 ms and next at 30 ms stays one burst (30 - 10 is not
        // above 20); sound at 31 ms starts another.
        if (bursts.isEmpty() || ms - lastHeard > mergeGapMs)
            bursts.append({ms, ms + 1});
        bursts.last().endMs = ms + 1;
        lastHeard = ms;
    }
    return bursts;
}

bool readWav(const QString& path, QList<int16_t>& samples, int& rate)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wav = file.readAll();
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return false;
    int channels = 0;
    int bits = 0;
    for (qsizetype pos = 12; pos + 8 <= wav.size();) {
        const QByteArray id = wav.mid(pos, 4);
        const qsizetype size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        const char* body = wav.constData() + pos + 8;
        if (id == "fmt " && size >= 16 && pos + 8 + 16 <= wav.size()) {
            channels = qFromLittleEndian<quint16>(body + 2);
            rate = int(qFromLittleEndian<quint32>(body + 4));
            bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data" && channels > 0 && bits == 16) {
            // The header may promise more than the file holds, so the bytes present cap the count:
            // 13230 bytes of mono give 6615 frames even if the header says 441000.
            const qsizetype frames = std::min<qsizetype>(size, wav.size() - pos - 8) / (2 * channels);
            samples.clear();
            for (qsizetype f = 0; f < frames; ++f) {
                int sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += qFromLittleEndian<qint16>(body + (f * channels + c) * 2);
                samples.append(int16_t(sum / channels));
            }
            return true;
        }
        // RIFF chunks are padded to an even length: a 5-byte body advances 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    return false;
}

// Stops parec while m_pcm and m_clock still exist; they are destroyed before m_parec, whose read
// handler uses them.
SoundRecorder::~SoundRecorder()
{
    if (m_parec.state() != QProcess::NotRunning) {
        m_parec.terminate();
        if (!m_parec.waitForFinished(3000))
            m_parec.kill();
        m_parec.waitForFinished(3000);
    }
}

bool SoundRecorder::start(QString* error)
{
    m_clock.start();
    QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, &m_parec, [this] {
        m_pcm += m_parec.readAllStandardOutput();
        const qsizetype frames = m_pcm.size() / 2; // 16-bit mono
        // Lateness is time elapsed minus sound received: 1600 frames (100 ms) in hand at 130 ms
        // give 30.
        m_leadMs = std::min(m_leadMs, double(m_clock.nsecsElapsed()) / 1e6 - double(frames) * 1000 / Rate);
    });
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("--latency-msec=20"), QStringLiteral("-d"), QStringLiteral("cap.monitor"),
                   QStringLiteral("--rate=%1").arg(Rate), QStringLiteral("--channels=1"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--raw")});
    QEventLoop loop;
    QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&m_parec, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&m_parec, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // Samples that arrive during waitForStarted() emit their signal before the loop runs, and that
    // quit is lost, so the buffer is checked first.
    if (m_parec.waitForStarted(10000) && m_pcm.isEmpty())
        loop.exec();
    if (m_pcm.isEmpty()) {
        *error = QStringLiteral("parec recorded nothing: ") + QString::fromLocal8Bit(m_parec.readAllStandardError()) +
                 m_parec.errorString();
        return false;
    }
    return true;
}

QList<Burst> SoundRecorder::bursts() const
{
    return findBursts(reinterpret_cast<const int16_t*>(m_pcm.constData()), m_pcm.size() / 2, Rate);
}

QList<Burst> SoundRecorder::waitForBursts(int count, int timeoutMs, int quietMs)
{
    const auto enough = [&] {
        const QList<Burst> found = bursts();
        return found.size() >= count && recordedMs() - found.last().endMs >= quietMs;
    };
    QEventLoop loop;
    QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (enough())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The bursts may already be recorded, in which case no further data is needed.
    if (!enough())
        loop.exec();
    return bursts();
}
