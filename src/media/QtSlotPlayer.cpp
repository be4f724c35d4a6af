#include "QtSlotPlayer.h"

#include "sound/MediaCommand.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QEventLoop>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Every sound is decoded to one format, so a slot's stream serves every file it is given.
constexpr int Rate = 44100;
constexpr int Channels = 2;
constexpr int FrameBytes = Channels * 2;
constexpr qint64 BytesPerSecond = qint64(Rate) * FrameBytes;
// The stream's buffer (150 ms): a replay is heard this much after the call at the latest, and the
// user-interface thread may be held up this long before the stream runs dry.
constexpr qint64 BufferBytes = BytesPerSecond * 15 / 100;
// Silence a newly started stream plays first (100 ms): a stream is not steady at once, and its
// start would cut the first sound.
constexpr qint64 LeadInBytes = BytesPerSecond / 10;

QAudioFormat streamFormat()
{
    QAudioFormat format;
    format.setSampleRate(Rate);
    format.setChannelCount(Channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

qint64 bytesToMs(qint64 bytes)
{
    return bytes * 1000 / BytesPerSecond;
}

} // namespace

// What the stream reads: the sound from the play position, then silence for as long as the stream
// runs, so the stream never runs dry and never has to start again for the next play.
class QtSlotPlayer::Feed : public QIODevice
{
public:
    explicit Feed(std::function<void()> onEnd) : m_onEnd(std::move(onEnd)) { open(QIODevice::ReadOnly); }

    const QByteArray* pcm = nullptr;
    qint64 pos = 0;
    bool playing = false;
    // Bytes handed to the stream since it started, and that count when the sound's last byte went.
    qint64 served = 0;
    qint64 servedAtEnd = 0;
    // Silence to serve before the sound: a stream that has just started drops its first samples.
    qint64 leadIn = 0;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return BufferBytes + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        qint64 n = std::min(leadIn, max);
        std::memset(data, 0, size_t(n));
        leadIn -= n;
        if (playing && pcm && n < max) {
            const qint64 lead = n;
            n = lead + std::clamp<qint64>(pcm->size() - pos, 0, max - lead);
            std::memcpy(data + lead, pcm->constData() + pos, size_t(n - lead));
            pos += n - lead;
            if (pos >= pcm->size()) {
                playing = false;
                servedAtEnd = served + n;
                m_onEnd();
            }
        }
        std::memset(data + n, 0, size_t(max - n));
        served += max;
        return max;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::function<void()> m_onEnd;
};

QtSlotPlayer::QtSlotPlayer(QObject* parent) : QObject(parent)
{
    // The stream reads from a timer of its own: the end is taken up once that read has returned.
    m_feed = std::make_unique<Feed>(
        [this] { QMetaObject::invokeMethod(this, &QtSlotPlayer::servedEnd, Qt::QueuedConnection); });
    m_feed->pcm = &m_pcm;
    for (QTimer* timer : {&m_endTimer, &m_guardTimer, &m_idleTimer})
        timer->setSingleShot(true);
    connect(&m_endTimer, &QTimer::timeout, this, &QtSlotPlayer::checkHeard);
    connect(&m_guardTimer, &QTimer::timeout, this, &QtSlotPlayer::finish);
    // A stream stopped and started again a few times after idle pauses goes on playing zeros: an
    // idle stream is closed for good, and the next play opens a new one.
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        if (m_playing || !m_sink)
            return;
        std::unique_ptr<QAudioSink> idle = std::move(m_sink);
        idle->stop();
    });
}

QtSlotPlayer::~QtSlotPlayer()
{
    // The audio sink runs pending events while it is destroyed; it goes first, while the rest of
    // this player is still whole for whatever those events reach.
    m_endTimer.stop();
    m_guardTimer.stop();
    m_idleTimer.stop();
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
}

