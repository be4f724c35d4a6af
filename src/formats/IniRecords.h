#pragma once

#include "text/BoardSize.h"

#include <QString>

#include <array>
#include <cstdint>

// The settings file's transfer records. They are filled from the windows just before the file
// is written and pushed back into them just after it is read; nothing else reads them. Arrays
// are indexed by the index of the control they carry (`Option3[6]` is the state of Option3(6));
// the file stores some of them in an order of its own, which only the codec knows.
// Each member starts at the value the program has when there is no settings file.

struct DirInfo
{
    QString fareFolder; // Text2(0)
    QString tapeFolder; // Text2(1)
};

struct PanelInfo
{
    int16_t Check1 = 1;
    std::array<int32_t, 3> Command5{0x00FFFFFF, 0x00C0FFC0, 0x0080C0FF};
    int16_t Combo2 = 0;
    int16_t Check2 = 0;
    // Option3(0) automatic, (1) per mode; (7)/(6) OFF built-in/user, (3)/(2) ON1, (4)/(5) ON2.
    std::array<int16_t, 8> Option3{-1, 0, 0, -1, -1, 0, 0, -1};
    std::array<QString, 3> txtSelectPanel;
};

// The order in which the file keeps the panel picture choices Option3(0) to Option3(7); the
// settings load restores them in the same order.
inline constexpr std::array<int, 8> Option3FileOrder{0, 1, 7, 6, 3, 2, 4, 5};

// The order in which the file keeps the information digits, check boxes Check3(k) and lists
// Combo4(k); the settings load restores them in the same order.
struct InfoDigitField
{
    enum Kind { Check, Combo } kind;
    int index;
};
inline constexpr std::array<InfoDigitField, 10> InfoDigitFileOrder{{{InfoDigitField::Check, 0},
                                                                    {InfoDigitField::Combo, 0},
                                                                    {InfoDigitField::Check, 4},
                                                                    {InfoDigitField::Check, 1},
                                                                    {InfoDigitField::Combo, 1},
                                                                    {InfoDigitField::Check, 2},
                                                                    {InfoDigitField::Combo, 2},
                                                                    {InfoDigitField::Check, 3},
                                                                    {InfoDigitField::Combo, 4},
                                                                    {InfoDigitField::Combo, 3}}};

struct DegitInfo
{
    std::array<int32_t, 3> Command8{0x00808080, 0x00969696, 0x0072D2F8};
    std::array<int16_t, 5> Check3{};
    std::array<int16_t, 5> Combo4{};
};

struct ChimeiInfo
{
    std::array<int32_t, 2> Command9{0x00808080, 0x0000FFFF};
    int16_t Combo3 = -1;
    int16_t Check4 = 0;
};

struct SoundInfo
{
    // txtSelectSound(2) is not kept in the file.
    std::array<QString, 11> txtSelectSound;
    std::array<int16_t, 4> Option2{-1, 0, -1, 0};
    std::array<int16_t, 2> Option6{0, -1};
    std::array<int16_t, 2> Option7{-1, 0};
    int16_t Combo1 = 0;
};

struct SeirikenInfo
{
    int16_t chkUseSeiriPrev = 0;
    QString txtSeiriPlgDir;
    std::array<int16_t, 3> Option4{-1, 0, 0};
    QString Label10; // fixed ticket date, "yyyy/mm/dd"
};

struct CtrlDataInfo
{
    int16_t frameIndex = 0; // entry frame last sent behind by a double-click
    std::array<int32_t, 2> HScroll1{1, 0};
    int16_t Check2 = 0; // 深夜料金
    int16_t Check4 = 0; // >> (ticket preview shown)
    int32_t left = 0;   // 1/1440 inch, 15 per pixel
    int32_t top = 0;
};

struct FormInfo
{
    int32_t left = 0;
    int32_t top = 0;
};

struct DegitSetInfo
{
    int16_t Shift = 0;
    int16_t ZeroMode = 0;
    int16_t FillZero = 0;
};

struct IniData
{
    DirInfo dir;
    PanelInfo panel;
    DegitInfo digits;
    ChimeiInfo chimei;
    SoundInfo sound;
    SeirikenInfo seiriken;
    CtrlDataInfo ctrl;
    FormInfo form;
    std::array<int32_t, 17> custColors{};
    std::array<DegitSetInfo, BoardSize::CellCount> cells{}; // entry i - 1 for Degit(i)
};
