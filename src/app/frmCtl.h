#pragma once

#include "app/TicketPreviewStep.h"
#include "console/RouteState.h"
#include "formats/IniRecords.h"
#include "settings/TicketPreviewBoard.h"
#include "text/ErrorTable.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class AppModules;
class ConsoleBoard;
class ConsoleCore;
struct ConsoleOptions;
class TimetableDrive;
class Form1;
class FramePlacement;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class ReversedScrollBar;
class SpeechGroup;
class TicketPreview;
class WrappingButton;

namespace Ui {
class frmCtl;
}

// The console "集中操作盤": route entry, stepping, backlight, speech, scroll sliders, options and
// version box. Its layout is kept in frmCtl.ui; the control arrays gather its controls by index.
// Closing it by any way asks whether to end the program.
class frmCtl : public QWidget, public TicketPreviewBoard
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 353;
    static constexpr int ClientHeight = 173;
    // The console's outer width, frame included, with the ticket preview hidden and shown; the
    // wide one shows the preview, the company list and their caption. The client width follows
    // from the real frame; until a frame is known (or where there is none) the border the layout
    // was drawn for is assumed.
    static constexpr int NarrowWidth = 359;
    static constexpr int WideWidth = 600;
    static constexpr int BorderWidth = NarrowWidth - ClientWidth;

    frmCtl(Form1& panel, AppModules& modules);
    ~frmCtl() override;

    // The console's load: the panel's caption, the keypad's rounded faces, the speech group.
    void load();

    // Start-up placement: the console's bottom-right corner, frame included, on the area's
    // (the screen's available area). Where the window system tells the frame's size only after
    // the console is shown, it is put right once the frame is known, unless it was placed
    // elsewhere before that.
    void placeAtCorner(const QRect& area);
    // Puts the console's frame's top-left corner at `topLeft` (a stored position).
    void placeFrame(const QPoint& topLeft);
    // The frame's top-left corner as the settings file keeps it: where the user left the console.
    // While the preview has moved it left to stay on the screen, that is where it was before.
    QPoint storedPos() const;
    // The frame's top-left corner now (or once the window is framed).
    QPoint framePos() const;

    // The quit question; on Yes the quit sequence runs and the program ends. Returns whether
    // the program is ending. Asked once at a time; once the quit sequence has run, not again.
    bool requestQuit();

    // Scroll slider change: the value label and the strip's Speed and ScrollStartWait.
    void HScroll1_Change(int index);
    // "設定...": both windows disabled around the modal options dialog, then the stop name again.
    void Command4_Click();
    // The backlight switch for mode m (0 OFF, 1 ON1, 2 ON2): the mode's panel picture and the
    // ticket-number labels' colour. Runs on a click of Option4(m) and when options are applied.
    void Option4_Click(int m);
    // "ﾊﾞｰｼﾞｮﾝ": the version box, with the panel disabled while it is open.
    void Command8_Click();

    // The speech group's buttons: "送り" and "戻し" speak the next or previous announcement and step
    // the fares with it when its step flag is 1 (also when the walk stayed at its end); "■" stops
    // speaking; "調整" opens the voice settings "音声の調節".
    void cmdTapeNext_Click();
    void cmdTapeBack_Click();
    void cmdTapeStop_Click();
    void cmdTapeSet_Click();
    // The speech group as the announcements see it.
    SpeechGroup& speechGroup() const { return *m_speechGroup; }

    // The console's part of the settings file: its position (1/1440 inch), the two sliders, the
    // entry frame last sent behind, ">>" and "深夜料金". SetCtrlDataInfo restores them in that
    // order, as clicks and slider moves would, and stops at the first value a control refuses
    // (a slider value outside its ends, a state a check box cannot take), returning its error.
    void GetCtrlDataInfo(CtrlDataInfo& info) const;
    std::optional<AppError> SetCtrlDataInfo(const CtrlDataInfo& info);

    // The name of the current stop (row CurIndex + 1 of the fare table); empty with no route.
    QString currentStopName() const;

    // The ticket preview toggle ">>" / "<<": widens the console to show the preview or narrows
    // it to hide it. The settings load runs it after restoring the toggle's state.
    void Check4_Click();
    // The right mouse button on the preview pops up the copy menu at the mouse.
    void picSeirikenPrev_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    // "コピー(&C)": the preview's drawing goes on the clipboard as a picture.
    void MnuHideCopy_Click();
    // The preview step of the stop display: clears the preview on every display and, with the
    // preview on, draws the stop's ticket through the plug-in with the company chosen in Combo1.
    void previewStep(const TicketPreviewStep::Stop& stop);

    // The ticket preview as the options dialog sets it when a plug-in is chosen.
    void setPreviewSize(int width, int height) override;
    QComboBox* companyList() override;

    // Keypad key: 0 to 9 append their digit to the label KeyTarget names, 10 "系統" and 11 "区間"
    // empty their label and point the keys at it. Every key plays the key sound.
    void CommandButton1_Click(int index);
    // A digit chosen in a route list or a section list: its sound.
    void List2_Click(int index);
    void List3_Click(int index);
    // Sends the double-clicked entry frame behind the other one; the settings load restores the
    // frame order through this with the stored EntryMode.
    void Frame1_DblClick(int index);
    // "リセット": 1 takes the keypad's entry, 0 the lists'.
    void Command1_Click(int index);
    // "データ戻し" (0) and "データ送り" (1); the speech group's steps run the same.
    void Command2_Click(int index);
    // "表示消去" checked or unchecked.
    void Check1_Click();
    // Shows row n of the fare table on the board.
    void DispData(int16_t n);

    // The timetable drive of the route on the board; the console's title says while it is on,
    // with its speed and the next departure.
    TimetableDrive& drive() const { return *m_drive; }
    // "--drive SPEED": every route set that reaches the board starts a drive at that speed.
    void setDriveOnRouteSet(std::optional<int> speed) { m_driveOnRouteSet = speed; }
    // The right-click menu's drive choices: a speed starts a drive, 0 ends it; a drive that
    // cannot start says why in a message box.
    void driveMenu_Click(int speed);
    // Puts the board at a stop of the route without a stepping sound (a drive joining its trip).
    void driveTo(int16_t curIndex);
    // The options as the route set and the stop display read them.
    ConsoleOptions consoleOptions() const;

    // The index of the entry frame last sent behind (0 at start).
    int EntryMode() const { return m_entryMode; }
    // The route state the route set leaves for stepping and display.
    const RouteState& routeState() const;

    // Keypad keys 0 to 9 (digit k on key k), 10 "系統", 11 "区間".
    std::array<QPushButton*, 12> CommandButton1{};
    // "リセット" of the list frame (0) and of the keypad frame (1).
    std::array<QPushButton*, 2> Command1{};
    // "データ戻し" (0) and "データ送り" (1).
    std::array<WrappingButton*, 2> Command2{};
    // Backlight OFF, ON1, ON2.
    std::array<QPushButton*, 3> Option4{};
    // "ｽｸﾛｰﾙ速度" (2000 at the left to 1 at the right) and "ｽｸﾛｰﾙ間隔" (3000 to 0).
    std::array<ReversedScrollBar*, 2> HScroll1{};
    // The sliders' value labels.
    std::array<QLabel*, 2> Label1{};
    // Route entry display, "-", section entry display.
    std::array<QLabel*, 3> Label2{};
    std::array<QListWidget*, 5> List2{};
    std::array<QListWidget*, 3> List3{};
    // List entry frame (0) and keypad entry frame (1), in one place; the keypad starts in front.
    std::array<QGroupBox*, 2> Frame1{};
    // The sliders' captions.
    std::array<QLabel*, 2> Label3{};
    // The ticket preview's hidden menu with its one item "コピー(&C)".
    QMenu* MnuHide = nullptr;
    // The ticket preview picture.
    TicketPreview* picSeirikenPrev = nullptr;

    // The other controls, by their names.
    Ui::frmCtl& ui() const { return *m_ui; }
    // "表示消去" is down: the board and its clock are blank.
    bool displayCleared() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runQuitSequence(bool endTheProgram);
    void showEntry();
    // The client size for the outer width of the preview's state, from the frame as known now.
    void applyWidth();
    void showDrive();

    Form1& m_panel;
    AppModules& m_modules;
    std::unique_ptr<Ui::frmCtl> m_ui;
    std::unique_ptr<ConsoleBoard> m_board;
    std::unique_ptr<ConsoleCore> m_core;
    int m_entryMode = 0;
    // The ticket preview's cache key when a step last cleared it to white.
    qint64 m_previewWhite = 0;
    // The list whose chosen digit a mouse press has just changed, whose click is already played.
    QListWidget* m_listChangedByPress = nullptr;
    std::unique_ptr<SpeechGroup> m_speechGroup;
    FramePlacement* m_placement = nullptr;
    // The place the settings file gave, as stored (1/1440 inch), kept for a window system that
    // does not say where the window is.
    std::optional<QPoint> m_readPlace;
    // Where the console was before the wide preview moved it left, and where it moved it to.
    std::optional<QPoint> m_beforeWiden;
    QPoint m_widenedTo;
    TimetableDrive* m_drive = nullptr;
    QString m_titleBase;
    std::optional<int> m_driveOnRouteSet;
    bool m_asking = false;
    bool m_quitDone = false;
};
