/*
 * Declares a settings page whose widgets are public, so that other code can read and fill them
 * directly.
 */
#pragma once

#include <QGroupBox>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class OptionPageData;
}

// Page "運賃データと放送用データ": the fare data folder and the announcement folder.
class OptionPageData : public QGroupBox
{
    Q_OBJECT
public:
    explicit OptionPageData(QWidget* parent = nullptr);
    ~OptionPageData() override;

    // These pointers do not own their widgets; the constructor fills them after setupUi() has
    // created the widgets.
    std::array<QLabel*, 2> Label3{};
    std::array<QLineEdit*, 2> Text2{};
    std::array<QPushButton*, 2> Command3{};
    std::array<QPushButton*, 2> Command10{};

private:
    std::unique_ptr<Ui::OptionPageData> m_ui;
};
