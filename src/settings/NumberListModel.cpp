/*
 * Serves the numbers 1 to N as a flat, read-only list computed from the row index, so that the
 * count is the only thing stored.
 */
#include "settings/NumberListModel.h"

#include <QComboBox>

NumberListModel::NumberListModel(int count, QObject* parent) : QAbstractListModel(parent), m_count(count) {}

void NumberListModel::fill(QComboBox* list, int count)
{
    // The combo box is the model's parent and so frees it; no caller has to delete it.
    list->setModel(new NumberListModel(count, list));
}

int NumberListModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a number has no children.
    return parent.isValid() ? 0 : m_count;
}

QVariant NumberListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Rows count from 0 and the numbers from 1, so row 0 reads "1" and row 119 reads "120".
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::number(index.row() + 1);
    return {};
}

Qt::ItemFlags NumberListModel::flags(const QModelIndex& index) const
{
    // As a combo box's own items have them.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}
