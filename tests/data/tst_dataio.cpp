/*
 * Checks the fare data reader and writer by feeding known bytes to them and looking at what lands
 * in the table. Fixtures are built in memory, written to a scratch folder or taken from sample
 * files, then loaded through a QIODevice with the helpers below, which turn a thrown AppError into
 * a number the tests can compare. The table behind DataIo is one shared state, so it is cleared
 * before each test. Where a failure must leave that state alone, a test puts known values in first
 * and compares them afterwards.
 */
#include <QTest>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "data/DataIo.h"
#include "data/FareFile.h"
#include "support/HostileFiles.h"
#include "text/Cp932.h"
#include "text/ErrorTable.h"

namespace {

// Builds fare data files field by field, so each fixture reads as what it holds.
class Hy3Builder
{
public:
    // The count is written as given and never checked against the stops appended, so a fixture can
    // promise more or fewer records than it holds.
    Hy3Builder& count(int n) { return int16(n); }
    // Keeps the low 16 bits, low byte first, so both -1 and 0xFFFF come out as FF FF. The unsigned
    // cast lets one method serve signed numbers and name lengths above 32767.
    Hy3Builder& int16(int v)
    {
        uchar raw[2];
        qToLittleEndian<quint16>(static_cast<quint16>(v), raw);
        m_bytes.append(reinterpret_cast<const char*>(raw), 2);
        return *this;
    }
    // Adds no length in front. A caller that writes a name this way must put its size before it
    // with int16().
    Hy3Builder& raw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    // A whole stop record; fares not given are 0.
    Hy3Builder& stop(const QString& name, int ticket, std::initializer_list<int> fares = {})
    {
        // The length field counts CP932 bytes, not characters: 東京駅 is 3 characters but 6 bytes.
        // The name is therefore encoded before its size is taken.
        const QByteArray nameBytes = Cp932::fromUnicode(name);
        int16(int(nameBytes.size())).raw(nameBytes).int16(ticket);
        int written = 0;
        for (int fare : fares) {
            int16(fare);
            ++written;
        }
        // Pads the record to its fixed 150 fares: with one fare given, 149 zeros follow. Without
        // them the next record would begin inside this one's fares. A list longer than 150 is not
        // cut.
        for (; written < BoardSize::FareCount; ++written)
            int16(0);
        return *this;
    }
    // Stops named "停留所1", "停留所2", ... with ticket number r and Fare(1) = 100 + r.
    Hy3Builder& numberedStops(int from, int to)
    {
        // Both ends are included, and nothing is added when `to` is below `from`. Stop 3 gets
        // ticket number 3 and Fare(1) = 103.
        for (int r = from; r <= to; ++r)
            stop(QStringLiteral("停留所%1").arg(r), r, {100 + r});
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads the count and loads the records as the route set does. Returns the error number, 0 for none,
// or -1 when the route set would stop at the count (0 or less) without loading.
int loadLikeRouteSet(QIODevice& device, qint16* countOut = nullptr)
{
    // Both calls stand in the try block, so a file that ends inside the count is reported the same
    // way as one that ends inside a record. Exceptions other than AppError pass through to the
    // test.
    try {
        const qint16 count = FareFile::readCount(device, QStringLiteral("test.hy3"));
        // Set as soon as the count is known, so the caller sees it even when the load fails later.
        // If reading the count itself fails, the caller's value stays as it was.
        if (countOut)
            *countOut = count;
        if (count <= 0)
            return -1;
        // Goes on from where readCount() left the device, just after the two count bytes. The
        // device is closed when the load has ended, so it can't be read again without being
        // reopened.
        DataIo::LoadRecords(device, count, QStringLiteral("test.hy3"));
    } catch (const AppError& e) {
        return e.number;
    }
    return 0;
}

int loadBytes(const QByteArray& bytes, qint16* countOut = nullptr)
{
    QBuffer buffer;
    // The data has to be set before open(), since QBuffer does not accept setData() while it is
    // open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadLikeRouteSet(buffer, countOut);
}

// Copies the rows by value, so a later load can't change what was kept. Row r of the table is at
// index r - 1 here.
std::vector<FareRec> snapshot()
{
    std::vector<FareRec> rows;
    for (int r = 1; r <= DataIo::RowCount; ++r)
        rows.push_back(DataIo::FareData(r));
    return rows;
}

// Compares the whole record with a default one, so a stop with no name still counts as filled when
// its ticket number or a fare is not 0.
bool isEmptyRow(const FareRec& rec)
{
    return rec == FareRec{};
}

// Runs the call and gives the AppError's number, or 0 when it returns normally. The call's own
// result is dropped.
template <typename F> int errorOf(F&& call)
{
    try {
        call();
    } catch (const AppError& e) {
        return e.number;
    }
    return 0;
}

// A device that reports a read error once `limit` bytes have been read.
class FailingDevice : public QIODevice
{
public:
    // The limit should lie within the data. With a larger one, readData() would give 0 bytes at
    // the end of the data and the error would never come.
    FailingDevice(QByteArray data, qint64 limit) : m_data(std::move(data)), m_limit(limit) {}
    // For a sequential device QIODevice's size() tells only what is already buffered, so a reader
    // can't learn from it how long the data is and meets the failure by reading.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        // A read that crosses the limit is first cut short to the bytes below it; the one after it
        // fails. With a limit of 400, a request for 1000 bytes gives 400, and the next gives -1.
        if (m_pos >= m_limit) {
            setErrorString(QStringLiteral("simulated read failure"));
            return -1;
        }
        const qint64 n = std::min({max, m_limit - m_pos, qint64(m_data.size()) - m_pos});
        memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // QIODevice declares this pure virtual, so it must be there for the class to be usable; the
    // device is for reading only.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_limit;
    // Counts the bytes handed to QIODevice, which buffers ahead, so it can be further on than what
    // the reader has taken.
    qint64 m_pos = 0;
};

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not a
// test itself: it fills the rows with which the slot of the same name is run, once for each row.
class DataIoTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and before each data row, so no result depends on what
    // an earlier one left in the shared table.
    void init() { DataIo::ClearData(); }

    void tokyoExampleByteForByte();
    void emptyNameGivesEmptyChimei();
    void namesInBothFormsOfTheIbmExtensions();
    void recordCounts_data();
    void recordCounts();
    void noRecordPastTheTableIsRead();
    void countAsTheRouteSetSeesIt_data();
    void countAsTheRouteSetSeesIt();
    void damagedFileLeavesTableUntouched_data();
    void damagedFileLeavesTableUntouched();
    void deviceErrorIsReported();
    void bytesAfterLastRecordAreIgnored();
    void loadReplacesPreviousRoute();
    void setData_data();
    void setData();
    void clearDataAfterLoad();
    void readingOutsideTheTable();
    void openFareFile_data();
    void openFareFile();
    void corpusFiles_data();
    void corpusFiles();
    void everyFieldReadsItsOwnValue_data();
    void everyFieldReadsItsOwnValue();
    void sampleRoutes_data();
    void sampleRoutes();
};

void DataIoTest::tokyoExampleByteForByte()
{
    // Two stops: 東京駅 (6 bytes in CP932), ticket 1, fares 210, 0, 0, ...; then 呉服橋.
    QByteArray file("\x02\x00", 2);
    // The size is passed because a QByteArray made from a bare literal ends at its first 00 byte,
    // which would lose the high byte of these numbers.
    file += QByteArray("\x06\x00", 2);
    file += QByteArray("\x93\x8C\x8B\x9E\x89\x77");
    file += QByteArray("\x01\x00", 2);
    // D2 00 is 210 with the low byte first. The 149 zero fares after it complete the 150.
    file += QByteArray("\xD2\x00", 2);
    file += QByteArray(2 * 149, '\0');
    const QByteArray second = Cp932::fromUnicode(QStringLiteral("呉服橋"));
    file += QByteArray("\x06\x00", 2) + second + QByteArray("\x02\x00", 2) + QByteArray(300, '\0');
    // Checks the fixture before the reader: 2 bytes of count, 2 + 6 + 2 + 300 = 310 for the first
    // stop and 304 plus a 6-byte name for the second, 622 in all.
    QCOMPARE(file.size(), 2 + 310 + 304 + second.size());

    QCOMPARE(loadBytes(file), 0);
    const FareRec& row1 = DataIo::FareData(1);
    QCOMPARE(row1.Chimei, QStringLiteral("東京駅"));
    QCOMPARE(row1.SeiriNum, qint16(1));
    QCOMPARE(row1.Fare(1), qint16(210));
    QCOMPARE(row1.Fare(2), qint16(0));
    QCOMPARE(DataIo::FareData(2).Chimei, QStringLiteral("呉服橋"));
    QVERIFY(isEmptyRow(DataIo::FareData(3)));

    // The writer hy3tool uses gives the very same bytes.
    FareRec tokyo{QStringLiteral("東京駅"), 1, {}};
    // Fares counts from 0 while Fare() counts from 1, so this is the value that Fare(1) reads.
    tokyo.Fares[0] = 210;
    FareRec gofukubashi{QStringLiteral("呉服橋"), 2, {}};
    QCOMPARE(FareFile::encode({tokyo, gofukubashi}), file);
}

void DataIoTest::emptyNameGivesEmptyChimei()
{
    // Row 1 starts with an old name, so a load that merely skipped a name of length 0 would be
    // seen. The second stop shows that reading goes on at the right byte after the empty name.
    DataIo::SetData(1, 1, QStringLiteral("前の系統"));
    QCOMPARE(loadBytes(Hy3Builder().count(2).stop(QString(), 7, {150}).stop(QStringLiteral("駅"), 8).bytes()), 0);
    QCOMPARE(DataIo::FareData(1).Chimei, QString());
    QCOMPARE(DataIo::FareData(1).SeiriNum, qint16(7));
    QCOMPARE(DataIo::FareData(1).Fare(1), qint16(150));
    QCOMPARE(DataIo::FareData(2).Chimei, QStringLiteral("駅"));
}

void DataIoTest::namesInBothFormsOfTheIbmExtensions()
{
    // Fare files made on Windows may hold 髙 as EE E0 (NEC-selected rows) or FB FC (IBM rows).
    const auto named = [](const QByteArray& name) { return Hy3Builder().int16(int(name.size())).raw(name).int16(1); };
    // The names are given as bytes because stop() encodes from Unicode and could produce only one
    // of the two forms. Each named() part ends with the ticket number, so 300 zero bytes of fares
    // complete the record.
    Hy3Builder file;
    file.count(2);
    file.raw(named("\xEE\xE0\x8B\xB4").bytes()).raw(QByteArray(300, 0));
    file.raw(named("\xFB\xFC\x8B\xB4").bytes()).raw(QByteArray(300, 0));
    QCOMPARE(loadBytes(file.bytes()), 0);
    QCOMPARE(DataIo::FareData(1).Chimei, QStringLiteral("髙橋"));
    QCOMPARE(DataIo::FareData(2).Chimei, QStringLiteral("髙橋"));
}

void DataIoTest::recordCounts_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("rowsFilled");
    QTest::newRow("1 record") << 1 << 0 << 1;
    QTest::newRow("300 records") << 300 << 0 << 300;
    QTest::newRow("301 records fill the table") << 301 << 0 << 301;
    // Unlike a damaged file, a file with too many stops leaves its first 301 in the table; the
    // error is raised for the one that has no row.
    QTest::newRow("302 records fill 301 rows, then error 9") << 302 << int(ErrorTable::SubscriptOutOfRange) << 301;
}

void DataIoTest::noRecordPastTheTableIsRead()
{
    // A count of 32767 stops, of which the file holds 302: the load stops at the 302nd (the table
    // is full) and never reaches the missing ones, so the file is not "damaged".
    QBuffer buffer;
    // The ten x bytes tell the two errors apart. Taken as a 303rd record they would start with a
    // name length of 0x7878 = 30840, far past the end, and the load would report damage instead of
    // error 9.
    buffer.setData(Hy3Builder().count(32767).numberedStops(1, 302).bytes() + QByteArray(10, 'x'));
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(loadLikeRouteSet(buffer), int(ErrorTable::SubscriptOutOfRange));
    QCOMPARE(DataIo::FareData(301).Chimei, QStringLiteral("停留所301"));

    // Nor more bytes than the records can take: two stops, then a hole of 8 GiB (a sparse file,
    // which takes no disk), of which nothing past the two records is read into memory.
    QTemporaryDir dir;
    QFile file(dir.filePath("12.hy3"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(Hy3Builder().count(2).numberedStops(1, 2).bytes()) > 0);
    // The cast comes before the shift because 8 << 30 does not fit in an int.
    QVERIFY(file.resize(qint64(8) << 30));
    // OpenFareFile() opens this same QFile object, and a QFile that is already open can't be
    // opened again.
    file.close();
    QCOMPARE(errorOf([&] { DataIo::OpenFareFile(file); }), 0);
    QCOMPARE(loadLikeRouteSet(file), 0);
    QCOMPARE(DataIo::FareData(2).Chimei, QStringLiteral("停留所2"));
}

void DataIoTest::recordCounts()
{
    QFETCH(int, records);
    QFETCH(int, error);
    QFETCH(int, rowsFilled);
    // The last row holds an old stop beforehand, so the cases of 1 and 300 records show that a
    // load also empties the rows it does not fill.
    DataIo::SetData(DataIo::RowCount, 1, QStringLiteral("前の系統"));

    // The buffer is made here instead of through loadBytes() because the test asks afterwards
    // whether it was closed, which must also hold when the load ends in error 9.
    QBuffer buffer;
    buffer.setData(Hy3Builder().count(records).numberedStops(1, records).bytes());
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(loadLikeRouteSet(buffer), error);
    QVERIFY2(!buffer.isOpen(), "the file is closed before the table is filled");

    for (int r = 1; r <= DataIo::RowCount; ++r) {
        const FareRec& rec = DataIo::FareData(r);
        if (r <= rowsFilled) {
            QCOMPARE(rec.Chimei, QStringLiteral("停留所%1").arg(r));
            QCOMPARE(rec.SeiriNum, qint16(r));
            QCOMPARE(rec.Fare(1), qint16(100 + r));
        } else {
            QVERIFY2(isEmptyRow(rec), qPrintable(QStringLiteral("row %1 is empty").arg(r)));
        }
    }
}

void DataIoTest::countAsTheRouteSetSeesIt_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("error");
    QTest::newRow("count 0") << QByteArray("\x00\x00", 2) << 0 << -1;
    QTest::newRow("count -1") << Hy3Builder().count(-1).stop(QStringLiteral("駅"), 1).bytes() << -1 << -1;
    // 00 80 is 0x8000 with the low byte first, the lowest signed 16-bit number.
    QTest::newRow("count -32768") << QByteArray("\x00\x80", 2) << -32768 << -1;
    QTest::newRow("count 32767 with two records is damaged")
        << Hy3Builder().count(32767).numberedStops(1, 2).bytes() << 32767 << int(ErrorTable::InputPastEnd);
    QTest::newRow("file of no bytes counts 0") << QByteArray() << 0 << -1;
    // The 0 is not a count from the file: reading it fails, so the variable in the test keeps its
    // starting value. A file of no bytes, in contrast, does give a count of 0.
    QTest::newRow("file of one byte is damaged") << QByteArray("\x01") << 0 << int(ErrorTable::InputPastEnd);
}

void DataIoTest::countAsTheRouteSetSeesIt()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(int, error);
    qint16 read = 0;
    QCOMPARE(loadBytes(file, &read), error);
    QCOMPARE(int(read), count);
}

