// Route entry, route set, stepping and the stop display, over a host that records what the
// console would do to its windows.
#include "clock/Clock.h"
#include "console/ConsoleCore.h"
#include "console/ConsoleHost.h"
#include "console/FareDisplay.h"
#include "console/RouteEntry.h"
#include "console/RouteSetRules.h"
#include "console/StepRules.h"
#include "support/FareRoutes.h"
#include "support/FixedClock.h"
#include "text/ErrorTable.h"

#include <QMap>
#include <QStringList>
#include <QTest>

#include <array>
#include <functional>
#include <optional>

using FareDisplay::CellValue;

// The data tables hand these types to the tests through QTest columns, which store values as
// QVariant. The macro has to stand at global scope, before the first column that uses the type.
Q_DECLARE_METATYPE(CellValue)
Q_DECLARE_METATYPE(ConsoleOptions)
Q_DECLARE_METATYPE(FareDisplay::CellWrite)

namespace {

// A stop of a hand-made route: fares[i - 1] is Fare(i).
struct Stop
{
    QString name;
    int16_t seiriNum = 0;
    // Zero-filled, so a default Stop has no name, ticket number 0 and 150 fares of 0. The host
    // uses such a Stop for cleared table rows and for records a file does not have.
    std::array<int16_t, 150> fares{};
};

// A route of `count` stops named "停留所1".. with ticket number r at stop r and Fare(i) = 100 r + i,
// so every cell of every row is told apart.
QList<Stop> makeRoute(int count)
{
    QList<Stop> stops;
    for (const FareRec& rec : FareRoutes::made(count, QStringLiteral("停留所"), 100))
        stops.append({rec.Chimei, rec.SeiriNum, rec.Fares});
    return stops;
}

// What a cell shows: blank, every segment lit, or a value.
struct Cell
{
    // The state decides whether `value` counts: ResetDegit changes the state alone, so a blank or
    // lit cell may still hold an old value.
    enum State { Blank, Lit, Shows } state = Blank;
    CellValue value = int16_t(0);
};

// Takes the place of the windows, the sounds, the announcements and the fare file behind
// ConsoleCore. A test fills `files`, `openErrors` and `opts`, lets the core run, then looks at two
// records of it: `log`, the calls in order, and the fields that hold what the board and the
// buttons show last. Some calls are not logged: the frame and speech group setters and showMessage
// leave their mark in fields alone.
class RecordingHost : public ConsoleHost
{
public:
    // Fare data files by path: a record count and the stops (fewer than the count is allowed
    // for the counts the route set refuses).
    struct File
    {
        int16_t count = 0;
        QList<Stop> stops;
        // Thrown when the records are read, after the file was opened and its count returned, as
        // for a file cut short.
        std::optional<AppError> loadError;
    };
    QMap<QString, File> files;
    // A path whose open fails with this error.
    QMap<QString, AppError> openErrors;

    // options(), lateNight() and speechAvailable() return these at each call, so a test can change
    // them between two actions of the same core.
    ConsoleOptions opts;
    bool night = false;
    bool speech = true;

    QStringList log;
    // Cells 1 to 120 and, in `table`, rows 1 to 301 are used as indexes directly; element 0 of
    // both is there to keep number and index the same.
    std::array<Cell, 121> cells{};
    std::array<Stop, 302> table{};
    QString strip;
    // The start values matter: the step and display clear buttons begin disabled and the rest
    // enabled, so a button found enabled shows that the core switched it on, and a frame found
    // disabled that the core switched it off.
    bool stepButtons = false;
    bool displayClearButton = false;
    bool entryFrames = true;
    bool speechGroup = true;
    bool scrollFrame = true;
    QList<int> waits;
    QString openPath;
    // True from a successful open until the records are read or closeFareFile is called; a refused
    // route set must leave it false.
    bool fileOpen = false;
    QList<Stop> read; // the records read and not yet stored

