/*
 * Shows employees' worked and projected minutes against a weekly limit, one calendar week at a
 * time. Moving the week changes the reference day and goes through load(), which sets the range
 * label and asks the controller to fetch. The controller's two observables and both filters lead
 * to showRows(), which rebuilds the cards from the rows the controller holds, so filtering never
 * fetches. Each card's row turns the minutes into clamped shares for a painted bar and into text
 * for the figures.
 */
#include "widgets/personnel/weekly_workload_tab.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "controllers/personnel/employee_report_controller.h"
#include "util/turkish_format.h"
#include "widgets/admin/flow_row.h"
#include "widgets/app_card.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/text_controller.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

const QColor kWeeklyRed(0xFF, 0x53, 0x70);
const QColor kWeeklyAmber(0xFF, 0xCB, 0x6B);
const QColor kWeeklyGreen(0x69, 0xFF, 0x47);

QString weeklyDayText(const DateTime& value) {
    return TurkishFormat::date(value);
}

// The limit must not be 0; limitOf() ensures that for the rows. The cast comes before the division
// to keep the fraction: 1350 of 2700 gives 0.5, while 3000 of 2700 is cut to 1.0 and negative
// minutes to 0.0.
double weeklyShareOf(int64_t minutes, int64_t limit) {
    return std::clamp(static_cast<double>(minutes) / static_cast<double>(limit), 0.0, 1.0);
}

}  // namespace

// The sign is taken off before the split, because / and % on a negative number would put a minus
// into both parts. -125 has the magnitude 125, so 2 hours and 5 minutes, and gives "-2s 05d".
QString weeklyMinutesText(int64_t minutes) {
    const int64_t magnitude = std::llabs(minutes);
    return (minutes < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 60) +
           QStringLiteral("s ") + QStringLiteral("%1").arg(magnitude % 60, 2, 10, QChar(u'0')) +
           QStringLiteral("d");
}

int64_t WeeklyWorkloadRow::limitOf(const WeeklyWorkload& workload) {
    // Zero and negative limits are replaced here, which keeps the later division by the limit
    // valid.
    return workload.limitMinutes < 1 ? WeeklyWorkload::kDefaultLimitMinutes
                                     : workload.limitMinutes;
}

QString WeeklyWorkloadRow::badgeText(const QString& status) {
    if (status == u"EXCEEDED") {
        return QStringLiteral("AŞTI");
    }
    if (status == u"PROJECTED_OVER") {
        return QStringLiteral("AŞACAK");
    }
    if (status == u"WARNING") {
        return QStringLiteral("SINIRA YAKIN");
    }
    // "OK" and any status not named above end here; badgeColor() treats them alike and gives
    // green.
    return QStringLiteral("UYGUN");
}

QColor WeeklyWorkloadRow::badgeColor(const QString& status) {
    if (status == u"EXCEEDED" || status == u"PROJECTED_OVER") {
        return kWeeklyRed;
    }
    return status == u"WARNING" ? kWeeklyAmber : kWeeklyGreen;
}

WeeklyWorkloadRow::WeeklyWorkloadRow(const WeeklyWorkload& workload, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("weeklyWorkloadRow"));
    const int64_t limit = limitOf(workload);
    // The colour follows the status, not the minutes, and the badge and the bar share it.
    const QColor color = badgeColor(workload.status);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    auto* first = new QHBoxLayout;
    auto* name = new QLabel(workload.employeeName);
    name->setObjectName(QStringLiteral("weeklyWorkloadName"));
    name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    first->addWidget(name, 1);
    auto* badge = new AppTagBadge(badgeText(workload.status), color);
    badge->setObjectName(QStringLiteral("weeklyWorkloadBadge"));
    first->addWidget(badge);
    column->addLayout(first);
    // The projected share comes first, then the worked one; both are doubles, so swapping them
    // would still compile.
    auto* bar = new WorkloadBar(weeklyShareOf(workload.projectedMinutes, limit),
                                weeklyShareOf(workload.workedMinutes, limit), color);
    bar->setObjectName(QStringLiteral("weeklyWorkloadBar"));
    column->addWidget(bar);
    QString figures = QStringLiteral("Gerçekleşen ") + weeklyMinutesText(workload.workedMinutes) +
                      QStringLiteral("  •  Planlı kalan ") +
                      weeklyMinutesText(workload.plannedRemainingMinutes) +
                      QStringLiteral("  •  Tahmini ") + weeklyMinutesText(workload.projectedMinutes) +
                      QStringLiteral(" / ") + weeklyMinutesText(limit);
    // The bar is full at the limit, so only this suffix shows by how much the projection exceeds
    // it. With a limit of 2700, 2825 projected minutes add "(+2s 05d)", and exactly 2700 add
    // nothing.
    if (workload.projectedMinutes > limit) {
        figures += QStringLiteral("  (+") + weeklyMinutesText(workload.projectedMinutes - limit) +
                   QStringLiteral(")");
    }
    auto* text = new QLabel(figures);
    text->setObjectName(QStringLiteral("weeklyWorkloadFigures"));
    text->setWordWrap(true);
    column->addWidget(text);
}