void DataIoTest::damagedFileLeavesTableUntouched_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("where");
    // This record ends at byte 312: count up to 2, name length up to 4, name up to 10, ticket
    // number up to 12, then the fares. Cutting at 3, 7, 11 and 311 therefore stops inside each
    // field in turn.
    const QByteArray one = Hy3Builder().count(1).stop(QStringLiteral("東京駅"), 1, {210}).bytes();
    QTest::newRow("no record after the count") << one.left(2) << QStringLiteral("1件目");
    QTest::newRow("inside the name length") << one.left(3) << QStringLiteral("1件目");
    QTest::newRow("inside the name") << one.left(7) << QStringLiteral("1件目");
    QTest::newRow("inside the ticket number") << one.left(11) << QStringLiteral("1件目");
    QTest::newRow("inside the last fare") << one.left(one.size() - 1) << QStringLiteral("1件目");
    // Two whole records come before the missing one, so this case shows that good records are not
    // stored either when a later one is damaged.
    QTest::newRow("before the third of three records")
        << Hy3Builder().count(3).numberedStops(1, 2).bytes() << QStringLiteral("3件目");
    // FF FF is a length of 65535 when read as unsigned, while only three bytes follow.
    QTest::newRow("name length beyond the end")
        << Hy3Builder().count(1).int16(0xFFFF).raw("abc").bytes() << QStringLiteral("1件目");
}

