#include "app/frmCtl.h"

#include "ui_frmCtl.h"

#include "app/AppModules.h"
#include "app/ConsoleBoard.h"
#include "app/Form1.h"
#include "app/FramePlacement.h"
#include "app/Placement.h"
#include "app/SpeechGroup.h"
#include "app/TicketPreview.h"
#include "app/TimetableDrive.h"
#include "app/VersionText.h"
#include "app/WindowShape.h"
#include "app/X11Frame.h"
#include "console/ConsoleCore.h"
#include "console/ConsoleOptions.h"
#include "console/RouteEntry.h"
#include "gui/MsgBox.h"
#include "preview/ResourceLibrary.h"
#include "settings/Backlight.h"
#include "text/AppInfo.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

namespace {

const QString QuitQuestion = QStringLiteral("ルミボードアプリを終了しますか？");
const QString QuitTitle = QStringLiteral("ルミボードアプリの終了確認");

// The values at a slider's two ends and its value at the start. The left end holds the larger
// value: the first slider runs from 2000 down to 1 and starts at its right end.
struct SliderEnds
{
    int left;
    int right;
    int atLoad;
};
constexpr std::array<SliderEnds, 2> Sliders = {{{2000, 1, 1}, {3000, 0, 0}}};

} // namespace

frmCtl::frmCtl(Form1& panel, AppModules& modules)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_panel(panel), m_modules(modules), m_ui(std::make_unique<Ui::frmCtl>())
{
    m_board = std::make_unique<ConsoleBoard>(*this, panel, modules);
    m_core = std::make_unique<ConsoleCore>(*m_board);

    m_ui->setupUi(this);
    setFixedSize(ClientWidth, ClientHeight);
    m_placement = new FramePlacement(*this);
    // The outer widths hold for the real frame: the client width follows it once it is known.
    connect(m_placement, &FramePlacement::framed, this, &frmCtl::applyWidth);

    Ui::frmCtl& u = *m_ui;
    CommandButton1 = {u.CommandButton1_0, u.CommandButton1_1, u.CommandButton1_2,  u.CommandButton1_3,
                      u.CommandButton1_4, u.CommandButton1_5, u.CommandButton1_6,  u.CommandButton1_7,
                      u.CommandButton1_8, u.CommandButton1_9, u.CommandButton1_10, u.CommandButton1_11};
    Command1 = {u.Command1_0, u.Command1_1};
    Command2 = {u.Command2_0, u.Command2_1};
    Option4 = {u.Option4_0, u.Option4_1, u.Option4_2};
    for (int k = 0; k < 3; ++k)
        connect(Option4[size_t(k)], &QPushButton::clicked, this, [this, k] { Option4_Click(k); });
    HScroll1 = {u.HScroll1_0, u.HScroll1_1};
    Label1 = {u.Label1_0, u.Label1_1};
    Label2 = {u.Label2_0, u.Label2_1, u.Label2_2};
    List2 = {u.List2_0, u.List2_1, u.List2_2, u.List2_3, u.List2_4};
    List3 = {u.List3_0, u.List3_1, u.List3_2};
    Frame1 = {u.Frame1_0, u.Frame1_1};
    Label3 = {u.Label3_0, u.Label3_1};

    for (size_t i = 0; i < HScroll1.size(); ++i) {
        HScroll1[i]->setEnds(Sliders[i].left, Sliders[i].right);
        HScroll1[i]->setValue(Sliders[i].atLoad);
        connect(HScroll1[i], &ReversedScrollBar::changed, this, [this, i] { HScroll1_Change(int(i)); });
    }
    for (size_t i = 0; i < CommandButton1.size(); ++i)
        connect(CommandButton1[i], &QPushButton::clicked, this, [this, i] { CommandButton1_Click(int(i)); });
    // A list's click: a change of the chosen digit (by the mouse or the keys), and a click on the
    // digit already chosen, which changes nothing but is a click all the same.
    const auto connectClick = [this](QListWidget* list, auto click) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list, click] {
            // A press that changed the choice reports it before the press itself, in the same
            // event; a change by the keys is forgotten before the next press comes.
            m_listChangedByPress = list;
            QTimer::singleShot(0, this, [this] { m_listChangedByPress = nullptr; });
            click();
        });
        connect(list, &QListWidget::itemPressed, this, [this, list, click] {
            if (m_listChangedByPress != list)
                click();
            m_listChangedByPress = nullptr;
        });
    };
    for (size_t i = 0; i < List2.size(); ++i)
        connectClick(List2[i], [this, i] { List2_Click(int(i)); });
    for (size_t i = 0; i < List3.size(); ++i)
        connectClick(List3[i], [this, i] { List3_Click(int(i)); });
    for (size_t i = 0; i < Frame1.size(); ++i)
        Frame1[i]->installEventFilter(this);
    // A click of the operator (or of the remote console) on a step, a route set, the display clear
    // or an announcement ends a timetable drive; the drive's own steps call the handlers directly.
    m_drive = new TimetableDrive(*this);
    m_titleBase = windowTitle();
    connect(m_drive, &TimetableDrive::changed, this, &frmCtl::showDrive);
    for (QAbstractButton* manual : std::initializer_list<QAbstractButton*>{
             Command1[0], Command1[1], Command2[0], Command2[1], u.Check1, u.cmdTapeNext, u.cmdTapeBack})
        connect(manual, &QAbstractButton::clicked, m_drive, &TimetableDrive::stop);
    for (size_t i = 0; i < Command1.size(); ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(int(i)); });
    for (size_t i = 0; i < Command2.size(); ++i)
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(int(i)); });
    connect(u.Check1, &QPushButton::toggled, this, &frmCtl::Check1_Click);
    connect(u.Command4, &QPushButton::clicked, this, &frmCtl::Command4_Click);
    connect(u.Command8, &QPushButton::clicked, this, &frmCtl::Command8_Click);
    m_speechGroup = std::make_unique<SpeechGroup>(*this, m_modules);
    connect(u.cmdTapeNext, &QPushButton::clicked, this, &frmCtl::cmdTapeNext_Click);
    connect(u.cmdTapeBack, &QPushButton::clicked, this, &frmCtl::cmdTapeBack_Click);
    connect(u.cmdTapeStop, &QPushButton::clicked, this, &frmCtl::cmdTapeStop_Click);
    connect(u.cmdTapeSet, &QPushButton::clicked, this, &frmCtl::cmdTapeSet_Click);

    auto* driveMenu = new QMenu(this);
    for (const auto& [text, speed] : std::initializer_list<std::pair<QString, int>>{{QStringLiteral("実時間"), 1},
                                                                                    {QStringLiteral("10倍速"), 10},
                                                                                    {QStringLiteral("60倍速"), 60},
                                                                                    {QStringLiteral("600倍速"), 600},
                                                                                    {QStringLiteral("運行停止"), 0}}) {
        QAction* choice = driveMenu->addAction(text);
        choice->setObjectName(QStringLiteral("driveAction%1").arg(speed));
        connect(choice, &QAction::triggered, this, [this, speed = speed] { driveMenu_Click(speed); });
    }
    QAction* drive = driveMenu->menuAction();
    drive->setText(QStringLiteral("時刻表で運行"));
    addAction(drive);

    MnuHide = new QMenu(this);
    QAction* copy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
    copy->setObjectName(QStringLiteral("MnuHideCopy"));
    connect(copy, &QAction::triggered, this, &frmCtl::MnuHideCopy_Click);

    picSeirikenPrev = u.picSeirikenPrev;
    connect(picSeirikenPrev, &TicketPreview::mouseDown, this, &frmCtl::picSeirikenPrev_MouseDown);
    connect(u.Check4, &QAbstractButton::clicked, this, &frmCtl::Check4_Click);

    // A session that ends asks the same question; one that cannot ask still saves the settings.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (m_quitDone)
            return;
        if (!manager.allowsInteraction()) {
            runQuitSequence(false);
            return;
        }
        const bool yes = MsgBox::show(QuitQuestion, MsgBox::YesNo | MsgBox::Question, QuitTitle) == MsgBox::Yes;
        manager.release();
        if (yes)
            runQuitSequence(true);
        else
            manager.cancel();
    });
    // The program ending by some other way still writes its settings.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_quitDone)
            runQuitSequence(false);
    });
}

