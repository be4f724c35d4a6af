/*
 * Paints an option button's indicator and caption separately, and gathers option buttons of both
 * kinds into explicit groups by their direct parent.
 */
#include "controls/OptionButton.h"

#include "controls/ButtonCaption.h"

#include "controls/GraphicalOptionButton.h"

#include <QButtonGroup>
#include <QHash>
#include <QStyleOptionButton>
#include <QStylePainter>

void OptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);
    const QRect text = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    ButtonCaption::draw(painter, this, text, Qt::AlignLeft | Qt::AlignVCenter);
}

void OptionButton::groupByContainer(QWidget* root)
{
    QHash<QWidget*, QButtonGroup*> groups;
    const auto buttons = root->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (!qobject_cast<OptionButton*>(button) && !qobject_cast<GraphicalOptionButton*>(button))
            continue;
        // A button that already has a group keeps it, so calling this again regroups nothing.
        if (button->group())
            continue;
        QWidget* container = button->parentWidget();
        // The reference points into the hash: a container's first button finds a null entry, and
        // the new group assigned through it serves the later ones. The container, as parent, owns
        // the group.
        QButtonGroup*& group = groups[container];
        if (!group) {
            group = new QButtonGroup(container);
            group->setExclusive(true);
        }
        group->addButton(button);
    }
}
