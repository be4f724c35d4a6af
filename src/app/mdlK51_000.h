#pragma once

#include "text/BoardSize.h"
#include "text/ErrorTable.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class Form1;

// The panel's start-up routines and the numbering of its ticket-number labels.
namespace mdlK51_000 {

// What one numbering does to the labels lblSeiriNum(0..CellCount).
struct SeirikenTexts
{
    // Label 1 is always set in "ＭＳ Ｐゴシック": 11 points for the counting styles (below 2),
    // 10 points for the styles whose first label holds a word.
    double label1PointSize = 11;
    // The new text of each label; nullopt leaves the label's text as it is. Element 0 is never set.
    std::array<std::optional<QString>, BoardSize::CellCount + 1> text;
};

// The label texts of a style (0 to 11; the position of the style list) with or without a leading
// zero on one-digit numbers. Styles outside 0 to 11 number no label: above 11 label 1 becomes
// empty, below 0 nothing but label 1's type size changes.
SeirikenTexts seirikenTexts(int16_t style, int16_t zeroPad);

// Narrow characters turned into their full-width forms (digits become U+FF10 to U+FF19).
QString toFullWidth(const QString& text);

// The message shown when the numbering fails.
QString seirikenErrorText(const AppError& error);

// Numbers the panel's ticket labels; a failure stops the numbering and shows the error box.
void SeirikenNumSet(Form1& panel, int16_t style, int16_t zeroPad);

// Start-up step 1: every fare cell gets digit face 1 and is blanked.
void ResetAllDegit(Form1& panel);

// Start-up step 2: the built-in defaults of the options, the three panel pictures and the labels.
void SetDefaultInfo(Form1& panel);

} // namespace mdlK51_000
