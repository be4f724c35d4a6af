#pragma once

#include <QGroupBox>

#include <array>
#include <memory>

class GraphicalOptionButton;
class OptionButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class OptionPageSound;
}

// Page "サウンド": the sound files of route set, keys, stepping and announcements, and how the
// stepping and announcement sounds are chosen and played. Sound text k is served by chooser k;
// there is no sound 2.
class OptionPageSound : public QGroupBox
{
    Q_OBJECT
public:
    explicit OptionPageSound(QWidget* parent = nullptr);
    ~OptionPageSound() override;

    // Brings Frame2(index) to the front.
    void Option5_Click(int index);
    // The index of the sub-page in front.
    int frontSubPage() const { return m_front; }

    std::array<QLabel*, 12> Label1{};              // 0 to 5, 7, 9 to 11
    std::array<QLineEdit*, 11> txtSelectSound{};   // all but 2
    std::array<QPushButton*, 11> cmdSelectSound{}; // all but 2
    std::array<GraphicalOptionButton*, 2> Option5{};
    std::array<QGroupBox*, 2> Frame2{};
    QGroupBox* Frame8 = nullptr;
    QGroupBox* Frame9 = nullptr;
    std::array<OptionButton*, 2> Option6{};
    std::array<OptionButton*, 4> Option2{};
    std::array<OptionButton*, 2> Option7{};
    QComboBox* Combo1 = nullptr;

private:
    std::unique_ptr<Ui::OptionPageSound> m_ui;
    int m_front = 1;
};