// Defined here because deleting m_ui needs the complete Ui::frmCtl from ui_frmCtl.h.
frmCtl::~frmCtl() = default;

void frmCtl::load()
{
    m_panel.setWindowTitle(QStringLiteral("ルミボードアプリケーション - 型番:") + AppInfo::exeBaseName());
    // Each key shows only the inner 26 x 23 part of its face, with corners rounded by 2 pixels.
    for (QPushButton* key : CommandButton1)
        key->setMask(WindowShape::roundRect(QRect(2, 2, 26, 23), 2, 2));
    m_modules.TapeInit(*this);
}

// The position depends on the size of the whole frame, so place() is given a function of that size
// and not a point. An explicit placement also forgets the position kept from before widening.
void frmCtl::placeAtCorner(const QRect& area)
{
    m_beforeWiden.reset();
    m_placement->place([area](const QSize& frame) { return Placement::startPositions(area, frame).console; });
}

void frmCtl::placeFrame(const QPoint& topLeft)
{
    m_beforeWiden.reset();
    m_placement->place(topLeft);
}

QPoint frmCtl::framePos() const
{
    return m_placement->framePos();
}

// The position worth keeping for the narrow console. If widening moved it from x 1500 to 1300 and
// it is still there, this gives 1500; once the user has moved it, the real position counts.
QPoint frmCtl::storedPos() const
{
    const QPoint now = framePos();
    return m_beforeWiden && now == m_widenedTo ? *m_beforeWiden : now;
}

