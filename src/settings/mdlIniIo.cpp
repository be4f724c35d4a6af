#include "settings/mdlIniIo.h"

#include "files/AtomicFile.h"
#include "files/FileKind.h"
#include "formats/IniCodec.h"
#include "gui/MsgBox.h"
#include "settings/SettingsWindows.h"
#include "text/BoardSize.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace mdlIniIo {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The longest file the records can make.
constexpr qint64 MaxFileBytes = IniCodec::EmptyTextsLength + IniCodec::TextCount * qint64(IniCodec::MaxTextBytes);

// The settings file whose load failed in this run: the first save keeps it before replacing it.
QString& failedLoad()
{
    static QString path;
    return path;
}

void reportLoad(const AppError& error, const QString& path)
{
    failedLoad() = path;
    // The save keeps a copy of a regular file only (keepFile).
    MsgBox::show(loadFailedMessage(error, path, FileKind::of(path) == FileKind::Kind::Regular), MsgBox::OkOnly);
}

// A path that can name no file: nothing to read, and nothing to say about it.
bool isValidFileName(const QString& path)
{
    return !path.isEmpty() && !path.contains(QChar(0)) && !path.endsWith(QLatin1Char('/'));
}

std::optional<QByteArray> readFile(const QString& path, AppError& error)
{
    QFile file(path);
    if (const auto refused = FileKind::openForReading(file)) {
        error = *refused;
        return std::nullopt;
    }
    // Nothing past the longest file the records can make is ever read.
    QByteArray bytes = file.read(MaxFileBytes);
    if (file.error() != QFileDevice::NoError) {
        error = {ErrorTable::DeviceIoError, {}};
        return std::nullopt;
    }
    return bytes;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Keeps the settings file as it is under the .bak name, replacing an older .bak only once the
// new one is whole. A file this user may not read is moved there instead, which needs no read.
std::optional<AppError> keepFile(const QString& path)
{
    // A FIFO or a device is never read (it would block or never end) and never replaced either:
    // the save refuses it.
    if (FileKind::of(path) != FileKind::Kind::Regular)
        return std::nullopt;
    const QString kept = keptPath(path);
    QFile file(path);
    if (!FileKind::openForReading(file) && file.size() <= MaxFileBytes) {
        const QByteArray bytes = file.read(MaxFileBytes + 1);
        if (file.error() == QFileDevice::NoError && bytes.size() <= MaxFileBytes)
            return writeFile(kept, bytes);
        file.close();
    }
    std::error_code error;
    std::filesystem::rename(fsPath(path), fsPath(kept), error);
    if (error)
        return AppError{ErrorTable::PathFileAccessError, {}};
    return std::nullopt;
}

} // namespace

QString keptPath(const QString& path)
{
    return path + QStringLiteral(".bak");
}

QString keptNote(const QString& path)
{
    return QStringLiteral("この設定ファイルは、上書きする前に %1 として残します。")
        .arg(QDir::toNativeSeparators(keptPath(path)));
}

QString loadMessage(const AppError& error)
{
    return saveMessage(error) + CrLf + QStringLiteral("モジュール:mdlIniIo.LoadIni()");
}

QString fileLine(const QString& path)
{
    return QStringLiteral("ファイル:") + QDir::toNativeSeparators(path);
}

QString saveMessage(const AppError& error, const QString& path)
{
    return saveMessage(error) + CrLf + fileLine(path);
}

bool isLeftover(const QString& settingsName, const QString& name)
{
    // The save's temporary file: the settings file's name, a dot and six random letters and
    // digits. Six small letters alone may be a name the user chose (LB-120.in4.backup).
    if (name.size() != settingsName.size() + 7 || !name.startsWith(settingsName + u'.'))
        return false;
    bool random = false;
    for (const QChar c : QStringView(name).right(6)) {
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
        random = random || !c.isLower();
    }
    return random;
}

void removeLeftovers(const QString& path)
{
    const QFileInfo settings(path);
    // The names are matched here, not by a name filter, which Qt would compile into a regular
    // expression: the only one the start-up would need, at half a MiB of memory.
    QDirIterator it(settings.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QString file = it.next();
        if (isLeftover(settings.fileName(), it.fileName()) && FileKind::of(file) == FileKind::Kind::Regular)
            QFile::remove(file);
    }
}

QString loadFailedMessage(const AppError& error, const QString& path, bool keeps)
{
    QString message = loadMessage(error) + CrLf + fileLine(path);
    if (keeps)
        message += CrLf + keptNote(path);
    return message;
}

QString saveMessage(const AppError& error)
{
    return QStringLiteral("エラー Code:") + QString::number(error.number) + CrLf + QStringLiteral("内容:") +
           error.description();
}

