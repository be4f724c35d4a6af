#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

// Reads the little-endian fields of a fare data file from its bytes in memory, checking every read.
// A read that cannot be completed throws an AppError; nothing is ever returned half-read. When the
// bytes stop short because the device failed (`deviceError` given), a read past them is that
// device error (57); otherwise the file ended early (62). Messages are made only on failure.
class LittleEndianReader
{
public:
    // `fileLabel` names the file in failure messages (for instance "12.hy3").
    LittleEndianReader(QByteArrayView bytes, QString fileLabel, std::optional<QString> deviceError = {});

    // The field being read in failure messages: record r (from 1) of the stops, or 0 for the
    // record count at the start of the file.
    void setRecord(int record) { m_record = record; }

    qint16 readInt16();
    quint16 readUInt16();
    QByteArrayView readBytes(qsizetype count);
    // `count` consecutive fields into `out`.
    void readInt16s(qint16* out, qsizetype count);

    // Like readInt16, but when not one byte is left this gives no value instead of failing.
    std::optional<qint16> readInt16OrEnd();

    // Bytes read so far.
    qsizetype position() const { return m_pos; }

private:
    // Fails unless `count` more bytes are there.
    void need(qsizetype count) const;
    // The one place a failed read leaves the reader.
    [[noreturn]] void fail() const;

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    QString m_fileLabel;
    std::optional<QString> m_deviceError;
    int m_record = 0;
};
