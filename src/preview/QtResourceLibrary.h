#pragma once

#include "preview/ResourceLibrary.h"

// The resource library's dialogs built from Qt's own: each call shows its dialog modally over
// the owner and returns when it is closed.
class QtResourceLibrary : public ResourceLibrary
{
public:
    int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift, int16_t& fillZero) override;
    void Call_dlg110(QWidget* owner, int16_t kind, const QString& text) override;
    int32_t Call_dlg111(QWidget* owner, SystemTime& date) override;
    QString GetOsInfo() override;
    QString Rb3FileDlg(QWidget* owner, int32_t flags, const QString& filter, const QString& initialFile,
                       const QString& title) override;
    QString Rb3FolderDlg(QWidget* owner, const QString& title) override;
    int32_t Rb3ChooseColor(QWidget* owner, uint32_t& color, CustomColors& customColors) override;

    // Qt's colour dialog keeps 16 custom colours, the program's table 17: entries 0 to 15 go in
    // and come back, the 17th stays as it is.
    static void loadCustomColors(const CustomColors& table);
    static void storeCustomColors(CustomColors& table);
};
