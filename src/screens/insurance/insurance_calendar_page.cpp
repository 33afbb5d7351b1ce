/*
 * Shows policies and cheques on a month grid by due date, with the selected day's entries listed
 * below. Three controllers supply the lists; entriesOf turns them into a map from day to coloured
 * text entries, and both the grid and the day detail read that map. The page's state is m_month,
 * held as the first of the shown month, and m_selected, which can lie outside it. The navigation
 * handlers change these fields and then call rebuild on m_content, which makes the widgets anew
 * through buildContent. Until loadAll has awaited its three requests, buildContent gives a loader
 * instead.
 */
#include "screens/insurance/insurance_calendar_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/insurance/insurance_controllers.h"
#include "models/insurance/insurance_money.h"
#include "screens/insurance/insurance_report_parts.h"
#include "util/date_format.h"
#include "util/date_time.h"
#include "util/registry.h"
#include "widgets/app_card.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/date_field.h"
#include "widgets/elided_label.h"
#include "widgets/insurance/insurance_rebuild.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

// Colour of cheque entries, given out by chequeColor. QRgb puts alpha first, so the leading FF
// makes it opaque.
constexpr QRgb kCalendarBlue = 0xFF2196F3;

// Read from the clock at each call, so a page left open past midnight marks the new day at its
// next rebuild.
QDate calendarToday() {
    return DateField::dayOf(DateTime::now());
}

// Months are passed around as their first day. That makes the weekday offset easy to read and
// keeps addMonths from clamping a day such as the 31st.
QDate calendarMonthOf(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

// The selected day's frame: a graphic on the cards.
QColor calendarAccent() {
    return AppTokens::readable(QColor::fromRgba(AppColors::kAccentCyan),
                               AppTokens::kGraphicContrast);
}

QWidget* calendarDot(const QColor& color, int size) {
    auto* dot = new QWidget;
    dot->setFixedSize(size, size);
    dot->setAttribute(Qt::WA_StyledBackground);
    // A corner radius of half the side turns the square into a circle: size 10 gives 5px.
    dot->setStyleSheet(u"background: %1; border-radius: %2px;"_qs.arg(color.name()).arg(size / 2));
    return dot;
}

}  // namespace

// --- cell -------------------------------------------------------------------------

InsuranceCalendarCell::InsuranceCalendarCell(QDate date, QList<QColor> dots, bool inMonth,
                                             bool today, bool selected, QWidget* parent)
    : QWidget(parent),
      m_date(date),
      m_dots(std::move(dots)),
      m_inMonth(inMonth),
      m_today(today),
      m_selected(selected) {
    setObjectName(QStringLiteral("insuranceCalendarCell"));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(44, 64);
    // The height stays at the 72 of sizeHint, so the week rows are equally tall, while the width
    // takes the column's share.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Counts the dots beyond kMaxDots: two too many give "+2". The text is empty when they all fit,
// and paintEvent then draws no counter.
QString InsuranceCalendarCell::moreText() const {
    return m_dots.size() > kMaxDots ? u"+%1"_qs.arg(m_dots.size() - kMaxDots) : QString();
}

QSize InsuranceCalendarCell::sizeHint() const {
    return {96, 72};
}

void InsuranceCalendarCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = m_selected ? 2.0 : 1.0;
    // The pen is centred on the outline, so half its width is added to the 2px margin. The inset
    // is 2.5 for a 1px border and 3 for a 2px one; either way the stroke's outer edge stays 2px
    // inside the widget, and selecting a day does not make its frame grow outwards.
    const QRectF box = QRectF(rect()).adjusted(border / 2 + 2, border / 2 + 2, -border / 2 - 2,
                                               -border / 2 - 2);
    QColor fill = AppTokens::cardBg();
    if (!m_inMonth) {
        fill = AppColors::withOpacity(AppTokens::border(), 0.5);
    }
    painter.setBrush(fill);
    painter.setPen(QPen(m_selected ? calendarAccent() : AppTokens::border(), border));
    painter.drawRoundedRect(box, 8, 8);

    QFont font = AppTextStyles::bodyMd().font;
    QColor number = AppTokens::textPrimary();
    // Today is tested before the month, so it keeps its bold danger colour even when it appears as
    // a filler day of a neighbouring month.
    if (m_today) {
        font.setWeight(QFont::ExtraBold);
        number = AppTokens::readable(QColor::fromRgba(AppColors::kDanger));
    } else if (!m_inMonth) {
        number = AppTokens::textDisabled();
    }
    painter.setFont(font);
    painter.setPen(number);
    const QRectF text = box.adjusted(8, 4, -6, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, QString::number(m_date.day()));

    const qreal dotSize = 7;
    const qreal gap = 3;
    qreal x = box.left() + 8;
    const qreal y = box.bottom() - dotSize - 8;
    painter.setPen(Qt::NoPen);
    for (const QColor& color : shownDots()) {
        painter.setBrush(color);
        painter.drawEllipse(QRectF(x, y, dotSize, dotSize));
        // After the loop x stands where the next dot would begin, which is where the "+N" counter
        // starts.
        x += dotSize + gap;
    }
    if (!moreText().isEmpty()) {
        QFont small = AppTextStyles::caption().font;
        painter.setFont(small);
        painter.setPen(AppTokens::textSecondary());
        // The text box reaches 4px above and below the dots. Its middle is therefore still the
        // dots' middle, at y + 3.5, and the centred text lines up with them.
        painter.drawText(QRectF(x, y - 4, box.right() - x, dotSize + 8),
                         Qt::AlignLeft | Qt::AlignVCenter, moreText());
    }
}

