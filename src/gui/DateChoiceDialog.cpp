/*
 * Lets the user pick a day on a calendar and hands it back through writeBack. OK, Cancel and
 * activating a day all close the dialog through accept or reject, and writeBack goes by that
 * result. The starting record is only read for the first selection, not kept.
 */
#include "gui/DateChoiceDialog.h"

#include "clock/Clock.h"
#include "gui/SystemTimeDate.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

DateChoiceDialog::DateChoiceDialog(const SystemTime& start, QWidget* parent)
    : QDialog(parent), m_calendar(new QCalendarWidget(this))
{
    setWindowTitle(QStringLiteral("日付の選択"));

    m_calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(true);
    const QDate date = SystemTimeDate::dateOf(start);
    m_calendar->setSelectedDate(date.isValid() ? date : Clock::today());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click on a day chooses it.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(buttons);
    // Ties the dialog to its layout's preferred size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QDate DateChoiceDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

void DateChoiceDialog::setSelectedDate(QDate date)
{
    m_calendar->setSelectedDate(date);
}

int32_t DateChoiceDialog::writeBack(SystemTime& record) const
{
    const QDate date = selectedDate();
    // The calendar's selection moves with each click, even if the dialog is then cancelled, so the
    // selection alone does not show a choice.
    if (result() != QDialog::Accepted || !date.isValid())
        return 0;
    SystemTimeDate::setDate(record, date);
    return 1;
}