WorkloadBar::WorkloadBar(double projectedShare, double workedShare, QColor color, QWidget* parent)
    : QWidget(parent), m_projected(projectedShare), m_worked(workedShare), m_color(color) {
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Paints from the back to the front: track, pale projection, solid worked share. Both shares start
// at the left edge, so the pale part stays visible only beyond the worked one. At a width of 200
// with shares 0.75 and 0.5, the projection fills 150, the worked part covers the first 100, and 50
// stay pale.
void WorkloadBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    // The fills are plain rectangles; the clip gives them the track's round ends, with a radius of
    // 5 at the fixed height of 10.
    painter.setClipPath(clip);
    painter.fillRect(track, AppTokens::border());
    QColor projected = m_color;
    projected.setAlphaF(0.35F);
    painter.fillRect(QRectF(0, 0, track.width() * m_projected, track.height()), projected);
    painter.fillRect(QRectF(0, 0, track.width() * m_worked, track.height()), m_color);
}

WeeklyWorkloadTab::WeeklyWorkloadTab(EmployeeReportController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_reference(DateTime::now())
    , m_nameText(new TextController({}, this)) {
    setObjectName(QStringLiteral("weeklyWorkloadTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);

    auto* bar = new FlowRow(8);
    auto* previous = new AppIconAction(
        AppIcons::glyph(u"chevron_left").value_or(AppIcons::kArrowBack),
        [] { return AppTokens::textPrimary(); }, [this] { shiftWeek(-1); },
        QStringLiteral("Önceki hafta"));
    previous->setObjectName(QStringLiteral("weeklyPrevious"));
    bar->addWidget(previous);
    m_weekLabel = new QLabel;
    m_weekLabel->setObjectName(QStringLiteral("weeklyRange"));
    m_weekLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    bar->addWidget(m_weekLabel);
    auto* next = new AppIconAction(
        AppIcons::glyph(u"chevron_right").value_or(AppIcons::kArrowForward),
        [] { return AppTokens::textPrimary(); }, [this] { shiftWeek(1); },
        QStringLiteral("Sonraki hafta"));
    next->setObjectName(QStringLiteral("weeklyNext"));
    bar->addWidget(next);
    auto* thisWeek = new AppSecondaryButton(QStringLiteral("Bu Hafta"),
                                            AppIcons::glyph(u"today").value_or(AppIcons::kSchedule),
                                            [this] { showThisWeek(); });
    thisWeek->setObjectName(QStringLiteral("weeklyThisWeek"));
    bar->addWidget(thisWeek);
    auto* name = new AppFormField(m_nameText, QStringLiteral("Personel Ad/Soyad"));
    name->setObjectName(QStringLiteral("weeklyName"));
    name->setMinimumWidth(220);
    bar->addWidget(name);
    // Typing only refilters the loaded rows, so there is no request per keystroke.
    connect(m_nameText, &TextController::textChanged, this, [this](const QString& text) {
        m_nameQuery = text;
        showRows();
    });
    m_risky = new AppChoiceChip(QStringLiteral("Sadece riskliler"));
    m_risky->setObjectName(QStringLiteral("weeklyRiskyOnly"));
    m_risky->setCheckable(true);
    connect(m_risky, &AppChoiceChip::toggled, this, [this](bool on) {
        m_riskyOnly = on;
        showRows();
    });
    bar->addWidget(m_risky);
    column->addWidget(new AppFilterBar(bar));

    m_states = new QStackedWidget;
    m_states->setObjectName(QStringLiteral("weeklyListBox"));
    m_loader = new AppLoader;
    m_empty = new AppEmptyState(QStringLiteral("Bu hafta için gösterilecek personel bulunamadı."),
                                AppIcons::kInbox);
    m_empty->setObjectName(QStringLiteral("weeklyEmpty"));
    auto* listPage = new QWidget;
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(
        QStringLiteral("Tahmini toplam = gerçekleşen net çalışma + haftanın kalanındaki planlı "
                       "vardiyalar (planlı mola düşülür, izinler sayılmaz). Sınır: 45 saat."));
    note->setObjectName(QStringLiteral("weeklyNote"));
    note->setWordWrap(true);
    listColumn->addWidget(note);
    m_list = new QWidget;
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    listColumn->addWidget(m_list);
    listColumn->addStretch(1);
    // The order sets the page indexes: loader 0, empty state 1, list 2. showRows() selects the
    // list by index 2, so a page added before it would break that call.
    for (QWidget* state : {m_loader, m_empty, static_cast<QWidget*>(makeTransparentScroll(listPage))}) {
        m_states->addWidget(state);
    }
    column->addWidget(m_states, 1);

    // Subscribing and loading come last because load() writes the week label and showRows() uses
    // the stack and the row layout, which must exist by then.
    m_controller.weeklyWorkloads.subscribe(this, [this] { showRows(); });
    m_controller.isWeeklyLoading.subscribe(this, [this] { showRows(); });
    load();
}

// Steps back from the reference day to Monday, whose weekday counts as 1. On a Wednesday the 1st,
// 1 - (3 - 1) gives day -1, so this relies on DateTime::local carrying such days into the previous
// month.
DateTime WeeklyWorkloadTab::weekStart() const {
    return DateTime::local(m_reference.year(), m_reference.month(),
                           m_reference.day() - (m_reference.weekday() - 1));
}

void WeeklyWorkloadTab::shiftWeek(int weeks) {
    // Counts in calendar days instead of a fixed duration, so the local clock time is passed on
    // unchanged. Day 28 moved by one week becomes day 35, which DateTime::local has to carry into
    // the next month.
    m_reference = DateTime::local(m_reference.year(), m_reference.month(),
                                  m_reference.day() + 7 * weeks, m_reference.hour(),
                                  m_reference.minute(), m_reference.second(),
                                  m_reference.millisecond(), m_reference.microsecond());
    load();
}

void WeeklyWorkloadTab::showThisWeek() {
    m_reference = DateTime::now();
    load();
}

void WeeklyWorkloadTab::load() {
    const DateTime start = weekStart();
    // The label's range includes its last day, so Monday plus 6 is the Sunday.
    const DateTime end = DateTime::local(start.year(), start.month(), start.day() + 6);
    m_weekLabel->setText(weeklyDayText(start) + QStringLiteral(" - ") + weeklyDayText(end));
    m_controller.fetchWeeklyWorkload(this, m_reference);
    // Draws the controller's present state at once: the loader if loading is already flagged,
    // otherwise the rows it holds. Later changes arrive through the subscriptions.
    showRows();
}

// Returns copies of the rows that pass both filters, in the controller's order. The name matches
// on any part and without regard to case, so "ay" finds "Ayşe"; a blank query lets every name
// through.
std::vector<WeeklyWorkload> WeeklyWorkloadTab::shownRows() const {
    const QString query = m_nameQuery.trimmed().toLower();
    std::vector<WeeklyWorkload> kept;
    for (const WeeklyWorkload& row : m_controller.weeklyWorkloads()) {
        if (!query.isEmpty() && !row.employeeName.toLower().contains(query)) {
            continue;
        }
        // Only the exact status "OK" is dropped, so a status that badgeText() does not know stays
        // in the list.
        if (m_riskyOnly && row.status == u"OK") {
            continue;
        }
        kept.push_back(row);
    }
    return kept;
}

void WeeklyWorkloadTab::showRows() {
    // While loading, the old cards are left in place behind the loader; the next call after
    // loading clears them.
    if (m_controller.isWeeklyLoading()) {
        m_states->setCurrentWidget(m_loader);
        return;
    }
    // takeAt() hands over the layout item without deleting it or its widget, so both are deleted
    // here, the widget first because it is reached through the item. The loop ends when takeAt(0)
    // returns null on the empty layout.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<WeeklyWorkload> rows = shownRows();
    if (rows.empty()) {
        m_states->setCurrentWidget(m_empty);
        return;
    }
    for (const WeeklyWorkload& row : rows) {
        AppCardOptions look;
        look.margin = {0, 2, 0, 2};
        m_rows->addWidget(new AppCard(new WeeklyWorkloadRow(row), look));
    }
    m_states->setCurrentIndex(2);
}
