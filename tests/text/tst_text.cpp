#include <QTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include "support/FileSizeLimit.h"
#include "support/FixedClock.h"
#include "support/HostileFiles.h"
#include "text/AtomicFile.h"
#include "text/ByteText.h"
#include "text/Clock.h"
#include "text/Cp932.h"
#include "text/ErrorTable.h"
#include "text/FileKind.h"
#include "text/UserWait.h"

class TextTest : public QObject
{
    Q_OBJECT

private slots:
    void decoderGivesWhatToUnicodeGives();
    void roundTrip_data();
    void roundTrip();
    void unmappableBecomesQuestionMark();
    void invalidBytesBecomeQuestionMark();
    void invalidBytesKeepWhatFollows_data();
    void invalidBytesKeepWhatFollows();
    void lookAlikesAreNotStorable_data();
    void lookAlikesAreNotStorable();
    void formsWindowsReads_data();
    void formsWindowsReads();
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
    void lenB_data();
    void lenB();
    void midB_data();
    void midB();
    void errorDescriptions();
    void fixedClock();
    void waitHookReplacesTheWait();
    void waitKeepsTimersRunning();
};

void TextTest::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("kanji 東京駅") << QStringLiteral("東京駅") << QByteArray("\x93\x8C\x8B\x9E\x89\x77");
    QTest::newRow("wave dash is U+FF5E") << QStringLiteral("\uFF5E") << QByteArray("\x81\x60");
    QTest::newRow("full-width minus is U+FF0D") << QStringLiteral("\uFF0D") << QByteArray("\x81\x7C");
    QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
    QTest::newRow("half-width katakana") << QStringLiteral("ｱ") << QByteArray("\xB1");
    QTest::newRow("long vowel mark") << QStringLiteral("ー") << QByteArray("\x81\x5B");
    QTest::newRow("backslash stays 0x5C") << QStringLiteral("\\~") << QByteArray("\x5C\x7E");
    QTest::newRow("mixed") << QStringLiteral("A1市役所前") << QByteArray("A1\x8E\x73\x96\xF0\x8F\x8A\x91\x4F");
}

void TextTest::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932::fromUnicode(text), bytes);
    QCOMPARE(Cp932::toUnicode(bytes), text);
    QVERIFY(Cp932::canEncode(text));
}

void TextTest::decoderGivesWhatToUnicodeGives()
{
    // One converter for many texts in a row: a text cut inside a character must not change the next.
    const QList<QByteArray> texts = {QByteArray("\x93\x8C\x8B\x9E\x89\x77"),
                                     QByteArray("\x93"),
                                     QByteArray("\x8C\x8B"),
                                     QByteArray(),
                                     QByteArray("A\x93"),
                                     QByteArray("\xB1\x81\x60")};
    Cp932::Decoder decoder;
    for (int round = 0; round < 2; ++round)
        for (const QByteArray& bytes : texts)
            QCOMPARE(decoder.toUnicode(bytes), Cp932::toUnicode(bytes));
}

void TextTest::unmappableBecomesQuestionMark()
{
    // Hangul and an emoji have no CP932 code.
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("a\uD55Cb")), QByteArray("a?b"));
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("駅\U0001F68C")), QByteArray("\x89\x77?"));
    QVERIFY(!Cp932::canEncode(QStringLiteral("\U0001F68C")));
    // What cannot be stored, named once each, in order; a character beyond the 16-bit range whole.
    QCOMPARE(Cp932::unencodable(QStringLiteral("/音/clé/é\U0001F68C\uD55C.wav")), QStringLiteral("é\U0001F68C\uD55C"));
    QCOMPARE(Cp932::unencodable(QStringLiteral("C:\\音\\～①ｱ.wav")), QString());
}

void TextTest::invalidBytesBecomeQuestionMark()
{
    QCOMPARE(Cp932::toUnicode(QByteArray("\x93")), QStringLiteral("?"));
    QCOMPARE(Cp932::toUnicode(QByteArray("A\x93")), QStringLiteral("A?"));
    QCOMPARE(Cp932::toUnicode(QByteArray()), QString());
}

