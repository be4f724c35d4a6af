/*
 * Lays out an information icon beside a selectable text label, with an OK button below. The
 * constructor cleans the line ends once and keeps the result in the label alone, so text() returns
 * what is displayed and not what the caller passed.
 */
#include "gui/VersionBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

VersionBox::VersionBox(const QString& text, QWidget* parent) : QDialog(parent), m_text(new QLabel(this))
{
    setWindowTitle(QStringLiteral("バージョン情報"));

    QString shown = text;
    // Pairs go before single CRs: the other way round "a\r\nb" would turn into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    while (shown.endsWith(u'\n'))
        shown.chop(1);
    // Without this Qt guesses the format, and a text that looks like markup would be rendered as
    // such.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(shown);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(m_text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString VersionBox::text() const
{
    return m_text->text();
}
