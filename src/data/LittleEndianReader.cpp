/*
 * Decodes fields by moving one cursor over bytes the caller owns, which must outlive the reader
 * and the views readBytes hands out. Reads of one byte or more pass through need before the cursor
 * moves, so a failed read leaves the position where it was.
 */
#include "data/LittleEndianReader.h"

#include "text/ErrorTable.h"

#include <QtEndian>

LittleEndianReader::LittleEndianReader(QByteArrayView bytes, QString fileLabel, std::optional<QString> deviceError)
    : m_bytes(bytes), m_fileLabel(std::move(fileLabel)), m_deviceError(std::move(deviceError))
{
}

void LittleEndianReader::need(qsizetype count) const
{
    // Compared with the remainder instead of adding to m_pos, so a large count cannot overflow the
    // sum.
    if (count > m_bytes.size() - m_pos)
        fail();
}

qint16 LittleEndianReader::readInt16()
{
    return static_cast<qint16>(readUInt16());
}

quint16 LittleEndianReader::readUInt16()
{
    need(2);
    const quint16 value = qFromLittleEndian<quint16>(m_bytes.data() + m_pos);
    m_pos += 2;
    return value;
}

QByteArrayView LittleEndianReader::readBytes(qsizetype count)
{
    if (count <= 0)
        return {};
    need(count);
    const QByteArrayView bytes = m_bytes.sliced(m_pos, count);
    m_pos += count;
    return bytes;
}

void LittleEndianReader::readInt16s(qint16* out, qsizetype count)
{
    if (count <= 0)
        return;
    // Checked as one block, 300 bytes for 150 fares, so nothing reaches `out` when the run is cut
    // short.
    need(2 * count);
    qFromLittleEndian<qint16>(m_bytes.data() + m_pos, count, out);
    m_pos += 2 * count;
}

std::optional<qint16> LittleEndianReader::readInt16OrEnd()
{
    // A device error with no bytes must not pass for an empty file, so it goes on to fail in
    // readInt16.
    if (m_pos == m_bytes.size() && !m_deviceError)
        return std::nullopt;
    return readInt16();
}

void LittleEndianReader::fail() const
{
    const QString what =
        m_record > 0 ? QStringLiteral("%1件目の停留所データ").arg(m_record) : QStringLiteral("停留所データの件数");
    if (m_deviceError)
        throw AppError{ErrorTable::DeviceIoError, QStringLiteral("運賃データファイル「%1」を読み込めません（%2）。%3")
                                                      .arg(m_fileLabel, what, *m_deviceError)};
    throw AppError{ErrorTable::InputPastEnd,
                   QStringLiteral("運賃データファイル「%1」が壊れています。%2の途中でファイルが終わっています。")
                       .arg(m_fileLabel, what)};
}