void DataIoTest::damagedFileLeavesTableUntouched()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, where);
    QCOMPARE(
        loadBytes(Hy3Builder().count(2).stop(QStringLiteral("前の系統"), 1, {300, 200}).numberedStops(2, 2).bytes()),
        0);
    // Taken after a good load with real names and fares, since an empty table could not show
    // whether the failed load had cleared it.
    const auto before = snapshot();

    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    try {
        // Calls the reader directly because loadLikeRouteSet() keeps only the error number, and
        // the message is checked here too. The count is read first, being an argument of the call;
        // it is whole in each of these files, so the error comes from the records.
        DataIo::LoadRecords(buffer, FareFile::readCount(buffer, QStringLiteral("12.hy3")), QStringLiteral("12.hy3"));
        QFAIL("a damaged file must not load");
    } catch (const AppError& e) {
        QCOMPARE(e.number, int(ErrorTable::InputPastEnd));
        QVERIFY2(e.description().contains(QStringLiteral("壊れています")), qPrintable(e.description()));
        QVERIFY2(e.description().contains(QStringLiteral("12.hy3")), qPrintable(e.description()));
        // The message counts records from 1, so a file that ends after two of three stops names
        // the 3rd.
        QVERIFY2(e.description().contains(where), qPrintable(e.description()));
    }
    QVERIFY(snapshot() == before);
}

