/*
 * Puts a backlight mode on the board: a built-in panel picture or the user's own file, then the
 * colour of the ticket-number labels. The apply function drives the rest: loadUserPicture sorts
 * the file into keep, picture or failed, and errorMessage, helped by errorText, turns a failure's
 * code into the message shown. Nothing is remembered between calls, since the options are read and
 * the board is changed afresh each time.
 */
#include "settings/Backlight.h"

#include "files/FileKind.h"
#include "gui/MsgBox.h"
#include "settings/OptionsBoard.h"
#include "settings/frmOption.h"
#include "text/BoardSize.h"
#include "text/ErrorTable.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace Backlight {

Loaded loadUserPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    // A missing file or a folder counts as no picture; a FIFO or a device (or a link to one) is
    // a choice that cannot work and is refused, without opening it: a FIFO would never answer.
    Loaded failed{Loaded::Failed, {}, ErrorTable::PathFileAccessError};
    switch (FileKind::of(path)) {
    case FileKind::Kind::Absent:
    case FileKind::Kind::Folder:
        return {};
    case FileKind::Kind::Special:
        return failed;
    case FileKind::Kind::Regular:
        break;
    }

    // Declared before the reader because QImageReader only holds a pointer to the file, which has
    // to outlive it.
    QFile file(path);
    if (FileKind::openForReading(file))
        return failed;
    QImageReader reader(&file);
    // The contents decide the format, not the file name, so a BMP named "a.jpg" is still read as a
    // BMP and format() reports "bmp".
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    // The file is open by now, so a failure from here on concerns its contents and no longer the
    // access to it.
    failed.error = ErrorTable::InvalidPicture;
    if (format != "bmp" && format != "gif" && format != "jpeg" && format != "jpg")
        return failed;
    QImage picture = reader.read();
    if (picture.isNull()) {
        failed.error = reader.error() == QImageReader::DeviceError ? int(ErrorTable::DeviceIoError)
                                                                   : int(ErrorTable::InvalidPicture);
        return failed;
    }
    return {Loaded::Picture, std::move(picture), 0};
}

QString errorText(int code)
{
    switch (code) {
    case ErrorTable::OutOfMemory:
    case ErrorTable::OutOfStack:
    case ErrorTable::InternalError:
        return QStringLiteral("　内部的なエラーです。くるみ舎へ報告してください。エラー場所：frmCtl.Option4_Click()");
    case ErrorTable::FileNotFound:
    case ErrorTable::PathFileAccessError:
    case ErrorTable::PathNotFound:
        return QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    case ErrorTable::DeviceIoError:
    case ErrorTable::DeviceUnavailable:
        return QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    case ErrorTable::InvalidPicture:
        return QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
    // A code without a text of its own leaves errorMessage with just the number, followed by the
    // file if one is given.
    default:
        return {};
    }
}

QString errorMessage(int code, const QString& file)
{
    QString message = QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(code) + errorText(code);
    if (!file.isEmpty())
        message += QStringLiteral("\r\n\r\nファイル：") + file;
    return message;
}

void apply(int mode, const frmOption& options, OptionsBoard& board)
{
    // Out-of-range modes take the nearest valid one: -1 becomes 0 and 5 becomes 2.
    mode = std::clamp(mode, 0, 2);
    const uint32_t color = options.labelColor(mode);
    if (!options.usesUserPanel(mode)) {
        board.setPanelPicture(board.builtInPanel(mode));
    } else {
        // The Keep result has no branch below: the panel picture stays as it is and no message
        // appears.
        const Loaded loaded = loadUserPicture(options.panelFile(mode));
        if (loaded.kind == Loaded::Picture)
            board.setPanelPicture(loaded.picture);
        else if (loaded.kind == Loaded::Failed)
            MsgBox::show(errorMessage(loaded.error, options.panelFile(mode)), MsgBox::Critical,
                         QStringLiteral("エラー"));
    }
    for (int i = 1; i <= BoardSize::CellCount; ++i)
        board.setSeiriNumForeColor(i, color);
}

} // namespace Backlight
