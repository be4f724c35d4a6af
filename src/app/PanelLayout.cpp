/*
 * Splits a ticket number less one into row and column, which index the position tables: number 20
 * gives 19, so row 1, column 1.
 */
#include "app/PanelLayout.h"

namespace PanelLayout {

int cellsInRow(int row)
{
    return row < Rows - 1 ? Columns : BoardSize::CellCount - (Rows - 1) * Columns;
}

QRect cellRect(int i)
{
    const int r = (i - 1) / Columns;
    const int c = (i - 1) % Columns;
    return QRect(CellLeft[size_t(c)], CellTop[size_t(r)], CellWidth, CellHeight);
}

QRect labelRect(int i)
{
    const int r = (i - 1) / Columns;
    const int c = (i - 1) % Columns;
    return QRect(LabelLeft[size_t(c)], LabelTop[size_t(r)], LabelWidth, LabelHeight);
}

} // namespace PanelLayout
