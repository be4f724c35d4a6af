#pragma once

#include <QPushButton>

// An option button drawn as a push button that stays pressed while it is selected; the
// buttons with the same parent form one group. Its caption is centred and breaks over lines.
class GraphicalOptionButton : public QPushButton
{
    Q_OBJECT
public:
    explicit GraphicalOptionButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
