/*
 * Declares the ticket preview page as a group box whose widgets are public, so that the options
 * dialog can connect, read and fill them directly. The pointers are null until the constructor has
 * run the form, and the widgets belong to the Qt parent chain, not to these members.
 */
#pragma once

#include <QGroupBox>

#include <array>
#include <memory>

class CheckBox;
class OptionButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class OptionPagePreview;
}

// Page "整理券プレビュー": the ticket preview, its plug-in and the ticket date.
class OptionPagePreview : public QGroupBox
{
    Q_OBJECT
public:
    explicit OptionPagePreview(QWidget* parent = nullptr);
    ~OptionPagePreview() override;

    CheckBox* chkUseSeiriPrev = nullptr;
    QGroupBox* Frame10 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtSeiriPlgDir = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command11 = nullptr;
    QLabel* Label11 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label13 = nullptr;
    QPlainTextEdit* txtPlginComment = nullptr;
    QGroupBox* Frame7 = nullptr;
    std::array<OptionButton*, 3> Option4{};
    QLabel* Label14 = nullptr;
    QLabel* Label10 = nullptr;
    QPushButton* Command7 = nullptr;

private:
    void chkUseSeiriPrev_Click();

    // The form type is incomplete in this header, which is why the destructor is defined in the
    // source file.
    std::unique_ptr<Ui::OptionPagePreview> m_ui;
};