    ConsoleOptions options() const override { return opts; }
    bool lateNight() const override { return night; }
    // The arguments are logged in the order file, slot, wait, pause. The tests expect slot S1 for
    // keys and the route set and S2 for steps, with wait -1 while stepSoundWait is on.
    void SndPlay(const QString& path, const QString& slot, int16_t wait, int16_t pause) override
    {
        log << QStringLiteral("SndPlay %1 %2 %3 %4").arg(path, slot).arg(wait).arg(pause);
    }
    void TapeLoad(const QString& folder, const QString& route) override
    {
        log << QStringLiteral("TapeLoad %1 %2").arg(folder, route);
    }
    void TapeRestore() override { log << QStringLiteral("TapeRestore"); }
    bool speechAvailable() const override { return speech; }
    // The attempt is logged before it can fail. An error set for the path comes before the lookup
    // in `files`, so a path can have data and still fail to open; a path in neither gives
    // FileNotFound. After a failure fileOpen is unchanged and there is nothing to close.
    void openFareFile(const QString& path) override
    {
        log << QStringLiteral("open %1").arg(path);
        if (openErrors.contains(path))
            throw openErrors.value(path);
        if (!files.contains(path))
            throw AppError{ErrorTable::FileNotFound, {}};
        openPath = path;
        fileOpen = true;
    }
    int16_t readFareCount() override
    {
        log << QStringLiteral("count");
        return files.value(openPath).count;
    }
    // On success this closes the file itself, so a good route set has no "close" in its log. With
    // a loadError it throws while fileOpen is still true, and the core has to call closeFareFile.
    // The records go to `read`, not to `table`: a failure here leaves the stored route whole.
    void readFareRecords(int count) override
    {
        log << QStringLiteral("read %1").arg(count);
        const File file = files.value(openPath);
        // A file that ends early fails before it is closed.
        if (file.loadError)
            throw *file.loadError;
        fileOpen = false;
        read.clear();
        // value() gives a default Stop past the end of the list, so a file with fewer stops than
        // asked for reads as empty records; a count of 0 or less reads none.
        for (int r = 1; r <= count; ++r)
            read.append(file.stops.value(r - 1));
    }
    // The old table is cleared and up to 301 rows are stored before the size is checked. With 305
    // records the error therefore comes when rows 1 to 301 already belong to the new route, so the
    // old one cannot be shown again.
    void storeFareRecords() override
    {
        log << QStringLiteral("store");
        table.fill(Stop{});
        for (int r = 1; r <= read.size() && r <= 301; ++r)
            table[size_t(r)] = read[r - 1];
        if (read.size() > 301)
            throw AppError{ErrorTable::SubscriptOutOfRange, {}};
    }
    void closeFareFile() override
    {
        log << QStringLiteral("close");
        fileOpen = false;
    }
    // Ends the test program at a row outside 1 to 301, so that a step or display past the table
    // cannot pass unnoticed. The fares in the view point into `table` and change with the next
    // store.
    FareDisplay::StopView stop(int row) const override
    {
        if (row < 1 || row > 301)
            qFatal("row %d outside the fare table", row);
        const Stop& s = table[size_t(row)];
        return {s.name, s.seiriNum, std::span<const int16_t, 150>(s.fares)};
    }
    void SetChimei(const QString& name) override
    {
        log << QStringLiteral("SetChimei %1").arg(name);
        strip = name;
    }
    void ResetDegit(int cell, bool lit) override
    {
        log << QStringLiteral("ResetDegit %1 %2").arg(cell).arg(lit);
        cells[size_t(cell)].state = lit ? Cell::Lit : Cell::Blank;
    }
    void setCellValue(int cell, const CellValue& value) override
    {
        log << QStringLiteral("Value %1").arg(cell);
        cells[size_t(cell)] = {Cell::Shows, value};
    }
    void stopClock() override { log << QStringLiteral("stopClock"); }
    void resumeClock() override { log << QStringLiteral("resumeClock"); }
    void previewStep(int row) override { log << QStringLiteral("preview %1").arg(row); }
    void setStepButtonsEnabled(bool enabled) override
    {
        log << QStringLiteral("stepButtons %1").arg(enabled);
        stepButtons = enabled;
    }
    void setDisplayClearEnabled(bool enabled) override
    {
        log << QStringLiteral("displayClear %1").arg(enabled);
        displayClearButton = enabled;
    }
    void setEntryFramesEnabled(bool enabled) override { entryFrames = enabled; }
    void setSpeechGroupEnabled(bool enabled) override { speechGroup = enabled; }
    void setScrollFrameEnabled(bool enabled) override { scrollFrame = enabled; }
    // Runs once inside the next processPending, as an event would that was waiting there.
    std::function<void()> duringPending;
    void processPending() override
    {
        log << QStringLiteral("processPending");
        if (duringPending) {
            // The function is taken out and the member cleared before the call, because the call
            // may step the core and reach processPending again; left in place it would run itself
            // without end.
            const std::function<void()> run = std::move(duringPending);
            duringPending = nullptr;
            run();
        }
    }
    void waitFor(int ms) override
    {
        log << QStringLiteral("wait %1").arg(ms);
        waits << ms;
    }
    // The messages reported to the operator, oldest first.
    QStringList messages;
    void showMessage(const QString& text) override { messages << text; }

    void addRoute(const QString& path, int count) { files.insert(path, {int16_t(count), makeRoute(count), {}}); }

    // The log without the per-cell lines, which the tests check through the cells.
    QStringList steps() const
    {
        QStringList out;
        for (const QString& line : log) {
            if (!line.startsWith(QLatin1String("ResetDegit")) && !line.startsWith(QLatin1String("Value")))
                out << line;
        }
        return out;
    }
    // Gives -32768 for a blank or lit cell and for a value that is text or 32 bits wide. A plain
    // number compared with shown() thus also checks that the cell holds a 16-bit value; wider ones
    // are read from `cells`.
    int16_t shown(int cell) const
    {
        const Cell& c = cells[size_t(cell)];
        if (c.state != Cell::Shows || !std::holds_alternative<int16_t>(c.value))
            return -32768;
        return std::get<int16_t>(c.value);
    }
};

} // namespace

// The tests go from the parts to the whole: first the functions of RouteEntry, RouteSetRules,
// FareDisplay and StepRules on tables of input and result, then ConsoleCore over a RecordingHost,
// where the order of calls and the state kept from one action to the next are checked.
class RouteRunRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void keypad_data();
    void keypad();
    void listText_data();
    void listText();
    void startSection_data();
    void startSection();
    void routeNumberText_data();
    void routeNumberText();
    void folderPrefix_data();
    void folderPrefix();
    void checkCount_data();
    void checkCount();
    void errorMessage_data();
    void errorMessage();
    void ticketDate_data();
    void ticketDate();

    void shownFare_data();
    void shownFare();
    void writesFaresFromStartSection_data();
    void writesFaresFromStartSection();
    void informationDigits_data();
    void informationDigits();

    void stepTarget_data();
    void stepTarget();
    void stepSound_data();
    void stepSound();

    void keypadSoundsOnEveryKey();
    void listSounds();
    void routeSetRunsItsStepsInOrder();
    void routeSetKeepsTheTicketDate_data();
    void routeSetKeepsTheTicketDate();
    void routeSetFolders();
    void routeSetRefusals_data();
    void routeSetRefusals();
    void refusedAfterGoodKeepsTheRoute_data();
    void refusedAfterGoodKeepsTheRoute();
    void tooManyRecordsStopsStepping();
    void goodAfterRefusedSteppingAgain();
    void steppingToTheEnds();
    void steppingSoundAndWait();
    void steppingRedisplaysWithoutSound();
    void stepDuringADisplayWins();
    void lateNightDisplay();
    void displayClearAndRelease();
    void releaseAfterTooManyRecordsLeavesBoardBlank();

    // QTest calls init before and cleanup after each test row, so the core reads the fixed 7 March
    // 2026 and the clock is uninstalled even when a check fails.
    void init() { Clock::install(&m_clock); }
    void cleanup() { Clock::install(nullptr); }

private:
    // Not a slot: the two refusal tests call it from their own _data functions so that both run
    // through the same rows.
    void refusals_data();

    FixedClock m_clock{QDateTime(QDate(2026, 3, 7), QTime(9, 30))};
};

// ---- entry ----

