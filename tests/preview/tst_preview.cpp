/*
 * Checks the dialogs, file filters, colours, fonts and message boxes around the preview without a
 * user at the screen. Dialogs are built, set and then accepted or rejected in code, and writeBack
 * shows what reaches the caller's variables. Calls through ResourceLibrary and MsgBox are answered
 * from queues that a test fills beforehand, and the recorded calls are compared afterwards. The
 * clock, the resource library and Qt's custom colours belong to the whole process, so a test that
 * swaps the clock or the library takes its own out again at the end.
 */
#include <QTest>

#include <QColorDialog>
#include <QFontDatabase>
#include <QFontInfo>

#include "clock/Clock.h"
#include "gui/DateChoiceDialog.h"
#include "gui/DigitSettingsDialog.h"
#include "gui/FileFilter.h"
#include "gui/Fonts.h"
#include "gui/MsgBox.h"
#include "gui/OleColor.h"
#include "gui/VersionBox.h"
#include "preview/QtResourceLibrary.h"
#include "support/FixedClock.h"
#include "support/ScopedResourceLibrary.h"
#include "support/ScriptedMsgBox.h"
#include "support/ScriptedResourceLibrary.h"

#include <string_view>

using namespace std::literals;

namespace {

// Packed filters hold NULs, which a plain string literal would cut short.
QString packed(std::u16string_view text)
{
    // The sv suffix takes the length from the literal, so NULs written inside count and the
    // closing one of the compiler does not: u"a\0*.a\0"sv has six characters. A digit straight
    // after \0 would be read as part of the escape.
    return QStringView(text).toString();
}

} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void fileFilter_data();
    void fileFilter();
    void fileFilterPack();
    void customColorsKeepTheSeventeenth();
    void digitSettings_data();
    void digitSettings();
    void dateChoiceFillsRecord_data();
    void dateChoiceFillsRecord();
    void dateChoiceCancelLeavesRecord();
    void dateChoiceOpensOnRecordOrToday();
    void versionBoxShowsLines();
    void instanceFallsBackToQtLibrary();
    void scriptedLibraryAnswersInOrder();
    void msgBoxTitle();
    void japaneseFacesAreSubstituted_data();
    void japaneseFacesAreSubstituted();
};

// A packed filter is a run of description, NUL, pattern, NUL, with one more NUL at the end. Qt
// wants one string per entry, the description followed by the patterns in brackets with blanks
// between them. The pattern is added even where the description already shows it.
void PreviewTest::fileFilter_data()
{
    QTest::addColumn<QString>("packed");
    QTest::addColumn<QStringList>("filters");

    QTest::newRow("plug-in filter") << packed(u"整理券プラグイン(*.4SP)\0*.4SP\0\0"sv)
                                    << QStringList{QStringLiteral("整理券プラグイン(*.4SP) (*.4SP)")};
    QTest::newRow("three sound entries")
        << packed(u"Waveサウンド(*.wav)\0*.wav\0MP3サウンド(*.mp3)\0*.mp3\0MIDIシーケンス(*.mid)\0*.mid\0\0"sv)
        << QStringList{QStringLiteral("Waveサウンド(*.wav) (*.wav)"), QStringLiteral("MP3サウンド(*.mp3) (*.mp3)"),
                       QStringLiteral("MIDIシーケンス(*.mid) (*.mid)")};
    QTest::newRow("semicolons become spaces")
        << packed(u"画像\0*.bmp;*.gif;*.jpg\0\0"sv) << QStringList{QStringLiteral("画像 (*.bmp *.gif *.jpg)")};
    // Splitting at the semicolons gives " *.bmp ", " ", "*.gif" and ""; once trimmed, the second
    // and fourth are empty and fall out.
    QTest::newRow("blanks and empty patterns dropped")
        << packed(u"画像\0 *.bmp ; ;*.gif;\0\0"sv) << QStringList{QStringLiteral("画像 (*.bmp *.gif)")};
    QTest::newRow("final NUL missing") << packed(u"a\0*.a\0"sv) << QStringList{QStringLiteral("a (*.a)")};
    QTest::newRow("both final NULs missing") << packed(u"a\0*.a"sv) << QStringList{QStringLiteral("a (*.a)")};
    // The b at the end has no pattern after it and gives no entry, while the complete one before
    // it is kept.
    QTest::newRow("description without pattern at the end")
        << packed(u"a\0*.a\0b"sv) << QStringList{QStringLiteral("a (*.a)")};
    // Two NULs in a row do not end the list here: the empty string stands in a pattern's place, so
    // only this entry is lost and reading goes on with b.
    QTest::newRow("entry with empty pattern dropped")
        << packed(u"a\0\0b\0*.b\0\0"sv) << QStringList{QStringLiteral("b (*.b)")};
    // Here the empty string stands where a description is due, and that ends the list; whatever
    // follows is not read.
    QTest::newRow("double NUL ends the list")
        << packed(u"a\0*.a\0\0b\0*.b\0\0"sv) << QStringList{QStringLiteral("a (*.a)")};
    QTest::newRow("empty input") << QString() << QStringList{};
    QTest::newRow("only the terminator") << packed(u"\0"sv) << QStringList{};
}

