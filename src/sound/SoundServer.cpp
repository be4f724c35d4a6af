#include "sound/SoundServer.h"

#include "sound/PcmSound.h"
#include "text/AppInfo.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <QByteArray>

#include <algorithm>

namespace {

// How long the connection may take before the server counts as unreachable. A local server answers
// in well under a millisecond; a hung one must not hang the console.
constexpr int ConnectTimeoutMs = 3000;

// Holds the mainloop's lock for a scope.
class Locked
{
public:
    explicit Locked(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~Locked() { pa_threaded_mainloop_unlock(m_loop); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

} // namespace

struct SoundServer::Play
{
    SoundServer* owner = nullptr;
    quint32 id = NoPlay;
    pa_stream* stream = nullptr;
    // A shared copy of the decoded sound: the slot may open another file while this one plays.
    QByteArray pcm;
    size_t written = 0;
    bool draining = false;
    pa_operation* drain = nullptr;
};

SoundServer::SoundServer() = default;

SoundServer::~SoundServer()
{
    if (!m_loop)
        return;
    {
        const Locked lock(m_loop);
        m_closing = true;
        disconnect();
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

template <typename Done> bool SoundServer::waitFor(Done done, int timeoutMs)
{
    struct Deadline
    {
        pa_threaded_mainloop* loop;
        bool passed = false;
    } deadline{m_loop};
    pa_time_event* timer = pa_context_rttime_new(
        m_context, pa_rtclock_now() + pa_usec_t(timeoutMs) * 1000,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* d = static_cast<Deadline*>(data);
            d->passed = true;
            pa_threaded_mainloop_signal(d->loop, 0);
        },
        &deadline);
    const auto good = [this] {
        const pa_context_state_t state = pa_context_get_state(m_context);
        return state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED;
    };
    while (!done() && !deadline.passed && good())
        pa_threaded_mainloop_wait(m_loop);
    if (timer)
        pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
    return done();
}

void SoundServer::fail(const QString& what)
{
    const int code = m_context ? pa_context_errno(m_context) : int(PA_ERR_UNKNOWN);
    m_error = what + QStringLiteral(": ") + QString::fromLocal8Bit(pa_strerror(code));
}

void SoundServer::onContextState(pa_context*, void* loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

void SoundServer::disconnect()
{
    while (!m_plays.empty())
        finish(m_plays.begin()->second);
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

bool SoundServer::ensureConnected()
{
    if (!m_loop) {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
            if (m_loop)
                pa_threaded_mainloop_free(m_loop);
            m_loop = nullptr;
            m_error = QStringLiteral("the sound server's client could not start");
            return false;
        }
    }
    const Locked lock(m_loop);
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return true;
    disconnect();

    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, AppInfo::exeBaseName().toUtf8().constData());
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), nullptr, props);
    pa_proplist_free(props);
    if (!m_context) {
        m_error = QStringLiteral("the sound server's client could not start");
        return false;
    }
    pa_context_set_state_callback(m_context, &SoundServer::onContextState, m_loop);
    // The desktop session starts its sound server; the program never starts one of its own.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        !waitFor([this] { return pa_context_get_state(m_context) == PA_CONTEXT_READY; }, ConnectTimeoutMs)) {
        fail(QStringLiteral("the sound server cannot be reached"));
        disconnect();
        return false;
    }
    m_error.clear();
    return true;
}

quint32 SoundServer::play(const PcmSound& sound, const QString& mediaName)
{
    if (!ensureConnected())
        return NoPlay;
    const Locked lock(m_loop);
    const pa_sample_spec format{PA_SAMPLE_S16LE, uint32_t(sound.rate), uint8_t(sound.channels)};
    pa_channel_map map;
    pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_DEFAULT);
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, mediaName.toUtf8().constData());
    pa_stream* stream = pa_stream_new_with_proplist(m_context, mediaName.toUtf8().constData(), &format, &map, props);
    pa_proplist_free(props);
    if (!stream) {
        fail(QStringLiteral("the sound server refused the sound"));
        return NoPlay;
    }
    auto* play = new Play;
    play->owner = this;
    if (++m_lastId == NoPlay) // the count has come round
        ++m_lastId;
    play->id = m_lastId;
    play->stream = stream;
    play->pcm = sound.pcm;
    pa_stream_set_state_callback(stream, &SoundServer::onStreamState, play);
    pa_stream_set_write_callback(stream, &SoundServer::onWritable, play);
    // The server's buffer for this stream holds 20 ms: it starts the sound once that much is in (or
    // at once for a shorter sound, which the drain starts) and the sink runs at that latency.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(LatencyMs) * 1000, &format));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    m_plays[play->id] = play;
    if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        fail(QStringLiteral("the sound server refused to play the sound"));
        finish(play, false); // the caller hears NoPlay
        return NoPlay;
    }
    return play->id;
}

void SoundServer::onStreamState(pa_stream* stream, void* data)
{
    auto* play = static_cast<Play*>(data);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        play->owner->finish(play);
}

void SoundServer::onWritable(pa_stream* stream, size_t bytes, void* data)
{
    auto* play = static_cast<Play*>(data);
    const size_t n = std::min(bytes, size_t(play->pcm.size()) - play->written);
    if (n > 0 && pa_stream_write(stream, play->pcm.constData() + play->written, n, nullptr, 0, PA_SEEK_RELATIVE) == 0)
        play->written += n;
    if (play->written == size_t(play->pcm.size()) && !play->draining) {
        // All of it is with the server: the drain starts a sound shorter than the buffer and
        // answers once the last sample has been played.
        play->draining = true;
        play->drain = pa_stream_drain(stream, &SoundServer::onDrained, play);
    }
}

void SoundServer::onDrained(pa_stream*, int, void* data)
{
    auto* play = static_cast<Play*>(data);
    pa_operation_unref(play->drain);
    play->drain = nullptr;
    play->owner->finish(play);
}

namespace {

// A stream let go of while the server was still making it: closed as soon as it is made.
void closeWhenMade(pa_stream* stream, void*)
{
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        pa_stream_disconnect(stream);
    } else if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
    }
}

} // namespace

void SoundServer::finish(Play* play, bool tell)
{
    const quint32 id = play->id;
    m_plays.erase(id);
    // A drain still under way must not answer into a play that is gone.
    if (play->drain) {
        pa_operation_cancel(play->drain);
        pa_operation_unref(play->drain);
    }
    pa_stream_set_write_callback(play->stream, nullptr, nullptr);
    switch (pa_stream_get_state(play->stream)) {
    case PA_STREAM_CREATING:
        pa_stream_set_state_callback(play->stream, closeWhenMade, nullptr);
        break;
    case PA_STREAM_READY:
        pa_stream_set_state_callback(play->stream, nullptr, nullptr);
        pa_stream_disconnect(play->stream);
        pa_stream_unref(play->stream);
        break;
    default:
        pa_stream_set_state_callback(play->stream, nullptr, nullptr);
        pa_stream_unref(play->stream);
        break;
    }
    delete play;
    if (tell && !m_closing)
        emit ended(id);
}

void SoundServer::cancel(quint32 id)
{
    if (!m_loop || id == NoPlay)
        return;
    const Locked lock(m_loop);
    const auto it = m_plays.find(id);
    if (it != m_plays.end())
        finish(it->second);
}
