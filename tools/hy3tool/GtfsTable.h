#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

// One CSV file of a GTFS feed (stops.txt, trips.txt, ...), read record by record so that a large
// stop_times.txt never has to be held in memory: UTF-8 with an optional byte order mark, fields
// separated by commas, quoted as in RFC 4180 (a quoted field may hold commas, line breaks and ""
// for a quote), records ended by CR LF or LF. The first record names the columns; columns are
// found by these names, in whatever order the feed has them. A record shorter than the header
// leaves its last columns empty. Every failure throws a Gtfs::Error that names the file.
//
// Every table is bounded, so that a huge or endless file (a sparse file of zeros in place of
// stops.txt) is refused at once instead of filling the memory: a table larger than its size cap
// (maxBytes) is refused before its first record, and a record longer than MaxRecordBytes is
// refused with its line as soon as its bytes pass the cap, reading no further.
class GtfsTable
{
public:
    // The longest record (line, or lines of one quoted field) of any table. Real records take a
    // few hundred bytes; a stop name may hold 200 characters.
    static constexpr qint64 MaxRecordBytes = 64 * 1024;
    // The size cap of a table: stop_times.txt 1 GiB (the largest national feeds take a few
    // hundred MB), trips.txt 256 MiB, every other table 64 MiB.
    static qint64 maxBytes(const QString& fileName);

    // Opens `fileName` (as "stops.txt") in the feed folder and reads its header.
    GtfsTable(const QString& feedDir, const QString& fileName);

    const QString& fileName() const { return m_fileName; }

    // The index of a column, or -1 when the file has no column of that name.
    int column(const QString& name) const;
    // The index of a column the program cannot do without; a missing one is refused.
    int requireColumn(const QString& name) const;

    // Moves to the next record; false at the end of the file. Blank lines are skipped.
    bool next();
    // The line (from 1) on which the current record starts.
    int line() const { return m_recordLine; }
    // A field of the current record as text; empty for column -1 or a field the record lacks.
    QString field(int column) const;

private:
    bool readRecord(QList<QByteArray>& fields);
    bool fill();
    [[noreturn]] void refuse(int line, const QString& message) const;

    QString m_fileName;
    QString m_path; // for messages: the open file no longer knows its name
    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    qint64 m_maxBytes = 0;
    qint64 m_bytesRead = 0;
    qint64 m_recordBytes = 0;
    int m_line = 1;
    int m_recordLine = 0;
    QHash<QString, int> m_columns;
    QList<QByteArray> m_fields;
};
