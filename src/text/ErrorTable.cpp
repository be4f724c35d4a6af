/*
 * Looks up the Japanese text for an error number, with a generic text to fall back on.
 */
#include "text/ErrorTable.h"

#include <QHash>

namespace ErrorTable {

QString description(int number)
{
    // Built on the first call and shared by later ones. A new Code needs an entry here, or its
    // users see the generic text.
    static const QHash<int, QString> table = {
        {InvalidCall, QStringLiteral("プロシージャの呼び出し、または引数が不正です。")},
        {Overflow, QStringLiteral("オーバーフローしました。")},
        {OutOfMemory, QStringLiteral("メモリが不足しています。")},
        {SubscriptOutOfRange, QStringLiteral("インデックスが有効範囲にありません。")},
        {TypeMismatch, QStringLiteral("型が一致しません。")},
        {OutOfStack, QStringLiteral("スタック領域が不足しています。")},
        {InternalError, QStringLiteral("内部エラーです。")},
        {BadFileName, QStringLiteral("ファイル名または番号が不正です。")},
        {FileNotFound, QStringLiteral("ファイルが見つかりません。")},
        {DeviceIoError, QStringLiteral("デバイス I/O エラーです。")},
        {InputPastEnd, QStringLiteral("ファイルにこれ以上データがありません。")},
        {DeviceUnavailable, QStringLiteral("デバイスが準備されていません。")},
        {PermissionDenied, QStringLiteral("書き込みできません。")},
        {PathFileAccessError, QStringLiteral("パス名が無効です。")},
        {PathNotFound, QStringLiteral("パスが見つかりません。")},
        {InvalidPropertyValue, QStringLiteral("プロパティの値が不正です。")},
        {InvalidPicture, QStringLiteral("ピクチャが不正です。")},
    };
    auto it = table.constFind(number);
    if (it != table.constEnd())
        return *it;
    // A default AppError, with number 0 and no detail, ends here, as 0 has no entry.
    return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
}

} // namespace ErrorTable
