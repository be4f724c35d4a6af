/*
 * Edits three digit settings of a cell in a combo box and two spin boxes, and copies them to the
 * caller's variables once confirmed. The widgets are the sole store of the values: the constructor
 * fills them through the setters, and writeBack() reads them through the getters.
 */
#include "gui/DigitSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

DigitSettingsDialog::DigitSettingsDialog(int keta, int zeroMode, int shift, int fillZero, QWidget* parent)
    : QDialog(parent), m_keta(keta), m_zeroMode(new QComboBox(this)), m_shift(new QSpinBox(this)),
      m_fillZero(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("表示桁の設定"));

    // The order of the entries matters: zeroMode() returns the index as the mode, so each entry
    // must sit at the position of its number.
    m_zeroMode->addItem(QStringLiteral("0：ゼロを表示しない"));
    m_zeroMode->addItem(QStringLiteral("1：ゼロを表示する"));
    m_zeroMode->addItem(QStringLiteral("2：ゼロを表示しない（-1 をゼロで表示）"));
    m_zeroMode->addItem(QStringLiteral("3：ゼロを表示する（-1 もゼロで表示）"));
    // With 5 positions the shift runs from 0 to 4 and the fill from 0 to 5. For 0 or fewer, max()
    // keeps both ranges at 0 to 0.
    m_shift->setRange(0, std::max(0, keta - 1));
    m_fillZero->setRange(0, std::max(0, keta));
    m_shift->setSuffix(QStringLiteral(" 桁"));
    m_fillZero->setSuffix(QStringLiteral(" 桁"));
    // A spin box shows this text in place of its minimum, so a fill of 0 reads as none.
    m_fillZero->setSpecialValueText(QStringLiteral("なし"));
    // The setters come after the entries and ranges, because setZeroMode() checks against the
    // entry count and the spin boxes clamp to their current range.
    setZeroMode(zeroMode);
    setShift(shift);
    setFillZero(fillZero);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ゼロの表示(&Z):"), m_zeroMode);
    form->addRow(QStringLiteral("左へずらす桁数(&S):"), m_shift);
    form->addRow(QStringLiteral("ゼロで埋める桁数(&F):"), m_fillZero);

    auto* note = new QLabel(QStringLiteral("表示桁数：%1 桁").arg(keta), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int DigitSettingsDialog::zeroMode() const
{
    return m_zeroMode->currentIndex();
}

int DigitSettingsDialog::shift() const
{
    return m_shift->value();
}

int DigitSettingsDialog::fillZero() const
{
    return m_fillZero->value();
}

void DigitSettingsDialog::setZeroMode(int mode)
{
    // The cell stores 4 and above as 0; a negative mode has no entry, so it shows as 0 too.
    m_zeroMode->setCurrentIndex(mode >= 0 && mode < m_zeroMode->count() ? mode : 0);
}

void DigitSettingsDialog::setShift(int shift)
{
    m_shift->setValue(shift);
}

void DigitSettingsDialog::setFillZero(int fillZero)
{
    m_fillZero->setValue(fillZero);
}

int32_t DigitSettingsDialog::writeBack(int16_t& zeroMode, int16_t& shift, int16_t& fillZero) const
{
    if (result() != QDialog::Accepted)
        return 0;
    // The parameters hide the getters of the same names, hence the explicit this.
    zeroMode = int16_t(this->zeroMode());
    shift = int16_t(this->shift());
    fillZero = int16_t(this->fillZero());
    return 1;
}
