#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QSpinBox;

// A fare cell's digit settings: how zero is shown, how many positions the value moves left,
// and how many digits leading zeros fill. The ranges follow the cell's own rules for its
// number of positions: zero mode 0 to 3, shift 0 to positions - 1, zero fill 0 to positions.
// A value that comes in outside its range is shown at the nearest allowed value.
class DigitSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    DigitSettingsDialog(int keta, int zeroMode, int shift, int fillZero, QWidget* parent = nullptr);

    int keta() const { return m_keta; }
    int zeroMode() const;
    int shift() const;
    int fillZero() const;
    void setZeroMode(int mode);
    void setShift(int shift);
    void setFillZero(int fillZero);

    // After the dialog closed: when it was confirmed, writes the shown values into the three
    // variables and returns 1; otherwise leaves them exactly as they are and returns 0.
    int32_t writeBack(int16_t& zeroMode, int16_t& shift, int16_t& fillZero) const;

private:
    int m_keta;
    QComboBox* m_zeroMode;
    QSpinBox* m_shift;
    QSpinBox* m_fillZero;
};
