/*
 * Checks the binary settings file that IniCodec writes and reads. The expected bytes are built by
 * hand, field by field, so the layout is pinned without using the codec to check itself. Other
 * tests encode an IniData, alter or cut the bytes where needed, and decode them again, looking at
 * the fields and at the flag that reports a file ending early. The offsets in these tests all
 * follow from one layout of 958 bytes with every text empty, so a change to any record moves the
 * numbers in several of them.
 */
#include <QTest>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "formats/IniCodec.h"
#include "text/BoardSize.h"
#include "text/Cp932.h"

namespace {

// Builds expected file bytes field by field, straight from the file's table.
class Bytes
{
public:
    // Every writer returns the object itself, so one record can be written as a chain in file
    // order. The explicit length in append() matters because the raw bytes may contain zeros.
    Bytes& i16(int16_t v)
    {
        char raw[2];
        qToLittleEndian(v, raw);
        m_b.append(raw, 2);
        return *this;
    }
    // Low byte first whatever the host's byte order: 0x00C0FFC0 becomes C0 FF C0 00.
    Bytes& i32(int32_t v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        m_b.append(raw, 4);
        return *this;
    }
    // Writes a 16-bit length and then the bytes, with no terminator. The length counts CP932
    // bytes, not characters, and an empty text still takes two zero bytes.
    Bytes& text(const QByteArray& cp932)
    {
        i16(static_cast<int16_t>(cp932.size()));
        m_b.append(cp932);
        return *this;
    }
    qsizetype size() const { return m_b.size(); }
    QByteArray bytes() const { return m_b; }

private:
    QByteArray m_b;
};

// The file as the defaults write it (every text empty), with each record's start noted.
QByteArray defaultFile(QList<qsizetype>* recordStarts = nullptr)
{
    Bytes b;
    // Notes the current size, which is the offset where the next record begins, so each call has
    // to stand before the record's first field. Without a list it does nothing.
    auto mark = [&] {
        if (recordStarts)
            *recordStarts << b.size();
    };
    mark(); // DirInfo
    b.text({}).text({});
    mark(); // PanelInfo
    // Check1 is 1 here and sits at offsets 4 and 5, with the first colour at 6 to 9;
    // shortFileReadsZeros relies on these positions.
    b.i16(1).i32(0x00FFFFFF).i32(0x00C0FFC0).i32(0x0080C0FF).i16(0).i16(0);
    b.i16(-1).i16(0).i16(-1).i16(0).i16(-1).i16(0).i16(-1).i16(0);
    b.text({}).text({}).text({});
    mark(); // DegitInfo
    b.i32(0x00808080).i32(0x00969696).i32(0x0072D2F8);
    for (int i = 0; i < 10; ++i)
        b.i16(0);
    mark(); // ChimeiInfo
    b.i32(0x00808080).i32(0x0000FFFF).i16(-1).i16(0);
    mark(); // SoundInfo
    // The sound texts are not contiguous: option and combo values lie between them, so the order
    // of this chain is part of the format.
    b.text({}).text({}).i16(-1).i16(0).i16(0).i16(-1).text({}).i16(0).text({}).text({}).text({});
    b.i16(-1).i16(0).i16(-1).i16(0).text({}).text({}).text({}).text({});
    mark(); // SeirikenInfo
    b.i16(0).text({}).i16(-1).i16(0).i16(0).text({});
    mark(); // CtrlDataInfo
    b.i16(0).i32(1).i32(0).i16(0).i16(0).i32(0).i32(0);
    mark(); // FormInfo
    b.i32(0).i32(0);
    mark(); // CustColors
    // 17 colours of four bytes make 68 bytes, which takes the offset from 168 to 236.
    for (int i = 0; i < 17; ++i)
        b.i32(0);
    mark(); // count
    b.i16(120);
    mark(); // cell table
    // Each cell is three 16-bit values, so the table fills 120 * 6 = 720 bytes and ends the file
    // at 238 + 720 = 958.
    for (int i = 0; i < 120; ++i)
        b.i16(0).i16(0).i16(0);
    return b.bytes();
}

// Fills the records with varied values so that a swapped, skipped or wrongly sized field shows up
// after a round trip.
IniData sampleData()
{
    IniData d;
    d.dir.fareFolder = QStringLiteral("/home/運転士/運賃");
    d.dir.tapeFolder = QStringLiteral("C:\\tape");
    d.panel.Check1 = 0;
    // All the bytes below the top one differ, so a wrong byte order or a shifted read cannot give
    // the same colour.
    d.panel.Command5 = {0x00112233, 0x00445566, 0x00778899};
    d.panel.Combo2 = 11;
    d.panel.Check2 = 1;
    d.panel.Option3 = {0, -1, -1, 0, 0, -1, -1, 0};
    d.panel.txtSelectPanel = {QStringLiteral("off.bmp"), QStringLiteral("オン1.gif"), QStringLiteral("on2.jpg")};
    d.degit.Command8 = {1, 2, 3};
    d.degit.Check3 = {1, 0, 1, 0, 1};
    d.degit.Combo4 = {5, 6, 7, 8, 9};
    d.chimei.Command9 = {0x00010203, 0x00040506};
    d.chimei.Combo3 = 2;
    d.chimei.Check4 = 1;
    // Eleven elements are set here, while the default layout holds ten sound texts. Element 2
    // stays empty, and compareData still compares it with the others.
    for (int i = 0; i < 11; ++i)
        d.sound.txtSelectSound[i] = i == 2 ? QString() : QStringLiteral("音%1.wav").arg(i);
    d.sound.Option2 = {0, -1, 0, -1};
    d.sound.Option6 = {-1, 0};
    d.sound.Option7 = {0, -1};
    d.sound.Combo1 = 3;
    d.seiriken.chkUseSeiriPrev = 1;
    d.seiriken.txtSeiriPlgDir = QStringLiteral("/plug/券.4SP");
    d.seiriken.Option4 = {0, 0, -1};
    d.seiriken.Label10 = QStringLiteral("2026/12/20");
    d.ctrl = {1, {2000, 1200}, 1, 1, 23415, -150};
    // 99999 does not fit in 16 bits, so this position survives only if it is stored in 32.
    d.form = {-30000, 99999};
    for (int i = 0; i < 17; ++i)
        d.custColors[i] = 0x10000 * i + i;
    // The remainders by 4, 3 and 5 give neighbouring cells different values, and the pattern
    // repeats only after 60 cells. A table read one cell off would therefore not match.
    for (int i = 0; i < BoardSize::CellCount; ++i)
        d.cells[i] = {int16_t(i % 4), int16_t(i % 3), int16_t(i % 5)};
    return d;
}

// Takes the decoded data first and the expected data second, as QCOMPARE does. A failing QCOMPARE
// returns from this helper only, so a caller with further steps would carry on after it. A new
// IniData field needs its own line here to be covered by roundTrip.
void compareData(const IniData& a, const IniData& b)
{
    QCOMPARE(a.dir.fareFolder, b.dir.fareFolder);
    QCOMPARE(a.dir.tapeFolder, b.dir.tapeFolder);
    QCOMPARE(a.panel.Check1, b.panel.Check1);
    QCOMPARE(a.panel.Command5, b.panel.Command5);
    QCOMPARE(a.panel.Combo2, b.panel.Combo2);
    QCOMPARE(a.panel.Check2, b.panel.Check2);
    QCOMPARE(a.panel.Option3, b.panel.Option3);
    QCOMPARE(a.panel.txtSelectPanel, b.panel.txtSelectPanel);
    QCOMPARE(a.degit.Command8, b.degit.Command8);
    QCOMPARE(a.degit.Check3, b.degit.Check3);
    QCOMPARE(a.degit.Combo4, b.degit.Combo4);
    QCOMPARE(a.chimei.Command9, b.chimei.Command9);
    QCOMPARE(a.chimei.Combo3, b.chimei.Combo3);
    QCOMPARE(a.chimei.Check4, b.chimei.Check4);
    QCOMPARE(a.sound.txtSelectSound, b.sound.txtSelectSound);
    QCOMPARE(a.sound.Option2, b.sound.Option2);
    QCOMPARE(a.sound.Option6, b.sound.Option6);
    QCOMPARE(a.sound.Option7, b.sound.Option7);
    QCOMPARE(a.sound.Combo1, b.sound.Combo1);
    QCOMPARE(a.seiriken.chkUseSeiriPrev, b.seiriken.chkUseSeiriPrev);
    QCOMPARE(a.seiriken.txtSeiriPlgDir, b.seiriken.txtSeiriPlgDir);
    QCOMPARE(a.seiriken.Option4, b.seiriken.Option4);
    QCOMPARE(a.seiriken.Label10, b.seiriken.Label10);
    QCOMPARE(a.ctrl.frameIndex, b.ctrl.frameIndex);
    QCOMPARE(a.ctrl.HScroll1, b.ctrl.HScroll1);
    QCOMPARE(a.ctrl.Check2, b.ctrl.Check2);
    QCOMPARE(a.ctrl.Check4, b.ctrl.Check4);
    QCOMPARE(a.ctrl.left, b.ctrl.left);
    QCOMPARE(a.ctrl.top, b.ctrl.top);
    QCOMPARE(a.form.left, b.form.left);
    QCOMPARE(a.form.top, b.form.top);
    QCOMPARE(a.custColors, b.custColors);
    for (int i = 0; i < BoardSize::CellCount; ++i) {
        QCOMPARE(a.cells[i].Shift, b.cells[i].Shift);
        QCOMPARE(a.cells[i].ZeroMode, b.cells[i].ZeroMode);
        QCOMPARE(a.cells[i].FillZero, b.cells[i].FillZero);
    }
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the rows for
// the slot of the same name, which then runs once per row.
class IniCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAreGolden();
    void recordOffsets();
    void textsStoreTheirByteCount_data();
    void textsStoreTheirByteCount();
    void roundTrip();
    void countFieldIsNotTrusted_data();
    void countFieldIsNotTrusted();
    void shortFileReadsZeros_data();
    void shortFileReadsZeros();
    void textCutByTheEndReadsEmpty();
    void fixtureFilesDecode();
};

void IniCodecTest::defaultsAreGolden()
{
    const QByteArray written = IniCodec::encode(IniData{});
    // The size is compared first, so a missing or extra field is reported as a plain number before
    // the contents are compared.
    QCOMPARE(written.size(), 958);
    QCOMPARE(written, defaultFile());
}

// Checks the hand-built table rather than the codec. PanelInfo, for example, starts at 4 after two
// empty texts and takes 40 bytes, so DegitInfo starts at 44.
void IniCodecTest::recordOffsets()
{
    QList<qsizetype> starts;
    defaultFile(&starts);
    QCOMPARE(starts, (QList<qsizetype>{0, 4, 44, 76, 88, 126, 138, 160, 168, 236, 238}));
}

void IniCodecTest::textsStoreTheirByteCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byteCount");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("half-width") << QStringLiteral("C:\\data") << 7;
    QTest::newRow("full-width two bytes each") << QStringLiteral("運賃データ") << 10;
    QTest::newRow("half-width kana one byte each") << QStringLiteral("ｳﾝﾁﾝ") << 4;
}

