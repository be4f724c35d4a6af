// hy3tool: makes fare data files (.hy3) from CSV and shows them as CSV.
#include "data/DataIo.h"
#include "data/FareFile.h"
#include "files/AtomicFile.h"
#include "files/FileKind.h"
#include "hy3tool/FareCsv.h"
#include "hy3tool/GtfsCommand.h"
#include "hy3tool/ToolConsole.h"
#include "text/ErrorTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace ToolConsole;

// main fills %1 with the usage lines of the gtfs command and %2 with its description. Both pieces
// must end with a line break for the text around them to stay in shape.
const char* const HelpText = "Usage:\n"
                             "  hy3tool dump [--encoding utf-8|cp932] FILE.hy3\n"
                             "  hy3tool make [--encoding utf-8|cp932] FILE.csv OUT.hy3\n"
                             "%1"
                             "  hy3tool --help\n"
                             "\n"
                             "Converts the fare data file of a route (named after the route number, as 12.hy3)\n"
                             "to and from CSV, so fare tables can be made and checked in a spreadsheet.\n"
                             "\n"
                             "  dump   writes the stops of FILE.hy3 to standard output as CSV: a header line,\n"
                             "         then one line per stop: stop name, ticket number, fares 1 to 150. It\n"
                             "         reads no more than the 301 stops the board holds (about 20 MB at most).\n"
                             "  make   writes OUT.hy3 from such a CSV. Fields may be quoted; fare columns left\n"
                             "         out at the end of a line, and empty number fields, count as 0. A stop name\n"
                             "         CP932 cannot hold, a number outside -32768 to 32767, or fewer than 2 or more\n"
                             "         than 301 stops (what the board can use) is refused with its line and column,\n"
                             "         and OUT.hy3 is then not written (an existing one is kept).\n"
                             "\n"
                             "  --encoding  the CSV's character encoding: utf-8 (the default; a leading byte\n"
                             "              order mark is skipped) or cp932 (Shift_JIS as Windows writes it).\n"
                             "\n"
                             "%2"
                             "\n"
                             "Files are written whole or not at all: when writing fails (a full disk), the file\n"
                             "that was there is kept and the file's name and the reason are shown.\n"
                             "Exit status: 0 done, 1 a file could not be read, written or converted, 2 wrong usage.\n";

// Opens `file` for reading; a folder, a FIFO or device, or a file that cannot be opened is
// complained about, and never waited on.
bool openForReading(QFile& file)
{
    // The name is taken before the open, because an opened file may no longer know it.
    const QString path = file.fileName();
    const FileKind::Kind kind = FileKind::of(path);
    // An absent file is not singled out here; it goes on to the open below, which reports why it
    // failed.
    if (kind == FileKind::Kind::Folder || kind == FileKind::Kind::Special) {
        complain(QStringLiteral("%1: %2").arg(path, FileKind::notRegularReason(kind)));
        return false;
    }
    if (const auto error = FileKind::openForReading(file)) {
        complain(QStringLiteral("cannot open %1: %2").arg(path, error->description()));
        return false;
    }
    return true;
}

// Notes a route the board cannot use as it stands: one with no stops, with a single stop (no
// section can start there and go anywhere), or with more than the board's fare table holds.
void noteStopCount(const QString& path, qsizetype stops)
{
    // These are notes only: the caller goes on and its exit status does not change.
    if (stops == 0)
        complain(QStringLiteral("note: %1 holds no stops; the board refuses such a route").arg(path));
    else if (stops == 1)
        complain(QStringLiteral("note: %1 holds 1 stop; a route needs at least 2, one to start from and one to go to")
                     .arg(path));
    if (stops > DataIo::RowCount)
        complain(QStringLiteral("note: %1 holds %2 stops; the board loads at most %3")
                     .arg(path)
                     .arg(stops)
                     .arg(DataIo::RowCount));
}

// The largest CSV read: 301 stops of 152 columns take well under a megabyte.
constexpr qint64 MaxCsvBytes = 16 * 1024 * 1024;

