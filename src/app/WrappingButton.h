#pragma once

#include <QImage>
#include <QPushButton>

// A push button whose caption wraps onto several lines when it is wider than the button,
// as the console's narrow stepping buttons need ("データ戻し" in 43 pixels).
//
// A style sheet's button is costly to draw and every step presses and releases one, so each
// look the button takes (up, pressed, disabled, focused...) is drawn once and then copied: a
// change of caption, size, font, palette, style or screen draws it afresh.
class WrappingButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

    // Off, every paint draws through the style (for comparing the two).
    void setKeepsLooks(bool keeps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Look
    {
        quint64 state = 0; // the style option's state and features
        QImage picture;    // null: this look lets what lies below show, and is drawn each time
    };
    void drawByStyle(QPainter& painter);
    void forgetLooks();
    // The button as the style draws it now, over `under`.
    QImage drawnLook(QImage::Format format, const QColor& under);

    bool m_keepsLooks = true;
    // Drawn for this caption and pixel ratio; a few looks at most.
    QString m_lookText;
    qreal m_lookRatio = 0;
    QImage::Format m_lookFormat = QImage::Format_Invalid;
    QList<Look> m_looks;
};