void RouteRunRulesTest::keypad_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("lastAccepted");

    const int R = RouteEntry::KeyRoute;
    const int S = RouteEntry::KeySection;
    QTest::newRow("digits-go-to-the-section-at-start") << QList<int>{4, 2} << ""
                                                       << "42" << true;
    QTest::newRow("route-then-section") << QList<int>{R, 1, 2, S, 3} << "12"
                                        << "3" << true;
    // A field that is full keeps what it has: the route takes 5 digits and the section 3, and a
    // further digit key returns false.
    QTest::newRow("sixth-route-digit-refused") << QList<int>{R, 1, 2, 3, 4, 5, 6} << "12345"
                                               << "" << false;
    QTest::newRow("fourth-section-digit-refused") << QList<int>{9, 9, 9, 1} << ""
                                                  << "999" << false;
    QTest::newRow("route-key-empties-the-route") << QList<int>{R, 7, 7, R, 0, 1} << "01"
                                                 << "" << true;
    QTest::newRow("section-key-empties-only-the-section") << QList<int>{R, 5, S, 1, 2, S, 8} << "5"
                                                          << "8" << true;
    QTest::newRow("leading-zeros-kept") << QList<int>{R, 0, 0, 0, 1, 2} << "00012"
                                        << "" << true;
}

void RouteRunRulesTest::keypad()
{
    QFETCH(QList<int>, keys);
    RouteEntry entry;
    // Keeps the result of the last key alone, which is why the refused digit ends its row.
    bool accepted = false;
    for (int key : keys)
        accepted = entry.pressKey(key);
    QTEST(entry.routeLabel(), "route");
    QTEST(entry.sectionLabel(), "section");
    QTEST(accepted, "lastAccepted");
}

void RouteRunRulesTest::listText_data()
{
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QString>("text");
    QTest::newRow("all-chosen") << QList<int>{0, 0, 0, 1, 2} << "00012";
    QTest::newRow("none-chosen") << QList<int>{-1, -1, -1} << "";
    QTest::newRow("gaps-add-nothing") << QList<int>{-1, 4, -1, 0, -1} << "40";
}

void RouteRunRulesTest::listText()
{
    QFETCH(QList<int>, chosen);
    QTEST(RouteEntry::listText(chosen), "text");
}

// ---- route-set rules ----

void RouteRunRulesTest::startSection_data()
{
    // The section is held between 1 and 300: "000" becomes 1, "301" becomes 300. The top is one
    // below the 301 rows of the table, since the section must stay below the record count.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("section");
    QTest::newRow("empty-gives-1") << "" << 1;
    QTest::newRow("zero-gives-1") << "000" << 1;
    QTest::newRow("three") << "3" << 3;
    QTest::newRow("leading-zeros") << "007" << 7;
    QTest::newRow("300-kept") << "300" << 300;
    QTest::newRow("301-gives-300") << "301" << 300;
    QTest::newRow("999-gives-300") << "999" << 300;
}

void RouteRunRulesTest::startSection()
{
    QFETCH(QString, text);
    QTEST(int(RouteSetRules::startSection(text)), "section");
}

void RouteRunRulesTest::routeNumberText_data()
{
    // The number names the fare file and the announcements, so 00012 and 12 lead to the same
    // 12.hy3. An empty entry becomes 0 instead of an empty name.
    QTest::addColumn<QString>("routeText");
    QTest::addColumn<QString>("number");
    QTest::newRow("leading-zeros-dropped") << "00012"
                                           << "12";
    QTest::newRow("empty-gives-0") << ""
                                   << "0";
    QTest::newRow("all-zeros") << "00000"
                               << "0";
    QTest::newRow("five-digits") << "99999"
                                 << "99999";
}

void RouteRunRulesTest::routeNumberText()
{
    QFETCH(QString, routeText);
    QTEST(RouteSetRules::routeNumberText(routeText), "number");
}

void RouteRunRulesTest::folderPrefix_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("empty-stays-relative") << ""
                                          << "";
    QTest::newRow("separator-added") << "/data/fares"
                                     << "/data/fares/";
    QTest::newRow("separator-kept") << "/data/fares/"
                                    << "/data/fares/";
}

void RouteRunRulesTest::folderPrefix()
{
    QFETCH(QString, folder);
    QTEST(RouteSetRules::folderPrefix(folder), "prefix");
}

void RouteRunRulesTest::checkCount_data()
{
    using RouteSetRules::CountCheck;
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("result");
    // The rule is section < count, with a count of 0 told apart: section 9 of 10 passes, section
    // 10 does not, and -3 is below the lowest section, 1, so it falls under SectionTooHigh. A
    // single record fails for the same reason, as no section is below 1.
    QTest::newRow("10-records-section-1") << 10 << 1 << int(CountCheck::Ok);
    QTest::newRow("10-records-section-9") << 10 << 9 << int(CountCheck::Ok);
    QTest::newRow("10-records-section-10-refused") << 10 << 10 << int(CountCheck::SectionTooHigh);
    QTest::newRow("one-record-always-refused") << 1 << 1 << int(CountCheck::SectionTooHigh);
    QTest::newRow("zero-records") << 0 << 1 << int(CountCheck::ZeroCount);
    QTest::newRow("negative-count") << -3 << 1 << int(CountCheck::SectionTooHigh);
    QTest::newRow("301-records-section-300") << 301 << 300 << int(CountCheck::Ok);
}

void RouteRunRulesTest::checkCount()
{
    QFETCH(int, count);
    QFETCH(int, section);
    QTEST(int(RouteSetRules::checkCount(int16_t(count), int16_t(section))), "result");
}

void RouteRunRulesTest::errorMessage_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("message");
    // Error 53 has a message of its own for the operator; the other rows show the detail text if
    // there is one and the table's description if not.
    QTest::newRow("missing-file") << 53 << "" << RouteSetRules::MsgNoData;
    QTest::newRow("missing-folder") << 76 << "" << ErrorTable::description(76);
    QTest::newRow("too-many-records") << 9 << "" << ErrorTable::description(9);
    QTest::newRow("damaged-file-with-its-own-text") << 62 << "12.hy3 は途中で終わっています"
                                                    << "12.hy3 は途中で終わっています";
}

void RouteRunRulesTest::errorMessage()
{
    QFETCH(int, number);
    QFETCH(QString, detail);
    QTEST(RouteSetRules::errorMessage(AppError{number, detail}), "message");
}

void RouteRunRulesTest::ticketDate_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("date");
    QTest::newRow("system-date-at-print") << 0 << "03-07-2026";
    QTest::newRow("system-date-kept") << 1 << "03-07-2026";
    QTest::newRow("fixed-date") << 2 << "2025/12/24";
}