int32_t toTwips(int pixels)
{
    return static_cast<int32_t>(std::lround(double(pixels) * TwipsPerPixel));
}

int fromTwips(int32_t twips)
{
    return static_cast<int>(std::lround(double(twips) / TwipsPerPixel));
}

std::optional<AppError> checkSliderValue(int32_t value, int low, int high)
{
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return AppError{ErrorTable::Overflow, {}};
    if (value < low || value > high)
        return AppError{ErrorTable::InvalidPropertyValue, {}};
    return std::nullopt;
}

std::optional<AppError> checkListPosition(int16_t position, int count)
{
    if (position < -1 || position >= count)
        return AppError{ErrorTable::InvalidPropertyValue, {}};
    return std::nullopt;
}

std::optional<AppError> checkCheckState(int16_t state)
{
    if (state != 0 && state != 1)
        return AppError{ErrorTable::InvalidPropertyValue, {}};
    return std::nullopt;
}

IniData collect(SettingsWindows& windows)
{
    IniData data;
    for (int i = 1; i <= BoardSize::CellCount; ++i)
        data.cells[size_t(i - 1)] = windows.cellDigits(i);
    windows.GetOptionInfo(data);
    windows.GetCtrlDataInfo(data.ctrl);
    windows.GetFormInfo(data.form);
    return data;
}

std::optional<AppError> writeFile(const QString& path, const QByteArray& bytes)
{
    // A file marked read-only (no write bit for anyone) stays as it is, also for root, who could
    // replace it.
    if (FileKind::of(path) == FileKind::Kind::Regular &&
        !(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        return AppError{ErrorTable::PermissionDenied, {}};
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return AppError{ErrorTable::PathNotFound, {}};
    const std::optional<AtomicFile::Failure> failed = AtomicFile::write(path, bytes);
    if (!failed)
        return std::nullopt;
    switch (failed->step) {
    case AtomicFile::Failure::Step::Target:
        return AppError{ErrorTable::PathFileAccessError, {}};
    case AtomicFile::Failure::Step::Open:
        if (failed->error == QFileDevice::PermissionsError)
            return AppError{ErrorTable::PermissionDenied, {}};
        return AppError{ErrorTable::PathFileAccessError, {}};
    case AtomicFile::Failure::Step::Write:
        return AppError{ErrorTable::DeviceIoError, {}};
    case AtomicFile::Failure::Step::Commit:
        break;
    }
    if (failed->error == QFileDevice::WriteError)
        return AppError{ErrorTable::DeviceIoError, {}};
    return AppError{ErrorTable::PathFileAccessError, {}};
}

void SaveIni(SettingsWindows& windows, const QString& path)
{
    const IniData data = collect(windows);
    if (failedLoad() == path) {
        // Without its copy the file that failed to load is not overwritten.
        if (const auto error = keepFile(path)) {
            MsgBox::show(saveMessage(*error, keptPath(path)), MsgBox::OkOnly);
            return;
        }
        failedLoad().clear();
    }
    if (const auto error = writeFile(path, IniCodec::encode(data)))
        MsgBox::show(saveMessage(*error, path), MsgBox::OkOnly);
}

void LoadIni(SettingsWindows& windows, const QString& path)
{
    failedLoad().clear();
    // A missing file (or one in a folder not made yet) means a first start: the defaults stay.
    if (!isValidFileName(path))
        return;
    removeLeftovers(path);
    if (FileKind::of(path) == FileKind::Kind::Absent)
        return;

    AppError error;
    const std::optional<QByteArray> bytes = readFile(path, error);
    if (!bytes) {
        reportLoad(error, path);
        return;
    }
    // A file that ends early reads its missing fields as 0 and empty texts; the controls still
    // refuse what they cannot hold.
    const IniData data = IniCodec::decode(*bytes);

    const auto& colors = data.digits.Command8;
    for (int i = 1; i <= BoardSize::CellCount; ++i) {
        windows.setCellDigits(i, data.cells[size_t(i - 1)]);
        windows.setCellColors(i, uint32_t(colors[0]), uint32_t(colors[1]), uint32_t(colors[2]));
        windows.blankCell(i);
    }
    for (int i = 0; i < 2; ++i)
        windows.setClockCellColors(i, uint32_t(colors[0]), uint32_t(colors[1]), uint32_t(colors[2]));
    windows.setStripColors(uint32_t(data.chimei.Command9[0]), uint32_t(data.chimei.Command9[1]));

    if (const auto failed = windows.SetOptionInfo(data)) {
        reportLoad(*failed, path);
        return;
    }
    if (const auto failed = windows.SetCtrlDataInfo(data.ctrl)) {
        reportLoad(*failed, path);
        return;
    }
    windows.SetFormInfo(data.form);
    windows.SetProp();
}

} // namespace mdlIniIo
