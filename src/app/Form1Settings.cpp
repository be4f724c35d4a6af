// The panel's part of the settings file.
#include "app/Form1.h"

#include "settings/mdlIniIo.h"

void Form1::GetFormInfo(FormInfo& info) const
{
    const QPoint at = framePos();
    info.left = mdlIniIo::toTwips(at.x());
    info.top = mdlIniIo::toTwips(at.y());
}

void Form1::SetFormInfo(const FormInfo& info)
{
    placeFrame(QPoint(mdlIniIo::fromTwips(info.left), mdlIniIo::fromTwips(info.top)));
}
