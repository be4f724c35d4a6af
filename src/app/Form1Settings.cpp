// The panel's part of the settings file.
#include "app/Form1.h"

#include "settings/mdlIniIo.h"

void Form1::GetFormInfo(FormInfo& info) const
{
    // A full-screen board keeps the place it will go back to.
    const QPoint at = m_fullScreen ? m_normalPos : pos();
    info.left = mdlIniIo::toTwips(at.x());
    info.top = mdlIniIo::toTwips(at.y());
}

void Form1::SetFormInfo(const FormInfo& info)
{
    move(mdlIniIo::fromTwips(info.left), mdlIniIo::fromTwips(info.top));
}
