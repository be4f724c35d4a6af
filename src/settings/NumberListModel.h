#pragma once

#include <QAbstractListModel>

class QComboBox;

// The numbers 1 to N as the rows of a list, made when asked for: the options dialog's lists of
// cells and fare columns (120 and 150 numbers each, six lists) keep no item per number.
// Its rows behave as a combo box's own items with the same texts.
class NumberListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    NumberListModel(int count, QObject* parent);

    // Gives `list` the numbers 1 to `count` as its items, in place of the ones it had.
    static void fill(QComboBox* list, int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int m_count;
};
