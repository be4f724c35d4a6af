/*
 * Runs AtomicFile::write, FileKind::of and FileKind::openForReading on real files, in a new
 * QTemporaryDir for each test call or data row. The writer and openForReading both hand back a
 * value that tests false on success and describes the failure otherwise, which is why a success
 * reads as QVERIFY(!...). Writes that must fail part-way go through limitedWrite, which runs them
 * under a file-size limit and brings the outcome back as text. FIFOs, device nodes and folders
 * come from HostileFiles::make, and a row is skipped where it returns false.
 */
#include <QTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "files/AtomicFile.h"
#include "files/FileKind.h"
#include "support/FileSizeLimit.h"
#include "support/HostileFiles.h"

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// only supplies rows; the slot of the same name without that ending runs once for each row.
class FilesTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeFileWrite();
    void failedWriteKeepsTheFile_data();
    void failedWriteKeepsTheFile();
    void failedSecondFileKeepsBoth();
    void writeIntoAMissingFolder();
    void writerLeavesSpecialFilesAlone_data();
    void writerLeavesSpecialFilesAlone();
    void writerFollowsALinkToAFile();
    void fileKinds_data();
    void fileKinds();
    void openForReadingNeverWaits_data();
    void openForReadingNeverWaits();
};

namespace {

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened gives a marker instead of an empty array, so a missing file is
    // told from the empty one that wholeFileWrite expects.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What a write in a child process with a file-size limit reports: "ok", or the step, the
// file's name and the reason.
QString limitedWrite(qint64 limit, const QList<AtomicFile::Contents>& files)
{
    return FileSizeLimit::run(limit, [&] {
        const auto failed = AtomicFile::write(files);
        if (!failed)
            return QStringLiteral("ok");
        // The message goes in last: each arg() fills the lowest marker left, so a path with a
        // percent sign and a digit in it is not filled in again. failedWriteKeepsTheFile builds
        // its expected prefix from the same numbers.
        return QStringLiteral("step %1, error %2: %3")
            .arg(int(failed->step))
            .arg(int(failed->error))
            .arg(failed->message());
    });
}

// A pattern that tells a cut file from a whole one.
QByteArray contentsOf(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern repeats after 61 bytes, which does not divide the usual block sizes: the byte at
    // 4096 is seed + 9 (4096 % 61), so a lost or repeated block shows. Sums above 127 wrap in a
    // signed char, but the 61 values stay distinct.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 61);
    return bytes;
}

} // namespace

void FilesTest::wholeFileWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    const QByteArray big = contentsOf(100000, 'a');
    QVERIFY(!AtomicFile::write(path, big));
    QCOMPARE(fileBytes(path), big);
    // A shorter file replaces a longer one whole, with nothing of the old one left.
    QVERIFY(!AtomicFile::write(path, "short"));
    QCOMPARE(fileBytes(path), QByteArray("short"));
    QVERIFY(!AtomicFile::write(path, QByteArray()));
    QCOMPARE(fileBytes(path), QByteArray());
    // Under a limit it does not reach, a write succeeds in the child too.
    QFile::remove(path);
    // The file was removed first, so the bytes compared below can only come from the child's
    // write.
    QCOMPARE(limitedWrite(8192, {{path, contentsOf(8000, 'b')}}), QStringLiteral("ok"));
    QCOMPARE(fileBytes(path), contentsOf(8000, 'b'));
}

void FilesTest::failedWriteKeepsTheFile_data()
{
    // Both columns are bytes, and size is the full length of the new contents, not the excess: the
    // first row writes 12288 bytes where 8192 are allowed.
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("size");
    // QFileDevice's buffer holds 16 KiB: results smaller and larger than one buffer.
    QTest::newRow("12 KiB past an 8 KiB limit") << qint64(8192) << qint64(12288);
    // The good file of 13 bytes is itself longer than this limit; it can be made because the test
    // writes it outside limitedWrite.
    QTest::newRow("100 bytes past a 10-byte limit") << qint64(10) << qint64(100);
    QTest::newRow("40 KiB past a 20 KiB limit") << qint64(20480) << qint64(40960);
    // Here 16384 bytes fit and only the last one does not, so an error that comes up at the very
    // end of the write must still be reported.
    QTest::newRow("one byte past the limit") << qint64(16384) << qint64(16385);
}

