// The console's part of the settings file.
#include "app/frmCtl.h"

#include "ui_frmCtl.h"

#include "app/Form1.h"
#include "app/Placement.h"
#include "app/PlatformChoice.h"
#include "app/ReversedScrollBar.h"
#include "settings/mdlIniIo.h"

#include <QAbstractButton>

namespace {

// A stored state set as a click would set it: a change runs the control's click handling.
std::optional<AppError> setClicked(QAbstractButton* button, int16_t state)
{
    if (auto refused = mdlIniIo::checkCheckState(state))
        return refused;
    const bool checked = state == 1;
    if (button->isChecked() != checked) {
        button->setChecked(checked);
        emit button->clicked(checked);
    }
    return std::nullopt;
}

} // namespace

void frmCtl::GetCtrlDataInfo(CtrlDataInfo& info) const
{
    const qreal zoom = m_panel.runningChoices().zoom;
    const QPoint at = storedPos();
    info.left = mdlIniIo::toTwips(Placement::toScreenPixels(at.x(), zoom));
    info.top = mdlIniIo::toTwips(Placement::toScreenPixels(at.y(), zoom));
    // Where the window system does not tell where the window is, the file keeps what it held.
    if (m_readPlace && !PlatformChoice::placesSeen()) {
        info.left = m_readPlace->x();
        info.top = m_readPlace->y();
    }
    info.HScroll1[0] = HScroll1[0]->value();
    info.HScroll1[1] = HScroll1[1]->value();
    info.frameIndex = int16_t(EntryMode());
    info.Check4 = m_ui->Check4->isChecked() ? 1 : 0;
    info.Check2 = m_ui->Check2->isChecked() ? 1 : 0;
}

std::optional<AppError> frmCtl::SetCtrlDataInfo(const CtrlDataInfo& info)
{
    // The stored place is the frame's and wins over the start-up's corner, also off the screen.
    const qreal zoom = m_panel.runningChoices().zoom;
    m_readPlace = QPoint(info.left, info.top);
    placeFrame(QPoint(Placement::fromScreenPixels(mdlIniIo::fromTwips(info.left), zoom),
                      Placement::fromScreenPixels(mdlIniIo::fromTwips(info.top), zoom)));
    for (size_t i = 0; i < HScroll1.size(); ++i) {
        ReversedScrollBar* bar = HScroll1[i];
        if (auto refused = mdlIniIo::checkSliderValue(info.HScroll1[i], bar->rightEnd(), bar->leftEnd()))
            return refused;
        bar->setValue(info.HScroll1[i]); // a change runs HScroll1_Change
    }
    if (auto refused = setClicked(m_ui->Check4, info.Check4))
        return refused;
    if (auto refused = setClicked(m_ui->Check2, info.Check2))
        return refused;
    if (info.frameIndex < 0 || info.frameIndex >= int(Frame1.size()))
        return AppError{ErrorTable::SubscriptOutOfRange, {}};
    Frame1_DblClick(info.frameIndex);
    return std::nullopt;
}
