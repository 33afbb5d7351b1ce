#include "widgets/date_picker_dialog.h"

#include "widgets/app_primary_button.h"
#include "widgets/dialog_host.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

DatePickerDialog::DatePickerDialog(QDate initial, QDate firstDate, QDate lastDate, QWidget* parent)
    : AlertDialog(QStringLiteral("Tarih Seçin"), new QCalendarWidget, parent) {
    setObjectName(QStringLiteral("datePickerDialog"));
    m_calendar = panel()->findChild<QCalendarWidget*>();
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);

    const QDate last = std::max(firstDate, lastDate);
    m_calendar->setDateRange(firstDate, last);
    m_calendar->setSelectedDate(std::clamp(initial, firstDate, last));

    QPushButton* cancel = textButton(QStringLiteral("İptal"));
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    addAction(cancel);
    auto* ok = new AppPrimaryButton(QStringLiteral("Tamam"), std::nullopt,
                                    [this] { dismiss(m_calendar->selectedDate()); });
    ok->setObjectName(QStringLiteral("datePickerOk"));
    addButton(ok);
    // A double click or Enter on a day picks it, as in the system's own pickers.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate day) { dismiss(day); });
}

QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QWidget* context, QDate initial,
                                                         QDate firstDate, QDate lastDate) {
    auto* dialog = new DatePickerDialog(initial, firstDate, lastDate);
    const QVariant result = co_await DialogHost::open(context, dialog);
    if (result.metaType() != QMetaType::fromType<QDate>()) {
        co_return std::nullopt;
    }
    co_return result.toDate();
}