void TextTest::invalidBytesKeepWhatFollows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("stray lead byte before a comma") << QByteArray("X\x82,A") << QStringLiteral("X?,A");
    QTest::newRow("stray lead byte before a line end") << QByteArray("\x93\r\n") << QStringLiteral("?\r\n");
    QTest::newRow("stray lead byte at the end") << QByteArray("AB\x9F") << QStringLiteral("AB?");
    QTest::newRow("unassigned double-byte code is one character") << QByteArray("a\x85\x40" "b")
                                                                  << QStringLiteral("a?b");
    QTest::newRow("unassigned code with the last trail byte, FC, is one character")
        << QByteArray("a\x85\xFC") + 'b' << QStringLiteral("a?b");
    QTest::newRow("valid pair after a stray byte") << QByteArray("\x82\x0A\x93\x8C") << QStringLiteral("?\n東");
}

void TextTest::invalidBytesKeepWhatFollows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::toUnicode(bytes), text);
}

void TextTest::lookAlikesAreNotStorable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack"); // what the bytes written would read as
    QTest::newRow("wave dash U+301C") << QStringLiteral("〜") << QStringLiteral("～");
    QTest::newRow("minus sign U+2212") << QStringLiteral("−") << QStringLiteral("－");
    QTest::newRow("yen sign") << QStringLiteral("¥100") << QStringLiteral("\\100");
    QTest::newRow("in a stop name") << QStringLiteral("東京〜大阪") << QStringLiteral("東京～大阪");
}

void TextTest::lookAlikesAreNotStorable()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    QCOMPARE(Cp932::toUnicode(Cp932::fromUnicode(text)), readBack);
    QVERIFY(!Cp932::canEncode(text));
    // The characters they look like are stored as they are.
    QVERIFY(Cp932::canEncode(readBack));
}

void TextTest::formsWindowsReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArrayList>("forms"); // every form Windows reads as the text
    QTest::addColumn<QByteArray>("written");   // the one it writes

    // The IBM extension kanji: NEC-selected rows ED/EE and IBM rows FA-FC.
    QTest::newRow("髙 (EE E0, FB FC)") << QStringLiteral("髙") << QByteArrayList{"\xEE\xE0", "\xFB\xFC"}
                                      << QByteArray("\xFB\xFC");
    QTest::newRow("﨑 (ED 95, FA B1)") << QStringLiteral("﨑") << QByteArrayList{"\xED\x95", "\xFA\xB1"}
                                      << QByteArray("\xFA\xB1");
    QTest::newRow("纊 (ED 40, FA 5C)") << QStringLiteral("纊") << QByteArrayList{"\xED\x40", "\xFA\x5C"}
                                      << QByteArray("\xFA\x5C");
    QTest::newRow("黑 (EE EC, FC 4B)") << QStringLiteral("黑") << QByteArrayList{"\xEE\xEC", "\xFC\x4B"}
                                      << QByteArray("\xFC\x4B");
    // Non-kanji of the same rows.
    QTest::newRow("small roman one (EE EF, FA 40)")
        << QStringLiteral("\u2170") << QByteArrayList{"\xEE\xEF", "\xFA\x40"} << QByteArray("\xFA\x40");
    QTest::newRow("full-width apostrophe (EE FB, FA 56)")
        << QStringLiteral("\uFF07") << QByteArrayList{"\xEE\xFB", "\xFA\x56"} << QByteArray("\xFA\x56");
    // Characters JIS or NEC's row 87 also has: written in that older form.
    QTest::newRow("full-width not sign (EE F9, FA 54, 81 CA)")
        << QStringLiteral("\uFFE2") << QByteArrayList{"\xEE\xF9", "\xFA\x54", "\x81\xCA"} << QByteArray("\x81\xCA");
    QTest::newRow("because (87 9A, FA 5B, 81 E6)")
        << QStringLiteral("∵") << QByteArrayList{"\x87\x9A", "\xFA\x5B", "\x81\xE6"} << QByteArray("\x81\xE6");
    QTest::newRow("roman one (87 54, FA 4A)") << QStringLiteral("\u2160") << QByteArrayList{"\x87\x54", "\xFA\x4A"}
                                            << QByteArray("\x87\x54");
    QTest::newRow("㈱ (87 8A, FA 58)") << QStringLiteral("㈱") << QByteArrayList{"\x87\x8A", "\xFA\x58"}
                                      << QByteArray("\x87\x8A");
    QTest::newRow("numero sign (87 82, FA 59)") << QStringLiteral("№") << QByteArrayList{"\x87\x82", "\xFA\x59"}
                                              << QByteArray("\x87\x82");
}

