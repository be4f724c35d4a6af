#include "app/VersionText.h"

#include "clock/Clock.h"
#include "text/AppInfo.h"

namespace {

// The rights mark is written in ASCII: the box's text goes through the Japanese code page,
// which has no copyright sign.
const QString RightsMark = QStringLiteral("(C)");
const QString Distributor = QStringLiteral("くるみ舎");
const QString Developer = QStringLiteral("くるみ舎 ルミボード開発室");
constexpr int FirstYear = 2004;

} // namespace

namespace VersionText {

QString compose(const QString& modelName, int major, int minor, int revision, int currentYear)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("型番：") + modelName + crlf +
           QStringLiteral("バージョン：%1.%2.%3").arg(major).arg(minor).arg(revision) + crlf + crlf +
           QStringLiteral("配布元：") + RightsMark + QLatin1Char(' ') + Distributor + crlf +
           QStringLiteral("開  発：") + RightsMark + QLatin1Char(' ') + Developer +
           QStringLiteral(" %1-%2").arg(FirstYear).arg(currentYear, 4, 10, QLatin1Char('0')) + crlf;
}

QString current()
{
    return compose(AppInfo::exeBaseName(), AppInfo::versionMajor(), AppInfo::versionMinor(), AppInfo::versionRevision(),
                   Clock::today().year());
}

} // namespace VersionText
