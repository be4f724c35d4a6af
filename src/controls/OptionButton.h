#pragma once

#include <QRadioButton>

// An option button whose caption breaks over lines when the button is tall enough. Option
// buttons with the same parent form one group.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

    // Puts the option buttons (plain and graphical) below `root` into one exclusive group per
    // container. Qt's own grouping would also take in the buttons of frames nested inside.
    static void groupByContainer(QWidget* root);

protected:
    void paintEvent(QPaintEvent* event) override;
};