int QtSlotPlayer::load(const QString& path, int timeoutMs)
{
    const int generation = ++m_loadGeneration;
    stop();
    m_pcm.clear();
    m_path.clear();

    // The stream starts now, so it is steady by the time the decoded sound plays.
    if (startStream())
        m_idleTimer.start(IdleCloseMs);

    const QFileInfo info(path);
    QAudioDecoder decoder;
    decoder.setAudioFormat(streamFormat());
    decoder.setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    QByteArray pcm;
    bool failed = false;
    bool done = false;
    QEventLoop loop;
    connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        const QAudioBuffer buffer = decoder.read();
        if (buffer.format() != streamFormat())
            failed = true;
        else
            pcm.append(buffer.constData<char>(), buffer.byteCount());
    });
    const auto end = [&] {
        done = true;
        loop.quit();
    };
    connect(&decoder, &QAudioDecoder::finished, &loop, end);
    connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, [&] {
        failed = true;
        end();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    bool timedOut = false;
    connect(&timeout, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        end();
    });
    timeout.start(timeoutMs);
    decoder.start();
    while (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    decoder.stop();

    if (generation != m_loadGeneration || timedOut)
        return MediaError::DeviceNotReady;
    if (failed || pcm.size() < FrameBytes)
        return MediaError::InvalidFile;
    pcm.truncate(pcm.size() - pcm.size() % FrameBytes);
    m_pcm = std::move(pcm);
    m_path = info.absoluteFilePath();
    m_size = info.size();
    m_modified = info.lastModified();
    return MediaError::None;
}

void QtSlotPlayer::release()
{
    ++m_loadGeneration;
    stop();
    m_idleTimer.stop();
    m_pcm = QByteArray();
    m_path.clear();
    if (m_sink) {
        std::unique_ptr<QAudioSink> sink = std::move(m_sink);
        sink->stop();
    }
}

bool QtSlotPlayer::holds(const QString& path) const
{
    if (m_path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.absoluteFilePath() == m_path && info.size() == m_size && info.lastModified() == m_modified;
}

bool QtSlotPlayer::startStream()
{
    if (m_sink && m_sink->state() != QAudio::StoppedState)
        return true;
    if (!m_sink) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return false;
        m_sink = std::make_unique<QAudioSink>(device, streamFormat());
        m_sink->setBufferSize(BufferBytes);
    }
    m_feed->served = 0;
    m_feed->leadIn = LeadInBytes;
    m_sink->start(m_feed.get());
    return m_sink->error() == QAudio::NoError && m_sink->state() != QAudio::StoppedState;
}

bool QtSlotPlayer::play(qint64 fromMs)
{
    m_idleTimer.stop();
    m_endTimer.stop();
    m_guardTimer.stop();
    const qint64 from = std::clamp<qint64>(fromMs * BytesPerSecond / 1000, 0, m_pcm.size());
    m_feed->pos = from - from % FrameBytes;
    m_playing = true;
    const qint64 remainingMs = bytesToMs(m_pcm.size() - m_feed->pos);
    // Whatever becomes of the stream, a play (and a call waiting for it) ends in the end.
    m_guardTimer.start(int(remainingMs + bytesToMs(BufferBytes) + GuardMs));
    if (startStream()) {
        m_feed->playing = true;
        return true;
    }
    // No device to hear it on: nothing to wait for.
    m_feed->playing = false;
    m_endTimer.start(0);
    return false;
}

void QtSlotPlayer::servedEnd()
{
    if (m_playing && !m_feed->playing && !m_endTimer.isActive())
        checkHeard();
}

void QtSlotPlayer::checkHeard()
{
    if (!m_playing)
        return;
    // Nothing left to drain: no stream, a sound that never reached it, or a stream that has stopped
    // (its count of played time then stands still, and the previous play's end would never come).
    if (!m_sink || m_feed->playing || m_sink->state() == QAudio::StoppedState) {
        finish();
        return;
    }
    // The last samples are in the stream's buffers; the stream says how much it has played so far.
    const qint64 remainingUs = m_feed->servedAtEnd * 1000000 / BytesPerSecond - m_sink->processedUSecs();
    if (remainingUs <= 0)
        finish();
    else
        m_endTimer.start(int(remainingUs / 1000) + DrainMarginMs);
}

void QtSlotPlayer::stop()
{
    if (m_playing)
        finish();
}

void QtSlotPlayer::finish()
{
    m_endTimer.stop();
    m_guardTimer.stop();
    m_feed->playing = false;
    if (!m_playing)
        return;
    m_playing = false;
    m_idleTimer.start(IdleCloseMs);
    if (m_onEnded)
        m_onEnded();
}
