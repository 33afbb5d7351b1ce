/*
 * Extends the day picker to a range, with a summary line above the calendar. Clicks go through
 * `choose`, which updates `m_start` and `m_end`, and then `showRange`, which brings the summary,
 * the accept button and the day marks into line with them. An empty `m_end` means that the range
 * is half chosen, and it cannot be accepted in that state.
 */
#include "widgets/date_range_picker_dialog.h"

#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "util/turkish_format.h"
#include "widgets/app_primary_button.h"
#include "widgets/dialog_host.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QWidget* rangeContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* summary = new QLabel;
    // The constructor finds the label again by this name, so both places have to agree.
    summary->setObjectName(QStringLiteral("dateRangeSummary"));
    summary->setAlignment(Qt::AlignCenter);
    column->addWidget(summary);
    column->addWidget(new QCalendarWidget);
    return content;
}

QString dayText(QDate day) {
    return TurkishFormat::date(day);
}

}  // namespace

DateRangePickerDialog::DateRangePickerDialog(DateRange initial, QDate firstDate, QDate lastDate,
                                             QWidget* parent)
    : DatePickerDialog(QStringLiteral("Tarih Aralığı Seçin"), rangeContent(), initial.end,
                       firstDate, lastDate, parent) {
    setObjectName(QStringLiteral("dateRangePickerDialog"));
    m_summary = panel()->findChild<QLabel*>(QStringLiteral("dateRangeSummary"));
    const QDate first = calendar()->minimumDate();
    const QDate last = calendar()->maximumDate();
    m_start = std::clamp(initial.start, first, last);
    // The lower bound is the clamped start, so the end never comes before it: an initial 10 March
    // to 5 March, with both days allowed, becomes 10 March alone.
    m_end = std::clamp(initial.end, m_start, last);

    QPushButton* cancel = textButton(QStringLiteral("İptal"));
    cancel->setObjectName(QStringLiteral("dateRangeCancel"));
    addAction(cancel);
    m_ok = new AppPrimaryButton(QStringLiteral("Tamam"), std::nullopt, [this] {
        if (m_end) {
            dismiss(QVariant::fromValue(DateRange{m_start, *m_end}));
        }
    });
    m_ok->setObjectName(QStringLiteral("dateRangeOk"));
    addButton(m_ok);
    // A single click only moves the range. The base connects `activated` to closing just in its
    // public constructor, which is not the one used here, so a double click or Enter does not
    // accept a lone day.
    connect(calendar(), &QCalendarWidget::clicked, this, [this](QDate day) { choose(day); });
    showRange();
}

// With 3 to 9 March chosen, a click on the 5th starts anew at the 5th with no end. A second click
// on the 5th makes a one-day range, while one on the 2nd moves the start there instead.
void DateRangePickerDialog::choose(QDate day) {
    if (m_end || day < m_start) {
        m_start = day;
        m_end.reset();
    } else {
        m_end = day;
    }
    showRange();
}

void DateRangePickerDialog::showRange() {
    m_summary->setText(dayText(m_start) + QStringLiteral(" - ") +
                       (m_end ? dayText(*m_end) : QStringLiteral("…")));
    m_ok->setEnabled(m_end.has_value());
    markDays();
}

void DateRangePickerDialog::markDays() {
    // Has to come first: it clears all day formats, the previous range's tint among them, and
    // would wipe out marks set before it.
    DatePickerDialog::markDays();
    if (m_summary == nullptr) {
        return;  // still being built
    }
    const bool dark = isDarkNow();
    QTextCharFormat inRange;
    QColor tint = AppTokens::accentReadable(dark);
    tint.setAlphaF(0.25F);
    inRange.setBackground(tint);
    inRange.setForeground(AppTokens::textPrimary(dark));
    // Until an end is chosen, only the start day is tinted.
    const QDate last = m_end.value_or(m_start);
    for (QDate day = m_start; day <= last; day = day.addDays(1)) {
        calendar()->setDateTextFormat(day, inRange);
    }
}

QCoro::Task<std::optional<DateRange>> DateRangePickerDialog::pick(QWidget* context,
                                                                  DateRange initial,
                                                                  QDate firstDate,
                                                                  QDate lastDate) {
    auto* dialog = new DateRangePickerDialog(initial, firstDate, lastDate);
    const QVariant result = co_await DialogHost::open(context, dialog);
    if (result.metaType() != QMetaType::fromType<DateRange>()) {
        co_return std::nullopt;
    }
    co_return result.value<DateRange>();
}