void DataIoTest::deviceErrorIsReported()
{
    DataIo::SetData(1, 1, QStringLiteral("前の系統"));
    const QByteArray file = Hy3Builder().count(2).numberedStops(1, 2).bytes();
    // Each record takes 304 + 7 = 311 bytes, so the first ends at byte 313 and the failure falls
    // inside the second. The first is thus read whole, yet must not reach the table.
    FailingDevice device(file, 400);
    device.open(QIODevice::ReadOnly);
    QCOMPARE(loadLikeRouteSet(device), int(ErrorTable::DeviceIoError));
    QCOMPARE(DataIo::FareData(1).Chimei, QStringLiteral("前の系統"));
}

void DataIoTest::bytesAfterLastRecordAreIgnored()
{
    // The count alone decides where reading ends: a whole second stop and two more bytes follow
    // the one record it announces.
    QCOMPARE(loadBytes(Hy3Builder().count(1).numberedStops(1, 2).raw("\xDE\xAD").bytes()), 0);
    QCOMPARE(DataIo::FareData(1).Chimei, QStringLiteral("停留所1"));
    QVERIFY(isEmptyRow(DataIo::FareData(2)));
}

void DataIoTest::loadReplacesPreviousRoute()
{
    QCOMPARE(loadBytes(Hy3Builder().count(5).numberedStops(1, 5).bytes()), 0);
    QCOMPARE(loadBytes(Hy3Builder().count(2).stop(QStringLiteral("新1"), 9).stop(QStringLiteral("新2"), 9).bytes()), 0);
    QCOMPARE(DataIo::FareData(2).Chimei, QStringLiteral("新2"));
    // The first load put 101 here, so a 0 shows that the old fares were replaced along with the
    // name.
    QCOMPARE(DataIo::FareData(1).Fare(1), qint16(0));
    for (int r = 3; r <= 5; ++r)
        QVERIFY(isEmptyRow(DataIo::FareData(r)));
}

