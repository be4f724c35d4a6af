// The panel's part of the settings file.
#include "app/Form1.h"

#include "settings/mdlIniIo.h"

void Form1::GetFormInfo(FormInfo& info) const
{
    info.left = mdlIniIo::toTwips(pos().x());
    info.top = mdlIniIo::toTwips(pos().y());
}

void Form1::SetFormInfo(const FormInfo& info)
{
    move(mdlIniIo::fromTwips(info.left), mdlIniIo::fromTwips(info.top));
}
