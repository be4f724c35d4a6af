#include "app_remote/RemoteLink.h"

#include "ui_frmCtl.h"

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/TicketPreview.h"
#include "app/TimetableDrive.h"
#include "app/frmCtl.h"
#include "clock/ScopedCount.h"
#include "clock/UserWait.h"
#include "console/RouteSetRules.h"
#include "gui/MsgBox.h"
#include "gui/OleColor.h"
#include "remote/RemoteAddress.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteToken.h"
#include "remote/RemoteWindow.h"
#include "settings/frmOption.h"
#include "userdir/UserFolder.h"
#include "widgets/DigitText.h"
#include "widgets/M_Degit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTextStream>

QAbstractButton* ConsoleRemote::button(RemoteButtons::Button button) const
{
    using namespace RemoteButtons;
    frmCtl& c = *m_panel.console();
    Ui::frmCtl& u = c.ui();
    if (button >= Digit0 && button <= Digit0 + 9)
        return c.CommandButton1[size_t(button)];
    switch (button) {
    case Route:
        return c.CommandButton1[10];
    case Section:
        return c.CommandButton1[11];
    case Reset:
        return c.Command1[1]; // the keypad's "リセット"
    case Forward:
        return c.Command2[1];
    case Back:
        return c.Command2[0];
    case Clear:
        return u.Check1;
    case LateNight:
        return u.Check2;
    case BacklightOff:
    case BacklightOn1:
    case BacklightOn2:
        return c.Option4[size_t(button - BacklightOff)];
    case AnnounceNext:
        return u.cmdTapeNext;
    case AnnounceBack:
        return u.cmdTapeBack;
    case AnnounceStop:
        return u.cmdTapeStop;
    default:
        return nullptr;
    }
}

RemoteState ConsoleRemote::state() const
{
    RemoteState s;
    frmCtl& c = *m_panel.console();
    Ui::frmCtl& u = c.ui();
    const RouteState& route = c.routeState();
    s.cleared = u.Check1->isChecked();
    if (route.routeSet) {
        s.route = RouteSetRules::routeNumberText(route.RouteText);
        s.section = route.StartSection;
        s.stop = route.CurIndex + 1;
        s.stops = route.DataCount;
        if (!s.cleared)
            s.name = c.currentStopName();
    }
    for (int i = 0; i < RemoteState::CellCount; ++i) {
        const M_Degit& cell = *m_panel.Degit[size_t(i) + 1];
        bool number = false;
        const double value = DigitText::toText(cell.Value()).toDouble(&number);
        s.fares[size_t(i)] = number ? value : 0;
        const QString shown =
            DigitText::displayText(cell.Value(), cell.ZeroMode(), cell.FillZero(), cell.Shift(), cell.Keta());
        s.digits[size_t(i)] = shown.rightJustified(std::max<int>(cell.Keta(), 0), u' ');
        s.labels[size_t(i)] = m_panel.lblSeiriNum[size_t(i) + 1]->text();
    }
    // The options give every fare cell and every label the same colours.
    const M_Degit& first = *m_panel.Degit[1];
    s.cellColor = OleColor::toQColor(first.BackColor()).name();
    s.unlitColor = OleColor::toQColor(first.BaseForeColor()).name();
    s.litColor = OleColor::toQColor(first.DegitForeColor()).name();
    const QLabel& label = *m_panel.lblSeiriNum[1];
    s.labelColor = label.palette().color(QPalette::WindowText).name();
    s.labelsShown = !label.isHidden();
    s.lateNight = u.Check2->isChecked();
    for (int m = 0; m < 3; ++m)
        if (c.Option4[size_t(m)]->isChecked())
            s.backlight = m;
    s.entry = c.Label2[0]->text() + c.Label2[1]->text() + c.Label2[2]->text();
    const TimetableDrive& drive = c.drive();
    s.driveOn = drive.isOn();
    s.driveSpeed = drive.speed();
    s.nextDeparture = drive.nextDeparture();
    s.busy = UserWait::blocking();
    s.modal = MsgBox::isOpen() || QApplication::activeModalWidget() != nullptr;
    for (int b = 0; b < RemoteButtons::Count; ++b)
        s.enabled[size_t(b)] = button(RemoteButtons::Button(b))->isEnabled();
    return s;
}

void ConsoleRemote::press(RemoteButtons::Button b)
{
    button(b)->click();
}

QString ConsoleRemote::driveProblem(int speed) const
{
    return m_panel.console()->drive().problem(speed);
}

void ConsoleRemote::startDrive(int speed)
{
    m_panel.console()->drive().start(speed);
}

void ConsoleRemote::stopDrive()
{
    m_panel.console()->drive().stop();
}

