#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

// Places a top-level window by its frame's top-left corner, which is what the settings file
// stores and what the window's pos() reports. A window manager frames a window only after it is
// shown, and until then a move places the client area: the window is moved by what is known and
// moved again, to the frame's place, as soon as the frame is known. Without a frame (no window
// manager, a borderless window) the first move is already right.
//
// A window manager places a new window by its own rules as it maps it, and some (openbox,
// mutter) do so after the program's first move or ignore that move: for a short while after
// the window is shown, until the user touches it, the frame is put back where the program
// placed it whenever it is found elsewhere, also through the window manager's own request.
class FramePlacement : public QObject
{
    Q_OBJECT

public:
    // Gives the frame's top-left corner for a frame of the given outer size.
    using Target = std::function<QPoint(const QSize& frameSize)>;

    explicit FramePlacement(QWidget& window);

    // Puts the frame's top-left corner at `topLeft`.
    void place(const QPoint& topLeft);
    // Puts the frame where `target` says for the frame's size, again once that size is known.
    void place(Target target);

    // Where the frame's top-left corner is, or goes once the window is framed.
    QPoint framePos() const;
    // The frame's outer size as far as it is known (the client size before the window is framed).
    QSize frameSize() const;
    // Whether the window system has told the frame around the window; its margins.
    bool frameKnown() const { return m_frameKnown; }
    QMargins margins() const;

signals:
    // The frame became known; sent before a waiting placement is redone.
    void framed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How long after the window is shown a frame may still come (a window manager on a busy
    // machine can take seconds).
    static constexpr qint64 LookForFrameMs = 10000;

    // How long after the window is shown (its frame known, for a framed window) the window
    // manager's own placement is undone, and how many times at most.
    static constexpr int SettleMs = 1500;
    static constexpr int MostCorrections = 8;
    static constexpr int CorrectionAnswerMs = 150;

    bool waiting() const;
    void checkFrame();
    void moveFrame(const QPoint& topLeft);
    void startSettling();
    void settle();

    QWidget& m_window;
    Target m_pending;
    // Where the client area went with the last placement, and whether that was before the window
    // was shown.
    QPoint m_clientAt;
    bool m_placedHidden = false;
    bool m_frameKnown = false;
    QTimer m_lookFor;
    QElapsedTimer m_lookedFor;
    // The frame's place held against the window manager while settling.
    std::optional<QPoint> m_holdAt;
    QElapsedTimer m_settling;
    QElapsedTimer m_sinceCorrection;
    int m_corrections = 0;
};
