/*
 * Checks IniCodec, which turns an IniData into the bytes of an .in4 file and back. Expected bytes
 * come from outside the codec, either put together here by Bytes and defaultFile or read from
 * every-field.in4, so a mistake made alike in encode and decode still shows. Fields are stored
 * without names or padding, so each one's place depends on the lengths of those before it. The
 * remaining tests feed decode short files and wrong counts, and expect zeros and a truncated flag
 * instead of a failure.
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
    // The bytes are little-endian whatever the machine's own order is. Each call returns the
    // object, so that a record can be written as one chain in file order.
    Bytes& i16(int16_t v)
    {
        char raw[2];
        qToLittleEndian(v, raw);
        m_b.append(raw, 2);
        return *this;
    }
    Bytes& i32(int32_t v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        m_b.append(raw, 4);
        return *this;
    }
    // A text is a 16-bit count of its code page 932 bytes followed by those bytes, with no
    // terminator. An empty text therefore still takes two bytes.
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

// The file as the defaults write it (every text empty).
QByteArray defaultFile()
{
    Bytes b;
    // DirInfo
    b.text({}).text({});
    // PanelInfo
    b.i16(1).i32(0x00FFFFFF).i32(0x00C0FFC0).i32(0x0080C0FF).i16(0).i16(0);
    // The eight Option3 values in file order, which is not index order (see fields 9 to 16 in the
    // table below). By index they read -1, 0, 0, -1, -1, 0, 0, -1.
    b.i16(-1).i16(0).i16(-1).i16(0).i16(-1).i16(0).i16(-1).i16(0);
    b.text({}).text({}).text({});
    // DegitInfo
    b.i32(0x00808080).i32(0x00969696).i32(0x0072D2F8);
    // Five Check3 and five Combo4 values, which the file mixes; as all are zero, only the
    // every-field file can show their order.
    for (int i = 0; i < 10; ++i)
        b.i16(0);
    // ChimeiInfo
    b.i32(0x00808080).i32(0x0000FFFF).i16(-1).i16(0);
    // SoundInfo
    b.text({}).text({}).i16(-1).i16(0).i16(0).i16(-1).text({}).i16(0).text({}).text({}).text({});
    // Option2(2), Option2(3) and the two Option7 values, then txtSelectSound 3 to 6, which the
    // file keeps after entries 7 to 10.
    b.i16(-1).i16(0).i16(-1).i16(0).text({}).text({}).text({}).text({});
    // SeirikenInfo
    b.i16(0).text({}).i16(-1).i16(0).i16(0).text({});
    // CtrlDataInfo
    b.i16(0).i32(1).i32(0).i16(0).i16(0).i32(0).i32(0);
    // FormInfo
    b.i32(0).i32(0);
    // CustColors
    for (int i = 0; i < 17; ++i)
        b.i32(0);
    // count
    b.i16(120);
    // cell table
    for (int i = 0; i < 120; ++i)
        b.i16(0).i16(0).i16(0);
    return b.bytes();
}

// A filled record for the round trip and the count test, with full-width texts, negative numbers
// and arrays whose entries differ, so that lost or exchanged values are noticed.
IniData sampleData()
{
    IniData d;
    d.dir.fareFolder = QStringLiteral("/home/運転士/運賃");
    d.dir.tapeFolder = QStringLiteral("C:\\tape");
    d.panel.Check1 = 0;
    d.panel.Command5 = {0x00112233, 0x00445566, 0x00778899};
    d.panel.Combo2 = 11;
    d.panel.Check2 = 1;
    d.panel.Option3 = {0, -1, -1, 0, 0, -1, -1, 0};
    d.panel.txtSelectPanel = {QStringLiteral("off.bmp"), QStringLiteral("オン1.gif"), QStringLiteral("on2.jpg")};
    d.digits.Command8 = {1, 2, 3};
    d.digits.Check3 = {1, 0, 1, 0, 1};
    d.digits.Combo4 = {5, 6, 7, 8, 9};
    d.chimei.Command9 = {0x00010203, 0x00040506};
    d.chimei.Combo3 = 2;
    d.chimei.Check4 = 1;
    // Entry 2 stays empty because the file has no field for it: a text put there would be gone
    // after decoding, and roundTrip would fail.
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
    // 99999 does not fit in 16 bits, so a position cut to int16_t on the way would not come back.
    d.form = {-30000, 99999};
    // Each colour carries its index in two bytes, for example 0x00050005 for entry 5, so exchanged
    // entries differ.
    for (int i = 0; i < 17; ++i)
        d.custColors[i] = 0x10000 * i + i;
    // The three remainders differ in period, so neighbouring cells and the fields within a cell
    // can be told apart. Cell 119 gets 3, 2 and 4, none of them zero, which countFieldIsNotTrusted
    // relies on.
    for (int i = 0; i < BoardSize::CellCount; ++i)
        d.cells[i] = {int16_t(i % 4), int16_t(i % 3), int16_t(i % 5)};
    return d;
}

// tests/data/ini/every-field.in4 (made by make-every-field.py beside it, from the file's table and
// not with this codec): field n of the table holds a value that only it has.
QByteArray everyFieldFile()
{
    // If the variable is not set or the file cannot be opened, the result is empty. Both tests
    // that use it check the size first, so they fail there instead of comparing nothing.
    QFile f(qEnvironmentVariable("LUMI_TEST_DATA") + QStringLiteral("/ini/every-field.in4"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVariant i16Field(int n)
{
    // The value is made from the field's number, for example 0x0103 for field 3, so a wrong value
    // in a failed row tells which field was read instead.
    return QVariant(int(0x0100 + n));
}

QVariant i32Field(int n)
{
    // Field 4 holds 0x00A00404: the number sits in the two low bytes, and the A0 above them keeps
    // these values apart from those of the 16-bit fields.
    return QVariant(int(0x00A00000 + n * 0x0101));
}

QVariant textField(int n, const char* text)
{
    // The number in front makes each text its own, so field 1 starts with "F1 ". The words after
    // it must match those the Python script puts into the file.
    return QVariant(QStringLiteral("F%1 ").arg(n) + QString::fromUtf8(text));
}

// Reads one field out of the records; `index` picks the entry of a table field.
using FieldOf = QVariant (*)(const IniData&, int index);
// Gives one field a value of its own.
using SetField = void (*)(IniData&);

} // namespace

// Test data columns need these types known to QVariant. The macro specialises a Qt template and
// has to stand at global scope, so the unnamed namespace is closed before it and opened again
// after it.
Q_DECLARE_METATYPE(FieldOf)
Q_DECLARE_METATYPE(SetField)

namespace {

// Compares field by field, so that a failure names the member. A failed QCOMPARE returns from this
// function only and the caller runs on, so a test should call it last, as roundTrip does.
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
    QCOMPARE(a.digits.Command8, b.digits.Command8);
    QCOMPARE(a.digits.Check3, b.digits.Check3);
    QCOMPARE(a.digits.Combo4, b.digits.Combo4);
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

class IniCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAreGolden();
    void recordOffsets_data();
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
    void everyFieldReadsItsOwnValue_data();
    void everyFieldReadsItsOwnValue();
    void everyFieldFileWritesBackByteForByte();
};

void IniCodecTest::defaultsAreGolden()
{
    const QByteArray written = IniCodec::encode(IniData{});
    // The records start at 0, 4, 44, 76, 88, 126, 138, 160 and 168, the count at 236 and the cells
    // at 238; 120 cells of 6 bytes then end at 958. The size comes first because it is easier to
    // read than a difference in bytes.
    QCOMPARE(written.size(), 958);
    QCOMPARE(written, defaultFile());
}

void IniCodecTest::recordOffsets_data()
{
    // Each record's first field given a value of its own in a file whose texts are all empty:
    // the codec must write it where the record starts, and nothing else may move.
    QTest::addColumn<SetField>("set");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // Where the expected bytes hold a zero the length is passed as well, since a QByteArray made
    // from a plain literal would end at that zero.
    QTest::newRow("DirInfo: Text2(0)") << SetField([](IniData& d) { d.dir.fareFolder = QStringLiteral("A"); }) << 0
                                       << QByteArray("\x01\x00", 2) + 'A';
    QTest::newRow("PanelInfo: Check1") << SetField([](IniData& d) { d.panel.Check1 = 0x1234; }) << 4
                                       << QByteArray("\x34\x12");
    // Four different bytes in one number show the byte order too: 0x00030201 must be stored as 01
    // 02 03 00.
    QTest::newRow("DegitInfo: Command8(0)")
        << SetField([](IniData& d) { d.digits.Command8[0] = 0x00030201; }) << 44 << QByteArray("\x01\x02\x03\x00", 4);
    QTest::newRow("ChimeiInfo: Command9(0)")
        << SetField([](IniData& d) { d.chimei.Command9[0] = 0x00060504; }) << 76 << QByteArray("\x04\x05\x06\x00", 4);
    QTest::newRow("SoundInfo: txtSelectSound(0)")
        << SetField([](IniData& d) { d.sound.txtSelectSound[0] = QStringLiteral("B"); }) << 88
        << QByteArray("\x01\x00", 2) + 'B';
    QTest::newRow("SeirikenInfo: chkUseSeiriPrev")
        << SetField([](IniData& d) { d.seiriken.chkUseSeiriPrev = 0x0707; }) << 126 << QByteArray("\x07\x07");
    QTest::newRow("CtrlDataInfo: entry frame")
        << SetField([](IniData& d) { d.ctrl.frameIndex = 0x0808; }) << 138 << QByteArray("\x08\x08");
    QTest::newRow("FormInfo: left") << SetField([](IniData& d) { d.form.left = 0x0B0A09; }) << 160
                                    << QByteArray("\x09\x0A\x0B\x00", 4);
    QTest::newRow("CustColors(0)") << SetField([](IniData& d) { d.custColors[0] = 0x0E0D0C; }) << 168
                                   << QByteArray("\x0C\x0D\x0E\x00", 4);
    // Nothing is set here: the count is not a member the test could change, and the codec must
    // write 120 (0x78) by itself.
    QTest::newRow("cell count") << SetField([](IniData&) {}) << 236 << QByteArray("\x78\x00", 2);
    // The file's table counts cells from 1, so Degit(1) is cells[0].
    QTest::newRow("Degit(1): Shift") << SetField([](IniData& d) { d.cells[0].Shift = 0x0F0F; }) << 238
                                     << QByteArray("\x0F\x0F");
}

void IniCodecTest::recordOffsets()
{
    QFETCH(SetField, set);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    IniData d;
    set(d);
    const QByteArray file = IniCodec::encode(d);
    QCOMPARE(file.mid(offset, bytes.size()), bytes);
    // The rest is the file of the defaults, moved on by the text's bytes where a text was set.
    const QByteArray defaults = defaultFile();
    // This is 1 for the two rows that set a one-letter text and 0 for the others, whose fields
    // keep their width.
    const qsizetype grown = file.size() - defaults.size();
    QCOMPARE(file.left(offset), defaults.left(offset));
    // For the text at 88 the expected bytes take three places and grown is 1, so the file from 91
    // on must equal the defaults from 90 on, where the empty text ended.
    QCOMPARE(file.mid(offset + bytes.size()), defaults.mid(offset + bytes.size() - grown));
}

void IniCodecTest::textsStoreTheirByteCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byteCount");
    QTest::newRow("empty") << QString() << 0;
    // The doubled backslash is one character, which makes seven.
    QTest::newRow("half-width") << QStringLiteral("C:\\data") << 7;
    QTest::newRow("full-width two bytes each") << QStringLiteral("運賃データ") << 10;
    // Four characters in four bytes: the count is neither the number of UTF-8 bytes nor twice the
    // number of characters.
    QTest::newRow("half-width kana one byte each") << QStringLiteral("ｳﾝﾁﾝ") << 4;
}

void IniCodecTest::textsStoreTheirByteCount()
{
    QFETCH(QString, text);
    QFETCH(int, byteCount);
    IniData d;
    d.dir.fareFolder = text;
    const QByteArray file = IniCodec::encode(d);
    QCOMPARE(file.size(), 958 + byteCount);
    // The folder is the file's first field, so its count lies at byte 0 and its bytes start at 2.
    QCOMPARE(qFromLittleEndian<uint16_t>(file.constData()), uint16_t(byteCount));
    QCOMPARE(file.mid(2, byteCount), Cp932::fromUnicode(text));
    // Everything after the text moves by its byte count.
    QCOMPARE(file.mid(2 + byteCount), defaultFile().mid(2));
}

void IniCodecTest::roundTrip()
{
    const IniData d = sampleData();
    // Starts out as the wrong answer, so the check passes only if decode sets the flag itself. The
    // tests with short files start from false for the same reason.
    bool truncated = true;
    const IniData back = IniCodec::decode(IniCodec::encode(d), &truncated);
    QVERIFY(!truncated);
    compareData(back, d);
}

void IniCodecTest::countFieldIsNotTrusted_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("zero") << 0;
    QTest::newRow("one") << 1;
    // A loop that ran to the stored count would read no cells here, and with 500 it would run past
    // the 120 that the record has room for.
    QTest::newRow("negative") << -5;
    QTest::newRow("more than the table") << 500;
}

void IniCodecTest::countFieldIsNotTrusted()
{
    QFETCH(int, count);
    const IniData d = sampleData();
    QByteArray file = IniCodec::encode(d);
    // Counted from the end, because the texts in front vary in length: behind the count there are
    // always 120 cells of three 16-bit values, 720 bytes.
    const qsizetype countAt = file.size() - 120 * 6 - 2;
    qToLittleEndian(static_cast<int16_t>(count), file.data() + countAt);
    bool truncated = true;
    const IniData back = IniCodec::decode(file, &truncated);
    // A wrong count is no sign of a cut file, as all of the bytes are there.
    QVERIFY(!truncated);
    // The last cell holds 3 and 4 in the sample, so reading that stopped early and left zeros
    // would fail here.
    QCOMPARE(back.cells[119].Shift, d.cells[119].Shift);
    QCOMPARE(back.cells[119].FillZero, d.cells[119].FillZero);
    QCOMPARE(back.cells[0].ZeroMode, d.cells[0].ZeroMode);
}

void IniCodecTest::shortFileReadsZeros_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("empty file") << 0;
    // Nine bytes keep Check1 (bytes 4 and 5) but only three of the four bytes of Command5(0),
    // which starts at 6.
    QTest::newRow("inside PanelInfo") << 9;
    QTest::newRow("before the cell table") << 238;
    // Only the second byte of the last cell's FillZero is missing, and that alone must set the
    // flag.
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
    QCOMPARE(back.panel.Command5[0], length >= 10 ? 0x00FFFFFF : 0);
    QCOMPARE(back.chimei.Combo3, int16_t(length >= 86 ? -1 : 0));
    QCOMPARE(back.ctrl.HScroll1[0], length >= 144 ? 1 : 0);
    QCOMPARE(back.cells[119].FillZero, int16_t(0));
}

void IniCodecTest::textCutByTheEndReadsEmpty()
{
    IniData d;
    d.dir.fareFolder = QStringLiteral("/long/folder");
    const QByteArray file = IniCodec::encode(d).left(6); // count and four of twelve bytes
    bool truncated = false;
    const IniData back = IniCodec::decode(file, &truncated);
    QVERIFY(truncated);
    // The part that is left, "/lon", must not be passed off as the folder's name.
    QVERIFY(back.dir.fareFolder.isEmpty());
    // The encoded file had 1 here. Reading zero shows that decoding does not pick up the leftover
    // text bytes as the next field.
    QCOMPARE(back.panel.Check1, int16_t(0));
}

void IniCodecTest::fixtureFilesDecode()
{
    // The fuzzing seeds double as fixtures: each must decode without fault.
    const QString dir = qEnvironmentVariable("LUMI_TEST_DATA") + QStringLiteral("/ini");
    // An empty list fails the test, so a wrong data folder cannot pass by decoding nothing.
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.in4")}, QDir::Files);
    QVERIFY2(!names.isEmpty(), qPrintable(dir));
    for (const QString& name : names) {
        QFile f(dir + '/' + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The values are not checked, and the truncated flag is not asked for, because a seed may
        // be cut short on purpose.
        const IniData back = IniCodec::decode(f.readAll());
        Q_UNUSED(back);
    }
}

void IniCodecTest::everyFieldReadsItsOwnValue_data()
{
    QTest::addColumn<FieldOf>("field");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("value");

    // The file's table, field by field: number, what it carries, where the program keeps it.
    auto row = [](int n, const char* name, FieldOf field, const QVariant& value) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(n, 2, 10, QLatin1Char('0')).arg(QLatin1String(name))))
            << field << 0 << value;
    };
// The number gives both the row's name and the expected value, so a row under a wrong number
// fails. The lambda captures nothing, which lets it turn into the plain function pointer FieldOf,
// and the cast to int gives both sides the same QVariant type.
#define I16(n, name, member)                                                                                           \
    row(                                                                                                               \
        n, name, [](const IniData& d, int) { return QVariant(int(d.member)); }, i16Field(n))
#define I32(n, name, member)                                                                                           \
    row(                                                                                                               \
        n, name, [](const IniData& d, int) { return QVariant(int(d.member)); }, i32Field(n))
#define TEXT(n, name, member, text)                                                                                    \
    row(                                                                                                               \
        n, name, [](const IniData& d, int) { return QVariant(d.member); }, textField(n, text))
    TEXT(1, "Text2(0)", dir.fareFolder, "運賃データ/東京");
    TEXT(2, "Text2(1)", dir.tapeFolder, "放送用～データ");
    I16(3, "Check1", panel.Check1);
    I32(4, "Command5(0)", panel.Command5[0]);
    I32(5, "Command5(1)", panel.Command5[1]);
    I32(6, "Command5(2)", panel.Command5[2]);
    I16(7, "Combo2", panel.Combo2);
    I16(8, "Check2", panel.Check2);
    // Fields 9 to 16 hold the entries in the order 0, 1, 7, 6, 3, 2, 4, 5. Sorting these rows by
    // index would break the match with the file.
    I16(9, "Option3(0)", panel.Option3[0]);
    I16(10, "Option3(1)", panel.Option3[1]);
    I16(11, "Option3(7)", panel.Option3[7]);
    I16(12, "Option3(6)", panel.Option3[6]);
    I16(13, "Option3(3)", panel.Option3[3]);
    I16(14, "Option3(2)", panel.Option3[2]);
    I16(15, "Option3(4)", panel.Option3[4]);
    I16(16, "Option3(5)", panel.Option3[5]);
    TEXT(17, "txtSelectPanel(0)", panel.txtSelectPanel[0], "パネルOFF.bmp");
    // The circled digit, like the first character of field 57, is in code page 932 but not in the
    // basic JIS X 0208 set, so a plainer Shift JIS table would fail on it.
    TEXT(18, "txtSelectPanel(1)", panel.txtSelectPanel[1], "パネル①.gif");
    TEXT(19, "txtSelectPanel(2)", panel.txtSelectPanel[2], "ｶﾅ.jpg");
    I32(20, "Command8(0)", digits.Command8[0]);
    I32(21, "Command8(1)", digits.Command8[1]);
    I32(22, "Command8(2)", digits.Command8[2]);
    // Check3 and Combo4 take turns without a fixed pattern: Check3(4) comes before Check3(1), and
    // Combo4(4) before Combo4(3).
    I16(23, "Check3(0)", digits.Check3[0]);
    I16(24, "Combo4(0)", digits.Combo4[0]);
    I16(25, "Check3(4)", digits.Check3[4]);
    I16(26, "Check3(1)", digits.Check3[1]);
    I16(27, "Combo4(1)", digits.Combo4[1]);
    I16(28, "Check3(2)", digits.Check3[2]);
    I16(29, "Combo4(2)", digits.Combo4[2]);
    I16(30, "Check3(3)", digits.Check3[3]);
    I16(31, "Combo4(4)", digits.Combo4[4]);
    I16(32, "Combo4(3)", digits.Combo4[3]);
    I32(33, "Command9(0)", chimei.Command9[0]);
    I32(34, "Command9(1)", chimei.Command9[1]);
    I16(35, "Combo3", chimei.Combo3);
    I16(36, "Check4", chimei.Check4);
    TEXT(37, "txtSelectSound(0)", sound.txtSelectSound[0], "系統設定.wav");
    TEXT(38, "txtSelectSound(1)", sound.txtSelectSound[1], "キー.wav");
    I16(39, "Option2(0)", sound.Option2[0]);
    I16(40, "Option2(1)", sound.Option2[1]);
    I16(41, "Option6(0)", sound.Option6[0]);
    I16(42, "Option6(1)", sound.Option6[1]);
    // Entries 7 to 10 come before 3 to 6 in the file. Entry 2 has no row because it is not stored.
    TEXT(43, "txtSelectSound(7)", sound.txtSelectSound[7], "送り.wav");
    I16(44, "Combo1", sound.Combo1);
    TEXT(45, "txtSelectSound(8)", sound.txtSelectSound[8], "値１.wav");
    TEXT(46, "txtSelectSound(9)", sound.txtSelectSound[9], "値２.wav");
    TEXT(47, "txtSelectSound(10)", sound.txtSelectSound[10], "値３.wav");
    I16(48, "Option2(2)", sound.Option2[2]);
    I16(49, "Option2(3)", sound.Option2[3]);
    I16(50, "Option7(0)", sound.Option7[0]);
    I16(51, "Option7(1)", sound.Option7[1]);
    TEXT(52, "txtSelectSound(3)", sound.txtSelectSound[3], "放送前.wav");
    TEXT(53, "txtSelectSound(4)", sound.txtSelectSound[4], "旗１.wav");
    TEXT(54, "txtSelectSound(5)", sound.txtSelectSound[5], "旗２.wav");
    TEXT(55, "txtSelectSound(6)", sound.txtSelectSound[6], "旗３.wav");
    I16(56, "chkUseSeiriPrev", seiriken.chkUseSeiriPrev);
    TEXT(57, "txtSeiriPlgDir", seiriken.txtSeiriPlgDir, "髙速券.4SP");
    I16(58, "Option4(0)", seiriken.Option4[0]);
    I16(59, "Option4(1)", seiriken.Option4[1]);
    I16(60, "Option4(2)", seiriken.Option4[2]);
    TEXT(61, "Label10", seiriken.Label10, "2026/12/31");
    I16(62, "console entry frame", ctrl.frameIndex);
    I32(63, "console HScroll1(0)", ctrl.HScroll1[0]);
    I32(64, "console HScroll1(1)", ctrl.HScroll1[1]);
    I16(65, "console Check2", ctrl.Check2);
    I16(66, "console Check4", ctrl.Check4);
    I32(67, "console left", ctrl.left);
    I32(68, "console top", ctrl.top);
    I32(69, "panel left", form.left);
    I32(70, "panel top", form.top);
#undef I16
#undef I32
#undef TEXT
    // The custom colours and the cell table, each entry its own.
    for (int k = 0; k < 17; ++k)
        QTest::newRow(qPrintable(QStringLiteral("71 CustColors(%1)").arg(k)))
            << FieldOf([](const IniData& d, int k) { return QVariant(int(d.custColors[size_t(k)])); }) << k
            << QVariant(0x00C00000 + k);
    // The index is the table's number, counted from 1, hence i - 1. The three values are returned
    // as one list, so a cell needs a single row and exchanged fields still show.
    const FieldOf cellField = [](const IniData& d, int i) {
        const DegitSetInfo& cell = d.cells[size_t(i - 1)];
        return QVariant::fromValue(QList<int>{cell.Shift, cell.ZeroMode, cell.FillZero});
    };
    // Field 72 is the cell count, which has no member in IniData and so no row. Cell 1 holds 1001,
    // 2001 and 3001: the thousands tell the field, the rest the cell.
    for (int i = 1; i <= BoardSize::CellCount; ++i)
        QTest::newRow(qPrintable(QStringLiteral("73 Degit(%1) Shift, ZeroMode, FillZero").arg(i)))
            << cellField << i << QVariant::fromValue(QList<int>{1000 + i, 2000 + i, 3000 + i});
}

void IniCodecTest::everyFieldReadsItsOwnValue()
{
    QFETCH(FieldOf, field);
    QFETCH(int, index);
    QFETCH(QVariant, value);
    const QByteArray file = everyFieldFile();
    // The 958 bytes of a file with empty texts plus 232 bytes of text. A file that could not be
    // read has size 0 and stops here.
    QCOMPARE(file.size(), 1190);
    bool truncated = true;
    const IniData d = IniCodec::decode(file, &truncated);
    QVERIFY(!truncated);
    QCOMPARE(field(d, index), value);
}

void IniCodecTest::everyFieldFileWritesBackByteForByte()
{
    const QByteArray file = everyFieldFile();
    // Without this check, a file that cannot be found would be reported as a difference at byte 0.
    QVERIFY(!file.isEmpty());
    const QByteArray back = IniCodec::encode(IniCodec::decode(file));
    // Where they differ, which byte: a field written in another place shows at once.
    qsizetype at = 0;
    // Stops at the end of the shorter array, so if one is only the beginning of the other, the
    // position reported is the shorter one's length.
    while (at < std::min(file.size(), back.size()) && file[at] == back[at])
        ++at;
    QVERIFY2(back == file, qPrintable(QStringLiteral("first difference at byte %1 of %2").arg(at).arg(file.size())));
}

QTEST_GUILESS_MAIN(IniCodecTest)
#include "tst_inicodec.moc"
