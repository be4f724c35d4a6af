#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

class QIODevice;

// Reads the little-endian fields of a binary file, checking every read. A read that cannot be
// completed (the file ends early, or the device reports an error) throws an AppError; nothing
// is ever returned half-read.
class LittleEndianReader
{
public:
    // `fileLabel` names the file in failure messages (for instance "12.hy3").
    LittleEndianReader(QIODevice& device, QString fileLabel);

    // `what` names the field in a failure message, in the words of the user ("3 件目の運賃").
    qint16 readInt16(const QString& what);
    quint16 readUInt16(const QString& what);
    QByteArray readBytes(qsizetype count, const QString& what);

    // Like readInt16, but a device that has no byte left at all gives no value instead of failing.
    std::optional<qint16> readInt16OrEnd(const QString& what);

private:
    // The one place a failed read leaves the reader.
    [[noreturn]] void fail(int number, const QString& message) const;
    // Reads all `count` bytes or fails; with `endAllowed`, returns false when not one byte was left.
    bool readExactly(char* buffer, qsizetype count, const QString& what, bool endAllowed = false);

    QIODevice& m_device;
    QString m_fileLabel;
};
