#pragma once

#include <QGroupBox>
#include <QStringList>

#include <array>
#include <memory>

class CheckBox;
class ColorButton;
class OptionButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class OptionPagePanel;
}

// Page "パネルと整理券番号表示": the ticket-number labels (on or off, colour per backlight
// mode, style) and the panel pictures of the three backlight modes.
class OptionPagePanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit OptionPagePanel(QWidget* parent = nullptr);
    ~OptionPagePanel() override;

    // The twelve ticket-label styles as Combo2 lists them.
    static QStringList labelStyleItems();
    // Fills Combo2 with the styles and chooses the first.
    void AddComboItem();

    CheckBox* Check1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* Label15 = nullptr;
    std::array<QLabel*, 6> Label4{}; // 1 to 5
    std::array<ColorButton*, 3> Command5{};
    QComboBox* Combo2 = nullptr;
    CheckBox* Check2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<OptionButton*, 8> Option3{};
    std::array<QGroupBox*, 3> Frame6{};
    std::array<QLineEdit*, 3> txtSelectPanel{};
    std::array<QPushButton*, 3> Command6{};
    std::array<QLabel*, 2> Label5{}; // 1 only
    QLabel* Label12 = nullptr;

private:
    void Check1_Click();
    void Option3_Click();

    std::unique_ptr<Ui::OptionPagePanel> m_ui;
};
