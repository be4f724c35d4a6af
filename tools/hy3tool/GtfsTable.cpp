/*
 * Reads a feed table in chunks and hands it out one record at a time. The constructor checks and
 * opens the file, then reads the header into m_columns; after that each next() replaces m_fields,
 * and field() decodes single fields on demand. Bytes flow from fill() through m_buffer to
 * readRecord(), which splits them with CsvField::read. m_line and m_recordLine follow along so
 * that refuse() can name the place.
 */
#include "hy3tool/GtfsTable.h"

#include "files/FileKind.h"
#include "hy3tool/Gtfs.h"
#include "text/CsvField.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

constexpr qint64 ChunkBytes = 64 * 1024;
constexpr qint64 MiB = 1024 * 1024;

// The division drops any remainder, which is harmless for the caps of maxBytes: they are whole
// multiples, shown as 64 MiB, 256 MiB and 1 GiB.
QString sizeText(qint64 bytes)
{
    return bytes >= 1024 * MiB ? QStringLiteral("%1 GiB").arg(bytes / (1024 * MiB))
                               : QStringLiteral("%1 MiB").arg(bytes / MiB);
}

} // namespace

qint64 GtfsTable::maxBytes(const QString& fileName)
{
    if (fileName == QLatin1String("stop_times.txt"))
        return 1024 * MiB;
    if (fileName == QLatin1String("trips.txt"))
        return 256 * MiB;
    return 64 * MiB;
}

