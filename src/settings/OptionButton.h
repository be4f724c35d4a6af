#pragma once

#include <QRadioButton>

// An option button whose caption breaks over lines when the button is tall enough. Option
// buttons with the same parent form one group.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
