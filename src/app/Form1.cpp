#include "app/Form1.h"

#include "app/AppModules.h"
#include "app/CellSettings.h"
#include "app/FramePlacement.h"
#include "app/PanelLabel.h"
#include "app/PanelLayout.h"
#include "app/PanelPicture.h"
#include "app/Placement.h"
#include "app/WindowShape.h"
#include "app/frmCtl.h"
#include "app/mdlK51_000.h"
#include "clock/Clock.h"
#include "gui/Fonts.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/DigitLayer.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

Form1::Form1(AppModules& modules, QWidget* parent) : QWidget(parent), m_modules(modules)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(WindowWidth, WindowHeight);
    m_placement = new FramePlacement(*this);
    // Where the picture does not reach, the window shows its own grey.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);

    // The fare cells start as new cells: four positions, size class 0, settings allowed.
    m_cellChanges = new DigitChanges(this);
    Degit[0] = new M_Degit(this);
    Degit[0]->setGeometry(140, 2, 52, 20);
    Degit[0]->hide();
    for (int i = 1; i <= BoardSize::CellCount; ++i) {
        auto* cell = new M_Degit(this);
        cell->setGeometry(PanelLayout::cellRect(i));
        connect(cell, &M_Degit::DblClick, this, [this, i] { Degit_DblClick(i); });
        cell->setChangeNotice(m_cellChanges);
        Degit[size_t(i)] = cell;
    }
    // The clock cells are laid out with two digit positions.
    M_Degit::InstanceProperties clockCell;
    clockCell.Keta = 2;
    for (size_t i = 0; i < TimeDegit.size(); ++i) {
        TimeDegit[i] = new M_Degit(clockCell, this);
        TimeDegit[i]->setGeometry(i == 0 ? 363 : 390, 2, 26, 20);
        TimeDegit[i]->hide();
    }
    // Shown in the strip view, the minutes read as a clock's: 9 05, never 9 5.
    TimeDegit[1]->setFillZero(2);
    ChimeiCtl_B::StoredProperties strip;
    strip.ForeColor = 0x0080C0FF;
    strip.Appearance = 0;
    ChimeiCtl = new ChimeiCtl_B(strip, this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    ChimeiCtl->setGeometry(2, -179, 35, 192);
    ChimeiCtl->setVisible(false);

    QFont labelFont(Fonts::PGothic);
    labelFont.setPointSizeF(11.25);
    labelFont.setBold(true);
    QPalette labelPalette = palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    for (int i = 0; i <= BoardSize::CellCount; ++i) {
        auto* label = new PanelLabel(this);
        m_labels[size_t(i)] = label;
        label->setObjectName(QStringLiteral("lblSeiriNum_%1").arg(i));
        label->setGeometry(i == 0 ? QRect(PanelLayout::LabelLeft[0], PanelLayout::LabelTop[0], 52, 16)
                                  : PanelLayout::labelRect(i));
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(false);
        label->setFont(labelFont);
        label->setPalette(labelPalette);
        label->setVisible(i != 0);
        // Under the cells: where a label reaches a pixel into the cell below it, the cell keeps
        // that pixel for its clicks and its painting.
        label->lower();
        lblSeiriNum[size_t(i)] = label;
    }
    // The fare cells are painted in one pass by a layer just above them (and so above the
    // labels); clicks pass through it to the cells.
    m_cellLayer = new DigitLayer(this, std::vector<M_Degit*>(Degit.begin() + 1, Degit.end()), TimeDegit[0]);
    // The described board paints its picture as it is: the layer shares its pixels.
    m_cellLayer->setBackgroundSource([this] { return showsPictureAsItIs() ? m_picture : QImage(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    m_builtIn = PanelPicture::builtIn();
    imgRes[0] = m_builtIn;
}

Form1::~Form1() = default;

void Form1::startUp(const std::function<void()>& consoleReady)
{
    // 1 and 2: blank cells, built-in defaults (the options dialog takes them when it loads).
    mdlK51_000::ResetAllDegit(*this);
    mdlK51_000::SetDefaultInfo(*this);
    // 3: the options dialog loads hidden at its first use, at the latest once both windows are
    // on the screen.
    // 4: the console loads; it appears before the panel, once its place is known.
    if (!m_console)
        m_console = std::make_unique<frmCtl>(*this, m_modules);
    m_console->load();
    // 6 and 7: the panel's frame at the top-left corner and the console's frame in the
    // bottom-right corner of the screen's area that windows may use, so that no dock or taskbar
    // covers either.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect area = screen ? screen->availableGeometry() : screenRect;
    placeFrame(area.topLeft());
    m_console->placeAtCorner(area);
    // 8 and 9: the rounded outline of the panel, then a repaint.
    setMask(WindowShape::roundRect(rect(), 2, 2));
    m_shaped = true;
    repaintBoard();
    // What must not wait for the settings file's messages (the remote console's server).
    if (consoleReady)
        consoleReady();
    // 10: the settings file, which may place both windows elsewhere.
    m_modules.LoadIni(*this);
    // Both windows are placed before they are first shown: a window manager takes a new window's
    // place from the program only then, and places it by its own rules otherwise.
    m_console->show();
    // 5: the console on top of the window order, where it is.
    m_console->raise();
    show();
    m_modules.buildOptionsWhenShown(*this);
    // The view choices last: the described start-up runs as it is, then the board takes the
    // view chosen for this run.
    if (m_running.view != BoardView::View::Board)
        setView(m_running.view);
    if (m_running.fullScreen)
        setFullScreen(true, screenNamed(m_running.screen));
}

void Form1::placeFrame(const QPoint& topLeft)
{
    m_placement->place(topLeft);
}

QPoint Form1::framePos() const
{
    return m_placement->framePos();
}

void Form1::repaintBoard()
{
    // The cell layer shows the board's own painting between the cells.
    m_cellLayer->backgroundChanged();
    update();
}

void Form1::setPicture(const QImage& picture)
{
    m_picture = picture;
    repaintBoard();
}

std::pair<double, double> Form1::clockValues(const QTime& time)
{
    return {double(time.hour()), double(time.minute())};
}

void Form1::Timer1_Timer()
{
    // Hours and minutes without a leading zero; whether one shows is the clock cells' FillZero.
    const auto [hours, minutes] = clockValues(Clock::timeOfDay());
    TimeDegit[0]->setValue(hours);
    TimeDegit[1]->setValue(minutes);
}

void Form1::Degit_DblClick(int index)
{
    M_Degit* clicked = Degit[size_t(index)];
    if (!clicked->UserSet())
        return;
    // The console takes no input while the dialog is open.
    if (m_console)
        m_console->setEnabled(false);
    if (ShowSetDlg(*clicked) == 1) {
        const int16_t zeroMode = clicked->ZeroMode();
        const int16_t shift = clicked->Shift();
        const int16_t fillZero = clicked->FillZero();
        for (int i = 1; i <= BoardSize::CellCount; ++i) {
            M_Degit* cell = Degit[size_t(i)];
            const DigitValue value = cell->Value();
            cell->setShift(shift);
            cell->setFillZero(fillZero);
            cell->setZeroMode(zeroMode);
            cell->setValue(value); // redraws with the new settings
        }
    }
    if (m_console)
        m_console->setEnabled(true);
}

void Form1::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (showsPictureAsItIs()) {
        // The described board, as it has always been drawn. On the window it shows the labels'
        // texts too, kept with the picture; a grab or print leaves them to the labels.
        QPaintEngine* engine = p.paintEngine();
        QBackingStore* store = backingStore();
        QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
        if (!m_picture.isNull() && device && store && device == store->paintDevice()) {
            if (device->devType() == QInternal::Image && !m_picture.hasAlphaChannel()) {
                const std::vector<LabelPatch>& patches = labelPatches(static_cast<QImage*>(device)->format());
                // Each pixel once, rectangle by rectangle (a copy the painter need not clip): the
                // picture around the rows of labels, the rows with their texts.
                const QRegion& asked = event->region();
                for (const QRect& rect : asked - m_patchRegion)
                    p.drawImage(rect.topLeft(), m_picture, rect);
                for (const LabelPatch& patch : patches)
                    for (const QRect& rect : asked& patch.rect)
                        p.drawImage(rect.topLeft(), patch.image, rect.translated(-patch.rect.topLeft()));
                return;
            }
            leaveLabelsToThemselves();
        }
        if (!m_picture.isNull())
            p.drawImage(0, 0, m_picture);
        return;
    }
    leaveLabelsToThemselves();
    if (m_fullScreen)
        p.fillRect(rect(), Qt::black);
    if (m_view == BoardView::View::Strip) {
        // The strip's column: the board's surround, and a black housing as high as its face.
        const QSize column(BoardView::StripColumn, BoardView::panelSize(m_view).height());
        p.fillRect(BoardView::scaled(QRect(QPoint(), column), m_scale, m_origin), PanelPicture::Surround);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(PanelPicture::Board);
        p.drawRoundedRect(QRectF(BoardView::scaled(BoardView::stripHousing(), m_scale, m_origin)), 6 * m_scale,
                          6 * m_scale);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    paintPicture(p, m_origin + QPointF(BoardView::boardOrigin(m_view)) * m_scale);
}

bool Form1::showsPictureAsItIs() const
{
    return m_view == BoardView::View::Board && m_scale == 1.0 && !m_fullScreen && devicePixelRatioF() == 1.0;
}

void Form1::leaveLabelsToThemselves()
{
    for (PanelLabel* label : m_labels)
        label->setDrawnByPanel(false);
}

const std::vector<Form1::LabelPatch>& Form1::labelPatches(QImage::Format format)
{
    // A label is drawn here when it is shown, drawable and wholly on the picture; the others
    // paint themselves.
    std::vector<LabelLook> looks;
    looks.reserve(m_labels.size());
    const QRect onPicture = m_picture.rect();
    for (PanelLabel* label : m_labels) {
        LabelLook look;
        look.geometry = label->geometry();
        const bool drawn = !label->isHidden() && label->panelCanDraw() && onPicture.contains(look.geometry);
        if (drawn) {
            look.text = label->text();
            look.font = label->font();
            // The palette's current group follows the label's state and its window's activation.
            look.brush = label->palette().brush(label->foregroundRole());
            look.flags = int(label->alignment()) | (label->isEnabled() ? 1 << 30 : 0) |
                         (label->layoutDirection() == Qt::RightToLeft ? 1 << 29 : 0);
        }
        look.flags |= drawn ? 1 << 28 : 0;
        looks.push_back(std::move(look));
    }
    if (m_patchFormat != format || m_labelsOver != m_picture.cacheKey() || looks != m_labelLooks) {
        // The drawn labels' places gathered into rows: labels whose heights overlap share one
        // piece, so that no two pieces overlap and every label lies wholly on one.
        std::vector<QRect> rows;
        for (const LabelLook& look : looks) {
            if (!(look.flags & 1 << 28))
                continue;
            QRect row = look.geometry;
            for (auto it = rows.begin(); it != rows.end();) {
                if (it->top() <= row.bottom() && it->bottom() >= row.top()) {
                    row |= *it;
                    rows.erase(it);
                    it = rows.begin(); // the grown row may now reach rows it missed before
                } else {
                    ++it;
                }
            }
            rows.push_back(row);
        }
        m_labelPatches.clear();
        m_patchRegion = QRegion();
        for (const QRect& row : rows) {
            LabelPatch patch{row, QImage(row.size(), format)};
            // The labels' fonts are sized for the window's resolution.
            patch.image.setDotsPerMeterX(int(std::lround(logicalDpiX() / 0.0254)));
            patch.image.setDotsPerMeterY(int(std::lround(logicalDpiY() / 0.0254)));
            QPainter p(&patch.image);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(), m_picture, row);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            for (size_t i = 0; i < m_labels.size(); ++i) {
                if (!(looks[i].flags & 1 << 28) || !row.contains(looks[i].geometry))
                    continue;
                p.save();
                p.translate(looks[i].geometry.topLeft() - row.topLeft());
                p.setClipRect(m_labels[i]->rect());
                m_labels[i]->drawText(p);
                p.restore();
            }
            p.end();
            m_patchRegion += row;
            m_labelPatches.push_back(std::move(patch));
        }
        m_labelLooks = std::move(looks);
        m_labelsOver = m_picture.cacheKey();
        m_patchFormat = format;
    }
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setDrawnByPanel(m_labelLooks[i].flags & 1 << 28);
    return m_labelPatches;
}

void Form1::paintPicture(QPainter& p, QPointF at)
{
    if (m_picture.isNull())
        return;
    const qreal ratio = p.device()->devicePixelRatioF();
    const qreal scale = m_scale * ratio;
    const QPointF device(std::round(at.x() * ratio), std::round(at.y() * ratio));
    if (scale == 1.0) {
        p.drawImage(at, m_picture);
        return;
    }
    if (m_picture.cacheKey() == m_builtIn.cacheKey()) {
        // The built-in picture is the program's own drawing: drawn again at the size shown.
        if (m_builtInScaled.isNull() || m_builtInScaled.devicePixelRatio() != ratio ||
            m_builtInScaled.width() != int(std::ceil(m_builtIn.width() * scale))) {
            m_builtInScaled = PanelPicture::builtIn(scale);
            m_builtInScaled.setDevicePixelRatio(ratio);
        }
        p.drawImage(device / ratio, m_builtInScaled);
        return;
    }
    // A picture from a file has only its own pixels: shown larger, smoothly.
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(device / ratio, QSizeF(m_picture.size()) * m_scale), m_picture);
}

void Form1::mousePressEvent(QMouseEvent* event)
{
    // A full-screen board stays where it is.
    if (m_fullScreen)
        return;
    // Controls that ignore the press hand it on to the panel; only the panel's own surface drags.
    const bool onSurface = childAt(event->position().toPoint()) == nullptr;
    if (!WindowShape::startsDrag(event->button(), onSurface))
        return;
    QWindow* window = windowHandle();
    if (window && window->startSystemMove())
        return;
    m_draggingByHand = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    if (m_draggingByHand && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_draggingByHand = false;
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The panel stays open for the life of the program: a request to close it is the request
    // to end the program, which the console asks about.
    event->ignore();
    if (m_console)
        m_console->requestQuit();
}
