#pragma once

#include "preview/ResourceLibrary.h"

#include <QWidget>

#include <functional>

// A scripted resource library: records the version box calls and answers every dialog at once.
class FakeResourceLibrary : public ResourceLibrary
{
public:
    struct VersionCall
    {
        QWidget* owner = nullptr;
        int16_t kind = 0;
        QString text;
    };
    QList<VersionCall> versionCalls;
    // Runs while the version box would be open.
    std::function<void()> whileVersionBoxOpen;

    int32_t Call_dlg100(QWidget*, int16_t, int16_t&, int16_t&, int16_t&) override { return 0; }
    void Call_dlg110(QWidget* owner, int16_t kind, const QString& text) override
    {
        versionCalls.append({owner, kind, text});
        if (whileVersionBoxOpen)
            whileVersionBoxOpen();
    }
    int32_t Call_dlg111(QWidget*, SystemTime&) override { return 0; }
    QString GetOsInfo() override { return QStringLiteral("Test OS"); }
    QString Rb3FileDlg(QWidget*, int32_t, const QString&, const QString&, const QString&) override { return {}; }
    QString Rb3FolderDlg(QWidget*, const QString&) override { return {}; }
    int32_t Rb3ChooseColor(QWidget*, uint32_t&, CustomColors&) override { return 0; }
};
