#pragma once

#include <QPushButton>

#include <cstdint>

// A push button drawn in its background colour; the colour is the option it holds.
// Colours are 0x00BBGGRR.
class ColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    uint32_t color() const { return m_color; }
    void setColor(uint32_t color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t m_color = 0x00C0C0C0;
};