void IniCodecTest::textsStoreTheirByteCount()
{
    QFETCH(QString, text);
    QFETCH(int, byteCount);
    IniData d;
    d.dir.fareFolder = text;
    const QByteArray file = IniCodec::encode(d);
    // Only the text's own bytes are added, since its two length bytes are already in the 958. Five
    // full-width characters give 968.
    QCOMPARE(file.size(), 958 + byteCount);
    QCOMPARE(qFromLittleEndian<uint16_t>(file.constData()), uint16_t(byteCount));
    QCOMPARE(file.mid(2, byteCount), Cp932::fromUnicode(text));
    // Everything after the text moves by its byte count.
    QCOMPARE(file.mid(2 + byteCount), defaultFile().mid(2));
}

void IniCodecTest::roundTrip()
{
    const IniData d = sampleData();
    // Starts as the opposite of the expected result, so the check passes only if decode() really
    // writes the flag. The other tests do the same.
    bool truncated = true;
    const IniData back = IniCodec::decode(IniCodec::encode(d), &truncated);
    QVERIFY(!truncated);
    compareData(back, d);
}

// Whatever the count field says, decode() is expected to read all 120 cells and not to report a
// short file.
void IniCodecTest::countFieldIsNotTrusted_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("zero") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("negative") << -5;
    QTest::newRow("more than the table") << 500;
}

