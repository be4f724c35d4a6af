#pragma once

#include <QString>

#include <cstdint>

// What the route set leaves for stepping and the stop display. Everything starts at 0 or empty.
// A route set refused before the new file's records were read changes none of it.
struct RouteState
{
    // The route number as entered, leading zeros included.
    QString RouteText;
    // The starting section, 1 to 300.
    int16_t StartSection = 0;
    // The record count of the fare data file whose records were read last.
    int16_t DataCount = 0;
    // The current stop from 0; the row shown is CurIndex + 1.
    int16_t CurIndex = 0;
    // The date kept at the route set for the ticket preview ("MM-dd-yyyy").
    QString TicketDate;

    // True from a route set that reached the board until a route set whose records were read
    // and then refused (more than the table holds). Only then do DataCount, CurIndex and the fare
    // table describe the route on the board, so stepping and redisplay act only while it is set.
    bool routeSet = false;
};