void PreviewTest::fileFilter()
{
    QFETCH(QString, packed);
    QFETCH(QStringList, filters);
    QCOMPARE(FileFilter::toNameFilters(packed), filters);
}

void PreviewTest::fileFilterPack()
{
    const QStringList entries{QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
                              QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif")};
    const QString packedForm = FileFilter::pack(entries);
    // pack puts a NUL after each string and one more at the end. It takes descriptions and
    // patterns alternately in one flat list, and toNameFilters must be able to read the result
    // back.
    QCOMPARE(packedForm, packed(u"ビットマップ(*.bmp)\0*.bmp\0GIF画像(*.gif)\0*.gif\0\0"sv));
    QCOMPARE(FileFilter::toNameFilters(packedForm),
             (QStringList{QStringLiteral("ビットマップ(*.bmp) (*.bmp)"), QStringLiteral("GIF画像(*.gif) (*.gif)")}));
    // An empty list still gives the closing NUL, which toNameFilters reads as no entries.
    QCOMPARE(FileFilter::pack({}), packed(u"\0"sv));
}

void PreviewTest::customColorsKeepTheSeventeenth()
{
    // Qt keeps 16 custom colours while the table has 17 entries, so the last one cannot pass
    // through the dialog.
    QCOMPARE(QColorDialog::customCount(), 16);

    CustomColors table{};
    // Gives the entries different colours with three unequal channels, so that red and blue
    // swapped would show. No byte carries into the next: the highest, 17 times 0x00010203, is
    // 0x00112233.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint32_t(0x00010203 * (i + 1));
    table[0] = 0x000000FF; // 0x00BBGGRR: pure red
    QtResourceLibrary::loadCustomColors(table);
    QCOMPARE(QColorDialog::customColor(0), QColor(Qt::red));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(OleColor::fromQColor(QColorDialog::customColor(i)), table[size_t(i)]);

    // The user changes a custom colour in the dialog; the 17th entry has no place there.
    QColorDialog::setCustomColor(3, QColor(0x12, 0x34, 0x56));
    CustomColors back = table;
    // The last entry gets a value of its own after the copy, so that any write to it by
    // storeCustomColors would be seen.
    back[16] = 0x00ABCDEF;
    QtResourceLibrary::storeCustomColors(back);
    // Red 0x12 goes into the lowest byte and blue 0x56 into the third, which turns the colour
    // #123456 into 0x00563412.
    QCOMPARE(back[3], uint32_t(0x00563412));
    QCOMPARE(back[16], uint32_t(0x00ABCDEF));
    for (size_t i = 0; i < 16; ++i) {
        if (i != 3)
            QCOMPARE(back[i], table[i]);
    }
}

// The rows fix the ranges for keta positions: an unknown zero mode falls back to 0, a shift ends
// at keta - 1 and a zero fill at keta. With four positions, 7, 9 and 6 therefore come out as 0, 3
// and 4.
void PreviewTest::digitSettings_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<QList<int>>("entry"); // zero mode, shift, zero fill
    QTest::addColumn<QList<int>>("edit");  // empty: the user changes nothing
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("after");

    QTest::newRow("OK writes the edits") << 4 << QList{0, 0, 0} << QList{2, 1, 3} << true << 1 << QList{2, 1, 3};
    QTest::newRow("OK without edits keeps entry values")
        << 4 << QList{3, 2, 4} << QList<int>{} << true << 1 << QList{3, 2, 4};
    QTest::newRow("cancel after edits leaves entry values")
        << 4 << QList{1, 2, 3} << QList{2, 0, 0} << false << 0 << QList{1, 2, 3};
    // Limiting must not reach the caller on cancel: -1, 9 and 6 stay, although the dialog itself
    // could not return them.
    QTest::newRow("cancel leaves out-of-range entry values as they came")
        << 4 << QList{-1, 9, 6} << QList{2, 1, 3} << false << 0 << QList{-1, 9, 6};
    QTest::newRow("OK shows out-of-range entry values limited")
        << 4 << QList{7, 9, 6} << QList<int>{} << true << 1 << QList{0, 3, 4};
    QTest::newRow("OK limits edits to the positions")
        << 4 << QList{0, 0, 0} << QList{5, 7, 9} << true << 1 << QList{0, 3, 4};
    // With one position the highest shift is 0 and the highest fill is 1, so 1, 2, 2 becomes 1, 0,
    // 1.
    QTest::newRow("one position allows no shift")
        << 1 << QList{0, 0, 0} << QList{1, 2, 2} << true << 1 << QList{1, 0, 1};
    QTest::newRow("fifteen positions") << 15 << QList{0, 0, 0} << QList{3, 14, 15} << true << 1 << QList{3, 14, 15};
}