void DataIoTest::setData_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("fareIndex"); // 0: Chimei, -1: SeiriNum, i: Fare(i)
    QTest::addColumn<QVariant>("stored");

    const int none = 0;
    const int e9 = ErrorTable::SubscriptOutOfRange;
    const int e6 = ErrorTable::Overflow;
    const int e13 = ErrorTable::TypeMismatch;
    QTest::newRow("column 1 is the name")
        << 1 << 1 << QVariant(QStringLiteral("市役所前")) << none << 0 << QVariant(QStringLiteral("市役所前"));
    QTest::newRow("column 1 takes a number as text") << 1 << 1 << QVariant(12) << none << 0 << QVariant("12");
    QTest::newRow("column 2 is the ticket number") << 1 << 2 << QVariant(5) << none << -1 << QVariant(5);
    QTest::newRow("column 3 is Fare(1)") << 1 << 3 << QVariant(210) << none << 1 << QVariant(210);
    QTest::newRow("column 152 is Fare(150)") << 1 << 152 << QVariant(3) << none << 150 << QVariant(3);
    // For rows with an error, setData() checks that the whole record kept its starting values and
    // does not use the last two columns, so what they hold here has no effect.
    QTest::newRow("column 153 is outside") << 1 << 153 << QVariant(3) << e9 << 150 << QVariant(-7);
    QTest::newRow("column 0 is outside") << 1 << 0 << QVariant(3) << e9 << 1 << QVariant(-7);
    QTest::newRow("row 0 is outside") << 0 << 3 << QVariant(3) << e9 << 1 << QVariant(-7);
    QTest::newRow("row 301 is the last") << 301 << 3 << QVariant(3) << none << 1 << QVariant(3);
    QTest::newRow("row 302 is outside") << 302 << 3 << QVariant(3) << e9 << 1 << QVariant(-7);
    QTest::newRow("-1 is kept") << 1 << 3 << QVariant(-1) << none << 1 << QVariant(-1);
    QTest::newRow("32767 fits") << 1 << 3 << QVariant(32767) << none << 1 << QVariant(32767);
    QTest::newRow("-32768 fits") << 1 << 2 << QVariant(-32768) << none << -1 << QVariant(-32768);
    QTest::newRow("32768 overflows") << 1 << 3 << QVariant(32768) << e6 << 1 << QVariant(-7);
    QTest::newRow("-32769 overflows") << 1 << 2 << QVariant(-32769) << e6 << -1 << QVariant(-7);
    // Halves go to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4. Plain rounding up
    // would give 3 for the first.
    QTest::newRow("2.5 rounds to even 2") << 1 << 3 << QVariant(2.5) << none << 1 << QVariant(2);
    QTest::newRow("3.5 rounds to even 4") << 1 << 3 << QVariant(3.5) << none << 1 << QVariant(4);
    // The range is checked on the rounded value: 32767.5 lies between 32767 and 32768, the even
    // one is 32768, and that no longer fits.
    QTest::newRow("32767.5 rounds up and overflows") << 1 << 3 << QVariant(32767.5) << e6 << 1 << QVariant(-7);
    QTest::newRow("text 120 is a number") << 1 << 3 << QVariant(QStringLiteral(" 120 ")) << none << 1 << QVariant(120);
    QTest::newRow("text abc is not a number") << 1 << 3 << QVariant(QStringLiteral("abc")) << e13 << 1 << QVariant(-7);
    QTest::newRow("True is -1") << 1 << 2 << QVariant(true) << none << -1 << QVariant(-1);
    // This is 2 to the 63rd, one more than a signed 64-bit number can hold. It must be refused as
    // too large, not turn negative on the way.
    QTest::newRow("huge unsigned overflows") << 1 << 3 << QVariant(qulonglong(1) << 63) << e6 << 1 << QVariant(-7);
}