void RouteRunRulesTest::ticketDate()
{
    QFETCH(int, mode);
    QTEST(RouteSetRules::ticketDate(mode, QDate(2026, 3, 7), QStringLiteral("2025/12/24")), "date");
}

// ---- stop display ----

void RouteRunRulesTest::shownFare_data()
{
    QTest::addColumn<int>("fare");
    QTest::addColumn<bool>("lateNight");
    QTest::addColumn<CellValue>("shown");
    QTest::newRow("day-fare-as-it-is") << 230 << false << CellValue(int16_t(230));
    QTest::newRow("night-doubles") << 230 << true << CellValue(int16_t(460));
    QTest::newRow("night-zero-stays-zero") << 0 << true << CellValue(int16_t(0));
    // -1 is kept as it is at night, while -2 doubles to -4: the exception is this one value and
    // not negative fares in general.
    QTest::newRow("night-minus-one-kept") << -1 << true << CellValue(int16_t(-1));
    // 16383 doubles to 32766, which still fits 16 bits. 20000 doubles to 40000, over 32767, so the
    // result changes to int32_t instead of wrapping to -25536. Comparing two CellValues checks the
    // type held as well as the number.
    QTest::newRow("night-largest-16-bit-double") << 16383 << true << CellValue(int16_t(32766));
    QTest::newRow("night-20000-true-double") << 20000 << true << CellValue(int32_t(40000));
    QTest::newRow("night-negative-true-double") << -20000 << true << CellValue(int32_t(-40000));
    QTest::newRow("night-minus-two-doubles") << -2 << true << CellValue(int16_t(-4));
}

void RouteRunRulesTest::shownFare()
{
    QFETCH(int, fare);
    QFETCH(bool, lateNight);
    QTEST(FareDisplay::shownFare(int16_t(fare), lateNight), "shown");
}

void RouteRunRulesTest::writesFaresFromStartSection_data()
{
    QTest::addColumn<int>("startSection");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("written");
    // From section s the cells s to 120 are written, 121 - s of them: 116 from section 5. Past 120
    // no cell is left, and `first` is then not looked at.
    QTest::newRow("section-1-all-cells") << 1 << 1 << 120;
    QTest::newRow("section-5-from-cell-5") << 5 << 5 << 116;
    QTest::newRow("section-120-one-cell") << 120 << 120 << 1;
    QTest::newRow("section-121-no-cell") << 121 << 0 << 0;
    QTest::newRow("section-300-no-cell") << 300 << 0 << 0;
}

void RouteRunRulesTest::writesFaresFromStartSection()
{
    QFETCH(int, startSection);
    QFETCH(int, first);
    QFETCH(int, written);
    const Stop stop = makeRoute(3).at(2);
    const QList<FareDisplay::CellWrite> writes =
        FareDisplay::writes({stop.name, stop.seiriNum, stop.fares}, 3, startSection, false, "3", ConsoleOptions{});
    QCOMPARE(writes.size(), written);
    for (int k = 0; k < writes.size(); ++k) {
        QCOMPARE(writes[k].cell, first + k);
        QCOMPARE(writes[k].value, CellValue(int16_t(300 + first + k)));
    }
}

void RouteRunRulesTest::informationDigits_data()
{
    QTest::addColumn<ConsoleOptions>("options");
    QTest::addColumn<QList<FareDisplay::CellWrite>>("extra");

    using W = FareDisplay::CellWrite;
    // The values come from row 4: position 4 counted from 1 or 3 from 0, ticket number 4, and
    // Fare(c) = 400 + c, so column 150 gives 550 and column 2 gives 402.
    ConsoleOptions none;
    QTest::newRow("none-chosen") << none << QList<W>{};

    ConsoleOptions position;
    position.showPosition = true;
    position.positionCell = 118;
    QTest::newRow("position-from-1") << position << QList<W>{{118, int16_t(4)}};
    position.positionFromZero = true;
    QTest::newRow("position-from-0") << position << QList<W>{{118, int16_t(3)}};

    ConsoleOptions seiri;
    seiri.showSeiriNum = true;
    seiri.seiriNumCell = 3;
    QTest::newRow("ticket-number-in-cell-3") << seiri << QList<W>{{3, int16_t(4)}};

    ConsoleOptions route;
    route.showRoute = true;
    route.routeCell = 120;
    QTest::newRow("route-text-with-zeros") << route << QList<W>{{120, QStringLiteral("00012")}};

    ConsoleOptions column;
    column.showColumn = true;
    column.columnCell = 1;
    column.column = 150;
    QTest::newRow("fare-column-150") << column << QList<W>{{1, int16_t(550)}};

    ConsoleOptions all;
    all.showPosition = all.showSeiriNum = all.showRoute = all.showColumn = true;
    all.positionCell = 10;
    all.seiriNumCell = 20;
    all.routeCell = 30;
    all.columnCell = 40;
    all.column = 2;
    QTest::newRow("all-four-in-order")
        << all << QList<W>{{10, int16_t(4)}, {20, int16_t(4)}, {30, QStringLiteral("00012")}, {40, int16_t(402)}};

    ConsoleOptions sameCell = all;
    // Both writes to cell 7 stay in the list, the route first; the fare is shown because the later
    // write replaces the earlier one.
    sameCell.routeCell = 7;
    sameCell.columnCell = 7;
    QTest::newRow("same-cell-later-wins")
        << sameCell << QList<W>{{10, int16_t(4)}, {20, int16_t(4)}, {7, QStringLiteral("00012")}, {7, int16_t(402)}};

    ConsoleOptions outside = all;
    // Cells outside 1 to 120 and column 0 drop their own digit and no other: the route in cell 30
    // is left.
    outside.positionCell = 0;
    outside.seiriNumCell = 121;
    outside.column = 0;
    QTest::newRow("cells-and-column-outside-left-out") << outside << QList<W>{{30, QStringLiteral("00012")}};
}

void RouteRunRulesTest::informationDigits()
{
    QFETCH(ConsoleOptions, options);
    QFETCH(QList<FareDisplay::CellWrite>, extra);
    const Stop stop = makeRoute(4).at(3);
    // Late night doubles the fares but never the information digits.
    const QList<FareDisplay::CellWrite> writes =
        FareDisplay::writes({stop.name, stop.seiriNum, stop.fares}, 4, 1, true, "00012", options);
    // Start section 1 gives 120 fare writes, so the information digits begin at index 120. They
    // come after the fares so that a digit wins over the fare in its cell. The first fare is 2 x
    // 401 = 802.
    QCOMPARE(writes.size(), 120 + extra.size());
    QCOMPARE(writes.at(0).value, CellValue(int16_t(802)));
    QCOMPARE(writes.mid(120), extra);
}

