#pragma once

#include <QGroupBox>

#include <array>
#include <memory>

class CheckBox;
class ColorButton;
class QComboBox;
class QLabel;
namespace Ui {
class OptionPageStopName;
}

// Page "停名の設定": the stop-name strip's colours and font. Its page button stays disabled,
// so the page is never brought to the front; its controls still hold options.
class OptionPageStopName : public QGroupBox
{
    Q_OBJECT
public:
    explicit OptionPageStopName(QWidget* parent = nullptr);
    ~OptionPageStopName() override;

    std::array<QLabel*, 2> Label8{};
    std::array<ColorButton*, 2> Command9{};
    QLabel* Label9 = nullptr;
    QComboBox* Combo3 = nullptr;
    CheckBox* Check4 = nullptr;

private:
    std::unique_ptr<Ui::OptionPageStopName> m_ui;
};
