// The panel's views: the strip view, the full-screen board and the "表示" menu.
#include "app/Form1.h"

#include "app/PanelLayout.h"
#include "app/WindowShape.h"
#include "app/frmCtl.h"
#include "clock/Clock.h"
#include "gui/MsgBox.h"
#include "widgets/ChimeiCtl_B.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

// Where Degit(0) and the clock cells are laid out, on the board's own pixels.
const QRect UnusedCellPlace(140, 2, 52, 20);
const QRect ClockCellPlace[2] = {QRect(363, 2, 26, 20), QRect(390, 2, 26, 20)};

// What a ticket label's font is at the board's own size, and what it was scaled to.
constexpr char OwnPointsProperty[] = "lumiOwnPoints";
constexpr char ScaledPointsProperty[] = "lumiScaledPoints";

QString zoomCaption(qreal zoom)
{
    return QStringLiteral("%1%").arg(int(std::lround(zoom * 100)));
}

} // namespace

void Form1::setViewChoices(const ViewChoices::Choices& running, const QString& file)
{
    m_running = running;
    m_choicesFile = file;
}

QScreen* Form1::screenNamed(const QString& name)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return nullptr;
    bool isNumber = false;
    const int number = name.toInt(&isNumber);
    if (isNumber && number >= 1 && number <= screens.size())
        return screens[number - 1];
    for (QScreen* screen : screens)
        if (!name.isEmpty() && screen->name() == name)
            return screen;
    // A second monitor if there is one: the console stays on the primary screen.
    for (QScreen* screen : screens)
        if (screen != QGuiApplication::primaryScreen())
            return screen;
    return screens.first();
}

void Form1::setView(BoardView::View view)
{
    if (view == m_view)
        return;
    m_view = view;
    if (!m_fullScreen) {
        setFixedSize(BoardView::panelSize(m_view));
        if (m_shaped)
            setMask(WindowShape::roundRect(rect(), 2, 2));
    }
    layOut();
    updateClock();
    repaintBoard();
}

void Form1::setFullScreen(bool on, QScreen* screen)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        m_normalPos = framePos();
        QScreen* target = screen ? screen : screenNamed(QString());
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        clearMask();
        if (target) {
            setScreen(target);
            setGeometry(target->geometry());
        }
        showFullScreen();
        // On the console's own screen the console stays in front, so it can still be reached.
        if (m_console && target && m_console->screen() == target) {
            m_console->raise();
            m_console->activateWindow();
        }
    } else {
        showNormal();
        setFixedSize(BoardView::panelSize(m_view));
        placeFrame(m_normalPos);
        if (m_shaped)
            setMask(WindowShape::roundRect(rect(), 2, 2));
    }
    layOut();
    repaintBoard();
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_fullScreen)
        layOut();
}

void Form1::layOut()
{
    using namespace BoardView;
    if (m_fullScreen) {
        const Fit fitted = fit(panelSize(m_view), size());
        m_scale = fitted.scale;
        m_origin = fitted.origin;
    } else {
        m_scale = 1.0;
        m_origin = QPointF();
    }
    const QPointF board = m_origin + QPointF(boardOrigin(m_view)) * m_scale;
    auto placeCell = [&](M_Degit* cell, const QRect& place) {
        // The place first: the cell finds its own pixels from its place and its zoom.
        cell->setGeometry(scaled(place, m_scale, board));
        cell->setZoom(m_scale);
    };
    placeCell(Degit[0], UnusedCellPlace);
    for (int i = 1; i <= BoardSize::CellCount; ++i)
        placeCell(Degit[size_t(i)], PanelLayout::cellRect(i));
    for (size_t i = 0; i < TimeDegit.size(); ++i) {
        placeCell(TimeDegit[i], ClockCellPlace[i]);
        TimeDegit[i]->setVisible(m_view == View::Strip);
    }
    for (int i = 0; i <= BoardSize::CellCount; ++i) {
        QLabel* label = lblSeiriNum[size_t(i)];
        const QRect place =
            i == 0 ? QRect(PanelLayout::LabelLeft[0], PanelLayout::LabelTop[0], 52, 16) : PanelLayout::labelRect(i);
        label->setGeometry(scaled(place, m_scale, board));
        // The label's own size is the one it had when this last scaled it, unless its font was
        // set anew since (a label style chosen meanwhile), which is then at the label's own size.
        QFont font = label->font();
        const QVariant scaledTo = label->property(ScaledPointsProperty);
        qreal own = font.pointSizeF();
        if (scaledTo.isValid() && qFuzzyCompare(scaledTo.toReal(), own))
            own = label->property(OwnPointsProperty).toReal();
        if (!qFuzzyCompare(font.pointSizeF(), own * m_scale)) {
            font.setPointSizeF(own * m_scale);
            label->setFont(font);
        }
        label->setProperty(OwnPointsProperty, own);
        label->setProperty(ScaledPointsProperty, font.pointSizeF());
    }
    ChimeiCtl->setGeometry(scaled(stripRect(m_view), m_scale, m_origin));
    ChimeiCtl->setZoom(m_scale);
    ChimeiCtl->setVisible(m_view == View::Strip);
}

