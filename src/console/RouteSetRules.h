#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

struct AppError;

// The rules of the route set that need no window: folder and file names, the section's limits,
// the record-count checks, the messages and the kept ticket date.
namespace RouteSetRules {

inline constexpr int MaxSection = 300;

// The messages of the route set, exactly as the operator sees them.
inline const QString MsgNoData = QStringLiteral("指定した系統のデータがありません...");
inline const QString MsgZeroCount = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
inline const QString MsgSectionTooHigh =
    QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");

// A folder option ready to have a file name appended: a separator is added to a folder that
// does not end with one; an empty folder stays empty, so names are relative to the current folder.
QString folderPrefix(const QString& folder);

// The number at the start of an entry text, as the entry's digits read (spaces before it are
// skipped; an empty text or one without digits reads 0).
double leadingNumber(const QString& text);

// The starting section from the section text: read as a number and rounded to a whole number;
// 0 becomes 1 and anything from 301 on becomes 300.
int16_t startSection(const QString& sectionText);

// The route number text from RouteText: the number in plain decimal, without leading zeros
// ("00012" gives "12", "" gives "0"). It names the fare data file and the announcement file.
QString routeNumberText(const QString& routeText);

// "<folder><route number>.hy3".
QString fareFilePath(const QString& folderPrefix, const QString& routeNumber);

enum class CountCheck { Ok, ZeroCount, SectionTooHigh };

// The check of the record count against the starting section: a file must hold the starting
// stop and at least one stop after it. A negative count fails as a section too high.
CountCheck checkCount(int16_t count, int16_t startSection);

// The message of a refused count (empty for Ok).
QString countMessage(CountCheck check);

// The message of a route set that failed from the announcements on: a missing fare data file
// has its own text, every other error its description.
QString errorMessage(const AppError& error);

// The ticket date kept at the route set: today's date as "MM-dd-yyyy" with either system date
// option (mode 0 or 1), otherwise the fixed date text.
QString ticketDate(int ticketDateMode, const QDate& today, const QString& fixedDate);

} // namespace RouteSetRules