// ---- stepping rules ----

void RouteRunRulesTest::stepTarget_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("curIndex");
    QTest::addColumn<int>("dataCount");
    QTest::addColumn<bool>("routeSet");
    QTest::addColumn<int>("target"); // -1 for no step

    // Index 1 steps forward and 0 back. CurIndex counts from 0, so with 10 records the last is 9
    // and a step forward from there gives no target.
    QTest::newRow("forward-from-first") << 1 << 0 << 10 << true << 1;
    QTest::newRow("forward-to-last") << 1 << 8 << 10 << true << 9;
    QTest::newRow("forward-at-last-refused") << 1 << 9 << 10 << true << -1;
    QTest::newRow("back-at-first-refused") << 0 << 0 << 10 << true << -1;
    QTest::newRow("back-from-last") << 0 << 9 << 10 << true << 8;
    QTest::newRow("no-route-set-no-step") << 1 << 2 << 10 << false << -1;
    QTest::newRow("unknown-index") << 2 << 2 << 10 << true << -1;
}

void RouteRunRulesTest::stepTarget()
{
    QFETCH(int, index);
    QFETCH(int, curIndex);
    QFETCH(int, dataCount);
    QFETCH(bool, routeSet);
    QFETCH(int, target);
    const std::optional<int16_t> next = StepRules::target(index, int16_t(curIndex), int16_t(dataCount), routeSet);
    QCOMPARE(next ? int(*next) : -1, target);
}

void RouteRunRulesTest::stepSound_data()
{
    QTest::addColumn<bool>("always");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("sound"); // "-" for no sound

    QTest::newRow("always-the-one-sound") << true << 150 << 2 << "always.wav";
    QTest::newRow("column-150-value-1") << false << 150 << 1 << "one.wav";
    QTest::newRow("column-150-value-2") << false << 150 << 2 << "two.wav";
    QTest::newRow("column-150-value-3") << false << 150 << 3 << "three.wav";
    QTest::newRow("value-4-no-sound") << false << 150 << 4 << "-";
    QTest::newRow("value-0-no-sound") << false << 150 << 0 << "-";
    QTest::newRow("value-minus-1-no-sound") << false << 150 << -1 << "-";
    QTest::newRow("no-column-chosen-no-sound") << false << 0 << 2 << "-";
}

void RouteRunRulesTest::stepSound()
{
    QFETCH(bool, always);
    QFETCH(int, column);
    QFETCH(int, value);
    ConsoleOptions options;
    options.stepSoundAlways = always;
    options.stepSoundColumn = column;
    // The first name is the one used when stepSoundAlways is on; the other three are picked by the
    // fare in the chosen column, 1 to 3. A fare of 4, 0 or -1 picks none.
    options.stepSounds = {"always.wav", "one.wav", "two.wav", "three.wav"};
    std::array<int16_t, 150> fares{};
    fares[149] = int16_t(value);
    const std::optional<QString> sound = StepRules::sound(options, fares);
    QTEST(sound.value_or(QStringLiteral("-")), "sound");
}

// ---- the console's main job over the recording host ----

void RouteRunRulesTest::keypadSoundsOnEveryKey()
{
    RecordingHost host;
    host.opts.keySound = "key.wav";
    ConsoleCore core(host);
    for (int key : {1, 2, 3, 4}) // the fourth section digit is refused
        core.keypadKey(key);
    QCOMPARE(core.entry().sectionLabel(), "123");
    // Four keys give four sounds though the entry stays at 123: the sound is played for the
    // refused key too.
    QCOMPARE(host.log, QStringList(4, "SndPlay key.wav S1 0 0"));
}

void RouteRunRulesTest::listSounds()
{
    RecordingHost host;
    host.opts.keySound = "key.wav";
    host.opts.routeSetSound = "set.wav";
    ConsoleCore core(host);
    core.routeListClick();
    core.sectionListClick();
    QCOMPARE(host.log, (QStringList{"SndPlay key.wav S1 0 0", "SndPlay set.wav S1 0 0"}));
}

void RouteRunRulesTest::routeSetRunsItsStepsInOrder()
{
    RecordingHost host;
    host.opts.fareFolder = "/fares";
    host.opts.tapeFolder = "/tapes";
    host.opts.routeSetSound = "set.wav";
    host.addRoute("/fares/12.hy3", 10);
    ConsoleCore core(host);

    core.routeSet("12", "3");

    QCOMPARE(core.state().RouteText, "12");
    QCOMPARE(core.state().StartSection, 3);
    QCOMPARE(core.state().DataCount, 10);
    // The start section counts from 1 and CurIndex from 0, so section 3 begins at index 2, the
    // third record.
    QCOMPARE(core.state().CurIndex, 2);
    QVERIFY(core.state().routeSet);
    // The lines that steps() leaves out fall in between: the lamp test after the strip text, the
    // zeros after the wait and before stepButtons. The announcements are loaded before the file is
    // opened, which is why a refused route set has to put the old ones back when their route stays
    // in use.
    QCOMPARE(host.steps(),
             (QStringList{"SndPlay set.wav S1 0 0", "TapeLoad /tapes/ 12", "open /fares/12.hy3", "count", "read 10",
                          "store", "SetChimei 系統選別中", "processPending", "wait 3000", "stepButtons 1",
                          "displayClear 1", "preview 3", "processPending", "SetChimei 停留所3"}));

    // Lamp test on cells 1 to 120 in order, then every cell 0, then row 3 from section 3 on.
    const int lampFirst = int(host.log.indexOf("ResetDegit 1 1"));
    QCOMPARE(host.log.mid(lampFirst, 120), [] {
        QStringList lamp;
        for (int i = 1; i <= 120; ++i)
            lamp << QStringLiteral("ResetDegit %1 1").arg(i);
        return lamp;
    }());
    QVERIFY(lampFirst > host.log.indexOf("SetChimei 系統選別中"));
    const int zeroFirst = int(host.log.indexOf("Value 1"));
    QVERIFY(zeroFirst > host.log.indexOf("wait 3000"));
    QVERIFY(zeroFirst < host.log.indexOf("stepButtons 1"));
    // Cells below the start section keep the 0 written to the whole board; cell 3 has Fare(3) of
    // row 3, 303, and cell 120 has 420.
    QCOMPARE(host.shown(1), 0);
    QCOMPARE(host.shown(2), 0);
    QCOMPARE(host.shown(3), 303);
    QCOMPARE(host.shown(120), 420);
    QCOMPARE(host.strip, "停留所3");
}