void DataIoTest::setData()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    QFETCH(int, fareIndex);
    QFETCH(QVariant, stored);

    // Every field of the touched row starts as -7 (or "前"), so a failed call can be seen to store nothing.
    const int seenRow = std::clamp(row, 1, DataIo::RowCount);
    // For a row outside the table the nearest real one is watched: 1 for row 0 and 301 for row
    // 302, where a store that was off by one would show.
    DataIo::SetData(seenRow, 1, QStringLiteral("前"));
    for (int c = 2; c <= DataIo::ColumnCount; ++c)
        DataIo::SetData(seenRow, c, -7);

    QCOMPARE(errorOf([&] { DataIo::SetData(row, column, value); }), error);
    const FareRec& rec = DataIo::FareData(seenRow);
    // After an error every field is checked, not just the one aimed at, so a value stored in a
    // wrong column is noticed as well.
    if (error != 0) {
        QCOMPARE(rec.Chimei, QStringLiteral("前"));
        QVERIFY(std::all_of(rec.Fares.begin(), rec.Fares.end(), [](qint16 f) { return f == -7; }));
        QCOMPARE(rec.SeiriNum, qint16(-7));
    } else if (fareIndex == 0) {
        QCOMPARE(rec.Chimei, stored.toString());
    } else if (fareIndex == -1) {
        QCOMPARE(int(rec.SeiriNum), stored.toInt());
    } else {
        QCOMPARE(int(rec.Fare(fareIndex)), stored.toInt());
    }
}

void DataIoTest::clearDataAfterLoad()
{
    QBuffer buffer;
    buffer.setData(Hy3Builder().count(301).numberedStops(1, 301).bytes());
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(loadLikeRouteSet(buffer), 0);
    // Puts a value in the last column of the last row, which the numbered stops leave at 0, so a
    // clear that ended one row or column early would be caught.
    DataIo::SetData(301, 152, 3);
    DataIo::ClearData();
    for (int r = 1; r <= DataIo::RowCount; ++r) {
        const FareRec& rec = DataIo::FareData(r);
        QVERIFY(rec.Chimei.isEmpty());
        QCOMPARE(rec.SeiriNum, qint16(0));
        for (int i = 1; i <= BoardSize::FareCount; ++i)
            QCOMPARE(rec.Fare(i), qint16(0));
    }
}

void DataIoTest::readingOutsideTheTable()
{
    // Rows run from 1 to 301 and fares from 1 to 150. Both are tried just outside each end, and
    // the last line reads the far corner, which is still valid.
    const int e9 = ErrorTable::SubscriptOutOfRange;
    QCOMPARE(errorOf([] { DataIo::FareData(0); }), e9);
    QCOMPARE(errorOf([] { DataIo::FareData(302); }), e9);
    QCOMPARE(errorOf([] { DataIo::FareData(1).Fare(0); }), e9);
    QCOMPARE(errorOf([] { DataIo::FareData(1).Fare(151); }), e9);
    QCOMPARE(errorOf([] { DataIo::FareData(301).Fare(150); }), 0);
}

void DataIoTest::openFareFile_data()
{
    QTest::addColumn<QString>("path"); // relative to a scratch folder holding 12.hy3 and a folder 13.hy3
    QTest::addColumn<int>("error");
    QTest::newRow("existing file opens") << "12.hy3" << 0;
    QTest::newRow("missing file is error 53") << "40.hy3" << int(ErrorTable::FileNotFound);
    QTest::newRow("missing folder is error 76") << "nowhere/12.hy3" << int(ErrorTable::PathNotFound);
    QTest::newRow("a folder in place of the file is error 75") << "13.hy3" << int(ErrorTable::PathFileAccessError);
    // Never waited on: a FIFO would hold the route set in open() until someone wrote to it.
    for (const QString& kind : HostileFiles::readerKinds())
        QTest::newRow(qPrintable(kind + QStringLiteral(" is error 75")))
            << kind << int(ErrorTable::PathFileAccessError);
}