// The day is chosen on release, and a release outside the cell is ignored, so dragging away
// cancels the click. Keep the signal as the last step: the handler connected in buildGrid rebuilds
// the content that holds this cell.
void InsuranceCalendarCell::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT pressed(m_date);
    }
}

// --- page -------------------------------------------------------------------------

const QStringList& InsuranceCalendarPage::weekdayHeadings() {
    static const QStringList headings{u"PZT"_qs, u"SAL"_qs, u"ÇAR"_qs, u"PER"_qs,
                                      u"CUM"_qs, u"CMT"_qs, u"PAZ"_qs};
    return headings;
}

// Weeks needed to cover the month, from Monday to Sunday. dayOfWeek runs from 1 for Monday, so
// offset is the number of filler days before the 1st; adding 6 rounds the division up. With 31
// days from a Saturday, (31 + 5 + 6) / 7 gives 6 rows; with 28 days from a Monday, 34 / 7 gives 4.
int InsuranceCalendarPage::weekRows(QDate month) {
    const QDate first = calendarMonthOf(month);
    const int offset = first.dayOfWeek() - 1;
    return (first.daysInMonth() + offset + 6) / 7;
}

// Row and column count from zero. If the 1st is a Saturday, offset is 5: row 0, column 5 is the
// 1st, row 1, column 0 adds 2 days and is the 3rd, and row 0, column 0 goes back 5 days into the
// previous month.
QDate InsuranceCalendarPage::cellDate(QDate month, int row, int column) {
    const QDate first = calendarMonthOf(month);
    const int offset = first.dayOfWeek() - 1;
    return first.addDays(7 * row + column - offset);
}

// Renewal is tested first, so a renewed policy stays teal even after its due date. Otherwise a
// negative count of days left gives the danger colour, 0 to 7 the warning colour and 8 or more
// teal. An unknown count is taken as 0 and so warns.
QColor InsuranceCalendarPage::policyColor(const InsurancePolicy& policy) {
    if (policy.isRenewed()) {
        return QColor::fromRgba(AppColors::kTeal);
    }
    const int left = policy.daysLeft().value_or(0);
    if (left < 0) {
        return QColor::fromRgba(AppColors::kDanger);
    }
    return QColor::fromRgba(left > 7 ? AppColors::kTeal : AppColors::kWarning);
}

QColor InsuranceCalendarPage::chequeColor() {
    return QColor::fromRgba(kCalendarBlue);
}

// Policies are added before cheques, so on a shared day they come first in both the dots and the
// detail list. Within each kind the order of the given list is kept.
InsuranceCalendarDays InsuranceCalendarPage::entriesOf(
    const std::vector<InsurancePolicy>& policies, const std::vector<InsuranceCheque>& cheques,
    const InsuranceAccountController& accounts) {
    InsuranceCalendarDays days;
    for (const InsurancePolicy& policy : policies) {
        const std::optional<QDate> due = policy.dueDate();
        // Without a due date there is no day to file the entry under, so it is left out of the
        // calendar.
        if (!due) {
            continue;
        }
        const QString type = policy.policyType().value_or(QString());
        // A missing type and an empty one both fall back to the general word.
        days[*due].append({(type.isEmpty() ? QStringLiteral("Poliçe") : type) +
                               QStringLiteral(" · ") + accounts.nameOf(policy.accountId()),
                           policyColor(policy)});
    }
    for (const InsuranceCheque& cheque : cheques) {
        const std::optional<QDate> due = cheque.dueDate();
        if (!due) {
            continue;
        }
        // A cheque without an amount is still listed, with a default Decimal in its place.
        days[*due].append({QStringLiteral("Çek · ") + accounts.nameOf(cheque.accountId()) +
                               QStringLiteral(" · ") +
                               fmtMoney(cheque.chequeAmount().value_or(Decimal())),
                           chequeColor()});
    }
    return days;
}

