/*
 * Wraps a QCalendarWidget in an alert dialog and hands the chosen day to a coroutine. The
 * protected constructor sets up the calendar it finds in the content; the public one supplies that
 * calendar and adds the buttons and the ways to accept a day. What goes into `dismiss` comes back
 * to `pick` as a QVariant. A palette change rebuilds colours and day formats through `applyTheme`,
 * while a change of the shown month needs `markDays` alone.
 */
#include "widgets/date_picker_dialog.h"

#include "config/action_button_style.h"
#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_style_sheet.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/app_primary_button.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/theme_events.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

constexpr char32_t kChevronLeft = 0xE5CB;
constexpr char32_t kChevronRight = 0xE5CC;

QString calendarStyle(bool dark) {
    const auto css = [](const QColor& color) { return AppStyleSheet::css(color); };
    const QColor accent = AppTokens::accentReadable(dark);
    // The numbers name the arguments in order, so %5 is the icon font and %6 the text on a
    // selected day. The month buttons need that font because `applyTheme` gives them glyphs as
    // text.
    return QStringLiteral(R"QSS(
QWidget#qt_calendar_navigationbar { background-color: transparent; }
QToolButton { color: %1; font-size: 15px; font-weight: 600; padding: 4px 8px; }
QToolButton::menu-indicator { image: none; width: 0px; }
QToolButton#qt_calendar_prevmonth, QToolButton#qt_calendar_nextmonth {
    font-family: "%5"; font-size: 22px; font-weight: 400; color: %3;
}
QSpinBox { padding: 2px 6px; border-radius: 6px; }
QAbstractItemView {
    background-color: %2; color: %1; border: none; outline: 0;
    selection-background-color: %3; selection-color: %6;
}
QAbstractItemView:disabled { color: %4; }
)QSS")
        .arg(css(AppTokens::textPrimary(dark)), css(AppTokens::cardBg(dark)), css(accent),
             css(AppTokens::textDisabled(dark)), QString::fromLatin1(AppIcons::kFontFamily),
             css(onAccentLabel(dark)));
}

}  // namespace

DatePickerDialog::DatePickerDialog(QDate initial, QDate firstDate, QDate lastDate, QWidget* parent)
    : DatePickerDialog(QStringLiteral("Tarih Seçin"), new QCalendarWidget, initial, firstDate,
                       lastDate, parent) {
    setObjectName(QStringLiteral("datePickerDialog"));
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

DatePickerDialog::DatePickerDialog(const QString& title, QWidget* content, QDate initial,
                                   QDate firstDate, QDate lastDate, QWidget* parent)
    : AlertDialog(title, content, parent) {
    // Searches the panel at any depth, so a subclass may nest the calendar inside other widgets.
    // The content must hold one, as the pointer is used unchecked from here on.
    m_calendar = panel()->findChild<QCalendarWidget*>();
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setMinimumSize(360, 300);
    // `std::clamp` requires its lower bound not to exceed the upper one. With a first date of 10
    // March and a last of 5 March, `last` becomes 10 March, and that day is the whole range.
    const QDate last = std::max(firstDate, lastDate);
    m_calendar->setDateRange(firstDate, last);
    m_calendar->setSelectedDate(std::clamp(initial, firstDate, last));
    // Also formats the first page, as the page signal is connected only afterwards. During
    // construction the virtual `markDays` call reaches this class's version, not a subclass's.
    applyTheme();
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this] { markDays(); });
}

void DatePickerDialog::changeEvent(QEvent* event) {
    AlertDialog::changeEvent(event);
    if (isPaletteChange(event)) {
        applyTheme();
    }
}

void DatePickerDialog::applyTheme() {
    const bool dark = isDarkNow();
    m_calendar->setStyleSheet(calendarStyle(dark));
    QTextCharFormat weekend;
    weekend.setForeground(QColor::fromRgba(AppColors::kDanger));
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    markDays();
    // A style change puts the style's arrow icons back; the glyphs go on after it.
    for (const auto& [name, glyph] : {std::pair{"qt_calendar_prevmonth", kChevronLeft},
                                      std::pair{"qt_calendar_nextmonth", kChevronRight}}) {
        if (auto* button = m_calendar->findChild<QToolButton*>(QLatin1String(name))) {
            button->setIcon(QIcon());
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setText(AppIcons::text(glyph));
        }
    }
}

void DatePickerDialog::markDays() {
    // A null date clears the formats of all days, which removes marks left by an earlier page,
    // theme or selection.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat unavailable;
    unavailable.setForeground(AppTokens::textDisabled(isDarkNow()));
    // A page shows at most six weeks around its month.
    const QDate first(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    // For March 2024 this runs from 23 February to 11 April, so the days of the neighbouring
    // months seen on the page are covered too.
    for (QDate day = first.addDays(-7); day < first.addDays(42); day = day.addDays(1)) {
        if (day < m_calendar->minimumDate() || day > m_calendar->maximumDate()) {
            m_calendar->setDateTextFormat(day, unavailable);
        }
    }
}

QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QWidget* context, QDate initial,
                                                         QDate firstDate, QDate lastDate) {
    QString title = QStringLiteral("Tarih Seçin");
    return pick(context, initial, firstDate, lastDate, std::move(title));
}

// `helpText` is taken by value so that the coroutine's frame owns it; a reference could outlive
// the caller's string once the task is suspended.
QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QWidget* context, QDate initial,
                                                         QDate firstDate, QDate lastDate,
                                                         QString helpText) {
    auto* dialog = new DatePickerDialog(initial, firstDate, lastDate);
    dialog->titleLabel()->setText(helpText);
    const QVariant result = co_await DialogHost::open(context, dialog);
    // Only a result that really holds a QDate counts as a choice. Checking the type keeps a
    // dismissal without a day from being returned as an invalid date.
    if (result.metaType() != QMetaType::fromType<QDate>()) {
        co_return std::nullopt;
    }
    co_return result.toDate();
}
