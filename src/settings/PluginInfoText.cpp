/*
 * Turns a plug-in's numeric properties and a chosen date into display text. The two public
 * functions keep no state and build on two small formatters, one for yes or no flags and one for
 * padded numbers.
 */
#include "settings/PluginInfoText.h"

namespace {

QString yesNo(int32_t flag)
{
    // Exactly 1 means possible; any other value, even another nonzero one, reads as not possible.
    return flag == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
}

QString twoDigits(int value)
{
    // Pads to a width of two with zeros: 3 gives "03" and 12 stays "12".
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

} // namespace

namespace PluginInfoText {

QStringList propertyLines(const PlgInfo& info)
{
    QStringList lines;
    lines << QStringLiteral("日付の印字 ") + yesNo(info[PlgInfo::PrintsDate]);
    lines << QStringLiteral("時刻の印字 ") + yesNo(info[PlgInfo::PrintsTime]);
    lines << QStringLiteral("系統番号の印字 ") + yesNo(info[PlgInfo::PrintsRoute]);
    lines << QStringLiteral("停名の印字 ") + yesNo(info[PlgInfo::PrintsStopName]);
    lines << QStringLiteral("バーコード印字 ") + yesNo(info[PlgInfo::PrintsBarcode]);
    // The count, scheme and ranges are listed only when the barcode flag is exactly 1, the same
    // test yesNo makes.
    if (info[PlgInfo::PrintsBarcode] == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info[PlgInfo::BarcodeCount]);
        lines << QStringLiteral("バーコード系統方式 ") + (info[PlgInfo::RouteScheme] == 1
                                                              ? QStringLiteral("---> 連番式")
                                                              : QStringLiteral("---> 系統番号＋往復フラグ"));
        lines << QStringLiteral("設定可能な系統範囲 ---> 1 ～ ") + QString::number(info[PlgInfo::MaxRoute]);
        lines << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info[PlgInfo::FirstStop]) +
                     QStringLiteral(" ～ ") + QString::number(info[PlgInfo::LastStop]);
    }
    // This property is a count, so it is reduced to 1 or 0 first; passing 3 straight to yesNo
    // would read as not possible.
    lines << QStringLiteral("社名切り替え:") + (info[PlgInfo::CompanyCount] > 0 ? yesNo(1) : yesNo(0));
    return lines;
}

QString slashDate(const SystemTime& date)
{
    return QString::number(date.wYear) + u'/' + twoDigits(date.wMonth) + u'/' + twoDigits(date.wDay);
}

} // namespace PluginInfoText
