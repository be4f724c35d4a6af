/*
 * Holds the colours and digit size of a sample cell, with a setter and a getter for each.
 */
#pragma once

#include <QWidget>

#include <cstdint>

// Stand-in for the preview fare cell: shows "123" in the three cell colours.
class FareCellPreview : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    void setBackColor(uint32_t color);
    void setBaseForeColor(uint32_t color);
    void setDegitForeColor(uint32_t color);
    // No repaint is requested, because paintEvent() takes its text size from the widget's height.
    void setDegitSize(int16_t size) { m_degitSize = size; }

    uint32_t backColor() const { return m_back; }
    uint32_t baseForeColor() const { return m_baseFore; }
    uint32_t degitForeColor() const { return m_degitFore; }
    int16_t degitSize() const { return m_degitSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The three colours start equal to those OptionPageDigits gives its Command8 buttons.
    uint32_t m_back = 0x00808080;
    uint32_t m_baseFore = 0x00969696;
    uint32_t m_degitFore = 0x0072D2F8;
    int16_t m_degitSize = 0;
};
