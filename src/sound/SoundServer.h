#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>

struct PcmSound;
struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// Decoded sounds played on the desktop's sound server (PulseAudio, or PipeWire's PulseAudio
// service) the way `paplay --latency-msec=20` plays a file: every play is a stream of its own, made
// for low latency and holding nothing but the sound, which the server starts as soon as its first
// samples are in and which ends when the server has played them. No stream stays open between plays,
// so none can queue a sound behind silence or go stale while idle.
//
// The connection is made at the first play and made again at the next play after the server went
// away. Calls are made on the user-interface thread and never wait for more than a short while;
// ended() is delivered on that thread.
class SoundServer : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 NoPlay = 0;
    // The latency every play asks for.
    static constexpr int LatencyMs = 20;

    SoundServer();
    ~SoundServer() override;
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Connects unless connected; false when there is no server to reach (error() says why).
    bool ensureConnected();
    QString error() const { return m_error; }

    // Starts the sound (connecting first if need be); an id for the play, or NoPlay.
    quint32 play(const PcmSound& sound, const QString& mediaName);
    // Ends a play early.
    void cancel(quint32 play);

signals:
    // A play has ended: heard to its end, cancelled, or its stream failed (as every stream does
    // when the server goes). A play's id is never used again.
    void ended(quint32 play);

private:
    struct Play;
    static void onContextState(pa_context* context, void* loop);
    static void onStreamState(pa_stream* stream, void* play);
    static void onWritable(pa_stream* stream, size_t bytes, void* play);
    static void onDrained(pa_stream* stream, int success, void* play);

    void disconnect();
    // Runs the mainloop (locked) until done() or the context fails, at most timeoutMs.
    template <typename Done> bool waitFor(Done done, int timeoutMs);
    void fail(const QString& what);
    // Closes a play's stream and forgets it; tells ended() if `tell` and the program is not closing.
    void finish(Play* play, bool tell = true);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    // The plays whose streams are open, by id (guarded by the mainloop's lock).
    std::map<quint32, Play*> m_plays;
    quint32 m_lastId = NoPlay;
    QString m_error;
    bool m_closing = false;
};