void RouteRunRulesTest::routeSetKeepsTheTicketDate_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("date");
    QTest::newRow("system-date") << 1 << "03-07-2026";
    QTest::newRow("fixed-date") << 2 << "2026/01/02";
}

void RouteRunRulesTest::routeSetKeepsTheTicketDate()
{
    RecordingHost host;
    QFETCH(int, mode);
    host.opts.ticketDateMode = mode;
    host.opts.fixedDate = "2026/01/02";
    host.addRoute("12.hy3", 10);
    ConsoleCore core(host);
    core.routeSet("12", "1");
    QTEST(core.state().TicketDate, "date");
}

void RouteRunRulesTest::routeSetFolders()
{
    // Empty folders leave the names relative; the list entry's leading zeros name the same file.
    RecordingHost host;
    host.addRoute("12.hy3", 10);
    ConsoleCore core(host);
    // The list digits become the texts 00012 and 003. RouteText keeps its zeros, while the file
    // name and the section number drop them.
    core.routeSet(RouteEntry::listText(std::array{0, 0, 0, 1, 2}), RouteEntry::listText(std::array{0, 0, 3}));
    // Two spaces, because the empty folder between them is logged as nothing.
    QVERIFY(host.log.contains("TapeLoad  12"));
    QVERIFY(host.log.contains("open 12.hy3"));
    QCOMPARE(core.state().RouteText, "00012");
    QCOMPARE(core.state().StartSection, 3);
    QVERIFY(core.state().routeSet);
}

// Every way a route set can be refused, as a first route set and after a good one. `count` -100
// stands for no file at all; errors 0 for none.
void RouteRunRulesTest::refusals_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("openError");
    QTest::addColumn<int>("loadError");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closed"); // the route set closed the file itself
    QTest::addColumn<bool>("keeps");  // refused before the records were read

    QTest::newRow("empty-route-entry") << ""
                                       << "1" << -100 << 0 << 0 << RouteSetRules::MsgNoData << false << true;
    QTest::newRow("missing-file") << "40"
                                  << "1" << -100 << 0 << 0 << RouteSetRules::MsgNoData << false << true;
    QTest::newRow("missing-folder") << "40"
                                    << "1" << 40 << 76 << 0 << ErrorTable::description(76) << false << true;
    QTest::newRow("file-cannot-be-opened") << "40"
                                           << "1" << 40 << 70 << 0 << ErrorTable::description(70) << false << true;
    // In this and the next three rows the file opens and its count is refused, so the core has to
    // close it before a record is read.
    QTest::newRow("zero-records") << "40"
                                  << "1" << 0 << 0 << 0 << RouteSetRules::MsgZeroCount << true << true;
    QTest::newRow("negative-count") << "40"
                                    << "1" << -2 << 0 << 0 << RouteSetRules::MsgSectionTooHigh << true << true;
    QTest::newRow("section-equal-to-count") << "40"
                                            << "40" << 40 << 0 << 0 << RouteSetRules::MsgSectionTooHigh << true << true;
    QTest::newRow("one-record-file") << "40"
                                     << "" << 1 << 0 << 0 << RouteSetRules::MsgSectionTooHigh << true << true;
    // The read throws before it closes the file and before anything is stored, so the core closes
    // it and the old route stays usable.
    QTest::newRow("records-cut-short") << "40"
                                       << "1" << 40 << 0 << 62 << ErrorTable::description(62) << true << true;
    // The read has succeeded and closed the file; storing then fails with the table already
    // overwritten, so there is neither a close call nor a route to keep.
    QTest::newRow("more-than-301-records") << "40"
                                           << "1" << 305 << 0 << 0 << ErrorTable::description(9) << false << false;
}

namespace {

// Sets up the refused route's file as the row describes.
void addRefusedFile(RecordingHost& host, const QString& path)
{
    QFETCH(int, count);
    QFETCH(int, openError);
    QFETCH(int, loadError);
    if (count != -100)
        host.files.insert(path, {int16_t(count), makeRoute(std::max(count, 0)), {}});
    if (openError)
        host.openErrors.insert(path, AppError{openError, {}});
    if (loadError)
        host.files[path].loadError = AppError{loadError, {}};
}

} // namespace

void RouteRunRulesTest::routeSetRefusals_data()
{
    refusals_data();
}

void RouteRunRulesTest::routeSetRefusals()
{
    QFETCH(QString, route);
    QFETCH(QString, section);
    QFETCH(QString, message);
    QFETCH(bool, closed);

    RecordingHost host;
    host.opts.tapeFolder = "tapes";
    addRefusedFile(host, RouteSetRules::fareFilePath({}, RouteSetRules::routeNumberText(route)));
    ConsoleCore core(host);

    core.routeSet(route, section);

    // The announcements are loaded first, whatever the fare data file does, and with no route
    // in use they stay.
    QCOMPARE(host.log.at(1), "TapeLoad tapes/ " + RouteSetRules::routeNumberText(route));
    QVERIFY(!host.log.contains("TapeRestore"));
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages.at(0), message);
    QCOMPARE(host.log.contains("close"), closed);
    QVERIFY(!host.fileOpen);
    QVERIFY(!host.log.contains("SetChimei 系統選別中"));
    QVERIFY(host.waits.isEmpty());
    QVERIFY(!core.state().routeSet);
    QVERIFY(!host.stepButtons);
    QVERIFY(!host.displayClearButton);
}

void RouteRunRulesTest::refusedAfterGoodKeepsTheRoute_data()
{
    refusals_data();
}