namespace {

// Hears the events that change the remote state without a signal of their own.
class StateEars : public QObject
{
public:
    explicit StateEars(std::function<void()> heard) : m_heard(std::move(heard)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            m_heard();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_heard;
};

} // namespace

ConsoleRemote::ConsoleRemote(Form1& panel) : m_panel(panel) {}

ConsoleRemote::~ConsoleRemote()
{
    if (m_ears)
        ScopedCount::setObserver(nullptr);
}

void ConsoleRemote::watch(std::function<void()> changed)
{
    m_changed = std::move(changed);
    if (!m_changed) {
        if (m_ears)
            ScopedCount::setObserver(nullptr);
        m_ears.reset();
        return;
    }
    if (m_ears)
        return;
    auto heard = [this] { notify(); };
    auto* ears = new StateEars(heard);
    m_ears.reset(ears);
    frmCtl& c = *m_panel.console();
    // Connected after the console's own handlers, so a click is heard again once its handler
    // has returned (after a lamp test or a sound waited for).
    for (QAbstractButton* b : c.findChildren<QAbstractButton*>()) {
        QObject::connect(b, &QAbstractButton::clicked, ears, heard);
        QObject::connect(b, &QAbstractButton::toggled, ears, heard);
    }
    for (QListWidget* list : c.findChildren<QListWidget*>())
        QObject::connect(list, &QListWidget::itemSelectionChanged, ears, heard);
    for (QAbstractSlider* slider : c.findChildren<QAbstractSlider*>())
        QObject::connect(slider, &QAbstractSlider::valueChanged, ears, heard);
    for (int b = 0; b < RemoteButtons::Count; ++b)
        button(RemoteButtons::Button(b))->installEventFilter(ears);
    c.installEventFilter(ears);
    m_panel.installEventFilter(ears);
    // The fare cells' new values, heard once for all the cells a step changes.
    m_panel.cellChanges().setListener(ears, heard);
    // The options pushed onto the board (colours, labels), at start-up or by the dialog's OK.
    QObject::connect(&m_panel.modules().options(m_panel), &frmOption::applied, ears, heard);
    // A timetable drive begun, ended or waiting for another departure.
    QObject::connect(&c.drive(), &TimetableDrive::changed, ears, heard);
    // The console busy (a wait) or a message box open, and each end of it.
    ScopedCount::setObserver(heard);
}

namespace {

// The console's right-click menu, the console's actions ("時刻表で運行", "リモート操作..."): on the
// console and its controls, but not on the ticket preview, which has its own copy menu.
class ConsoleMenu : public QObject
{
public:
    explicit ConsoleMenu(frmCtl& console) : QObject(&console), m_console(console) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_console || event->type() != QEvent::ContextMenu)
            return false;
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QWidget* under = m_console.childAt(menuEvent->pos());
        QWidget* preview = m_console.picSeirikenPrev;
        if (under && (under == preview || preview->isAncestorOf(under)))
            return true;
        QMenu::exec(m_console.actions(), menuEvent->globalPos(), nullptr, &m_console);
        return true;
    }

private:
    frmCtl& m_console;
};

} // namespace

RemoteLink::RemoteLink(Form1& panel)
    : m_panel(panel), m_console(panel), m_keptTokenFile(UserFolder::path() + QStringLiteral("/remote-token"))
{
}

RemoteLink::~RemoteLink()
{
    delete m_window;
}

bool RemoteLink::setUp(const RemoteCommandLine& line, QTextStream& out, QString* error)
{
    // The token kept on the command line's file, or in the user's folder once the window's
    // choice has kept it there; otherwise a new one for this start.
    const bool fromLine = !line.tokenFile.isEmpty();
    const QString keptFile = fromLine ? line.tokenFile : m_keptTokenFile;
    QString token;
    QString tokenError;
    if (fromLine || (!keptFile.isEmpty() && QFileInfo::exists(keptFile)))
        token = RemoteToken::keep(keptFile, &tokenError);
    const bool kept = !token.isEmpty();
    if (token.isEmpty())
        token = RemoteToken::generate();
    m_control = std::make_unique<RemoteControl>(m_console, token);
    m_control->setKeptFile(keptFile, fromLine, kept);

    if (frmCtl* console = m_panel.console()) {
        auto* open = new QAction(QStringLiteral("リモート操作..."), console);
        open->setObjectName(QStringLiteral("remoteWindowAction"));
        QObject::connect(open, &QAction::triggered, console, [this] { showWindow(); });
        console->addAction(open);
        console->installEventFilter(new ConsoleMenu(*console));
    }

    if (!tokenError.isEmpty()) {
        // Without the kept token nothing is served: a phone that knows it would be refused.
        *error = tokenError;
        return false;
    }
    if (!line.listen)
        return true;
    if (!m_control->start(*line.listen, error))
        return false;
    // The one place the token is written out: the operator's own terminal, at start.
    out << QStringLiteral("リモート操作: ") << m_control->operatorUrl() << Qt::endl;
    return true;
}

RemoteWindow& RemoteLink::window()
{
    if (!m_window)
        m_window = new RemoteWindow(*m_control, m_panel.console());
    return *m_window;
}

void RemoteLink::showWindow()
{
    RemoteWindow& w = window();
    w.show();
    w.raise();
    w.activateWindow();
}
