#include "data/LittleEndianReader.h"

#include "text/ErrorTable.h"

#include <QIODevice>
#include <QtEndian>

LittleEndianReader::LittleEndianReader(QIODevice& device, QString fileLabel)
    : m_device(device), m_fileLabel(std::move(fileLabel))
{
}

qint16 LittleEndianReader::readInt16(const QString& what)
{
    return static_cast<qint16>(readUInt16(what));
}

quint16 LittleEndianReader::readUInt16(const QString& what)
{
    uchar raw[2];
    readExactly(reinterpret_cast<char*>(raw), 2, what);
    return qFromLittleEndian<quint16>(raw);
}

QByteArray LittleEndianReader::readBytes(qsizetype count, const QString& what)
{
    QByteArray bytes;
    if (count <= 0)
        return bytes;
    // A length read from the file is at most 65535, so the buffer stays small whatever it says.
    bytes.resize(count);
    readExactly(bytes.data(), count, what);
    return bytes;
}

std::optional<qint16> LittleEndianReader::readInt16OrEnd(const QString& what)
{
    uchar raw[2];
    if (!readExactly(reinterpret_cast<char*>(raw), 2, what, true))
        return std::nullopt;
    return qFromLittleEndian<qint16>(raw);
}

bool LittleEndianReader::readExactly(char* buffer, qsizetype count, const QString& what, bool endAllowed)
{
    qsizetype done = 0;
    while (done < count) {
        const qint64 got = m_device.read(buffer + done, count - done);
        if (got < 0)
            fail(ErrorTable::DeviceIoError, QStringLiteral("運賃データファイル「%1」を読み込めません（%2）。%3")
                                                .arg(m_fileLabel, what, m_device.errorString()));
        if (got == 0 && done == 0 && endAllowed)
            return false;
        if (got == 0)
            fail(ErrorTable::InputPastEnd,
                 QStringLiteral("運賃データファイル「%1」が壊れています。%2の途中でファイルが終わっています。")
                     .arg(m_fileLabel, what));
        done += got;
    }
    return true;
}

void LittleEndianReader::fail(int number, const QString& message) const
{
    throw AppError{number, message};
}