void TextTest::formsWindowsReads()
{
    QFETCH(QString, text);
    QFETCH(QByteArrayList, forms);
    QFETCH(QByteArray, written);
    for (const QByteArray& form : forms) {
        bool valid = false;
        QCOMPARE(Cp932::toUnicode("A" + form + "B", &valid), u'A' + text + u'B');
        QVERIFY2(valid, form.toHex(' ').constData());
    }
    QCOMPARE(Cp932::fromUnicode(text), written);
    QVERIFY(Cp932::canEncode(text));

    // What is not CP932 stays invalid.
    bool valid = true;
    QCOMPARE(Cp932::toUnicode(QByteArray("\xEE"), &valid), QStringLiteral("?"));
    QVERIFY(!valid);
    valid = true;
    Cp932::toUnicode(QByteArray("\x80"), &valid);
    QVERIFY(!valid);
}

namespace {

QByteArray fileBytes(const QString& path)
{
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
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 61);
    return bytes;
}

} // namespace

void TextTest::wholeFileWrite()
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
    QCOMPARE(limitedWrite(8192, {{path, contentsOf(8000, 'b')}}), QStringLiteral("ok"));
    QCOMPARE(fileBytes(path), contentsOf(8000, 'b'));
}

void TextTest::failedWriteKeepsTheFile_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("size");
    // QFileDevice's buffer holds 16 KiB: results smaller and larger than one buffer.
    QTest::newRow("12 KiB past an 8 KiB limit") << qint64(8192) << qint64(12288);
    QTest::newRow("100 bytes past a 10-byte limit") << qint64(10) << qint64(100);
    QTest::newRow("40 KiB past a 20 KiB limit") << qint64(20480) << qint64(40960);
    QTest::newRow("one byte past the limit") << qint64(16384) << qint64(16385);
}

void TextTest::failedWriteKeepsTheFile()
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
    QVERIFY2(result.endsWith(QStringLiteral("File too large")), qPrintable(result));
    QCOMPARE(fileBytes(path), QByteArray("the good file"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("12.hy3")});

    // A new file that cannot be written whole is not made at all.
    const QString fresh = dir.filePath(QStringLiteral("fresh.hy3"));
    QVERIFY(limitedWrite(limit, {{fresh, contentsOf(size, 'd')}}).contains(QStringLiteral("File too large")));
    QVERIFY(!QFile::exists(fresh));
}

void TextTest::failedSecondFileKeepsBoth()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("7.hy3"));
    const QString second = dir.filePath(QStringLiteral("7tp.csv"));
    QVERIFY(!AtomicFile::write({{first, "old fares"}, {second, "old announcements"}}));
    const QString result = limitedWrite(4096, {{first, contentsOf(1000, 'e')}, {second, contentsOf(5000, 'f')}});
    QVERIFY2(result.contains(second + QStringLiteral(": File too large")), qPrintable(result));
    QCOMPARE(fileBytes(first), QByteArray("old fares"));
    QCOMPARE(fileBytes(second), QByteArray("old announcements"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"7.hy3", "7tp.csv"}));
}

void TextTest::writeIntoAMissingFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none/a.bin"));
    const auto failed = AtomicFile::write(path, "x");
    QVERIFY(failed);
    QCOMPARE(failed->step, AtomicFile::Failure::Step::Open);
    QCOMPARE(failed->path, path);
    QVERIFY2(failed->message().startsWith(path + QStringLiteral(": ")) && !failed->reason.isEmpty(),
             qPrintable(failed->message()));
}

void TextTest::writerLeavesSpecialFilesAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type"); // of the path itself afterwards
    QTest::newRow("fifo") << "fifo" << int(S_IFIFO);
    QTest::newRow("link to a fifo") << "link to a fifo" << int(S_IFLNK);
    QTest::newRow("device node") << "device node" << int(S_IFCHR);
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << int(S_IFLNK);
    QTest::newRow("folder") << "folder" << int(S_IFDIR);
}

void TextTest::writerLeavesSpecialFilesAlone()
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
    QCOMPARE(failed->step, AtomicFile::Failure::Step::Target);
    QCOMPARE(failed->path, path);
    QVERIFY2(failed->message().startsWith(path + QStringLiteral(": ")), qPrintable(failed->message()));
    QCOMPARE(int(HostileFiles::typeOf(path)), type);
    QCOMPARE(fileBytes(other), QByteArray("old announcements"));
    if (kind == QStringLiteral("link to a fifo"))
        QCOMPARE(int(HostileFiles::typeOf(path + QStringLiteral(".fifo"))), int(S_IFIFO));
}

void TextTest::writerFollowsALinkToAFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.in4"));
    const QString link = dir.filePath(QStringLiteral("LB-120.in4"));
    QVERIFY(!AtomicFile::write(target, "old"));
    QVERIFY(QFile::link(target, link));
    QVERIFY(!AtomicFile::write(link, "new"));
    QCOMPARE(fileBytes(target), QByteArray("new"));
    QCOMPARE(int(HostileFiles::typeOf(link)), int(S_IFLNK));
}

void TextTest::fileKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    using K = FileKind::Kind;
    QTest::newRow("nothing") << "" << int(K::Absent);
    QTest::newRow("regular file") << "regular" << int(K::Regular);
    QTest::newRow("link to a regular file") << "link to regular" << int(K::Regular);
    QTest::newRow("link that leads nowhere") << "dangling link" << int(K::Absent);
    QTest::newRow("fifo") << "fifo" << int(K::Special);
    QTest::newRow("link to a fifo") << "link to a fifo" << int(K::Special);
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << int(K::Special);
    QTest::newRow("device node") << "device node" << int(K::Special);
    QTest::newRow("folder") << "folder" << int(K::Folder);
}

void TextTest::fileKinds()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    if (kind == QStringLiteral("regular") || kind == QStringLiteral("link to regular"))
        QVERIFY(!AtomicFile::write(dir.filePath(QStringLiteral("r")), "x"));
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

void TextTest::openForReadingNeverWaits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    for (const QString& kind : HostileFiles::readerKinds())
        QTest::newRow(qPrintable(kind)) << kind << int(ErrorTable::PathFileAccessError);
    QTest::newRow("no such file") << "" << int(ErrorTable::FileNotFound);
    QTest::newRow("no such folder") << "no folder" << int(ErrorTable::PathNotFound);
}

void TextTest::openForReadingNeverWaits()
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
    QVERIFY(!file.isOpen());

    // A regular file opens, in blocking mode as any other file.
    QVERIFY(!AtomicFile::write(dir.filePath(QStringLiteral("12.hy3")), "ab"));
    QFile good(dir.filePath(QStringLiteral("12.hy3")));
    QVERIFY(!FileKind::openForReading(good));
    QCOMPARE(good.readAll(), QByteArray("ab"));
}

void TextTest::lenB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("ABC") << 3;
    QTest::newRow("kanji") << QStringLiteral("東京駅") << 6;
    QTest::newRow("half-width kana is one byte") << QStringLiteral("ｱｲ") << 2;
    QTest::newRow("mixed") << QStringLiteral("1番のりば") << 9;
}

void TextTest::lenB()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QCOMPARE(LenB_ASCII(text), length);
}

