#pragma once

#include <QCheckBox>

// A check box whose caption breaks over lines when the box is tall enough.
class CheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