void RouteRunRulesTest::refusedAfterGoodKeepsTheRoute()
{
    QFETCH(QString, route);
    QFETCH(QString, section);
    QFETCH(QString, message);
    QFETCH(bool, keeps);

    RecordingHost host;
    host.addRoute("12.hy3", 10);
    addRefusedFile(host, RouteSetRules::fareFilePath({}, RouteSetRules::routeNumberText(route)));
    ConsoleCore core(host);
    core.routeSet("12", "3");
    core.step(StepRules::Forward);
    const RouteState before = core.state();
    QCOMPARE(before.CurIndex, 3);
    QCOMPARE(host.strip, "停留所4");

    // Cleared so that index 1 below is the second call of the refused route set, right after its
    // sound.
    host.log.clear();
    core.routeSet(route, section);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages.at(0), message);
    // The new route's announcements come first; a route that stays in use gets its own back.
    QCOMPARE(host.log.at(1), "TapeLoad  " + RouteSetRules::routeNumberText(route));
    // The restore is tied to the route staying in use: once the table is overwritten, the old
    // announcements have no route left to belong to.
    QCOMPARE(host.log.count("TapeRestore"), keeps ? 1 : 0);
    if (keeps)
        QCOMPARE(host.log.last(), "TapeRestore");
    // The board still shows route 12 at row 4, whatever happened to the table.
    QCOMPARE(host.strip, "停留所4");
    QCOMPARE(host.shown(3), 403);
    QVERIFY(host.displayClearButton);

    if (keeps) {
        // The route on the board stays set: its state, the table, stepping and the release.
        QCOMPARE(core.state().RouteText, before.RouteText);
        QCOMPARE(core.state().StartSection, before.StartSection);
        QCOMPARE(core.state().DataCount, before.DataCount);
        QCOMPARE(core.state().CurIndex, before.CurIndex);
        QVERIFY(core.state().routeSet);
        QVERIFY(host.stepButtons);
        QCOMPARE(host.table[4].name, "停留所4");
        QCOMPARE(core.currentStopName(), "停留所4");

        // Stepping proves that the table is whole: row 5 is read from it again, 503 in cell 3 and
        // 500 + 120 = 620 in cell 120.
        core.step(StepRules::Forward);
        QCOMPARE(core.state().CurIndex, 4);
        QCOMPARE(host.strip, "停留所5");
        QCOMPARE(host.shown(2), 0); // below the section: the route set's 0
        QCOMPARE(host.shown(3), 503);
        QCOMPARE(host.shown(120), 620);

        core.displayClear(true);
        core.displayClear(false);
        QVERIFY(host.stepButtons);
        QCOMPARE(host.strip, "停留所5");
        // Before the clear this cell had the route set's 0. The clear blanks it and the release
        // writes from the start section on, so it stays blank.
        QCOMPARE(int(host.cells[2].state), int(Cell::Blank));
        QCOMPARE(host.shown(3), 503);
        QCOMPARE(host.shown(120), 620);
        return;
    }

    // The table holds part of the new file: nothing is shown from it until a good route set.
    QVERIFY(!core.state().routeSet);
    QVERIFY(!host.stepButtons);
    QCOMPARE(core.currentStopName(), "");
    host.log.clear();
    // Neither direction may sound, preview or show anything: the empty log rules out even the step
    // sound.
    core.step(StepRules::Forward);
    core.step(StepRules::Back);
    QVERIFY(host.log.isEmpty());
    QCOMPARE(host.strip, "停留所4");
    core.displayClear(true);
    core.displayClear(false);
    QVERIFY(!host.stepButtons);
    // The entry frames come back so that another route can be entered, while the board stays blank
    // and the step buttons off.
    QVERIFY(host.entryFrames);
    QCOMPARE(host.strip, "");
    QCOMPARE(int(host.cells[3].state), int(Cell::Blank));
    QVERIFY(host.log.filter("preview").isEmpty());
}

void RouteRunRulesTest::tooManyRecordsStopsStepping()
{
    RecordingHost host;
    host.addRoute("12.hy3", 10);
    host.addRoute("9.hy3", 305);
    ConsoleCore core(host);
    core.routeSet("12", "1");
    core.routeSet("9", "1");
    QCOMPARE(host.messages.at(0), ErrorTable::description(ErrorTable::SubscriptOutOfRange));
    // The count is already that of the refused route; routeSet is what keeps it from being used.
    QCOMPARE(core.state().DataCount, 305);
    QVERIFY(!core.state().routeSet);
    // The table now holds part of route 9 while the board shows route 12.
    QCOMPARE(core.currentStopName(), "");
    host.log.clear();
    // 310 steps would pass both the 305 records and row 301, beyond which the host's stop() ends
    // the program.
    for (int i = 0; i < 310; ++i)
        core.step(StepRules::Forward);
    // Row 302 lies just past the table; a direct display of it must do nothing while no route is
    // set.
    core.DispData(302);
    QVERIFY(host.log.isEmpty());
}

void RouteRunRulesTest::goodAfterRefusedSteppingAgain()
{
    RecordingHost host;
    host.addRoute("12.hy3", 10);
    ConsoleCore core(host);
    // Section 10 of 10 records is refused, and section 9 is the highest that passes; it starts at
    // index 8, so one step to the last stop remains.
    core.routeSet("12", "10");
    QVERIFY(!core.state().routeSet);
    QVERIFY(!host.stepButtons);
    core.routeSet("12", "9");
    QVERIFY(core.state().routeSet);
    QVERIFY(host.stepButtons);
    QCOMPARE(core.state().CurIndex, 8);
    QCOMPARE(host.strip, "停留所9");
}

void RouteRunRulesTest::steppingToTheEnds()
{
    RecordingHost host;
    host.opts.stepSounds[0] = "step.wav";
    host.addRoute("12.hy3", 10);
    ConsoleCore core(host);
    core.routeSet("12", "1");
    host.log.clear();

    for (int i = 1; i <= 9; ++i) {
        core.step(StepRules::Forward);
        QCOMPARE(core.state().CurIndex, i);
        QCOMPARE(host.strip, QStringLiteral("停留所%1").arg(i + 1));
    }
    QCOMPARE(host.log.count("SndPlay step.wav S2 0 0"), 9);
    host.log.clear();
    core.step(StepRules::Forward);
    // A step past the end is dropped before the sound, so the log stays empty.
    QVERIFY(host.log.isEmpty());
    QCOMPARE(core.state().CurIndex, 9);

    for (int i = 0; i < 9; ++i)
        core.step(StepRules::Back);
    QCOMPARE(core.state().CurIndex, 0);
    QCOMPARE(host.strip, "停留所1");
    host.log.clear();
    core.step(StepRules::Back);
    QVERIFY(host.log.isEmpty());
}