bool frmCtl::requestQuit()
{
    if (m_quitDone)
        return true;
    // Events still arrive while the question is open, so a second request can come in; it is
    // refused without a second box.
    if (m_asking)
        return false;
    m_asking = true;
    const int answer = MsgBox::show(QuitQuestion, MsgBox::YesNo | MsgBox::Question, QuitTitle);
    m_asking = false;
    if (answer != MsgBox::Yes)
        return false;
    runQuitSequence(true);
    return true;
}

void frmCtl::runQuitSequence(bool endTheProgram)
{
    m_quitDone = true;
    m_drive->stop();
    m_modules.SetChimei(m_panel, QString());
    m_modules.SndCloseAll();
    m_modules.TapeRelease();
    m_modules.SaveIni(m_panel);
    if (endTheProgram)
        m_modules.endProgram();
}

void frmCtl::showEvent(QShowEvent* event)
{
    // Before the window is mapped: a tool window is off the taskbar only where the window
    // manager makes it so by its type (xfwm4, mutter), not under openbox, kwin or XWayland.
    X11Frame::skipTaskbar(*this);
    QWidget::showEvent(event);
}

// The console's black ground, drawn here rather than by a style sheet on the whole console, which
// would put every control in it under the style sheet's per-control caches; the frames and keys
// that need a style sheet carry their own.
void frmCtl::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void frmCtl::closeEvent(QCloseEvent* event)
{
    // A refused question must ignore the event, or the window would close while the program goes
    // on.
    if (requestQuit())
        event->accept();
    else
        event->ignore();
}

void frmCtl::HScroll1_Change(int index)
{
    Label1[size_t(index)]->setText(QString::number(HScroll1[size_t(index)]->value()));
    // Both values are sent whichever slider moved. The first is at most 2000 and fits into 16
    // bits.
    m_modules.setStripScroll(m_panel, int16_t(HScroll1[0]->value()), int32_t(HScroll1[1]->value()));
}

void frmCtl::Command4_Click()
{
    // Neither window takes input while the options dialog is open, so the route cannot be changed
    // beneath it. The stop name is then read again and set after an empty one.
    m_panel.setEnabled(false);
    setEnabled(false);
    m_modules.showOptionsDialog(m_panel);
    m_panel.setEnabled(true);
    setEnabled(true);
    m_modules.SetChimei(m_panel, QString());
    m_modules.SetChimei(m_panel, currentStopName());
}

void frmCtl::Option4_Click(int m)
{
    Backlight::apply(m, m_modules.options(m_panel), m_modules.optionsBoard(m_panel));
}

