#include "settings/mdlIniIo.h"

#include "formats/IniCodec.h"
#include "gui/MsgBox.h"
#include "settings/SettingsWindows.h"
#include "text/FileKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace mdlIniIo {

namespace {

const QString CrLf = QStringLiteral("\r\n");

void reportLoad(const AppError& error, const QString& path)
{
    MsgBox::show(loadMessage(error, path), MsgBox::OkOnly);
}

// A path that can name no file: nothing to read, and nothing to say about it.
bool isValidFileName(const QString& path)
{
    return !path.isEmpty() && !path.contains(QChar(0)) && !path.endsWith(QLatin1Char('/'));
}

AppError openError(const QFileDevice& file, const QString& path)
{
    if (file.error() == QFileDevice::PermissionsError)
        return {ErrorTable::PermissionDenied, {}};
    const QFileInfo parent(QFileInfo(path).absolutePath());
    if (!parent.isDir())
        return {ErrorTable::PathNotFound, {}};
    return {ErrorTable::PathFileAccessError, {}};
}

std::optional<QByteArray> readFile(const QString& path, AppError& error)
{
    QFile file(path);
    if (const auto refused = FileKind::openForReading(file)) {
        error = *refused;
        return std::nullopt;
    }
    // Nothing past the longest file the records can make is ever read.
    constexpr qint64 longest = 958 + 17 * qint64(IniCodec::kMaxTextBytes);
    QByteArray bytes = file.read(longest);
    if (file.error() != QFileDevice::NoError) {
        error = {ErrorTable::DeviceIoError, {}};
        return std::nullopt;
    }
    return bytes;
}

} // namespace

QString loadMessage(const AppError& error)
{
    return saveMessage(error) + CrLf + QStringLiteral("モジュール:mdlIniIo.LoadIni()");
}

QString fileLine(const QString& path)
{
    return QStringLiteral("ファイル:") + QDir::toNativeSeparators(path);
}

QString loadMessage(const AppError& error, const QString& path)
{
    return loadMessage(error) + CrLf + fileLine(path);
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
    const QDir folder = settings.absoluteDir();
    const QFileInfoList files = folder.entryInfoList(
        {settings.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (isLeftover(settings.fileName(), file.fileName()) && FileKind::of(file.filePath()) == FileKind::Kind::Regular)
            QFile::remove(file.filePath());
    }
}

QString saveMessage(const AppError& error)
{
    return QStringLiteral("エラー Code:") + QString::number(error.number) + CrLf + QStringLiteral("内容:") +
           error.description();
}

int32_t toTwips(int pixels)
{
    return static_cast<int32_t>(std::lround(double(pixels) * kTwipsPerPixel));
}

int fromTwips(int32_t twips)
{
    return static_cast<int>(std::lround(double(twips) / kTwipsPerPixel));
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
    for (int i = 1; i <= kIniCellCount; ++i)
        data.cells[size_t(i - 1)] = windows.cellDigits(i);
    windows.GetOptionInfo(data);
    windows.GetCtrlDataInfo(data.ctrl);
    windows.GetFormInfo(data.form);
    return data;
}

std::optional<AppError> writeFile(const QString& path, const QByteArray& bytes)
{
    if (const auto refused = FileKind::checkWritable(path))
        return refused;
    // A file marked read-only stays as it is, also for root, who could replace it.
    if (FileKind::of(path) == FileKind::Kind::Regular &&
        !(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther)))
        return AppError{ErrorTable::PermissionDenied, {}};
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return AppError{ErrorTable::PathNotFound, {}};
    QSaveFile file(path);
    // Unbuffered, so a write cut short (a full disk) shows in the count written: through the
    // buffer, a short write is not reported and the commit would put a cut file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return openError(file, path);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return AppError{ErrorTable::DeviceIoError, {}};
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::WriteError)
            return AppError{ErrorTable::DeviceIoError, {}};
        return AppError{ErrorTable::PathFileAccessError, {}};
    }
    return std::nullopt;
}

void SaveIni(SettingsWindows& windows, const QString& path)
{
    const IniData data = collect(windows);
    if (const auto error = writeFile(path, IniCodec::encode(data)))
        MsgBox::show(saveMessage(*error, path), MsgBox::OkOnly);
}

void LoadIni(SettingsWindows& windows, const QString& path)
{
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

    const auto& colors = data.degit.Command8;
    for (int i = 1; i <= kIniCellCount; ++i) {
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