void PreviewTest::digitSettings()
{
    QFETCH(int, keta);
    QFETCH(QList<int>, entry);
    QFETCH(QList<int>, edit);
    QFETCH(bool, confirm);
    QFETCH(int, result);
    QFETCH(QList<int>, after);

    int16_t zeroMode = int16_t(entry[0]);
    int16_t shift = int16_t(entry[1]);
    int16_t fillZero = int16_t(entry[2]);
    DigitSettingsDialog dialog(keta, zeroMode, shift, fillZero);
    QCOMPARE(dialog.keta(), keta);
    // Without edits the dialog returns what its constructor made of the entry values, which is how
    // the limiting on opening is tested apart from that in the setters.
    if (!edit.isEmpty()) {
        dialog.setZeroMode(edit[0]);
        dialog.setShift(edit[1]);
        dialog.setFillZero(edit[2]);
    }
    // accept and reject set the dialog's result directly; it is never run, so nothing waits for a
    // user.
    if (confirm)
        dialog.accept();
    else
        dialog.reject();

    // writeBack returns 1 and writes the three variables after accept; after reject it returns 0
    // and leaves them alone.
    QCOMPARE(dialog.writeBack(zeroMode, shift, fillZero), result);
    QCOMPARE((QList<int>{zeroMode, shift, fillZero}), after);
}

void PreviewTest::dateChoiceFillsRecord_data()
{
    QTest::addColumn<QDate>("date");
    // The record counts from Sunday as 0, Qt from Monday as 1 to Sunday as 7. The two differ on
    // Sunday alone, where 7 has to become 0.
    QTest::addColumn<int>("dayOfWeek");
    QTest::newRow("Wednesday 2024-05-01") << QDate(2024, 5, 1) << 3;
    QTest::newRow("Sunday is 0") << QDate(2026, 12, 20) << 0;
    QTest::newRow("Saturday is 6") << QDate(2026, 12, 19) << 6;
    QTest::newRow("leap day 2000-02-29") << QDate(2000, 2, 29) << 2;
}

void PreviewTest::dateChoiceFillsRecord()
{
    QFETCH(QDate, date);
    QFETCH(int, dayOfWeek);

    SystemTime record;
    // The hour and the milliseconds are marks: choosing a date must change the date fields and
    // leave the time of day as it was.
    record.wHour = 7;
    record.wMilliseconds = 250;
    DateChoiceDialog dialog(record);
    dialog.setSelectedDate(date);
    dialog.accept();
    QCOMPARE(dialog.writeBack(record), 1);
    QCOMPARE(record.wYear, int16_t(date.year()));
    QCOMPARE(record.wMonth, int16_t(date.month()));
    QCOMPARE(record.wDay, int16_t(date.day()));
    QCOMPARE(record.wDayOfWeek, int16_t(dayOfWeek));
    QCOMPARE(record.wHour, int16_t(7));
    QCOMPARE(record.wMilliseconds, int16_t(250));
}

