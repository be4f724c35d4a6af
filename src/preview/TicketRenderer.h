#pragma once

#include "formats/TicketPlugin.h"

#include <QDate>

class QPainter;

// Draws a ticket from a plug-in's description and the values of one stop.
namespace TicketRenderer {

struct Fields
{
    QString stopName;
    QString date; // mm-dd-yyyy or yyyy/mm/dd
    QString time; // hh:mm:ss
    int32_t route = 0;
    int16_t ticketNumber = 0;
    int16_t stopPosition = 0; // from 1
    int16_t company = -1;     // position in the plug-in's company list, -1 for none
};

// The date text in either accepted form; an invalid date for anything else.
QDate parseDate(const QString& text);

// The text a field item prints.
QString fieldText(const TicketPlugin::Plugin& plugin, const TicketPlugin::FieldItem& item, const Fields& fields);

// The digits a barcode carries, built from the route and stop by the plug-in's scheme; empty
// when the route or stop lies outside what the plug-in can express.
QString barcodeData(const TicketPlugin::Plugin& plugin, TicketPlugin::BarcodeSource source, const Fields& fields);

// The work of one drawing, counted in characters laid out: every measurement of a shrinking text
// and every text drawn lays out all of its characters. A drawing never lays out more than
// CharacterBudget characters (about 50 ms of text layout): a text that could take it past
// that is left out. A ticket of a few dozen short texts takes a few hundred.
inline constexpr qsizetype CharacterBudget = 30000;
// A text is drawn with its first MaxShownCharacters characters at most: a ticket is at most
// 1,000 pixels wide, and a character takes at least one.
inline constexpr qsizetype MaxShownCharacters = 1000;

// Lines, frames and barcodes paint at most PixelBudget pixels of the ticket in one drawing (a
// line's or frame's bounding box counts whole): twenty times a ticket of the largest size, a few
// milliseconds of filling. One that would go past it is left out.
inline constexpr qint64 PixelBudget = 20'000'000;

struct Work
{
    int measurements = 0;     // text widths measured to shrink a text to its box
    qsizetype characters = 0; // characters laid out, in measuring and drawing
    qint64 pixels = 0;        // pixels covered by lines, frames and barcodes
    int skipped = 0;          // items left out to stay within the budgets
};

// Paints the whole ticket with its top-left corner at the painter's origin; the work it took.
Work draw(QPainter& painter, const TicketPlugin::Plugin& plugin, const Fields& fields);

} // namespace TicketRenderer
