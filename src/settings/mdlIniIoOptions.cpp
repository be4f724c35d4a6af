/*
 * Copies the options dialog's controls into the settings records and back again. GetOptionInfo
 * reads the pages straight through with no checks. SetOptionInfo goes the other way through a
 * local Pusher, which holds the first error and turns the pushes after it into no-ops. Steps that
 * do not go through the Pusher, such as the backlight and the digit preview, therefore stand
 * behind a test of failed(). Fields and controls are paired by index, so both directions must use
 * the same indexes.
 */
#include "settings/mdlIniIoOptions.h"

#include "controls/CheckBox.h"
#include "controls/ColorButton.h"
#include "controls/OptionButton.h"
#include "settings/OptionPageData.h"
#include "settings/OptionPageDigits.h"
#include "settings/OptionPagePanel.h"
#include "settings/OptionPagePreview.h"
#include "settings/OptionPageSound.h"
#include "settings/OptionPageStopName.h"
#include "settings/OptionValue.h"
#include "settings/OptionsBoard.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace mdlIniIo {

namespace {

// With nothing chosen the index is -1, which checkListPosition accepts again at the load.
int16_t position(const QComboBox* list)
{
    return int16_t(list->currentIndex());
}

// The steps of a load that can fail share one early return.
class Pusher
{
public:
    // The state is checked before the box is touched, so a stored 2 leaves the box as it was and
    // becomes the held error.
    void check(QAbstractButton* box, int16_t state)
    {
        if (m_error)
            return;
        m_error = checkCheckState(state);
        if (!m_error)
            OptionValue::setCheck(box, state);
    }
    // Option states are not range-checked here, so this step can be skipped but cannot itself
    // fail.
    void option(QAbstractButton* button, int16_t state)
    {
        if (!m_error)
            OptionValue::setOption(button, state);
    }
    // The limit is the list's count at this moment, so the list must be filled before the load.
    // With 3 items, -1 to 2 pass and 3 is refused; an empty list takes only -1.
    void list(QComboBox* list, int16_t pos)
    {
        if (m_error)
            return;
        m_error = checkListPosition(pos, list->count());
        if (!m_error)
            list->setCurrentIndex(pos);
    }
    // The cast keeps the bit pattern: a stored -1 is handed on as 0xFFFFFFFF.
    void color(ColorButton* button, int32_t value)
    {
        if (!m_error)
            button->setColor(uint32_t(value));
    }
    void text(QLineEdit* box, const QString& value)
    {
        if (!m_error)
            box->setText(value);
    }
    bool failed() const { return m_error.has_value(); }
    std::optional<AppError> error() const { return m_error; }

private:
    std::optional<AppError> m_error;
};

} // namespace

void GetOptionInfo(frmOption& dialog, IniData& d)
{
    const OptionPageData& data = dialog.pageData();
    d.dir.fareFolder = data.Text2[0]->text();
    d.dir.tapeFolder = data.Text2[1]->text();

    const OptionPagePanel& panel = dialog.pagePanel();
    d.panel.Check1 = OptionValue::check(panel.Check1);
    for (size_t k = 0; k < 3; ++k)
        d.panel.Command5[k] = int32_t(panel.Command5[k]->color());
    d.panel.Combo2 = position(panel.Combo2);
    d.panel.Check2 = OptionValue::check(panel.Check2);
    for (size_t k = 0; k < 8; ++k)
        d.panel.Option3[k] = OptionValue::option(panel.Option3[k]);
    for (size_t k = 0; k < 3; ++k)
        d.panel.txtSelectPanel[k] = panel.txtSelectPanel[k]->text();

    const OptionPageDigits& digits = dialog.pageDigits();
    for (size_t k = 0; k < 3; ++k)
        d.digits.Command8[k] = int32_t(digits.Command8[k]->color());
    for (size_t k = 0; k < 5; ++k) {
        d.digits.Check3[k] = OptionValue::check(digits.Check3[k]);
        d.digits.Combo4[k] = position(digits.Combo4[k]);
    }

    const OptionPageStopName& stopName = dialog.pageStopName();
    for (size_t k = 0; k < 2; ++k)
        d.chimei.Command9[k] = int32_t(stopName.Command9[k]->color());
    d.chimei.Combo3 = position(stopName.Combo3);
    d.chimei.Check4 = OptionValue::check(stopName.Check4);

    const OptionPageSound& sound = dialog.pageSound();
    // A slot with no text box is stored as empty text. The load does not test for null, so the
    // slots it pushes to must have a box.
    for (size_t k = 0; k < sound.txtSelectSound.size(); ++k)
        d.sound.txtSelectSound[k] = sound.txtSelectSound[k] ? sound.txtSelectSound[k]->text() : QString();
    for (size_t k = 0; k < 4; ++k)
        d.sound.Option2[k] = OptionValue::option(sound.Option2[k]);
    for (size_t k = 0; k < 2; ++k) {
        d.sound.Option6[k] = OptionValue::option(sound.Option6[k]);
        d.sound.Option7[k] = OptionValue::option(sound.Option7[k]);
    }
    d.sound.Combo1 = position(sound.Combo1);

    const OptionPagePreview& preview = dialog.pagePreview();
    d.seiriken.chkUseSeiriPrev = OptionValue::check(preview.chkUseSeiriPrev);
    d.seiriken.txtSeiriPlgDir = preview.txtSeiriPlgDir->text();
    for (size_t k = 0; k < 3; ++k)
        d.seiriken.Option4[k] = OptionValue::option(preview.Option4[k]);
    d.seiriken.Label10 = preview.Label10->text();

    const CustomColors& custom = dialog.CustColors();
    for (size_t k = 0; k < custom.size(); ++k)
        d.custColors[k] = int32_t(custom[k]);
}