// m_file is built from m_path, so m_path has to stay declared before it in the class.
GtfsTable::GtfsTable(const QString& feedDir, const QString& fileName)
    : m_fileName(fileName), m_path(QDir(feedDir).filePath(fileName)), m_file(m_path), m_maxBytes(maxBytes(fileName))
{
    switch (FileKind::of(m_file.fileName())) {
    case FileKind::Kind::Absent:
        throw Gtfs::Error{QStringLiteral("the feed has no %1 (looked for %2)").arg(fileName, m_file.fileName())};
    case FileKind::Kind::Folder:
        throw Gtfs::Error{QStringLiteral("%1 in the feed is a folder, not a file").arg(fileName)};
    case FileKind::Kind::Special:
        throw Gtfs::Error{
            QStringLiteral("%1 in the feed %2").arg(fileName, FileKind::notRegularReason(FileKind::Kind::Special))};
    case FileKind::Kind::Regular:
        break;
    }
    if (const auto error = FileKind::openForReading(m_file))
        throw Gtfs::Error{QStringLiteral("cannot open %1: %2").arg(m_file.fileName(), error->description())};
    if (m_file.size() > m_maxBytes)
        throw Gtfs::Error{QStringLiteral("%1 is larger than %2 (%3 bytes), more than any feed's %4 takes; "
                                         "nothing read")
                              .arg(m_path, sizeText(m_maxBytes))
                              .arg(m_file.size())
                              .arg(m_fileName)};
    // The mark is skipped as bytes, before any splitting, so that a quoted first column name still
    // begins with its quote.
    if (fill() && m_buffer.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;

    QList<QByteArray> names;
    if (!readRecord(names))
        refuse(1, QStringLiteral("the file is empty; its first line must name the columns"));
    // field() reads from m_fields, so the header is put there to be decoded like any record. Of
    // two columns with the same name the first counts: "stop_id, stop_name,stop_id" gives stop_id
    // 0 and stop_name 1.
    for (qsizetype i = 0; i < names.size(); ++i) {
        m_fields = names;
        const QString name = field(int(i)).trimmed();
        if (!name.isEmpty() && !m_columns.contains(name))
            m_columns.insert(name, int(i));
    }
    // Until the first next() there is no current record, and field() gives empty text.
    m_fields.clear();
}

int GtfsTable::column(const QString& name) const
{
    return m_columns.value(name, -1);
}

int GtfsTable::requireColumn(const QString& name) const
{
    const int index = column(name);
    if (index < 0)
        throw Gtfs::Error{
            QStringLiteral("%1 has no column %2 (its first line names the columns)").arg(m_fileName, name)};
    return index;
}

bool GtfsTable::next()
{
    return readRecord(m_fields);
}

QString GtfsTable::field(int column) const
{
    if (column < 0 || column >= m_fields.size())
        return {};
    // decode() does its work only when its result is turned into a QString, so hasError() has to
    // come after that line. Bad bytes are refused when their field is asked for, not when the
    // record is read.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(m_fields[column]);
    if (decoder.hasError())
        refuse(m_recordLine, QStringLiteral("the text is not valid UTF-8 (a GTFS feed is written in UTF-8)"));
    return text;
}

bool GtfsTable::fill()
{
    if (m_atEnd)
        return false;
    m_buffer = m_file.read(ChunkBytes);
    m_pos = 0;
    // A failed read also gives an empty buffer, so the error is checked first; otherwise a broken
    // file would pass for a finished one.
    if (m_file.error() != QFileDevice::NoError)
        throw Gtfs::Error{QStringLiteral("cannot read %1: %2").arg(m_path, m_file.errorString())};
    if (m_buffer.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    // A file that grows while it is read is held to the same cap.
    m_bytesRead += m_buffer.size();
    if (m_bytesRead > m_maxBytes)
        refuse(m_line,
               QStringLiteral("the file is larger than %1 (%2); nothing made").arg(sizeText(m_maxBytes), m_path));
    return true;
}

bool GtfsTable::readRecord(QList<QByteArray>& fields)
{
    // The table's bytes as the splitter reads them: peek() and get() give the next byte, or -1 at
    // the end of the file; every line end read is counted.
    struct Bytes
    {
        GtfsTable& table;
        int peek()
        {
            if (table.m_pos >= table.m_buffer.size() && !table.fill())
                return -1;
            // Without the cast a byte from 0x80 up could come out negative, and 0xFF would look
            // like the -1 of the end.
            return static_cast<uchar>(table.m_buffer[table.m_pos]);
        }
        int get()
        {
            const int c = peek();
            if (c >= 0)
                ++table.m_pos;
            // Only LF counts, so CR LF is one line.
            if (c == '\n')
                ++table.m_line;
            return c;
        }
    } bytes{*this};
    // Counts one byte of the record (of a field, or a comma between two): quotes and the line
    // end aside. Past the cap the record is refused at once, before any more of it is read.
    const auto count = [this]() {
        if (++m_recordBytes > MaxRecordBytes)
            refuse(m_recordLine, QStringLiteral("the record is longer than %1 KiB (%2); no GTFS record takes that much")
                                     .arg(MaxRecordBytes / 1024)
                                     .arg(m_path));
    };

    fields.clear();
    while (true) {
        const int c = bytes.peek();
        if (c < 0)
            return false;
        if (c != '\n' && c != '\r')
            break;
        bytes.get(); // blank lines are not part of any record
    }
    // Set after the blank lines, so messages name the line where the record begins even if a
    // quoted field runs over several.
    m_recordLine = m_line;
    m_recordBytes = 0;

    QByteArray field;
    while (true) {
        const CsvField::End end = CsvField::read(bytes, [&](int c) {
            // Counted before it is stored, so a field never grows past the cap: byte 65536 is
            // taken, byte 65537 refused.
            count();
            field += char(c);
        });
        if (end == CsvField::End::Unclosed)
            refuse(m_recordLine, QStringLiteral("a quoted field is never closed"));
        // The line reached is named here, since the quoted field may have begun lines earlier.
        if (end == CsvField::End::AfterQuote)
            refuse(m_line, QStringLiteral("text after the closing quote of field %1").arg(fields.size() + 1));
        fields.append(field);
        field.clear();
        if (end != CsvField::End::Comma)
            return true;
        // Commas count too; a record of nothing but commas would otherwise grow the field list
        // without limit.
        count();
    }
}

void GtfsTable::refuse(int line, const QString& message) const
{
    throw Gtfs::Error{QStringLiteral("%1, line %2: %3").arg(m_fileName).arg(line).arg(message)};
}