void frmCtl::Command8_Click()
{
    const QString text = VersionText::current();
    m_panel.setEnabled(false);
    ResourceLibrary::instance().Call_dlg110(this, 1, text);
    m_panel.setEnabled(true);
}

void frmCtl::cmdTapeNext_Click()
{
    m_modules.TapeNext();
    // The flag is read after the tape has moved, so it belongs to the new position; at 1 the route
    // display steps forward as well. Going back works alike with step 0.
    if (m_modules.TapeStepFlag(m_modules.TapeIndex()) == 1)
        m_modules.Command2_Click(*this, 1);
}

void frmCtl::cmdTapeBack_Click()
{
    m_modules.TapeBack();
    if (m_modules.TapeStepFlag(m_modules.TapeIndex()) == 1)
        m_modules.Command2_Click(*this, 0);
}

void frmCtl::cmdTapeStop_Click()
{
    m_modules.TapeStop();
}

void frmCtl::cmdTapeSet_Click()
{
    m_modules.TapeAdjust();
}

QString frmCtl::currentStopName() const
{
    return m_core->currentStopName();
}

const RouteState& frmCtl::routeState() const
{
    return m_core->state();
}

void frmCtl::CommandButton1_Click(int index)
{
    // The core changes the entry, and the labels are then refreshed from it. They also serve as
    // input: Command1_Click() reads the typed route and section from them.
    m_core->keypadKey(index);
    showEntry();
}

void frmCtl::showEntry()
{
    Label2[0]->setText(m_core->entry().routeLabel());
    Label2[2]->setText(m_core->entry().sectionLabel());
}

void frmCtl::List2_Click(int)
{
    // The index of the clicked list is not needed, as the core is told just that the route lists
    // were used.
    m_core->routeListClick();
}

void frmCtl::List3_Click(int)
{
    m_core->sectionListClick();
}

