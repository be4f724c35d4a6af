#pragma once

#include "formats/PlgInfo.h"
#include "gui/SystemTimeDate.h"

#include <QString>

#include <array>
#include <cstdint>

class QComboBox;
class QPaintDevice;
class QWidget;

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
    virtual int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift, int16_t& fillZero) = 0;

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

    // The ticket plug-in host. A plug-in is a data file read anew on every call, so the host
    // is the same whichever library is installed.

    // Nonzero when the file is a valid plug-in; `info` is then filled. Otherwise 0 and `info`
    // is left all zero.
    virtual int32_t RB4_GetPlgInfo(const QString& path, PlgInfo& info);
    // Puts the plug-in's remarks into a multi-line text box (QPlainTextEdit, QTextEdit or
    // QLineEdit); an invalid plug-in leaves the box as it was.
    virtual void RB4_SetPlgComment(const QString& path, QWidget* textBox);
    // Appends the plug-in's company names to the list.
    virtual void RB4_SetCorpAddList(const QString& path, QComboBox* list);
    // Draws the ticket of one stop at the device's top-left corner; an invalid plug-in draws
    // nothing. `company` is the position in the plug-in's company list, -1 for none.
    virtual void RB4_DrawSeiriken(const QString& path, QPaintDevice* device, const QString& stopName,
                                  const QString& date, const QString& time, int32_t route, int16_t ticketNumber,
                                  int16_t stopPosition, int16_t company);

    // The library in use: the Qt dialogs unless another one was installed.
    static ResourceLibrary& instance();
    // Installs a library (not owned); nullptr returns to the Qt dialogs.
    static void install(ResourceLibrary* library);
};