void IniCodecTest::countFieldIsNotTrusted()
{
    QFETCH(int, count);
    const IniData d = sampleData();
    QByteArray file = IniCodec::encode(d);
    // Found from the end, because the sample's texts push the field beyond its default offset of
    // 236. The table takes the last 720 bytes and the count the two before it.
    const qsizetype countAt = file.size() - 120 * 6 - 2;
    qToLittleEndian(static_cast<int16_t>(count), file.data() + countAt);
    bool truncated = true;
    const IniData back = IniCodec::decode(file, &truncated);
    QVERIFY(!truncated);
    // The last cell holds Shift 119 % 4 = 3 and FillZero 119 % 5 = 4. Neither is zero, so a reader
    // that stopped at a count of 0 or 1 would be noticed.
    QCOMPARE(back.cells[119].Shift, d.cells[119].Shift);
    QCOMPARE(back.cells[119].FillZero, d.cells[119].FillZero);
    QCOMPARE(back.cells[0].ZeroMode, d.cells[0].ZeroMode);
}

void IniCodecTest::shortFileReadsZeros_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("empty file") << 0;
    // Nine bytes keep Check1 whole but only three of the four bytes of the first colour, which
    // must then read as zero rather than as a partial value.
    QTest::newRow("inside PanelInfo") << 9;
    QTest::newRow("before the cell table") << 238;
    QTest::newRow("one byte short") << 957;
}