void FilesTest::failedWriteKeepsTheFile()
{
    QFETCH(qint64, limit);
    QFETCH(qint64, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("12.hy3"));
    QVERIFY(!AtomicFile::write(path, "the good file"));

    const QString result = limitedWrite(limit, {{path, contentsOf(size, 'c')}});
    QVERIFY2(result.startsWith(QStringLiteral("step %1, error %2: %3: ")
                                   .arg(int(AtomicFile::Failure::Step::Write))
                                   .arg(int(QFileDevice::WriteError))
                                   .arg(path)),
             qPrintable(result));
    // The system's own text for a file over the limit: it shows that the limit stopped the write
    // and not, say, a missing permission.
    QVERIFY2(result.endsWith(QStringLiteral("File too large")), qPrintable(result));
    QCOMPARE(fileBytes(path), QByteArray("the good file"));
    // QDir::Hidden is there so that a temporary file left behind under a dot name would show up
    // too.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("12.hy3")});

    // A new file that cannot be written whole is not made at all.
    const QString fresh = dir.filePath(QStringLiteral("fresh.hy3"));
    QVERIFY(limitedWrite(limit, {{fresh, contentsOf(size, 'd')}}).contains(QStringLiteral("File too large")));
    QVERIFY(!QFile::exists(fresh));
}

void FilesTest::failedSecondFileKeepsBoth()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("7.hy3"));
    const QString second = dir.filePath(QStringLiteral("7tp.csv"));
    QVERIFY(!AtomicFile::write({{first, "old fares"}, {second, "old announcements"}}));
    // The limit counts for each file by itself: 1000 bytes fit under 4096 and 5000 do not. The
    // first file can keep its old fares only if no file is put in place before all of them have
    // been written.
    const QString result = limitedWrite(4096, {{first, contentsOf(1000, 'e')}, {second, contentsOf(5000, 'f')}});
    QVERIFY2(result.contains(second + QStringLiteral(": File too large")), qPrintable(result));
    QCOMPARE(fileBytes(first), QByteArray("old fares"));
    QCOMPARE(fileBytes(second), QByteArray("old announcements"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"7.hy3", "7tp.csv"}));
}

void FilesTest::writeIntoAMissingFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none/a.bin"));
    const auto failed = AtomicFile::write(path, "x");
    QVERIFY(failed);
    // The folder "none" is never made, so the write stops before any byte is written, and the
    // writer must not create the folder itself.
    QCOMPARE(failed->step, AtomicFile::Failure::Step::Open);
    QCOMPARE(failed->path, path);
    QVERIFY2(failed->message().startsWith(path + QStringLiteral(": ")) && !failed->reason.isEmpty(),
             qPrintable(failed->message()));
}

void FilesTest::writerLeavesSpecialFilesAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type"); // of the path itself afterwards
    QTest::newRow("fifo") << "fifo" << int(S_IFIFO);
    // For the link rows the expected type is the link, not what it leads to: a writer that renames
    // a new file over the path would leave S_IFREG here.
    QTest::newRow("link to a fifo") << "link to a fifo" << int(S_IFLNK);
    QTest::newRow("device node") << "device node" << int(S_IFCHR);
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << int(S_IFLNK);
    QTest::newRow("folder") << "folder" << int(S_IFDIR);
}

void FilesTest::writerLeavesSpecialFilesAlone()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    if (!HostileFiles::make(kind, path))
        QSKIP("a device node can be made by root only");
    const QString other = dir.filePath(QStringLiteral("7tp.csv"));
    QVERIFY(!AtomicFile::write(other, "old announcements"));

    // Written together with a regular file: neither is written, and the special file stays.
    const auto failed = AtomicFile::write({{other, "new"}, {path, contentsOf(958, 'g')}});
    QVERIFY(failed);
    // Step Target sets this refusal apart from the Open failure of a missing folder. The special
    // path is second in the list, so the regular file before it must not have been replaced by
    // then.
    QCOMPARE(failed->step, AtomicFile::Failure::Step::Target);
    QCOMPARE(failed->path, path);
    QVERIFY2(failed->message().startsWith(path + QStringLiteral(": ")), qPrintable(failed->message()));
    QCOMPARE(int(HostileFiles::typeOf(path)), type);
    QCOMPARE(fileBytes(other), QByteArray("old announcements"));
    // The FIFO behind the link lies beside it with ".fifo" added to the name; it must not have
    // been replaced through the link.
    if (kind == QStringLiteral("link to a fifo"))
        QCOMPARE(int(HostileFiles::typeOf(path + QStringLiteral(".fifo"))), int(S_IFIFO));
}