// Returns true only when `bytes` holds the whole file; after false its content is not to be used.
// The complaint has been made by then, so the caller just returns its status.
bool readWholeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!openForReading(file))
        return false;
    // One byte more than allowed is asked for, which tells a file of exactly 16 MiB (taken) from a
    // larger one (refused) without relying on the size the system reports.
    bytes = file.read(MaxCsvBytes + 1);
    if (bytes.size() > MaxCsvBytes) {
        complain(QStringLiteral("%1 is larger than 16 MiB; a fare table takes well under 1 MiB").arg(path));
        return false;
    }
    // A read that breaks off may still have delivered some bytes; without this check they would be
    // parsed as a complete table.
    if (file.error() != QFileDevice::NoError) {
        complain(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// Complaints and notes go to standard error, so the CSV on standard output can be sent to a file
// and holds nothing but the table.
int dump(const QString& path, FareCsv::Encoding encoding)
{
    QFile file(path);
    if (!openForReading(file))
        return ExitFailed;
    const QString label = QFileInfo(path).fileName();
    QList<FareRec> records;
    int stopsClaimed = 0;
    try {
        // The count is a signed 16-bit number, so a damaged file can claim a negative one. It is
        // refused before it can reach readRecords, since the smaller of -5 and 301 would be -5.
        const qint16 count = FareFile::readCount(file, label);
        if (count < 0) {
            complain(QStringLiteral("%1: the record count is %2; a fare data file cannot hold a negative number "
                                    "of stops")
                         .arg(path)
                         .arg(count));
            return ExitFailed;
        }
        // No more than the board's table holds: a file that claims 32,767 stops of 65,535-byte
        // names is read no further than the board reads it (about 20 MB at the most).
        stopsClaimed = count;
        // A count of 12 reads 12 records and a count of 400 reads 301. The explicit int gives
        // std::min two arguments of one type.
        records = FareFile::readRecords(file, std::min<int>(count, DataIo::RowCount), label);
    } catch (const AppError& e) {
        complain(QStringLiteral("%1: error %2: %3").arg(path).arg(e.number).arg(e.description()));
        return ExitFailed;
    }
    // With a count above the table the unread stops are still in the file, so bytes left over mean
    // nothing and are looked at only in the other branch.
    if (stopsClaimed > DataIo::RowCount) {
        complain(QStringLiteral("note: %1 holds %2 stops; the board loads at most %3 and refuses the route at "
                                "stop %4, so only the first %3 are written")
                     .arg(path)
                     .arg(stopsClaimed)
                     .arg(DataIo::RowCount)
                     .arg(DataIo::RowCount + 1));
    } else {
        // After the last record the file stands right behind it, so whatever is still available
        // lies outside the counted stops.
        if (const qint64 rest = file.bytesAvailable(); rest > 0)
            complain(
                QStringLiteral("note: %1: %2 bytes after the last stop are not part of the data").arg(path).arg(rest));
        noteStopCount(path, records.size());
    }
    return writeResult(FareCsv::format(records, encoding));
}

// The CSV is parsed and encoded entirely in memory before OUT.hy3 is touched, so a mistake in its
// last line still leaves an existing file as it was.
int make(const QString& csvPath, const QString& outPath, FareCsv::Encoding encoding)
{
    QByteArray bytes;
    if (!readWholeFile(csvPath, bytes))
        return ExitFailed;
    QByteArray hy3;
    try {
        const QList<FareRec> records = FareCsv::parse(bytes, encoding);
        hy3 = FareFile::encode(records);
    } catch (const FareCsv::Error& e) {
        // An error without a column, such as one about the table as a whole, has a column of 0 or
        // less and is reported by its line alone.
        const QString place =
            e.column > 0
                ? QStringLiteral("line %1, column %2 (%3)").arg(e.line).arg(e.column).arg(FareCsv::columnName(e.column))
                : QStringLiteral("line %1").arg(e.line);
        complain(QStringLiteral("%1: %2: %3; %4 not written").arg(csvPath, place, e.message, outPath));
        return ExitFailed;
    } catch (const AppError& e) {
        complain(QStringLiteral("%1: %2; %3 not written").arg(csvPath, e.description(), outPath));
        return ExitFailed;
    }
    if (const auto failed = AtomicFile::write(outPath, hy3)) {
        complain(QStringLiteral("cannot write %1; nothing written").arg(failed->message()));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace

int main(int argc, char* argv[])
{
    // Comes before the commands run, as they are what writes files.
    FileKind::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // The first entry is the program's own name.
    args.removeFirst();

    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    // Looked for among all arguments and before the command, so "make a.csv --help" shows the help
    // and writes nothing.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        const QString gtfs = QString::fromLatin1(GtfsCommand::HelpText);
        // Both texts go in by one arg call, so a percent sign in the gtfs text would not be taken
        // for a place to fill. The first piece gets a line break added because section() leaves
        // off the one after its last line.
        print(stdout, QString::fromLatin1(HelpText).arg(gtfs.section(u'\n', 0, 1) + u'\n', gtfs.section(u'\n', 3)));
        return ExitOk;
    }

    const QString command = args.takeFirst();
    // The gtfs command gets its arguments untouched: the option loop below would refuse --list as
    // unknown.
    if (command == QStringLiteral("gtfs"))
        return GtfsCommand::run(args);
    FareCsv::Encoding encoding = FareCsv::Encoding::Utf8;
    QStringList files;
    // Options may stand before, between or after the file names. When --encoding is given twice
    // the last one counts.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString value;
        if (arg == QStringLiteral("--encoding")) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("--encoding needs a value: utf-8 or cp932"));
            // Moves i on as well, so the value is not looked at again as a file name.
            value = args[++i];
        } else if (arg.startsWith(QStringLiteral("--encoding="))) {
            // 11 is the length of "--encoding=", so "--encoding=cp932" leaves "cp932". An empty
            // value is refused below as an unknown encoding.
            value = arg.mid(11);
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            // A single "-" is not an option here; it is kept as a file name.
            return usageError(QStringLiteral("unknown option %1").arg(arg));
        } else {
            files.append(arg);
            // Skips the encoding check below, which is for the two --encoding forms only.
            continue;
        }
        // Lower case makes "UTF-8" and "Shift_JIS" match as well; the complaint still shows the
        // value as typed.
        const QString lower = value.toLower();
        if (lower == QStringLiteral("utf-8") || lower == QStringLiteral("utf8"))
            encoding = FareCsv::Encoding::Utf8;
        else if (lower == QStringLiteral("cp932") || lower == QStringLiteral("shift_jis") ||
                 lower == QStringLiteral("sjis"))
            encoding = FareCsv::Encoding::Cp932;
        else
            return usageError(QStringLiteral("unknown encoding %1; use utf-8 or cp932").arg(value));
    }

    if (command == QStringLiteral("dump")) {
        // The number of files is checked per command, since dump takes one and make takes two, in
        // the order CSV, then output.
        if (files.size() != 1)
            return usageError(QStringLiteral("dump takes one fare data file"));
        return dump(files[0], encoding);
    }
    if (command == QStringLiteral("make")) {
        if (files.size() != 2)
            return usageError(QStringLiteral("make takes a CSV file and the fare data file to write"));
        return make(files[0], files[1], encoding);
    }
    // Reached only after the options were read, so a wrong option is complained about before an
    // unknown command.
    return usageError(QStringLiteral("unknown command %1; use dump, make or gtfs").arg(command));
}
