#pragma once

#include <QGroupBox>

#include <array>
#include <memory>

class CheckBox;
class ColorButton;
class M_Degit;
class QComboBox;
class QLabel;
namespace Ui {
class OptionPageDigits;
}

// Page "デジタル部品と情報用数字": the colours of the fare and clock cells, with a preview
// cell, and the information digits written into chosen cells.
class OptionPageDigits : public QGroupBox
{
    Q_OBJECT
public:
    explicit OptionPageDigits(QWidget* parent = nullptr);
    ~OptionPageDigits() override;

    // The preview cell takes the three colours of Command8.
    void showColorsInPreview();

    std::array<QGroupBox*, 2> Frame5{};
    std::array<QLabel*, 4> Label6{};
    std::array<ColorButton*, 3> Command8{};
    M_Degit* M_Degit1 = nullptr;
    std::array<CheckBox*, 5> Check3{};
    std::array<QComboBox*, 5> Combo4{};
    QLabel* Label7 = nullptr;

private:
    void Check3_Click(int index);

    std::unique_ptr<Ui::OptionPageDigits> m_ui;
};