void PreviewTest::dateChoiceCancelLeavesRecord()
{
    SystemTime record;
    DateChoiceDialog dialog(record);
    // A date is picked before the cancel, so the zeros checked below show that the choice was
    // dropped and not merely missing.
    dialog.setSelectedDate(QDate(2024, 5, 1));
    dialog.reject();
    QCOMPARE(dialog.writeBack(record), 0);
    QCOMPARE(record.wYear, int16_t(0));
    QCOMPARE(record.wMonth, int16_t(0));
    QCOMPARE(record.wDay, int16_t(0));
}

void PreviewTest::dateChoiceOpensOnRecordOrToday()
{
    FixedClock clock(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
    Clock::install(&clock);

    // Month 0 and day 0 make no valid date, so the dialog falls back to the day of the installed
    // clock.
    SystemTime zeroed; // the program always passes a zeroed record
    QCOMPARE(DateChoiceDialog(zeroed).selectedDate(), QDate(2025, 3, 14));

    SystemTime given;
    given.wYear = 2023;
    given.wMonth = 11;
    given.wDay = 2;
    QCOMPARE(DateChoiceDialog(given).selectedDate(), QDate(2023, 11, 2));

    // The clock is a local object and must be taken out before it goes out of scope, or later
    // tests would ask a destroyed one.
    Clock::install(nullptr);
}

void PreviewTest::versionBoxShowsLines()
{
    const QString text = QStringLiteral("型番：LB-120\r\nバージョン：1.0.0\r\n\r\n配布元：A\r\n開  発：B\r\n");
    VersionBox box(text);
    // CR LF becomes a single LF and the line ends at the very end go, while the empty line in the
    // middle stays.
    QCOMPARE(box.text(), QStringLiteral("型番：LB-120\nバージョン：1.0.0\n\n配布元：A\n開  発：B"));
}

void PreviewTest::instanceFallsBackToQtLibrary()
{
    ResourceLibrary::install(nullptr);
    QVERIFY(dynamic_cast<QtResourceLibrary*>(&ResourceLibrary::instance()));
    QVERIFY(!ResourceLibrary::instance().GetOsInfo().isEmpty());
    {
        ScriptedResourceLibrary scripted;
        // The scope object puts back the library that was installed before it, so scopes can be
        // nested. It is declared after its library and is therefore destroyed first, which means
        // an installed library is still alive.
        ScopedResourceLibrary use(scripted);
        QCOMPARE(&ResourceLibrary::instance(), &scripted);
        {
            ScriptedResourceLibrary inner;
            ScopedResourceLibrary useInner(inner);
            QCOMPARE(&ResourceLibrary::instance(), &inner);
        }
        QCOMPARE(&ResourceLibrary::instance(), &scripted);
    }
    QVERIFY(dynamic_cast<QtResourceLibrary*>(&ResourceLibrary::instance()));
}

void PreviewTest::scriptedLibraryAnswersInOrder()
{
    ScriptedResourceLibrary library;
    ScopedResourceLibrary use(library);
    ResourceLibrary& lib = ResourceLibrary::instance();

    // The first answer is a cancel that carries values, and its 3, 3, 3 must not reach the
    // variables. The second is an OK, and its values arrive as queued: the 6 is not limited to the
    // four positions, as the real dialog would do.
    library.queueDlg100(0, 3, 3, 3);
    library.queueDlg100(1, 2, 1, 6);
    int16_t zeroMode = 1, shift = 0, fillZero = 2;
    QCOMPARE(lib.Call_dlg100(nullptr, 4, zeroMode, shift, fillZero), 0);
    QCOMPARE((QList<int>{zeroMode, shift, fillZero}), (QList<int>{1, 0, 2}));
    QCOMPARE(lib.Call_dlg100(nullptr, 4, zeroMode, shift, fillZero), 1);
    QCOMPARE((QList<int>{zeroMode, shift, fillZero}), (QList<int>{2, 1, 6}));
    QCOMPARE(lib.Call_dlg100(nullptr, 4, zeroMode, shift, fillZero), 0); // nothing queued: cancelled

    library.queueFile(QStringLiteral("/data/a.4SP"));
    const QString filter = packed(u"整理券プラグイン(*.4SP)\0*.4SP\0\0"sv);
    QCOMPARE(lib.Rb3FileDlg(nullptr, 0, filter, QString(), QStringLiteral("プラグインの選択")),
             QStringLiteral("/data/a.4SP"));
    // No folder was queued, so the answer is an empty string, which stands for a cancelled choice.
    QCOMPARE(lib.Rb3FolderDlg(nullptr, QStringLiteral("フォルダーを選択してください")), QString());

    CustomColors table{};
    table[16] = 0x00445566;
    uint32_t color = 0x00808080;
    library.queueColor(1, 0x000000FF);
    QCOMPARE(lib.Rb3ChooseColor(nullptr, color, table), 1);
    QCOMPARE(color, uint32_t(0x000000FF));
    QCOMPARE(table[16], uint32_t(0x00445566));

    SystemTime date;
    library.queueDate(1, QDate(2024, 5, 1));
    QCOMPARE(lib.Call_dlg111(nullptr, date), 1);
    QCOMPARE((QList<int>{date.wYear, date.wMonth, date.wDay}), (QList<int>{2024, 5, 1}));

    QCOMPARE(library.pendingAnswers(), 0);
    // Calls are recorded in order whether or not an answer was waiting for them, so the third
    // Call_dlg100 and the folder dialog appear too.
    QCOMPARE(library.callNames(), (QStringList{"Call_dlg100", "Call_dlg100", "Call_dlg100", "Rb3FileDlg",
                                               "Rb3FolderDlg", "Rb3ChooseColor", "Call_dlg111"}));
    // In/out arguments are recorded as they came in.
    QCOMPARE(library.calls().at(1).args, (QVariantList{4, 1, 0, 2}));
    // The parent window is not recorded, so index 1 is the filter, the third argument of the call.
    // For the date the record holds the eight fields of SystemTime.
    QCOMPARE(library.calls().at(3).args.at(1).toString(), filter);
    QCOMPARE(library.calls().at(5).args.at(0).toUInt(), 0x00808080u);
    QCOMPARE(library.calls().at(5).args.at(1).toList().size(), 17);
    QCOMPARE(library.calls().at(6).args.size(), 8);
}

void PreviewTest::msgBoxTitle()
{
    ScriptedMsgBox boxes;
    // Only the first box has a queued answer; the second falls back to Ok.
    boxes.queue(MsgBox::No);
    QCOMPARE(MsgBox::show(QStringLiteral("終了しますか？"), MsgBox::YesNo | MsgBox::Question), int(MsgBox::No));
    QCOMPARE(MsgBox::show(QStringLiteral("エラー"), MsgBox::Critical, QStringLiteral("プラグインロードエラー")),
             int(MsgBox::Ok));
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.shown().at(0).text, QStringLiteral("終了しますか？"));
    QCOMPARE(boxes.shown().at(0).style, MsgBox::YesNo | MsgBox::Question);
    // No title was passed for the first box, so it gets the default one; the second keeps the
    // title it was given.
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("ルミボード"));
    QCOMPARE(boxes.shown().at(1).title, QStringLiteral("プラグインロードエラー"));
}