InsuranceCalendarPage::InsuranceCalendarPage(QWidget* parent)
    : QWidget(parent),
      m_policies(Registry::global().find<InsurancePolicyController>()),
      m_cheques(Registry::global().find<InsuranceChequeController>()),
      m_accounts(Registry::global().find<InsuranceAccountController>()),
      m_month(calendarMonthOf(calendarToday())),
      m_selected(calendarToday()) {
    setObjectName(QStringLiteral("insuranceCalendarPage"));
    // The builder reads m_month and m_selected, which the initialiser list has already set.
    m_content = new InsuranceRebuild([this] { return buildContent(); });
    m_content->watch(m_policies.items())->watch(m_cheques.items())->watch(m_accounts.items());
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Takvim"),
                                           makeTransparentScroll(suitableWidthColumn(m_content)));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    // Comes last because loadAll rebuilds m_content. The returned task is not kept: a QCoro
    // coroutine starts at once and runs on without its Task object.
    loadAll();
}

InsuranceCalendarDays InsuranceCalendarPage::entries() const {
    return entriesOf(m_policies.items().items(), m_cheques.items().items(), m_accounts);
}

// Follows the shown month, not today's. Year and month must both match, renewed policies count
// too, and those without a due date do not.
int InsuranceCalendarPage::endingThisMonth() const {
    int count = 0;
    for (const InsurancePolicy& policy : m_policies.items().items()) {
        const std::optional<QDate> due = policy.dueDate();
        if (due && due->year() == m_month.year() && due->month() == m_month.month()) {
            ++count;
        }
    }
    return count;
}

// Leaves the selection alone, so the day detail can go on showing a day of another month.
void InsuranceCalendarPage::shiftMonth(int delta) {
    m_month = m_month.addMonths(delta);
    m_content->rebuild();
}

// Moves the selection and the shown month together, so the selected day is in view.
void InsuranceCalendarPage::showToday() {
    m_selected = calendarToday();
    m_month = calendarMonthOf(m_selected);
    m_content->rebuild();
}

// Picking a filler day of a neighbouring month selects it without turning the page to that month.
void InsuranceCalendarPage::selectDay(QDate day) {
    m_selected = day;
    m_content->rebuild();
}

QCoro::Task<> InsuranceCalendarPage::loadAll() {
    // The page can be destroyed while a request is pending. The pointer is taken before the first
    // await and checked after the last; no member may be touched between those points.
    QPointer<InsuranceCalendarPage> shown(this);
    // Started together; each shows its own failure over the page.
    QCoro::Task<> policies = m_policies.grid(this);
    QCoro::Task<> cheques = m_cheques.grid(this);
    QCoro::Task<std::vector<InsuranceAccount>> accounts = m_accounts.ensureLoaded(this);
    // The three requests are already running, so awaiting them in turn takes about as long as the
    // slowest, not their sum.
    co_await policies;
    co_await cheques;
    co_await accounts;
    if (!shown) {
        co_return;
    }
    m_loading = false;
    // m_loading is a plain field, not one of the watched lists, so the loader has to be replaced
    // explicitly.
    m_content->rebuild();
}

QWidget* InsuranceCalendarPage::buildContent() {
    if (m_loading) {
        auto* loader = new AppLoader;
        loader->setMinimumHeight(420);
        return loader;
    }
    // Built once and handed to both the grid and the detail, so the dots and the lines come from
    // the same data.
    const InsuranceCalendarDays days = entries();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    column->addWidget(buildGrid(days));
    column->addWidget(buildDayDetail(days));
    column->addStretch();
    return content;
}