bool frmCtl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Only the frame's own surface: a double-click on a caption or on the entry display,
        // which pass it on to the frame, does not switch.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        for (size_t i = 0; i < Frame1.size(); ++i) {
            // The position is relative to the watched frame, so childAt() finds a caption or
            // display beneath the pointer. A handled double-click goes no further.
            if (watched == Frame1[i] && !Frame1[i]->childAt(at)) {
                Frame1_DblClick(int(i));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCtl::Frame1_DblClick(int index)
{
    // The other frame is found as 1 - index, which works for 0 and 1 alone. The double-clicked
    // frame goes beneath it.
    if (index < 0 || index > 1)
        return;
    m_entryMode = index;
    Frame1[size_t(index)]->stackUnder(Frame1[size_t(1 - index)]);
}

void frmCtl::Command1_Click(int index)
{
    QString routeText;
    QString sectionText;
    if (index == 1) {
        routeText = Label2[0]->text();
        sectionText = Label2[2]->text();
    } else {
        const auto chosen = [](QListWidget* list) {
            const QList<QListWidgetItem*> items = list->selectedItems();
            return items.isEmpty() ? -1 : list->row(items.first());
        };
        std::array<int, 5> route{};
        for (size_t i = 0; i < List2.size(); ++i)
            route[i] = chosen(List2[i]);
        std::array<int, 3> section{};
        for (size_t i = 0; i < List3.size(); ++i)
            section[i] = chosen(List3[i]);
        routeText = RouteEntry::listText(route);
        sectionText = RouteEntry::listText(section);
    }
    if (m_core->routeSet(routeText, sectionText) && m_driveOnRouteSet) {
        const QString why = m_drive->start(*m_driveOnRouteSet);
        if (!why.isEmpty())
            qWarning("%s", qPrintable(why));
    }
}

void frmCtl::driveTo(int16_t curIndex)
{
    m_core->showStop(curIndex);
}

ConsoleOptions frmCtl::consoleOptions() const
{
    return m_board->options();
}

void frmCtl::showDrive()
{
    if (!m_drive->isOn()) {
        setWindowTitle(m_titleBase);
        return;
    }
    const QString speed = m_drive->speed() == DriveRules::RealTime ? QStringLiteral("実時間")
                                                                   : QStringLiteral("×%1").arg(m_drive->speed());
    const QString next = m_drive->nextDeparture();
    setWindowTitle(QStringLiteral("%1 - 運行中 %2%3")
                       .arg(m_titleBase, speed, next.isEmpty() ? QString() : QStringLiteral(" 次発 ") + next));
}

void frmCtl::driveMenu_Click(int speed)
{
    if (speed == 0) {
        m_drive->stop();
        return;
    }
    const QString why = m_drive->start(speed);
    if (!why.isEmpty())
        MsgBox::show(why, MsgBox::OkOnly | MsgBox::Exclamation);
}

void frmCtl::Command2_Click(int index)
{
    m_core->step(index);
}

bool frmCtl::displayCleared() const
{
    return m_ui->Check1->isChecked();
}

void frmCtl::Check1_Click()
{
    m_core->displayClear(m_ui->Check1->isChecked());
}

void frmCtl::DispData(int16_t n)
{
    m_core->DispData(n);
}

void frmCtl::Check4_Click()
{
    QPushButton* toggle = m_ui->Check4;
    const bool open = toggle->isChecked();
    const QPoint at = framePos();
    if (open) {
        // The wide console stays on the screen it is on: moved left just enough, and back again
        // when it narrows, unless the user has moved it in between.
        const QScreen* on = screen();
        const QRect area = on ? on->availableGeometry() : QRect();
        // The frame's real width: wider than the layout's where the borders are.
        const QMargins frame = m_placement->frameKnown() ? m_placement->margins() : QMargins();
        const int wideOuter = Placement::clientWidth(WideWidth, frame, m_placement->frameKnown(), BorderWidth) +
                              (m_placement->frameKnown() ? frame.left() + frame.right() : BorderWidth);
        const int left = area.isValid() ? Placement::widenedLeft(at.x(), wideOuter, area) : at.x();
        applyWidth();
        if (left != at.x()) {
            m_placement->place(QPoint(left, at.y()));
            m_beforeWiden = at;
            m_widenedTo = QPoint(left, at.y());
        }
    } else {
        applyWidth();
        if (m_beforeWiden && at == m_widenedTo)
            m_placement->place(*m_beforeWiden);
        m_beforeWiden.reset();
    }
    toggle->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    toggle->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                            : QStringLiteral("整理券プレビューを開きます"));
}

void frmCtl::applyWidth()
{
    // The widths are those of the outer frame, while setFixedSize() wants the client area. That is
    // why this runs on each toggle and again when the frame becomes known.
    const int outer = m_ui->Check4->isChecked() ? WideWidth : NarrowWidth;
    setFixedSize(Placement::clientWidth(outer, m_placement->margins(), m_placement->frameKnown(), BorderWidth),
                 ClientHeight);
}

void frmCtl::picSeirikenPrev_MouseDown(Qt::MouseButton button, const QPoint& globalPos)
{
    if (button == Qt::RightButton)
        MnuHide->popup(globalPos);
}

void frmCtl::MnuHideCopy_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // QImage shares its data until one side writes, so a ticket drawn later does not change the
    // copied one.
    clipboard->setImage(picSeirikenPrev->picture());
}

void frmCtl::previewStep(const TicketPreviewStep::Stop& stop)
{
    const TicketPreviewStep::Options options = m_modules.ticketPreviewOptions(m_panel);
    // The clock is read only for a ticket drawn (reading the local time costs a look at the time
    // zone file), and a picture left as it was is not painted again.
    const QDateTime now = options.on ? m_drive->ticketTime() : QDateTime();
    if (TicketPreviewStep::draw(picSeirikenPrev->picture(), options, stop, int16_t(m_ui->Combo1->currentIndex()), now,
                                ResourceLibrary::instance(), &m_previewWhite))
        picSeirikenPrev->update();
}

void frmCtl::setPreviewSize(int width, int height)
{
    // The resize makes the preview carry its drawing over into an image of the new size.
    picSeirikenPrev->resize(width, height);
}

QComboBox* frmCtl::companyList()
{
    return m_ui->Combo1;
}
