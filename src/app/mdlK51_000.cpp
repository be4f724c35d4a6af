/*
 * Sets up the panel's fare cells, pictures and ticket-number labels. Numbering runs in two stages:
 * seirikenTexts works out a plan of label texts without touching the panel, and SeirikenNumSet
 * then writes that plan to the labels. SetDefaultInfo ends with the plain numbering, style 0
 * without zero padding.
 */
#include "app/mdlK51_000.h"

#include "app/AppModules.h"
#include "app/Form1.h"
#include "gui/Fonts.h"
#include "gui/MsgBox.h"

#include <QLabel>

namespace mdlK51_000 {

QString toFullWidth(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // The printable ASCII block maps by a fixed shift, so '7' (0x37) becomes 0x37 - 0x21 + 0xFF01
    // = 0xFF17. The space lies outside that block and needs its own case.
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u' ')
            out += QChar(0x3000);
        else if (u >= 0x21 && u <= 0x7E)
            out += QChar(char16_t(u - 0x21 + 0xFF01));
        else
            out += ch;
    }
    return out;
}

SeirikenTexts seirikenTexts(int16_t style, int16_t zeroPad)
{
    SeirikenTexts result;
    // The word in the first label; a half-width space parts "な し" and "無 券".
    QString word;
    switch (style) {
    case 2:
    case 3:
        word = QStringLiteral("な し");
        break;
    case 4:
    case 5:
        word = QStringLiteral("無 券");
        break;
    case 6:
    case 7:
        word = QStringLiteral("券なし");
        break;
    case 8:
    case 9:
        word = QStringLiteral("券無し");
        break;
    default:
        break;
    }
    if (style >= 2) {
        // Assigning even a null word engages the optional, so styles 10 and 11 blank label 1
        // instead of leaving its old text.
        result.text[1] = word;
        result.label1PointSize = 10;
    }

    int first = 0;  // first label numbered
    int offset = 0; // label i shows i - offset
    if (style == 0) {
        first = 1;
    } else if (style == 1) {
        first = 1;
        offset = 1;
    } else if (style >= 2 && style <= 11) {
        first = 2;
        // Even styles count from 1 at label 2, odd ones keep the label's own number: with style 4
        // label 2 shows 1, with style 5 it shows 2.
        offset = style % 2 == 0 ? 1 : 0;
    }
    if (first == 0)
        return result;
    for (int i = first; i <= BoardSize::CellCount; ++i) {
        const int n = i - offset;
        // Two is a minimum width: 7 becomes 07, while 12 stays as it is.
        const QString digits = zeroPad != 0 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
        result.text[size_t(i)] = toFullWidth(digits);
    }
    return result;
}

QString seirikenErrorText(const AppError& error)
{
    const QString twoLines = QStringLiteral("\r\n\r\n");
    return QStringLiteral("エラーです！") + twoLines + QStringLiteral("コード：") + QString::number(error.number) +
           twoLines + QStringLiteral("内容：") + error.description() + twoLines +
           QStringLiteral("モジュール：IniIO-SeirikenNumSet( )");
}

void SeirikenNumSet(Form1& panel, int16_t style, int16_t zeroPad)
{
    const SeirikenTexts plan = seirikenTexts(style, zeroPad);
    try {
        // A null label becomes an AppError, caught below; labels already written keep their new
        // text.
        auto label = [&panel](size_t i) {
            QLabel* l = panel.lblSeiriNum[i];
            if (!l)
                throw AppError{ErrorTable::SubscriptOutOfRange, {}};
            return l;
        };
        QLabel* first = label(1);
        QFont font = first->font();
        font.setFamily(Fonts::PGothic);
        first->setFont(font);
        if (plan.text[1])
            first->setText(*plan.text[1]);
        font.setPointSizeF(plan.label1PointSize);
        first->setFont(font);
        for (size_t i = 2; i <= size_t(BoardSize::CellCount); ++i) {
            if (plan.text[i])
                label(i)->setText(*plan.text[i]);
        }
    } catch (const AppError& error) {
        MsgBox::show(seirikenErrorText(error), MsgBox::Critical, QStringLiteral("エラー！"));
    }
}

void ResetAllDegit(Form1& panel)
{
    for (int i = 1; i <= BoardSize::CellCount; ++i) {
        panel.Degit[size_t(i)]->setDegitStyle(1);
        panel.Degit[size_t(i)]->ResetDegit(false);
    }
}

void SetDefaultInfo(Form1& panel)
{
    panel.modules().setDefaultOptions(panel);
    panel.setPicture(panel.imgRes[0]);
    // All three pictures start out as the first one.
    panel.imgRes[1] = panel.imgRes[0];
    panel.imgRes[2] = panel.imgRes[0];
    SeirikenNumSet(panel, 0, 0);
}

} // namespace mdlK51_000