void IniCodecTest::shortFileReadsZeros()
{
    QFETCH(int, length);
    const QByteArray full = IniCodec::encode(IniData{});
    bool truncated = false;
    const IniData back = IniCodec::decode(full.left(length), &truncated);
    QVERIFY(truncated);
    // Fields wholly inside the kept bytes read as written; the rest read as zero.
    QCOMPARE(back.panel.Check1, int16_t(length >= 6 ? 1 : 0));
    // Each threshold is the offset just past the field: this colour ends at 10, Combo3 at 76 + 8 +
    // 2 = 86 and the first HScroll1 value at 138 + 2 + 4 = 144.
    QCOMPARE(back.panel.Command5[0], length >= 10 ? 0x00FFFFFF : 0);
    QCOMPARE(back.chimei.Combo3, int16_t(length >= 86 ? -1 : 0));
    QCOMPARE(back.ctrl.HScroll1[0], length >= 144 ? 1 : 0);
    QCOMPARE(back.cells[119].FillZero, int16_t(0));
}

// A text whose stored length runs past the end is dropped whole: the four bytes present are not
// returned as a shortened text, and the fields after it read as zero.
void IniCodecTest::textCutByTheEndReadsEmpty()
{
    IniData d;
    d.dir.fareFolder = QStringLiteral("/long/folder");
    const QByteArray file = IniCodec::encode(d).left(6); // count and four of twelve bytes
    bool truncated = false;
    const IniData back = IniCodec::decode(file, &truncated);
    QVERIFY(truncated);
    QVERIFY(back.dir.fareFolder.isEmpty());
    QCOMPARE(back.panel.Check1, int16_t(0));
}

void IniCodecTest::fixtureFilesDecode()
{
    // The fuzzing seeds double as fixtures: each must decode without fault.
    const QString dir = qEnvironmentVariable("LUMI_TEST_DATA") + QStringLiteral("/ini");
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.in4")}, QDir::Files);
    // An empty list fails the test and prints the folder, since otherwise the loop would pass
    // without decoding anything.
    QVERIFY2(!names.isEmpty(), qPrintable(dir));
    for (const QString& name : names) {
        QFile f(dir + '/' + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The result is not compared, so any content will do as long as decode() returns. The flag
        // is left out because a fixture may be cut short.
        const IniData back = IniCodec::decode(f.readAll());
        Q_UNUSED(back);
    }
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc file included after it
// is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(IniCodecTest)
#include "tst_inicodec.moc"
