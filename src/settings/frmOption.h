#pragma once

#include "preview/ResourceLibrary.h"

#include <QDialog>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class ColorButton;
class GraphicalOptionButton;
class OptionPageData;
class OptionPageDigits;
class OptionPagePanel;
class OptionPagePreview;
class OptionPageSound;
class OptionPageStopName;
class OptionsBoard;
class TicketPreviewBoard;
class QGroupBox;
class QPushButton;
namespace Ui {
class frmOption;
}

// The options dialog. It holds every option of the program in its controls for the whole run:
// created hidden at start-up, shown modally from the console, hidden again by "OK", which
// applies the options to the board. There is no other way to close it.
class frmOption : public QDialog
{
    Q_OBJECT
public:
    explicit frmOption(QWidget* parent = nullptr);
    ~frmOption() override;

    // The pages, Frame1(0) to Frame1(5), with their controls.
    OptionPageData& pageData() const { return *m_data; }
    OptionPagePanel& pagePanel() const { return *m_panel; }
    OptionPageDigits& pageDigits() const { return *m_digits; }
    OptionPageStopName& pageStopName() const { return *m_stopName; }
    OptionPageSound& pageSound() const { return *m_sound; }
    OptionPagePreview& pagePreview() const { return *m_preview; }

    std::array<GraphicalOptionButton*, 6> Option1{};
    std::array<QGroupBox*, 6> Frame1{};
    QPushButton* Command4 = nullptr;

    // The board the options act on (not owned); without one, applying does nothing.
    void setBoard(OptionsBoard* board) { m_board = board; }
    OptionsBoard* board() const { return m_board; }

    // Pushes the options that shape the board onto it: labels, cell and strip colours, strip
    // font, and the backlight of the console's mode; then says so with applied().
    void SetProp();
    // The folder chooser; empty when cancelled.
    QString GetPathString();
    // The colour chooser for one colour button; true when a colour was chosen and set.
    bool GetBtnColor(ColorButton* button);
    void AddComboItem();
    // The custom colours every colour chooser of the dialog is given; kept in the settings file.
    CustomColors& CustColors() { return m_custColors; }

    // Handlers, run by the controls and callable as a click would run them.
    void Option1_Click(int index);
    void Command3_Click(int index);
    void Command10_Click(int index);
    void cmdSelectSound_Click(int index);
    void Command6_Click(int index);
    void Command5_Click(int index);
    void Command8_Click(int index);
    void Command9_Click(int index);
    void Command4_Click();
    // The ticket preview page: choose the fixed ticket date; forget the plug-in.
    void Command7_Click();
    void Command11_Click();
    // "...": choose a ticket plug-in.
    void Command1_Click();
    // Loads and describes the plug-in at `path`; 0 when the path is empty or the file is no valid
    // plug-in (nothing changes then), nonzero when it was loaded. Also run by the settings load
    // with the stored path.
    int32_t SetPlgin(const QString& path);
    // The console's ticket preview, sized and given company names by SetPlgin (not owned).
    void setPreviewBoard(TicketPreviewBoard* board) { m_previewBoard = board; }

    // The page in front.
    int frontPage() const { return m_front; }

    // The folder the explorer button opens for a typed text: only a folder that exists;
    // anything else (empty, missing, a file, a program) gives an empty address.
    static QUrl explorerTarget(const QString& text);
    // What opens a folder in the file explorer; the desktop's handler unless a test sets one.
    using FolderOpener = std::function<void(const QUrl&)>;
    void setFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }

    // Options as the rest of the program reads them. Colours are 0x00BBGGRR.
    QString fareFolder() const;
    QString announcementFolder() const;
    // Sound file k (0, 1, 3 to 10); empty plays nothing.
    QString soundFile(int k) const;
    bool ticketLabelsOn() const;
    uint32_t labelColor(int mode) const;
    int16_t labelStyle() const;
    int16_t labelZeroPad() const;
    // Whether backlight mode m (0 OFF, 1 ON1, 2 ON2) shows the user picture, and its file.
    bool usesUserPanel(int mode) const;
    QString panelFile(int mode) const;
    struct CellColors
    {
        uint32_t back = 0;
        uint32_t baseFore = 0;
        uint32_t digitFore = 0;
    };
    CellColors cellColors() const;
    uint32_t stripBackColor() const;
    uint32_t stripForeColor() const;
    int16_t stripFontMode() const;
    bool stripFontBold() const;
    // Information digit k: 0 the stop's position, 1 its ticket number, 2 the route number,
    // 3 a column of the fare data; the cell (1 to 120) it goes to.
    bool infoDigitOn(int k) const;
    int infoDigitCell(int k) const;
    int infoDigitColumn() const;
    bool infoCountsFromZero() const;
    bool stepSoundWaits() const;
    bool stepSoundByColumn() const;
    int stepSoundColumn() const;
    bool announceSoundWaits() const;
    bool announceSoundByFlag() const;
    bool previewOn() const;
    QString pluginFile() const;
    // 0 today's date, 1 the date kept at route set, 2 the fixed date.
    int ticketDateChoice() const;
    QString fixedTicketDate() const;

    // False, with a message naming the field, when a text the settings file keeps has characters
    // it cannot store; the field's page comes to the front with the field selected.
    bool textsCanBeStored();

protected:
    // Neither the Escape key nor the window manager closes the dialog; only "OK" does.
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

signals:
    // The options were pushed onto the board (SetProp).
    void applied();

private:
    QString chooseFile(const QString& filter, const QString& title);

    std::unique_ptr<Ui::frmOption> m_ui;
    OptionPageData* m_data = nullptr;
    OptionPagePanel* m_panel = nullptr;
    OptionPageDigits* m_digits = nullptr;
    OptionPageStopName* m_stopName = nullptr;
    OptionPageSound* m_sound = nullptr;
    OptionPagePreview* m_preview = nullptr;
    OptionsBoard* m_board = nullptr;
    CustomColors m_custColors{};
    FolderOpener m_openFolder;
    TicketPreviewBoard* m_previewBoard = nullptr;
    int m_front = 0;
};