void PreviewTest::japaneseFacesAreSubstituted_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("readAnew");
    for (const bool readAnew : {false, true}) {
        const char* when = readAnew ? ", the font database read anew" : "";
        QTest::addRow("ＭＳ ゴシック%s", when) << Fonts::Gothic << QStringLiteral("IPAGothic") << readAnew;
        QTest::addRow("ＭＳ 明朝%s", when) << Fonts::Mincho << QStringLiteral("IPAMincho") << readAnew;
        QTest::addRow("ＭＳ Ｐゴシック%s", when) << Fonts::PGothic << QStringLiteral("IPAPGothic") << readAnew;
    }
}

void PreviewTest::japaneseFacesAreSubstituted()
{
    QFETCH(QString, face);
    QFETCH(QString, family);
    QFETCH(bool, readAnew);
    // Installed before the fonts are read anew and not again afterwards, so the later rows show
    // whether the substitutions outlast that.
    Fonts::installSubstitutions();
    if (readAnew) {
        // Taking an application font away makes Qt read the system's fonts anew.
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"));
        // The number is -1 when the font cannot be loaded, so the rows that read anew need the IPA
        // Gothic file at this very path.
        QVERIFY(id >= 0);
        QVERIFY(QFontDatabase::removeApplicationFont(id));
    }
    // QFontInfo names the family really used; asking the QFont would only return the face that was
    // requested.
    QCOMPARE(QFontInfo(QFont(face)).family(), family);
}

// Dialogs, fonts and colours need a full application object, which this main creates before the
// first test.
QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