void TextTest::midB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("slice");
    QTest::addColumn<QByteArray>("bytes");
    const QString station = QStringLiteral("東京駅");
    QTest::newRow("first character") << station << 1 << 2 << QStringLiteral("東") << QByteArray("\x93\x8C");
    QTest::newRow("last character") << station << 5 << 2 << QStringLiteral("駅") << QByteArray("\x89\x77");
    QTest::newRow("fewer at the end") << station << 5 << 4 << QStringLiteral("駅") << QByteArray("\x89\x77");
    QTest::newRow("just past the end") << station << 7 << 2 << QString() << QByteArray();
    QTest::newRow("far past the end") << station << 100 << 2 << QString() << QByteArray();
    // The trail byte of 東 and the lead byte of 京 happen to form 結.
    QTest::newRow("splits a double-byte character")
        << station << 2 << 2 << QStringLiteral("結") << QByteArray("\x8C\x8B");
    QTest::newRow("split pair that is no character")
        << QStringLiteral("ｱ東") << 2 << 1 << QStringLiteral("?") << QByteArray("\x93");
    QTest::newRow("lone last byte of an odd text")
        << QStringLiteral("ｱ東") << 3 << 2 << QStringLiteral("?") << QByteArray("\x8C");
    QTest::newRow("half-width pair") << QStringLiteral("ｱｲｳ") << 1 << 2 << QStringLiteral("ｱｲ")
                                     << QByteArray("\xB1\xB2");
    QTest::newRow("single half-width at the end")
        << QStringLiteral("ｱｲｳ") << 3 << 2 << QStringLiteral("ｳ") << QByteArray("\xB3");
    QTest::newRow("zero count") << station << 1 << 0 << QString() << QByteArray();
    QTest::newRow("start before the text") << station << 0 << 2 << QString() << QByteArray();
}

void TextTest::midB()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, slice);
    QFETCH(QByteArray, bytes);
    QCOMPARE(MidB_ASCII(Cp932::fromUnicode(text), start, count), bytes);
    QCOMPARE(MidB_ASCII(text, start, count), slice);
}

void TextTest::errorDescriptions()
{
    QCOMPARE(ErrorTable::description(53), QStringLiteral("ファイルが見つかりません。"));
    QCOMPARE(ErrorTable::description(9), QStringLiteral("インデックスが有効範囲にありません。"));
    // Every number the program raises has a text of its own, not the generic one.
    const QString generic = ErrorTable::description(-12345);
    for (int n : {5, 6, 7, 9, 13, 28, 51, 52, 53, 57, 62, 68, 70, 75, 76, 380, 481})
        QVERIFY2(ErrorTable::description(n) != generic, qPrintable(QString::number(n)));
    AppError own{53, QStringLiteral("独自")};
    QCOMPARE(own.description(), QStringLiteral("独自"));
    QCOMPARE((AppError{6, {}}).description(), ErrorTable::description(6));
}

void TextTest::fixedClock()
{
    FixedClock fixed(QDateTime(QDate(2026, 12, 20), QTime(9, 5, 42)));
    Clock::install(&fixed);
    QCOMPARE(Clock::today(), QDate(2026, 12, 20));
    QCOMPARE(Clock::timeOfDay(), QTime(9, 5, 42));
    Clock::install(nullptr);
    QVERIFY(Clock::today().isValid());
}

void TextTest::waitHookReplacesTheWait()
{
    QList<int> waits;
    UserWait::setWaitHook([&](int ms) { waits << ms; });
    QElapsedTimer t;
    t.start();
    UserWait::waitFor(3000);
    UserWait::waitFor(0);
    UserWait::setWaitHook(nullptr);
    QCOMPARE(waits, QList<int>{3000});
    QVERIFY(t.elapsed() < 2000);
}

void TextTest::waitKeepsTimersRunning()
{
    bool fired = false;
    QTimer::singleShot(5, this, [&] { fired = true; });
    UserWait::waitFor(60);
    QVERIFY(fired);

    bool flag = false;
    QTimer::singleShot(5, this, [&] { flag = true; });
    UserWait::waitUntil([&] { return flag; });
    QVERIFY(flag);
}

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
