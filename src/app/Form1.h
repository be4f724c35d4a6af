#pragma once

#include "app/BoardView.h"
#include "app/ViewChoices.h"
#include "formats/IniRecords.h"
#include "text/BoardSize.h"
#include "widgets/M_Degit.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QTime>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppModules;
class ChimeiCtl_B;
class DigitLayer;
class FramePlacement;
class PanelLabel;
class QLabel;
class QMenu;
class QScreen;
class QTimer;
class frmCtl;

// The panel: the fare board itself, a borderless 1018 x 305 window with the panel picture as
// its background, the 120 fare cells in the picture's plates and a ticket-number label above
// each. It is the start-up window; the program ends from the console.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int WindowWidth = 1018;
    static constexpr int WindowHeight = 305;

    explicit Form1(AppModules& modules, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence; shows the console first and the panel last. `consoleReady` runs once
    // the console is loaded, before the settings file is read and before any message box.
    void startUp(const std::function<void()>& consoleReady = {});

    // Fare cells: Degit(1) to Degit(120) at their places in the plates, Degit(0) hidden and never
    // used; the clock cells (two digit positions each) hidden.
    std::array<M_Degit*, BoardSize::CellCount + 1> Degit{};
    std::array<M_Degit*, 2> TimeDegit{};
    // Noted whenever Degit(1) to Degit(120) take new values; heard once per turn of the event loop.
    DigitChanges& cellChanges() const { return *m_cellChanges; }
    // The stop-name strip, laid out hidden above the window; every stop name is still sent to it.
    ChimeiCtl_B* ChimeiCtl = nullptr;
    // Ticket-number labels; element 0 exists, hidden, and is never used.
    std::array<QLabel*, BoardSize::CellCount + 1> lblSeiriNum{};
    // The clock: 1000 ms, disabled at load and never enabled on this board.
    QTimer* Timer1 = nullptr;
    // The panel picture of each backlight mode (OFF, ON1, ON2); slot 0 holds the built-in picture.
    std::array<QImage, 3> imgRes;

    // The background picture, drawn unscaled from the top-left corner.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

    // The window's frame's top-left corner: where it goes, and where it is (or goes once framed).
    void placeFrame(const QPoint& topLeft);
    QPoint framePos() const;

    // The panel's part of the settings file: its left and top in 1/1440 inch.
    void GetFormInfo(FormInfo& info) const;
    void SetFormInfo(const FormInfo& info);

    frmCtl* console() const { return m_console.get(); }
    AppModules& modules() const { return m_modules; }

    // The clock cells' values at a time of day: hours (0 to 23) and minutes (0 to 59).
    static std::pair<double, double> clockValues(const QTime& time);

    // Views. The board view is the described board; the strip view shows the stop-name strip on
    // the left and the clock cells at the top, and the clock runs while the display is on.
    BoardView::View view() const { return m_view; }
    void setView(BoardView::View view);
    // The board alone on the whole of `screen` (nullptr: a screen other than the primary one
    // when there is one), scaled to fit, black around it; false leaves it.
    void setFullScreen(bool on, QScreen* screen = nullptr);
    bool isBoardFullScreen() const { return m_fullScreen; }
    // How many times larger than its own pixels the board is drawn inside the window (the
    // full-screen fit; 1 otherwise), and where the panel's top-left corner lies then.
    qreal boardScale() const { return m_scale; }
    QPointF boardTopLeft() const { return m_origin; }
    // The screen a full-screen board goes to: `name` as a screen's name or its number from 1;
    // empty or unknown names a screen other than the primary one when there is one.
    static QScreen* screenNamed(const QString& name);

    // Starts the clock (showing the time at once) in the strip view while the display is on;
    // otherwise stops and blanks it.
    void updateClock();

    // The view choices this run started with, and the file the menu keeps its choices in.
    void setViewChoices(const ViewChoices::Choices& running, const QString& file);
    const ViewChoices::Choices& runningChoices() const { return m_running; }
    // The "表示" menu of a right-click on the panel's surface, built anew for each use.
    QMenu* viewMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places every child for the view, the scale and the origin.
    void layOut();
    void paintPicture(QPainter& p, QPointF at);
    // The described board as it is: its picture at one pixel per pixel, in a window of its size.
    bool showsPictureAsItIs() const;
    // A piece of the panel picture with the texts of the labels on it, in the window's format.
    struct LabelPatch
    {
        QRect rect; // on the picture
        QImage image;
    };
    // The pieces of the panel picture under the labels the panel can draw, with their texts, in
    // `format` (the window's): one piece per row of labels, so that only the rows' pixels are
    // kept twice, not the whole picture. Drawn again when a label's text, font, colour, place or
    // state changed.
    const std::vector<LabelPatch>& labelPatches(QImage::Format format);
    // The labels paint their texts themselves from now on.
    void leaveLabelsToThemselves();
    // The board paints itself anew (its picture, view or size changed).
    void repaintBoard();
    // Keeps one menu choice in the choices file; the others stay as they were kept.
    void keepChoice(const std::function<void(ViewChoices::Choices&)>& change);
    void chooseZoom(qreal zoom);
    void restoreDefaultView();
    void Timer1_Timer();
    // A double-click on fare cell `index`: its digit settings, for all 120 cells when confirmed.
    void Degit_DblClick(int index);

    AppModules& m_modules;
    std::unique_ptr<frmCtl> m_console;
    QImage m_picture;
    FramePlacement* m_placement = nullptr;
    // The place the settings file gave, as stored (1/1440 inch), kept for a window system that
    // does not say where the window is.
    std::optional<QPoint> m_readPlace;
    // A move by hand where the window system cannot move the window itself.
    bool m_draggingByHand = false;
    QPoint m_dragOffset;

    BoardView::View m_view = BoardView::View::Board;
    bool m_fullScreen = false;
    qreal m_scale = 1.0;
    QPointF m_origin;
    QPoint m_normalPos;                                           // where the panel was before it went full screen
    bool m_shaped = false;                                        // the rounded outline is set (from the start-up on)
    DigitLayer* m_cellLayer = nullptr;                            // paints the fare cells
    DigitChanges* m_cellChanges = nullptr;                        // the fare cells' new values
    QImage m_builtIn;                                             // the built-in panel picture at the board's own size
    QImage m_builtInScaled;                                       // ... and as last drawn larger
    std::array<PanelLabel*, BoardSize::CellCount + 1> m_labels{}; // lblSeiriNum as they are made
    // What the picture with the labels' texts was drawn from.
    struct LabelLook
    {
        QString text;
        QFont font;
        QBrush brush;
        QRect geometry;
        int flags = 0; // alignment and state
        bool operator==(const LabelLook&) const = default;
    };
    std::vector<LabelLook> m_labelLooks;
    qint64 m_labelsOver = 0; // the panel picture's cacheKey() under them
    QImage::Format m_patchFormat = QImage::Format_Invalid;
    std::vector<LabelPatch> m_labelPatches;
    QRegion m_patchRegion; // what the patches cover
    ViewChoices::Choices m_running;
    QString m_choicesFile;
    QMenu* m_menu = nullptr;
};