void DataIoTest::openFareFile()
{
    QFETCH(QString, path);
    QFETCH(int, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile made(dir.filePath("12.hy3"));
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.write(Hy3Builder().count(1).numberedStops(1, 1).bytes());
    made.close();
    QVERIFY(QDir(dir.path()).mkdir("13.hy3"));
    // For these rows the path is the name of a kind of file, not a place in the folder. The thing
    // is made as 120.hy3 and the path changed to match, so the rest runs as for an ordinary file.
    if (HostileFiles::readerKinds().contains(path)) {
        if (!HostileFiles::make(path, dir.filePath("120.hy3")))
            QSKIP("a device node can be made by root only");
        path = "120.hy3";
    }

    QFile file(dir.filePath(path));
    QCOMPARE(errorOf([&] { DataIo::OpenFareFile(file); }), error);
    // A refused file must also be left closed, and an accepted one open and ready for the count to
    // be read.
    QCOMPARE(file.isOpen(), error == 0);
    // What is there in place of the file is named, with what it is.
    if (error == ErrorTable::PathFileAccessError) {
        // Opens the file a second time because errorOf() gives only the number and the text is
        // wanted here. That works since the first attempt left it closed.
        try {
            DataIo::OpenFareFile(file);
        } catch (const AppError& refused) {
            QVERIFY2(refused.description().startsWith(QStringLiteral("パス名が無効です。")),
                     qPrintable(refused.description()));
            QVERIFY2(refused.description().contains(QDir::toNativeSeparators(file.fileName()) + QStringLiteral(" は")),
                     qPrintable(refused.description()));
            // Compared both ways: the message must speak of a folder when the path is one, and
            // must not when it is something else.
            QCOMPARE(refused.description().contains(QStringLiteral("フォルダです")),
                     QFileInfo(file.fileName()).isDir());
        }
    }
}

void DataIoTest::corpusFiles_data()
{
    // The hand-made files the reader's fuzz target also starts from: (file, error, stops loaded);
    // error -1 is a count the route set refuses before loading.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("stops");
    const int damaged = ErrorTable::InputPastEnd;
    QTest::newRow("valid-two-stops") << "valid-two-stops.hy3" << 0 << 2;
    QTest::newRow("every-field") << "every-field.hy3" << 0 << 3;
    QTest::newRow("valid-empty-name") << "valid-empty-name.hy3" << 0 << 1;
    QTest::newRow("valid-trailing-bytes") << "valid-trailing-bytes.hy3" << 0 << 1;
    QTest::newRow("valid-minus-one-fares") << "valid-minus-one-fares.hy3" << 0 << 1;
    QTest::newRow("valid-bad-cp932-name") << "valid-bad-cp932-name.hy3" << 0 << 1;
    QTest::newRow("count-zero") << "count-zero.hy3" << -1 << 0;
    QTest::newRow("count-negative") << "count-negative.hy3" << -1 << 0;
    QTest::newRow("empty") << "empty.hy3" << -1 << 0;
    QTest::newRow("one-byte") << "one-byte.hy3" << damaged << 0;
    QTest::newRow("ends-in-name-length") << "ends-in-name-length.hy3" << damaged << 0;
    QTest::newRow("ends-in-name") << "ends-in-name.hy3" << damaged << 0;
    QTest::newRow("ends-in-ticket-number") << "ends-in-ticket-number.hy3" << damaged << 0;
    QTest::newRow("ends-in-fares") << "ends-in-fares.hy3" << damaged << 0;
    // The first stop is complete in this file, yet 0 stops are expected, because a damaged file
    // stores nothing.
    QTest::newRow("ends-before-second-stop") << "ends-before-second-stop.hy3" << damaged << 0;
    QTest::newRow("huge-count") << "huge-count.hy3" << damaged << 0;
    QTest::newRow("huge-name-length") << "huge-name-length.hy3" << damaged << 0;
}

void DataIoTest::corpusFiles()
{
    QFETCH(QString, file);
    QFETCH(int, error);
    QFETCH(int, stops);
    QFile f(qEnvironmentVariable("LUMI_TEST_DATA") + "/files/hy3/" + file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    QCOMPARE(loadLikeRouteSet(f), error);
    // Counts the filled rows from the top up to the first empty one. The bound is tested first, so
    // a full table ends the loop before FareData() is asked for row 302, which would raise error
    // 9.
    int filled = 0;
    while (filled < DataIo::RowCount && !isEmptyRow(DataIo::FareData(filled + 1)))
        ++filled;
    // An empty name with zero numbers is an empty row too; that file holds exactly that stop.
    QCOMPARE(filled, file == "valid-empty-name.hy3" ? 0 : stops);
    // A name that can't be fully decoded does not make the load fail; the unreadable part shows as
    // a question mark.
    if (file == "valid-bad-cp932-name.hy3")
        QCOMPARE(DataIo::FareData(1).Chimei, QStringLiteral("A?"));
    // Fares are signed 16-bit numbers, and the reader passes on -1 and both ends of the range
    // unchanged.
    if (file == "valid-minus-one-fares.hy3") {
        QCOMPARE(DataIo::FareData(1).Fare(1), qint16(-1));
        QCOMPARE(DataIo::FareData(1).Fare(3), qint16(32767));
        QCOMPARE(DataIo::FareData(1).Fare(4), qint16(-32768));
    }
}

void DataIoTest::everyFieldReadsItsOwnValue_data()
{
    // tests/data/files/hy3/every-field.hy3 (made by tests/data/make-every-field.py from the file's
    // layout, not with the program's reader): stop r has ticket number 100 + r and
    // Fare(i) = 1000 * r + i.
    QTest::addColumn<int>("stop");
    QTest::addColumn<QString>("name");
    QTest::newRow("stop 1") << 1 << QStringLiteral("東京駅");
    QTest::newRow("stop 2, a name with the trail byte 0xFC") << 2 << QStringLiteral("髙島屋前");
    QTest::newRow("stop 3, half-width kana and a circled digit") << 3 << QStringLiteral("ｶﾅ停留所①");
}

void DataIoTest::everyFieldReadsItsOwnValue()
{
    QFETCH(int, stop);
    QFETCH(QString, name);
    QFile f(qEnvironmentVariable("LUMI_TEST_DATA") + "/files/hy3/every-field.hy3");
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    // The bytes are kept, not just streamed through the reader, because the end of the test
    // compares them with what the writer makes of the loaded rows.
    const QByteArray bytes = f.readAll();
    QCOMPARE(loadBytes(bytes), 0);
    const FareRec& row = DataIo::FareData(stop);
    QCOMPARE(row.Chimei, name);
    QCOMPARE(row.SeiriNum, qint16(100 + stop));
    // No two of these numbers are equal: stop 1 ends at 1150, stop 2 begins at 2001 and the ticket
    // numbers are 101 to 103. A field read from a wrong place thus can't pass by chance.
    for (int i = 1; i <= BoardSize::FareCount; ++i)
        QVERIFY2(row.Fare(i) == 1000 * stop + i, qPrintable(QStringLiteral("Fare(%1) is %2").arg(i).arg(row.Fare(i))));

    // The writer hy3tool uses gives back the very same bytes.
    QList<FareRec> rows;
    for (int r = 1; r <= 3; ++r)
        rows << DataIo::FareData(r);
    QCOMPARE(FareFile::encode(rows), bytes);
}

void DataIoTest::sampleRoutes_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("stops");
    QTest::addColumn<QString>("firstStop");
    QTest::newRow("route 12") << "12" << 10 << QStringLiteral("東京駅");
    QTest::newRow("route 40") << "40" << 40 << QStringLiteral("中央駅前");
}

void DataIoTest::sampleRoutes()
{
    QFETCH(QString, route);
    QFETCH(int, stops);
    QFETCH(QString, firstStop);
    QFile file(qEnvironmentVariable("LUMI_SAMPLES") + u'/' + FareFile::fileName(route));
    // Opens the file the way the program does, so the sample's path and kind are checked as well
    // as its contents. The load that follows needs the device open.
    QCOMPARE(errorOf([&] { DataIo::OpenFareFile(file); }), 0);
    qint16 count = 0;
    QCOMPARE(loadLikeRouteSet(file, &count), 0);
    QCOMPARE(int(count), stops);
    QCOMPARE(DataIo::FareData(1).Chimei, firstStop);
    // The row after the last stop must be empty, which shows that the load filled no more rows
    // than the count says.
    QVERIFY(isEmptyRow(DataIo::FareData(stops + 1)));

    // What the board relies on: each stop's own ticket has a fare, later tickets none yet, fares never
    // fall for an earlier ticket, and the stepping-sound column 150 holds 0 to 3 with 1, 2 and 3 all used.
    QSet<int> sounds;
    for (int r = 1; r <= stops; ++r) {
        const FareRec& rec = DataIo::FareData(r);
        QVERIFY(rec.SeiriNum >= 1 && rec.SeiriNum <= 120);
        QVERIFY2(rec.Fare(rec.SeiriNum) > 0, qPrintable(rec.Chimei));
        // For a stop with ticket number 5, Fare(5) must be above 0 and Fare(6) to Fare(120) must
        // be 0. The check ends at 120 because column 150 holds something other than a fare.
        for (int i = rec.SeiriNum + 1; i <= 120; ++i)
            QCOMPARE(rec.Fare(i), qint16(0));
        // From one ticket to the next the fare may stay or fall, as in 210, 180, 180, but not
        // rise: a higher ticket number was taken later, for a shorter ride.
        for (int i = 2; i <= rec.SeiriNum; ++i)
            QVERIFY2(rec.Fare(i) <= rec.Fare(i - 1) || rec.Fare(i) == 0, qPrintable(rec.Chimei));
        QVERIFY(rec.Fare(150) >= 0 && rec.Fare(150) <= 3);
        // Collected over all stops and checked after the loop, since one stop has a single sound
        // and only the whole route can use all three.
        sounds.insert(rec.Fare(150));
    }
    QVERIFY(sounds.contains(1) && sounds.contains(2) && sounds.contains(3));
}

// Makes a main() with a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(DataIoTest)
#include "tst_dataio.moc"