QWidget* InsuranceCalendarPage::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("insuranceCalendarHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto textColor = [] { return AppTokens::textPrimary(); };
    // If the icon name has no glyph, the code point given here is used.
    auto* previous = new AppIconAction(AppIcons::glyph(u"chevron_left").value_or(0xE5CB), textColor,
                                       [this] { shiftMonth(-1); }, QStringLiteral("Önceki ay"));
    previous->setObjectName(QStringLiteral("insuranceCalendarPrevious"));
    row->addWidget(previous);
    auto* month = new ElidedLabel(
        monthYearFormat().format(DateTime::local(m_month.year(), m_month.month(), 1)),
        AppTextStyles::cardTitle(), 1);
    month->setObjectName(QStringLiteral("insuranceCalendarMonth"));
    row->addWidget(month, 0, Qt::AlignVCenter);
    auto* next = new AppIconAction(AppIcons::glyph(u"chevron_right").value_or(0xE5CC), textColor,
                                   [this] { shiftMonth(1); }, QStringLiteral("Sonraki ay"));
    next->setObjectName(QStringLiteral("insuranceCalendarNext"));
    row->addWidget(next);
    auto* today = new AppSecondaryButton(QStringLiteral("Bugün"), std::nullopt, [this] { showToday(); });
    today->setObjectName(QStringLiteral("insuranceCalendarToday"));
    row->addWidget(today);
    row->addStretch();
    auto* ending = new AppTagBadge(u"Bu ay biten: %1 poliçe"_qs.arg(endingThisMonth()),
                                   QColor::fromRgba(AppColors::kAccentCyan));
    ending->setObjectName(QStringLiteral("insuranceCalendarEnding"));
    row->addWidget(ending);
    return header;
}

QWidget* InsuranceCalendarPage::buildGrid(const InsuranceCalendarDays& days) {
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("insuranceCalendarGrid"));
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    for (int column = 0; column < 7; ++column) {
        auto* heading = new ElidedLabel(weekdayHeadings()[column],
                                        AppTextStyles::caption().withWeight(700), 1);
        heading->setAlignment(Qt::AlignCenter);
        heading->setObjectName(QStringLiteral("insuranceCalendarWeekday"));
        cells->addWidget(heading, 0, column);
        // Equal stretch shares the width evenly among the seven columns.
        cells->setColumnStretch(column, 1);
    }
    const QDate today = calendarToday();
    const int rows = weekRows(m_month);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 7; ++column) {
            const QDate date = cellDate(m_month, row, column);
            QList<QColor> dots;
            // A day without entries gives an empty list and so no dots. Filler days show their
            // entries as well.
            for (const InsuranceCalendarEntry& entry : days.value(date)) {
                dots.append(entry.color);
            }
            // Comparing the month number alone is enough, since the grid reaches at most six days
            // past either end of the month.
            auto* cell = new InsuranceCalendarCell(date, dots, date.month() == m_month.month(),
                                                   date == today, date == m_selected);
            connect(cell, &InsuranceCalendarCell::pressed, this,
                    [this](QDate pressed) { selectDay(pressed); });
            // Grid row 0 holds the weekday headings, so the weeks start one row lower.
            cells->addWidget(cell, row + 1, column);
        }
    }
    return grid;
}

// Lists every entry of the selected day, including those the cell only counts in its "+N". Each
// line's dot has the entry's colour from the grid, which ties the two together.
QWidget* InsuranceCalendarPage::buildDayDetail(const InsuranceCalendarDays& days) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new ElidedLabel(QStringLiteral("SEÇİLİ GÜN"),
                                    AppTextStyles::caption().withWeight(700), 1);
    column->addWidget(heading);
    auto* date = new ElidedLabel(
        dateFormatWithDay().format(m_selected),
        AppTextStyles::cardTitle(), 1);
    date->setObjectName(QStringLiteral("insuranceCalendarSelected"));
    column->addWidget(date);
    const QList<InsuranceCalendarEntry> listed = days.value(m_selected);
    if (listed.isEmpty()) {
        auto* none = new ElidedLabel(QStringLiteral("Bu gün için kayıt yok."),
                                     AppTextStyles::bodyMd(), 0);
        none->setObjectName(QStringLiteral("insuranceCalendarNone"));
        column->addWidget(none);
    }
    for (const InsuranceCalendarEntry& entry : listed) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("insuranceCalendarLine"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(calendarDot(entry.color, 10), 0, Qt::AlignVCenter);
        auto* text = new ElidedLabel(entry.text, AppTextStyles::bodyMd(), 2);
        text->setObjectName(QStringLiteral("insuranceCalendarLineText"));
        row->addWidget(text, 1);
        column->addWidget(line);
    }
    auto* card = new AppCard(inner, insuranceFlushCard());
    card->setObjectName(QStringLiteral("insuranceCalendarDay"));
    return card;
}