std::optional<AppError> SetOptionInfo(frmOption& dialog, OptionsBoard& board, const IniData& d)
{
    // The colour choosers' table is no control: it is taken as stored.
    CustomColors& custom = dialog.CustColors();
    // This runs before any step that can fail, so the custom colours stay replaced even when a
    // later value is refused.
    for (size_t k = 0; k < custom.size(); ++k)
        custom[k] = uint32_t(d.custColors[k]);

    Pusher push;
    OptionPageData& data = dialog.pageData();
    push.text(data.Text2[0], d.dir.fareFolder);
    push.text(data.Text2[1], d.dir.tapeFolder);

    OptionPagePanel& panel = dialog.pagePanel();
    push.check(panel.Check1, d.panel.Check1);
    for (size_t k = 0; k < 3; ++k)
        push.color(panel.Command5[k], d.panel.Command5[k]);
    push.list(panel.Combo2, d.panel.Combo2);
    push.check(panel.Check2, d.panel.Check2);
    // The number picks both the button and its field, so the order table changes only when each
    // button is set, not which value it gets. The order matters because a button that changes runs
    // its handling.
    for (int k : Option3FileOrder)
        push.option(panel.Option3[size_t(k)], d.panel.Option3[size_t(k)]);
    for (size_t k = 0; k < 3; ++k)
        push.text(panel.txtSelectPanel[k], d.panel.txtSelectPanel[k]);
    // The backlight call below bypasses the Pusher, so a refused panel value has to return here.
    if (push.failed())
        return push.error();

    // The panel picture follows the panel options just restored.
    board.Option4_Click(board.backlightSelected(0) ? 0 : board.backlightSelected(1) ? 1 : 2);

    OptionPageDigits& digits = dialog.pageDigits();
    for (size_t k = 0; k < 3; ++k)
        push.color(digits.Command8[k], d.digits.Command8[k]);
    // Each entry names one control: kind Check with index 2 pushes field Check3[2] to box
    // Check3[2], and any other kind goes to the Combo4 list of that index.
    for (const InfoDigitField& field : InfoDigitFileOrder) {
        const size_t k = size_t(field.index);
        if (field.kind == InfoDigitField::Check)
            push.check(digits.Check3[k], d.digits.Check3[k]);
        else
            push.list(digits.Combo4[k], d.digits.Combo4[k]);
    }
    if (push.failed())
        return push.error();
    // Called only after all three digit colours are set and no value on the page was refused.
    digits.showColorsInPreview();

    OptionPageStopName& stopName = dialog.pageStopName();
    for (size_t k = 0; k < 2; ++k)
        push.color(stopName.Command9[k], d.chimei.Command9[k]);
    push.list(stopName.Combo3, d.chimei.Combo3);
    push.check(stopName.Check4, d.chimei.Check4);

    OptionPageSound& sound = dialog.pageSound();
    const auto& s = d.sound;
    // The sound page is pushed in a fixed, mixed order rather than by index. Slot 2 of
    // txtSelectSound is saved but not pushed back here.
    push.text(sound.txtSelectSound[0], s.txtSelectSound[0]);
    push.text(sound.txtSelectSound[1], s.txtSelectSound[1]);
    push.option(sound.Option6[0], s.Option6[0]);
    push.option(sound.Option6[1], s.Option6[1]);
    push.option(sound.Option2[0], s.Option2[0]);
    push.option(sound.Option2[1], s.Option2[1]);
    push.text(sound.txtSelectSound[7], s.txtSelectSound[7]);
    push.list(sound.Combo1, s.Combo1);
    for (size_t k = 8; k <= 10; ++k)
        push.text(sound.txtSelectSound[k], s.txtSelectSound[k]);
    push.option(sound.Option7[0], s.Option7[0]);
    push.option(sound.Option7[1], s.Option7[1]);
    push.option(sound.Option2[2], s.Option2[2]);
    push.option(sound.Option2[3], s.Option2[3]);
    for (size_t k = 3; k <= 6; ++k)
        push.text(sound.txtSelectSound[k], s.txtSelectSound[k]);

    OptionPagePreview& preview = dialog.pagePreview();
    push.check(preview.chkUseSeiriPrev, d.seiriken.chkUseSeiriPrev);
    push.text(preview.txtSeiriPlgDir, d.seiriken.txtSeiriPlgDir);
    for (size_t k = 0; k < 3; ++k)
        push.option(preview.Option4[k], d.seiriken.Option4[k]);
    // One test covers the last three pages: if Combo3 is refused, the sound and preview pushes
    // still run but change nothing.
    if (push.failed())
        return push.error();
    // The label is set directly, not through the Pusher, so it has to come after the test above.
    preview.Label10->setText(d.seiriken.Label10);
    return std::nullopt;
}

} // namespace mdlIniIo
