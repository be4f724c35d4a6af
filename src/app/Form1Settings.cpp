// The panel's part of the settings file.
#include "app/Form1.h"

#include "app/Placement.h"
#include "app/PlatformChoice.h"
#include "settings/mdlIniIo.h"

void Form1::GetFormInfo(FormInfo& info) const
{
    // Where the window system does not tell where the window is, the file keeps what it held.
    if (m_readPlace && !PlatformChoice::placesSeen()) {
        info.left = m_readPlace->x();
        info.top = m_readPlace->y();
        return;
    }
    // A full-screen board keeps the place it will go back to.
    const QPoint at = m_fullScreen ? m_normalPos : framePos();
    info.left = mdlIniIo::toTwips(Placement::toScreenPixels(at.x(), m_running.zoom));
    info.top = mdlIniIo::toTwips(Placement::toScreenPixels(at.y(), m_running.zoom));
}

void Form1::SetFormInfo(const FormInfo& info)
{
    m_readPlace = QPoint(info.left, info.top);
    placeFrame(QPoint(Placement::fromScreenPixels(mdlIniIo::fromTwips(info.left), m_running.zoom),
                      Placement::fromScreenPixels(mdlIniIo::fromTwips(info.top), m_running.zoom)));
}
