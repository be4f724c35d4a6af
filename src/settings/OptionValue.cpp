/*
 * Translates between Qt buttons and the 16-bit numbers the options are kept as. Reading and
 * writing mirror each other, except that a write takes any nonzero value as on.
 */
#include "settings/OptionValue.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace OptionValue {

int16_t check(const QAbstractButton* box)
{
    return box->isChecked() ? 1 : 0;
}

void setCheck(QAbstractButton* box, int16_t value)
{
    box->setChecked(value != 0);
}

int16_t option(const QAbstractButton* button)
{
    return button->isChecked() ? -1 : 0;
}

void setOption(QAbstractButton* button, int16_t value)
{
    if (value != 0) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to clear its selected button; lift the rule for that step.
    if (QButtonGroup* group = button->group()) {
        const bool exclusive = group->exclusive();
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(exclusive);
        return;
    }
    // A button outside a group may still be exclusive among its siblings, which would block the
    // clearing in the same way.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

} // namespace OptionValue