void RouteRunRulesTest::steppingSoundAndWait()
{
    RecordingHost host;
    host.opts.stepSoundAlways = false;
    host.opts.stepSoundColumn = 150;
    host.opts.stepSounds = {"always.wav", "one.wav", "two.wav", "three.wav"};
    host.opts.stepSoundWait = true;
    host.addRoute("12.hy3", 10);
    // Changed before the route set, which copies the records into the table. Index 1 is row 2 and
    // gets 2 in column 150; index 0 is row 1 and gets 3.
    host.files["12.hy3"].stops[1].fares[149] = 2;
    host.files["12.hy3"].stops[0].fares[149] = 3;
    ConsoleCore core(host);
    core.routeSet("12", "1");
    host.log.clear();

    // The sound comes from the row moved to, before the board changes.
    core.step(StepRules::Forward);
    // steps() puts the sound at 0 and the preview at 1. Waiting for the sound is passed as -1 and
    // not waiting as 0.
    QCOMPARE(host.steps().value(0), "SndPlay two.wav S2 -1 0");
    QCOMPARE(host.steps().value(1), "preview 2");
    host.log.clear();
    host.opts.stepSoundWait = false;
    core.step(StepRules::Back);
    QCOMPARE(host.steps().value(0), "SndPlay three.wav S2 0 0");
}

void RouteRunRulesTest::steppingRedisplaysWithoutSound()
{
    RecordingHost host;
    host.opts.stepSoundAlways = false;
    host.opts.stepSoundColumn = 150;
    host.opts.stepSounds = {"always.wav", "one.wav", "two.wav", "three.wav"};
    host.addRoute("12.hy3", 10);
    host.files["12.hy3"].stops[1].fares[149] = 4;
    ConsoleCore core(host);
    core.routeSet("12", "1");
    host.log.clear();
    core.step(StepRules::Forward);
    QCOMPARE(host.steps(), (QStringList{"preview 2", "processPending", "SetChimei 停留所2"}));
    QCOMPARE(host.shown(10), 210);
}

void RouteRunRulesTest::stepDuringADisplayWins()
{
    RecordingHost host;
    host.addRoute("12.hy3", 10);
    ConsoleCore core(host);
    // The route set runs processPending as well, so the hook below is set after it; set earlier,
    // it would be used up there.
    core.routeSet("12", "1");
    // A second "データ送り" waiting in the events when the first display lets them run.
    host.duringPending = [&] { core.step(StepRules::Forward); };
    // This step goes to row 2 and calls processPending, where the hook steps on to row 3 and shows
    // it. Back in the outer display the core has to see that the row has changed and leave the
    // strip and cells alone, or the older stop 2 would replace stop 3.
    core.step(StepRules::Forward);
    QCOMPARE(core.state().CurIndex, 2);
    QCOMPARE(host.strip, "停留所3");
    QCOMPARE(host.log.filter("SetChimei").last(), "SetChimei 停留所3");
    QVERIFY(!host.log.contains("SetChimei 停留所2"));
    QCOMPARE(host.shown(1), 301);
}

void RouteRunRulesTest::lateNightDisplay()
{
    RecordingHost host;
    host.addRoute("12.hy3", 10);
    Stop& first = host.files["12.hy3"].stops[0];
    first.fares[0] = 230;
    first.fares[1] = 0;
    first.fares[2] = -1;
    first.fares[3] = 20000;
    host.night = true;
    ConsoleCore core(host);
    core.routeSet("12", "1");
    QCOMPARE(host.shown(1), 460);
    QCOMPARE(host.shown(2), 0);
    QCOMPARE(host.shown(3), -1);
    // 40000 does not fit the 16 bits that shown() reads, so the cell's value is compared directly.
    QCOMPARE(host.cells[4].value, CellValue(int32_t(40000)));
    QCOMPARE(host.shown(5), 2 * 105);
}

void RouteRunRulesTest::displayClearAndRelease()
{
    RecordingHost host;
    host.speech = false;
    host.addRoute("12.hy3", 10);
    ConsoleCore core(host);
    // Section 5 starts at row 5 and the step moves to row 6, the row the release has to bring
    // back.
    core.routeSet("12", "5");
    core.step(StepRules::Forward);
    host.log.clear();

    core.displayClear(true);
    QCOMPARE(host.strip, "");
    for (int i = 1; i <= 120; ++i)
        QCOMPARE(int(host.cells[size_t(i)].state), int(Cell::Blank));
    QVERIFY(host.log.contains("stopClock"));
    QVERIFY(!host.entryFrames);
    QVERIFY(!host.stepButtons);
    QVERIFY(!host.speechGroup);
    QVERIFY(!host.scrollFrame);

    core.displayClear(false);
    QVERIFY(host.entryFrames);
    QVERIFY(host.stepButtons);
    QVERIFY(host.scrollFrame);
    QVERIFY(!host.speechGroup); // no speech on this system
    QVERIFY(host.log.contains("resumeClock"));
    QCOMPARE(host.strip, "停留所6");
    // The release does not write the zeros of a route set again, so the cells below section 5 stay
    // blank. Cell 5 has Fare(5) of row 6, 605.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(int(host.cells[size_t(i)].state), int(Cell::Blank));
    QCOMPARE(host.shown(5), 605);

    // Speech is asked for again at the release, so the group comes back once speech is there.
    host.speech = true;
    core.displayClear(true);
    core.displayClear(false);
    QVERIFY(host.speechGroup);
}

void RouteRunRulesTest::releaseAfterTooManyRecordsLeavesBoardBlank()
{
    RecordingHost host;
    host.addRoute("12.hy3", 10);
    // 302 is the smallest count that does not fit: 301 rows are stored and then the error comes.
    host.addRoute("13.hy3", 302);
    ConsoleCore core(host);
    core.routeSet("12", "1");
    core.routeSet("13", "1");
    core.displayClear(true);
    host.log.clear();
    core.displayClear(false);
    QVERIFY(host.entryFrames);
    QVERIFY(!host.stepButtons);
    QCOMPARE(host.strip, "");
    // After the clear there is no row to go back to: the refused route has overwritten the table,
    // so the release gives back the entry frames and shows no stop.
    QVERIFY(!host.log.contains("preview 1"));
}

QTEST_GUILESS_MAIN(RouteRunRulesTest)
#include "tst_route_run_rules.moc"
