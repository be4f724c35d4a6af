#pragma once

#include <QString>

#include <array>
#include <cstdint>

class QWidget;

// The date record that Call_dlg111 fills (the eight 16-bit fields of a system time).
struct SystemTime
{
    int16_t wYear = 0;
    int16_t wMonth = 0;
    int16_t wDayOfWeek = 0;
    int16_t wDay = 0;
    int16_t wHour = 0;
    int16_t wMinute = 0;
    int16_t wSecond = 0;
    int16_t wMilliseconds = 0;
};

using CustomColors = std::array<uint32_t, 17>;

// The maker's resource library as the program sees it: its dialogs and the system name.
// Texts cross this interface as Unicode; colours are 0x00BBGGRR. The program uses the Qt
// implementation; tests install a scripted one so that no test ever waits on a dialog.
class ResourceLibrary
{
public:
    virtual ~ResourceLibrary() = default;

    // A cell's digit settings. The three values come back edited; 1 means apply them to every
    // fare cell, anything else leaves them as they came.
    virtual int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                                int16_t& fillZero) = 0;

    // The version box; returns when it is closed.
    virtual void Call_dlg110(QWidget* owner, int16_t kind, const QString& text) = 0;

    // A date choice. Nonzero when a date was chosen; year, month and day are then filled.
    virtual int32_t Call_dlg111(QWidget* owner, SystemTime& date) = 0;

    // The name of the running system.
    virtual QString GetOsInfo() = 0;

    // An open-file dialog. `filter` is the NUL-separated form: description, NUL, pattern, NUL,
    // ..., and one more NUL at the end. Returns the chosen path, empty when cancelled.
    virtual QString Rb3FileDlg(QWidget* owner, int32_t flags, const QString& filter, const QString& initialFile,
                               const QString& title) = 0;

    // A folder choice; empty when cancelled.
    virtual QString Rb3FolderDlg(QWidget* owner, const QString& title) = 0;

    // A colour choice with the 17-entry custom colour table; nonzero when a colour was chosen.
    virtual int32_t Rb3ChooseColor(QWidget* owner, uint32_t& color, CustomColors& customColors) = 0;

    // The library in use: the Qt dialogs unless another one was installed.
    static ResourceLibrary& instance();
    // Installs a library (not owned); nullptr returns to the Qt dialogs.
    static void install(ResourceLibrary* library);
};