void Form1::updateClock()
{
    const bool cleared = m_console && m_console->displayCleared();
    if (m_view == BoardView::View::Strip && !cleared) {
        if (!Timer1->isActive()) {
            Timer1->start();
            Timer1_Timer(); // the time at once, not a second later
        }
    } else {
        Timer1->stop();
        TimeDegit[0]->setValue(QString());
        TimeDegit[1]->setValue(QString());
    }
}

void Form1::contextMenuEvent(QContextMenuEvent* event)
{
    // A cell keeps its own mouse; the rest of the panel is its surface.
    if (qobject_cast<M_Degit*>(childAt(event->pos())))
        return;
    viewMenu()->popup(event->globalPos());
}

void Form1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_fullScreen) {
        setFullScreen(false);
        keepChoice([](ViewChoices::Choices& c) { c.fullScreen = false; });
        return;
    }
    QWidget::keyPressEvent(event);
}

QMenu* Form1::viewMenu()
{
    delete m_menu;
    m_menu = new QMenu(QStringLiteral("表示"), this);
    using BoardView::View;

    auto* views = new QActionGroup(m_menu);
    auto addView = [&](const QString& caption, View view) {
        QAction* action = m_menu->addAction(caption);
        action->setCheckable(true);
        action->setChecked(m_view == view);
        action->setActionGroup(views);
        connect(action, &QAction::triggered, this, [this, view] {
            setView(view);
            keepChoice([view](ViewChoices::Choices& c) { c.view = view; });
        });
    };
    addView(QStringLiteral("運賃表示のみ"), View::Board);
    addView(QStringLiteral("停留所名と時計を表示"), View::Strip);
    m_menu->addSeparator();

    QMenu* zoomMenu = m_menu->addMenu(QStringLiteral("拡大率"));
    auto* zooms = new QActionGroup(zoomMenu);
    const qreal kept = ViewChoices::load(m_choicesFile).zoom;
    for (qreal zoom = BoardView::MinZoom; zoom <= BoardView::MaxZoom + 1e-9; zoom += BoardView::ZoomStep) {
        QAction* action = zoomMenu->addAction(zoomCaption(zoom));
        action->setCheckable(true);
        // The zoom the next start takes, which is the one shown until a choice is made.
        action->setChecked(std::abs((m_choicesFile.isEmpty() ? m_running.zoom : kept) - zoom) < 1e-9);
        action->setActionGroup(zooms);
        connect(action, &QAction::triggered, this, [this, zoom] { chooseZoom(zoom); });
    }

    QAction* full = m_menu->addAction(QStringLiteral("全画面表示"));
    full->setCheckable(true);
    full->setChecked(m_fullScreen);
    connect(full, &QAction::triggered, this, [this](bool on) {
        setFullScreen(on, screenNamed(m_running.screen));
        keepChoice([on](ViewChoices::Choices& c) { c.fullScreen = on; });
    });
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("既定の表示に戻す")), &QAction::triggered, this,
            &Form1::restoreDefaultView);
    return m_menu;
}

void Form1::keepChoice(const std::function<void(ViewChoices::Choices&)>& change)
{
    if (m_choicesFile.isEmpty())
        return;
    ViewChoices::Choices kept = ViewChoices::load(m_choicesFile);
    change(kept);
    if (!ViewChoices::save(m_choicesFile, kept))
        MsgBox::show(QStringLiteral("表示の設定を保存できませんでした。\n%1").arg(m_choicesFile), MsgBox::Exclamation);
}

void Form1::chooseZoom(qreal zoom)
{
    keepChoice([zoom](ViewChoices::Choices& c) { c.zoom = zoom; });
    // The windows' size is fixed when the program starts.
    if (std::abs(zoom - m_running.zoom) > 1e-9)
        MsgBox::show(QStringLiteral("拡大率 %1 は次回の起動から有効になります。").arg(zoomCaption(zoom)),
                     MsgBox::Information);
}

void Form1::restoreDefaultView()
{
    setFullScreen(false);
    setView(BoardView::View::Board);
    keepChoice([](ViewChoices::Choices& c) { c = ViewChoices::Choices(); });
    if (std::abs(m_running.zoom - 1.0) > 1e-9)
        MsgBox::show(QStringLiteral("拡大率 100% は次回の起動から有効になります。"), MsgBox::Information);
}