void FilesTest::writerFollowsALinkToAFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.in4"));
    const QString link = dir.filePath(QStringLiteral("LB-120.in4"));
    QVERIFY(!AtomicFile::write(target, "old"));
    QVERIFY(QFile::link(target, link));
    // The new bytes must land in the file the link points to. Replacing the path itself would
    // leave "old" in the target and turn the link into a regular file.
    QVERIFY(!AtomicFile::write(link, "new"));
    QCOMPARE(fileBytes(target), QByteArray("new"));
    QCOMPARE(int(HostileFiles::typeOf(link)), int(S_IFLNK));
}

void FilesTest::fileKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    using K = FileKind::Kind;
    QTest::newRow("nothing") << "" << int(K::Absent);
    QTest::newRow("regular file") << "regular" << int(K::Regular);
    QTest::newRow("link to a regular file") << "link to regular" << int(K::Regular);
    // A link is judged by what it leads to, so one without a target counts the same as no file at
    // all.
    QTest::newRow("link that leads nowhere") << "dangling link" << int(K::Absent);
    QTest::newRow("fifo") << "fifo" << int(K::Special);
    QTest::newRow("link to a fifo") << "link to a fifo" << int(K::Special);
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << int(K::Special);
    QTest::newRow("device node") << "device node" << int(K::Special);
    QTest::newRow("folder") << "folder" << int(K::Folder);
}

void FilesTest::fileKinds()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    if (kind == QStringLiteral("regular") || kind == QStringLiteral("link to regular"))
        QVERIFY(!AtomicFile::write(dir.filePath(QStringLiteral("r")), "x"));
    // An empty kind passes through the whole chain without making anything, which leaves the path
    // absent for the "nothing" row.
    if (kind == QStringLiteral("regular"))
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("r")), path));
    else if (kind == QStringLiteral("link to regular"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("r")), path));
    else if (kind == QStringLiteral("dangling link"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
    else if (!kind.isEmpty() && !HostileFiles::make(kind, path))
        QSKIP("a device node can be made by root only");
    QCOMPARE(int(FileKind::of(path)), expected);
}

void FilesTest::openForReadingNeverWaits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    for (const QString& kind : HostileFiles::readerKinds())
        QTest::newRow(qPrintable(kind)) << kind << int(ErrorTable::PathFileAccessError);
    // The empty kind makes no file, so the folder exists and the file does not; the next row lacks
    // the folder as well and expects another error number.
    QTest::newRow("no such file") << "" << int(ErrorTable::FileNotFound);
    QTest::newRow("no such folder") << "no folder" << int(ErrorTable::PathNotFound);
}

void FilesTest::openForReadingNeverWaits()
{
    // A FIFO nobody writes to would hold open() for ever: the test ends only if it is refused.
    QFETCH(QString, kind);
    QFETCH(int, error);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("120.hy3"));
    if (kind == QStringLiteral("no folder"))
        path = dir.filePath(QStringLiteral("none/120.hy3"));
    else if (!kind.isEmpty() && !HostileFiles::make(kind, path))
        QSKIP("a device node can be made by root only");
    QFile file(path);
    const auto refused = FileKind::openForReading(file);
    QVERIFY(refused);
    QCOMPARE(refused->number, error);
    // A refused file must be left closed, even if it had to be opened to find out what it is.
    QVERIFY(!file.isOpen());

    // A regular file opens, in blocking mode as any other file.
    QVERIFY(!AtomicFile::write(dir.filePath(QStringLiteral("12.hy3")), "ab"));
    QFile good(dir.filePath(QStringLiteral("12.hy3")));
    QVERIFY(!FileKind::openForReading(good));
    QCOMPARE(good.readAll(), QByteArray("ab"));
}

// Needs only a QCoreApplication, so no display. The moc file included below is required because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(FilesTest)
#include "tst_files.moc"
