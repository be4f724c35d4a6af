/*
 * Makes, checks, compares and stores the access token. keep() ties the parts together: it reads
 * and validates an existing file, or generates a token and stores it. Its failures return an empty
 * token, which matches() never accepts.
 */
#include "remote/RemoteToken.h"

#include "files/AtomicFile.h"
#include "files/FileKind.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>

namespace RemoteToken {

QString generate()
{
    // Four 32-bit words are 16 bytes, and two hex digits for each byte give the 32 characters of
    // Length.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), int(sizeof(words)));
    return QString::fromLatin1(bytes.toHex());
}

bool isWellFormed(const QString& text)
{
    if (text.size() != Length)
        return false;
    for (QChar c : text) {
        // Plain ASCII ranges, since QChar's own digit test also accepts digits of other scripts.
        // Upper case passes here; keep() lowers it.
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

// A query token wins even when it is wrong: the header is then not looked at.
QString fromRequest(const QString& queryToken, const QByteArray& authorization)
{
    if (!queryToken.isEmpty())
        return queryToken;
    static const QByteArray bearer = QByteArrayLiteral("bearer ");
    const QByteArray value = authorization.trimmed();
    // The scheme is compared without regard to case, so "BEARER abc" gives "abc". A header with
    // the scheme but no value gives an empty token.
    if (value.size() > bearer.size() && value.left(bearer.size()).toLower() == bearer)
        return QString::fromLatin1(value.mid(bearer.size()).trimmed());
    return {};
}

bool matches(const QString& given, const QString& token)
{
    // Without this an empty token would match a request that carries none.
    if (token.isEmpty())
        return false;
    const QByteArray a = given.toUtf8();
    const QByteArray b = token.toUtf8();
    // The length of a token is no secret; its characters are.
    if (a.size() != b.size())
        return false;
    // Differing bits gather in diff and the loop never leaves early: 'a' against 'c' leaves 2,
    // which no later byte can clear.
    unsigned diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= unsigned(uchar(a[i]) ^ uchar(b[i]));
    return diff == 0;
}

QString keep(const QString& path, QString* error)
{
    QFile file(path);
    if (file.exists()) {
        // Never waited on: a FIFO in the token's place would hold the start-up.
        const FileKind::Kind kind = FileKind::of(path);
        if (kind == FileKind::Kind::Special || kind == FileKind::Kind::Folder) {
            *error = QStringLiteral("%1: %2").arg(path, FileKind::notRegularReason(kind));
            return {};
        }
        if (const auto refused = FileKind::openForReading(file)) {
            *error = QStringLiteral("%1: %2").arg(path, refused->description());
            return {};
        }
        // The read is bounded whatever the file's size, and trimming drops the newline that
        // store() writes.
        const QString text = QString::fromLatin1(file.read(256)).trimmed();
        // A file with other contents is reported and left as it is, never overwritten with a new
        // token.
        if (!isWellFormed(text)) {
            *error = QStringLiteral("%1: トークンの形式ではありません (16進数32桁)").arg(path);
            return {};
        }
        // matches() compares exact bytes, so a token written by hand in upper case is brought to
        // the form generate() gives.
        return text.toLower();
    }
    // A folder that is not there is named, not made: a mistyped folder would otherwise keep the
    // token where nobody looks for it.
    const QString folder = QFileInfo(path).absolutePath();
    switch (FileKind::of(folder)) {
    case FileKind::Kind::Absent:
        *error =
            QStringLiteral("%1: フォルダー %2 がありません。先に作ってください (mkdir -m 700 %2)").arg(path, folder);
        return {};
    case FileKind::Kind::Regular:
    case FileKind::Kind::Special:
        *error = QStringLiteral("%1: %2 はフォルダーではありません").arg(path, folder);
        return {};
    case FileKind::Kind::Folder:
        break;
    }
    QString token = generate();
    // The new token is returned only once it is stored; otherwise addresses given out would stop
    // working at the next start.
    if (auto failed = store(path, token)) {
        *error = *failed;
        return {};
    }
    return token;
}

std::optional<QString> store(const QString& path, const QString& token)
{
    if (auto failed =
            AtomicFile::write({{path, token.toLatin1() + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner}}))
        return failed->message();
    return std::nullopt;
}

} // namespace RemoteToken
