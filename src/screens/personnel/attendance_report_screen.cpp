/*
 * Shows attendance rows, counters and legal warnings for a date range on one tab and a weekly
 * workload view on a second, both fed by one controller from the registry. The constructor builds
 * the widgets, subscribes to the controller's observables and then asks for data; each change in
 * an observable redraws the part that depends on it. The range bounds decide what is requested,
 * while the filter fields only narrow rows already held by the controller. A handler that changes
 * a filter must end in filtersChanged(), and one that changes the range in showRange() and
 * refreshData(). Widgets have to exist before the first redraw, so building comes before
 * subscribing.
 */
#include "screens/personnel/attendance_report_screen.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/personnel/employee_report_controller.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/admin/flow_row.h"
#include "widgets/app_card.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/core/themed_label.h"
#include "widgets/app_secondary_button.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/personnel/attendance_report_table.h"
#include "widgets/personnel/weekly_workload_tab.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"
#include "widgets/theme_events.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by the warning card's accent, its icon and title, and the counter of staff missing today,
// so a change here shows in all of them.
const QColor kAttendanceDanger(0xFF, 0x53, 0x70);

// A name the icon table does not know yields the fallback glyph, so a caller gets a drawable
// character either way.
char32_t attendanceIcon(QStringView name, char32_t fallback) {
    return AppIcons::glyph(name).value_or(fallback);
}

QString attendanceShownDay(const DateTime& value) {
    return TurkishFormat::date(value);
}

// Drops the clock time, so that two moments on the same date compare equal and differences count
// whole days: 3 May 23:50 and 4 May 00:10 are one day apart.
QDate attendanceCalendarDay(const DateTime& value) {
    return QDate(value.year(), value.month(), value.day());
}

// The way back from a picker's QDate. A picked bound therefore carries 00:00, whereas the bounds
// set in the constructor carry the clock time at which the screen was opened.
DateTime attendanceStartOfDay(QDate day) {
    return DateTime::local(day.year(), day.month(), day.day());
}

// The limits named in the last step (45, 11 and 7,5 hours) are help text only. This screen tests
// none of them; it lists whatever warnings the controller holds, so a changed rule needs this
// wording changed by hand.
QList<TutorialStep> attendanceReportHelp() {
    return {
        {attendanceIcon(u"dashboard", AppIcons::kListAlt), QStringLiteral("Özet Kartları"),
         QStringLiteral("Bu ekran seçilen tarih aralığındaki PDKS (personel devam kontrol "
                        "sistemi) raporunu gösterir. Üstteki kartlarda geç gelen, eksik basımı "
                        "olan, bugün gelmeyen ve izinli/raporlu personel sayıları özetlenir."),
         std::nullopt},
        {attendanceIcon(u"date_range", AppIcons::kSchedule),
         QStringLiteral("Tarih Seçimi ve Yeniden İşleme"),
         QStringLiteral("\"Tarih Seç\" ile rapor tarih aralığını değiştirebilir, \"Özetleri "
                        "Yeniden Üret\" ile seçili aralıktaki ham devam kayıtlarını sunucuda "
                        "yeniden hesaplatabilirsiniz (örneğin sonradan düzeltilen ya da "
                        "aktarılan loglar varsa)."),
         std::nullopt},
        {attendanceIcon(u"table_chart", AppIcons::kListAlt), QStringLiteral("Detay Tablosu"),
         QStringLiteral("Alttaki tabloda her personelin planlanan ve gerçekleşen giriş/çıkış "
                        "saatleri, gecikme süresi, net çalışma süresi ve uyum durumu (Uygun, "
                        "Geç, Gelmedi, Erken Çıkış, Plansız Çalışma) satır satır listelenir."),
         std::nullopt},
        {attendanceIcon(u"gavel", AppIcons::kWarningAmber), QStringLiteral("Yasal Uyarılar"),
         QStringLiteral("Seçilen tarih aralığında İş Kanunu'na göre haftalık 45 saat sınırı "
                        "aşımı, günler arası 11 saat kesintisiz dinlenme ihlali ya da 7,5 saati "
                        "aşan mesaide mola eksikliği varsa \"Yasal Uyarılar\" kartında "
                        "listelenir; bu kontroller tamamen kural tabanlıdır, yapay zeka "
                        "kullanılmaz."),
         std::nullopt},
    };
}

// The name's lower case, Unicode's own mapping whatever the locale (I to i).
QString attendanceFolded(const QString& text) {
    return text.toLower();
}

}  // namespace

AttendanceReportScreen::AttendanceReportScreen(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::global().find<EmployeeReportController>())
    , m_nameText(new TextController({}, this))
    , m_lateText(new TextController({}, this))
    , m_minNetText(new TextController({}, this))
    , m_maxNetText(new TextController({}, this)) {
    setObjectName(QStringLiteral("attendanceReportScreen"));
    const DateTime now = DateTime::now();
    // Both bounds derive from the single reading of the clock above, so they cannot straddle a
    // midnight. In the first week of a month the day passed below is zero or negative (3 - 7 =
    // -4), which relies on DateTime::local carrying it into the previous month.
    m_end = now;
    // Seven calendar days back at the same clock time, whatever the zone's
    // daylight saving does in between.
    m_start = DateTime::local(now.year(), now.month(), now.day() - 7, now.hour(), now.minute(),
                              now.second(), now.millisecond(), now.microsecond());

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("attendanceReportTabs"));
    // The order of the tabs must match the order in which pages are added to the stack below:
    // index 0 is the daily report, index 1 the weekly tab. The tab bar's index is handed to the
    // stack unchanged.
    m_tabs->addTab(QStringLiteral("Günlük Rapor"));
    m_tabs->addTab(QStringLiteral("Haftalık 45 Saat"));
    m_tabs->setExpanding(false);
    // The frame is put in place first and the tabs are built into it: every
    // move of a built tree into another parent restyles all of it, and the
    // table and the text fields, with sheets of their own, are polished anew.
    auto* pages = new QStackedWidget;
    auto* scaffold = new AppScreenScaffold(QStringLiteral("PDKS Rapor ve Analiz"), pages);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { refreshData(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("attendanceReportRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Personel Devam Takibi"), attendanceReportHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    scaffold->setBottom(m_tabs);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    auto* daily = new QWidget;
    pages->addWidget(makeTransparentScroll(daily));
    buildDailyTab(daily);
    m_weekly = new WeeklyWorkloadTab(m_controller, pages);
    pages->addWidget(m_weekly);
    connect(m_tabs, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);

    // Subscribed only now, because the callbacks write to widgets that buildDailyTab() creates.
    // The rows and the loading flag share one callback, since showTable() weighs both to choose
    // what to display.
    m_controller.dashboard.subscribe(this, [this] { showCounters(); });
    m_controller.legalWarnings.subscribe(this, [this] { showWarnings(); });
    m_controller.dailyReports.subscribe(this, [this] { showTable(); });
    m_controller.isLoading.subscribe(this, [this] { showTable(); });
    // These calls give every part a defined first state from what the controller already holds,
    // even if no observable changes. filtersChanged() also draws the table area. The request comes
    // last, when the subscriptions are in place to pick up its effects.
    showCounters();
    showWarnings();
    showRange();
    filtersChanged();
    refreshData();
}

AttendanceReportScreen::~AttendanceReportScreen() = default;

// Creates the widgets that the show methods fill later and leaves them without data. The page must
// already sit in its scroll area when this runs, for the restyling reason given in the
// constructor.
void AttendanceReportScreen::buildDailyTab(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);

    auto* cardsHost = new QWidget;
    cardsHost->setObjectName(QStringLiteral("attendanceReportCards"));
    // showCounters() finds this host by its object name and casts its layout to QHBoxLayout
    // without a check. Renaming the host or giving it another kind of layout means changing that
    // method too.
    auto* cardsLayout = new QHBoxLayout(cardsHost);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(cardsHost);

    // The legal warnings: a red-tinted card, shown only when there are some.
    auto* warnings = new QWidget;
    auto* warningColumn = new QVBoxLayout(warnings);
    warningColumn->setContentsMargins(0, 0, 0, 0);
    AppCardOptions warningLook;
    warningLook.margin = {0, 0, 0, 0};
    warningLook.accent = kAttendanceDanger;
    m_warnings = new AppCard(warnings, warningLook);
    m_warnings->setObjectName(QStringLiteral("attendanceLegalWarnings"));
    column->addWidget(m_warnings);
    auto* heading = new QHBoxLayout;
    warningColumn->addLayout(heading);
    auto* gavel = new QLabel(AppIcons::text(attendanceIcon(u"gavel", AppIcons::kWarningAmber)));
    gavel->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: 20px; color: %2;")
                             .arg(QString::fromLatin1(AppIcons::kFontFamily), kAttendanceDanger.name()));
    heading->addWidget(gavel);
    // The colour comes from a function rather than a fixed value, so it can be worked out again
    // for another theme; the icon beside it has its colour written into its style sheet once.
    auto* title = new ThemedLabel(
        QStringLiteral("Yasal Uyarılar (İş Kanunu)"),
        [] {
            return AppTextStyles::bodyMd().withWeight(700).withColor(
                AppTokens::readable(kAttendanceDanger));
        },
        1);
    heading->addWidget(title, 1);
    m_warningLines = new QVBoxLayout;
    m_warningLines->setSpacing(4);
    warningColumn->addLayout(m_warningLines);

    // The range bar.
    auto* rangeRow = new FlowRow(8);
    column->addWidget(new AppFilterBar(rangeRow));
    auto* calendarIcon =
        new QLabel(AppIcons::text(attendanceIcon(u"calendar_today", AppIcons::kSchedule)));
    calendarIcon->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: 20px;")
                                    .arg(QString::fromLatin1(AppIcons::kFontFamily)));
    rangeRow->addWidget(calendarIcon);
    m_rangeLabel = new QLabel;
    m_rangeLabel->setObjectName(QStringLiteral("attendanceReportRange"));
    rangeRow->addWidget(m_rangeLabel);
    // The lambda is not a coroutine itself: it only passes on the task of the member coroutine.
    // The suspended frame thus refers to the screen and not to the lambda's own captures. The
    // other buttons that start a coroutine follow the same pattern.
    auto* choose = new AppPrimaryButton(QStringLiteral("Tarih Seç"), std::nullopt,
                                        [this]() -> QCoro::Task<> { return chooseRange(); });
    choose->setObjectName(QStringLiteral("attendanceReportChooseRange"));
    rangeRow->addWidget(choose);
    auto* rebuild = new AppSecondaryButton(
        QStringLiteral("Özetleri Yeniden Üret"), attendanceIcon(u"replay", AppIcons::kRefresh),
        [this]() -> QCoro::Task<> { return rebuildSelectedRange(); });
    rebuild->setObjectName(QStringLiteral("attendanceReportRebuild"));
    rangeRow->addWidget(rebuild);

    auto* filters = new FlowRow(8);
    column->addWidget(new AppFilterBar(filters));
    buildFilters(filters);

    // The table and its other states, in a bordered box.
    m_tableStates = new QStackedWidget;
    m_tableStates->setObjectName(QStringLiteral("attendanceReportTableBox"));
    m_tableStates->setMinimumHeight(320);
    column->addWidget(m_tableStates, 1);
    // The first page added to a stack becomes the current one, so the loader is what stands here
    // until showTable() makes its first choice.
    m_loader = new AppLoader;
    m_tableStates->addWidget(m_loader);
    m_noData = new AppEmptyState(
        QStringLiteral("Bu tarih aralığında veri bulunamadı. Loglar var ama özet yoksa "
                       "\"Özetleri Yeniden Üret\" ile günlük özetleri oluşturabilirsiniz."),
        AppIcons::kInbox);
    m_noData->setObjectName(QStringLiteral("attendanceReportNoData"));
    m_tableStates->addWidget(m_noData);
    m_noMatch = new AppEmptyState(QStringLiteral("Filtrelere uyan kayıt bulunamadı."),
                                  AppIcons::kSearch);
    m_noMatch->setObjectName(QStringLiteral("attendanceReportNoMatch"));
    m_tableStates->addWidget(m_noMatch);
    // A view takes no ownership of its model or of a column delegate, hence the screen is passed
    // to the model and the table to the delegate.
    m_model = new AttendanceReportModel(this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("attendanceReportTable"));
    m_tableStates->addWidget(m_table);
    m_table->setModel(m_model);
    m_table->setItemDelegateForColumn(AttendanceReportModel::Status,
                                      new AttendanceStatusDelegate(m_table));
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->horizontalHeader()->setMinimumSectionSize(90);
    // Columns follow their content but are never narrower than 90 pixels, and users cannot drag
    // them. When they add up to more than the view's width, the horizontal scroll bar takes over.
    // Row heights come from the vertical header, which still governs them while hidden.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    styleTable();
}

// Each text handler turns its field's text into a stored filter value and then calls
// filtersChanged(). No handler sends a request, so typing only sifts the rows already loaded.
void AttendanceReportScreen::buildFilters(FlowRow* row) {
    auto* name = new AppFormField(m_nameText, QStringLiteral("Personel Ad/Soyad"));
    name->setObjectName(QStringLiteral("attendanceReportName"));
    name->setMinimumWidth(220);
    row->addWidget(name);
    connect(m_nameText, &TextController::textChanged, this, [this](const QString& text) {
        m_nameQuery = text;
        filtersChanged();
    });

    m_dayButton = new AppSecondaryButton(QStringLiteral("Tarih (gün)"),
                                         attendanceIcon(u"calendar_today", AppIcons::kSchedule),
                                         [this]() -> QCoro::Task<> { return chooseDay(); });
    m_dayButton->setObjectName(QStringLiteral("attendanceReportDay"));
    row->addWidget(m_dayButton);
    m_clearDay = new AppIconAction(
        AppIcons::kClose, [] { return AppTokens::textSecondary(); },
        [this] {
            m_selectedDay.reset();
            filtersChanged();
        },
        QStringLiteral("Tarih filtresini kaldır"));
    m_clearDay->setObjectName(QStringLiteral("attendanceReportClearDay"));
    row->addWidget(m_clearDay);

    const auto numberField = [row](TextController* text, const QString& label, const char* object,
                                   int width) {
        AppFormFieldOptions numeric;
        // This is a hint for on-screen keyboards and input methods, not a validator. Other
        // characters can still arrive, which is why the handlers below check whether the
        // conversion succeeded.
        numeric.keyboardType = Qt::ImhFormattedNumbersOnly;
        auto* field = new AppFormField(text, label, numeric);
        field->setObjectName(QLatin1String(object));
        field->setMinimumWidth(width);
        row->addWidget(field);
    };
    numberField(m_lateText, QStringLiteral("Gecikme ≥ (dk)"), "attendanceReportMinLate", 130);
    numberField(m_minNetText, QStringLiteral("Net Çalışma ≥ (sa)"), "attendanceReportMinNet", 170);
    numberField(m_maxNetText, QStringLiteral("Net Çalışma ≤ (sa)"), "attendanceReportMaxNet", 170);
    connect(m_lateText, &TextController::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const qlonglong minutes = text.trimmed().toLongLong(&ok);
        // Empty or unparsable text switches the filter off instead of counting as zero. "15" keeps
        // rows that are at least 15 minutes late, while "15a" or "7,5" applies no lateness limit.
        m_minLateMinutes = ok ? std::optional<int64_t>(minutes) : std::nullopt;
        filtersChanged();
    });
    // Accepts a decimal comma as well as a point by turning commas into points before the
    // conversion: "7,5" becomes 7.5. Text that is still not a number, such as "1.234,5", gives no
    // value and so no limit.
    const auto hours = [](const QString& text) -> std::optional<double> {
        bool ok = false;
        const double value = text.trimmed().replace(u',', u'.').toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    };
    connect(m_minNetText, &TextController::textChanged, this, [this, hours](const QString& text) {
        m_minNetHours = hours(text);
        filtersChanged();
    });
    connect(m_maxNetText, &TextController::textChanged, this, [this, hours](const QString& text) {
        m_maxNetHours = hours(text);
        filtersChanged();
    });

    m_clearFilters = new AppSecondaryButton(QStringLiteral("Temizle"),
                                            attendanceIcon(u"filter_alt_off", AppIcons::kClose),
                                            [this] { clearFilters(); });
    m_clearFilters->setObjectName(QStringLiteral("attendanceReportClearFilters"));
    row->addWidget(m_clearFilters);
}

// The colours are written into the sheet as plain numbers and would stay as they are after a theme
// change, so changeEvent() calls this again to read the tokens afresh.
void AttendanceReportScreen::styleTable() {
    const QColor headerTint = AppTokens::accentReadable();
    m_table->setStyleSheet(
        QStringLiteral("QTableView { border: 1px solid %1; border-radius: 8px; }"
                       // 20 of 255: the accent at 8%.
                       "QHeaderView::section { background-color: rgba(%2, %3, %4, 20); "
                       "padding: 6px; border: none; }")
            .arg(AppTokens::border().name())
            .arg(headerTint.red())
            .arg(headerTint.green())
            .arg(headerTint.blue()));
}

void AttendanceReportScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The pointer test covers a palette change that reaches the screen before buildDailyTab() has
    // created the table.
    if (isPaletteChange(event) && m_table) {
        styleTable();
    }
}

// Both requests use the same bounds, so rows and warnings describe one range. Nothing is returned
// here; what changes in the controller reaches the widgets through the constructor's
// subscriptions.
void AttendanceReportScreen::refreshData() {
    m_controller.fetchDailyWorkReport(this, m_start, m_end);
    m_controller.fetchLegalCompliance(this, m_start, m_end);
}

QCoro::Task<> AttendanceReportScreen::chooseRange() {
    // The dialog suspends this coroutine, and the screen may be destroyed before it resumes. The
    // guard has to be created before the wait and tested after it, ahead of any use of a member; a
    // cancelled dialog leaves the range untouched.
    MountGuard guard(this);
    const DateRange current{attendanceCalendarDay(m_start), attendanceCalendarDay(m_end)};
    const QDate first(2020, 1, 1);
    const QDate last = attendanceCalendarDay(DateTime::now());
    const std::optional<DateRange> picked =
        co_await DateRangePickerDialog::pick(this, current, first, last);
    if (!guard || !picked) {
        co_return;
    }
    m_start = attendanceStartOfDay(picked->start);
    m_end = attendanceStartOfDay(picked->end);
    showRange();
    refreshData();
}

QCoro::Task<> AttendanceReportScreen::rebuildSelectedRange() {
    // Calendar days: a span that crosses a change of daylight saving still
    // counts whole days.
    if (attendanceCalendarDay(m_start).daysTo(attendanceCalendarDay(m_end)) >= kMaxRebuildDays) {
        showCustomSnackBar(this, QStringLiteral("En fazla 93 günlük aralık yeniden üretilebilir."),
                           true);
        co_return;
    }
    MountGuard guard(this);
    // The copies fix the range for this request. The refreshData() after the wait reads the
    // members again, so if another range was picked in the meantime, that one is loaded.
    const DateTime start = m_start;
    const DateTime end = m_end;
    const std::optional<int64_t> produced =
        co_await m_controller.rebuildSummaries(this, start, end);
    // Without a count there is no success message and no reload. A count of zero is still a value
    // and goes on to both.
    if (!guard || !produced) {
        co_return;
    }
    showCustomSnackBar(this,
                       QString::number(*produced) + QStringLiteral(" personel-gün için özet üretildi."));
    refreshData();
}

QCoro::Task<> AttendanceReportScreen::chooseDay() {
    MountGuard guard(this);
    // The picker is limited to the report's range, as a day outside it would have no rows to show.
    // It opens on the day already chosen, or on the last day of the range if there is none.
    const QDate first = attendanceCalendarDay(m_start);
    const QDate last = attendanceCalendarDay(m_end);
    const QDate initial = m_selectedDay.value_or(last);
    const std::optional<QDate> picked = co_await DatePickerDialog::pick(this, initial, first, last);
    if (!guard || !picked) {
        co_return;
    }
    m_selectedDay = *picked;
    filtersChanged();
}

// Tests whether a limit is set, not how large it is: typing "0" as the minimum lateness counts as
// an active filter. The result decides only whether the clear button is visible; filteredRows()
// checks each filter for itself.
bool AttendanceReportScreen::filterActive() const {
    return !m_nameQuery.isEmpty() || m_minLateMinutes || m_minNetHours || m_maxNetHours ||
           m_selectedDay;
}

void AttendanceReportScreen::clearFilters() {
    for (TextController* text : {m_nameText, m_lateText, m_minNetText, m_maxNetText}) {
        text->clear();
    }
    // The stored values are reset directly as well, so the outcome does not hang on whether
    // clearing a controller emits textChanged. The chosen day has no text field and is cleared
    // only here. The closing call then redraws from a fully empty set of filters.
    m_nameQuery.clear();
    m_minLateMinutes.reset();
    m_minNetHours.reset();
    m_maxNetHours.reset();
    m_selectedDay.reset();
    filtersChanged();
}

// The single place that brings the day button, the two clear buttons and the table into line with
// the filter fields. It uses widgets from buildFilters(), so it must not run before them.
void AttendanceReportScreen::filtersChanged() {
    m_dayButton->setText(m_selectedDay ? TurkishFormat::date(*m_selectedDay)
                                       : QStringLiteral("Tarih (gün)"));
    m_clearDay->setVisible(m_selectedDay.has_value());
    m_clearFilters->setVisible(filterActive());
    showTable();
}

// Returns copies of the rows that pass every filter that is set, and leaves the controller's list
// in its own order. With no filter set, all rows come back, sorted.
std::vector<EmployeeDailyWorkReport> AttendanceReportScreen::filteredRows() const {
    const QString query = attendanceFolded(m_nameQuery.trimmed());
    std::vector<EmployeeDailyWorkReport> kept;
    for (const EmployeeDailyWorkReport& row : m_controller.dailyReports()) {
        // A row without a name is treated as having an empty one, so any name query drops it.
        // Otherwise the query may match anywhere in the name, regardless of case.
        if (!query.isEmpty() && !attendanceFolded(row.employeeName.value_or(QString())).contains(query)) {
            continue;
        }
        // An undated row cannot be shown to belong to the chosen day, so it is dropped while a day
        // is selected and kept otherwise.
        if (m_selectedDay && (!row.date || attendanceCalendarDay(*row.date) != *m_selectedDay)) {
            continue;
        }
        if (m_minLateMinutes && row.lateMinutes < *m_minLateMinutes) {
            continue;
        }
        const auto net = static_cast<double>(row.netWorkMinutes);
        // Rows hold minutes and the limits are in hours, hence the factor of 60. Both limits are
        // inclusive: 7.5 hours is 450 minutes, so as a minimum it drops 449 and keeps 450, and as
        // a maximum it keeps 450 and drops 451. A minimum above the maximum leaves no rows.
        if ((m_minNetHours && net < *m_minNetHours * 60) ||
            (m_maxNetHours && net > *m_maxNetHours * 60)) {
            continue;
        }
        kept.push_back(row);
    }
    // Newest day first, undated rows last, and names ascending within a day. Ali on 3 May, Zeynep
    // on 4 May and Can without a date come out as Zeynep, Ali, Can. Comparing whole days keeps
    // differing clock times from splitting a day's names, and rows equal in day and name keep the
    // controller's order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const EmployeeDailyWorkReport& a, const EmployeeDailyWorkReport& b) {
                         if (a.date.has_value() != b.date.has_value()) {
                             return a.date.has_value();
                         }
                         if (a.date && attendanceCalendarDay(*a.date) != attendanceCalendarDay(*b.date)) {
                             return attendanceCalendarDay(*a.date) > attendanceCalendarDay(*b.date);
                         }
                         return attendanceFolded(a.employeeName.value_or(QString())) <
                                attendanceFolded(b.employeeName.value_or(QString()));
                     });
    return kept;
}

// Builds a new row of cards on every call instead of updating the old one. The old row is hidden
// at once because deleteLater() removes it only when control returns to the event loop, and both
// would otherwise be visible until then.
void AttendanceReportScreen::showCounters() {
    auto* host = findChild<QWidget*>(QStringLiteral("attendanceReportCards"));
    if (m_cards) {
        m_cards->hide();
        m_cards->deleteLater();
    }
    const std::optional<EmployeeDashboardMetrics>& counters = m_controller.dashboard();
    // Takes a pointer to a member so that each entry in the table below can name its own counter.
    // Until the controller has metrics, each card reads 0.
    const auto value = [&counters](int64_t EmployeeDashboardMetrics::*field) {
        return QString::number(counters ? (*counters).*field : 0);
    };
    m_cards = new FlowRow(12);
    const struct {
        const char* label;
        int64_t EmployeeDashboardMetrics::*field;
        QColor color;
        char32_t icon;
    } cards[] = {
        {"Geç Gelenler", &EmployeeDashboardMetrics::lateEmployeeCount, QColor(0xFF, 0xCB, 0x6B),
         attendanceIcon(u"timer", AppIcons::kSchedule)},
        {"Eksik Basım", &EmployeeDashboardMetrics::incompleteBreakPunches, QColor(0x82, 0xAA, 0xFF),
         attendanceIcon(u"fingerprint", AppIcons::kWarningAmber)},
        {"Bugün Gelmeyen", &EmployeeDashboardMetrics::missingPunchCount, kAttendanceDanger,
         attendanceIcon(u"person_off", AppIcons::kRemoveCircleOutline)},
        {"İzinli/Raporlu", &EmployeeDashboardMetrics::onLeaveTodayCount, QColor(0x69, 0xFF, 0x47),
         attendanceIcon(u"beach_access", AppIcons::kCheckCircleOutline)},
    };
    int index = 0;
    for (const auto& card : cards) {
        AppMetricCardOptions look;
        look.width = 180;
        look.index = index++;
        auto* tile = new AppMetricCard(QString::fromUtf8(card.label), value(card.field), card.color,
                                       card.icon, look);
        m_cards->addWidget(tile);
    }
    // Centred: the row takes no more than its cards need and wraps below that.
    auto* centred = static_cast<QHBoxLayout*>(host->layout());
    // Deleting a layout item does not delete the widget it stands for. This clears the old
    // stretches and the old row's place, while the row itself goes through the deleteLater()
    // above.
    while (QLayoutItem* item = centred->takeAt(0)) {
        delete item;
    }
    centred->addStretch(1);
    centred->addWidget(m_cards, 100);
    centred->addStretch(1);
    // The factor of 100 gives the row nearly all the width, and this cap stops it at its preferred
    // size. The remainder falls to the two equal stretches, which centres the cards. The cap must
    // be set after the cards are added, since the size hint depends on them.
    m_cards->setMaximumWidth(m_cards->sizeHint().width());
}

void AttendanceReportScreen::showWarnings() {
    while (QLayoutItem* item = m_warningLines->takeAt(0)) {
        // Taking an item out of the layout leaves its label alive as a child of the card, so the
        // label is deleted along with the item. Otherwise old warnings would remain visible
        // beneath the new ones.
        delete item->widget();
        delete item;
    }
    for (const LegalComplianceWarning& warning : m_controller.legalWarnings()) {
        auto* line = new QLabel(warning.employeeName.value_or(QStringLiteral("—")) +
                                QStringLiteral(": ") + warning.message.value_or(QString()));
        line->setWordWrap(true);
        m_warningLines->addWidget(line);
    }
    // With an empty list the whole card disappears, heading included, so no empty red box is left
    // on the page.
    m_warnings->setVisible(!m_controller.legalWarnings.isEmpty());
}

void AttendanceReportScreen::showRange() {
    m_rangeLabel->setText(QStringLiteral("Tarih Aralığı: ") + attendanceShownDay(m_start) +
                          QStringLiteral(" - ") + attendanceShownDay(m_end));
}

// The order of the checks is what tells the states apart: loading wins over everything, then a
// range without any rows, then rows that the filters all reject. Swapping the last two would blame
// the filters for an empty range.
void AttendanceReportScreen::showTable() {
    if (m_controller.isLoading()) {
        m_tableStates->setCurrentWidget(m_loader);
        return;
    }
    if (m_controller.dailyReports.isEmpty()) {
        m_tableStates->setCurrentWidget(m_noData);
        return;
    }
    std::vector<EmployeeDailyWorkReport> rows = filteredRows();
    if (rows.empty()) {
        m_tableStates->setCurrentWidget(m_noMatch);
        return;
    }
    // The model gets new rows only when there are some to show. In the other states it keeps its
    // previous ones, which stay out of sight because another page of the stack is current.
    m_model->setRows(std::move(rows));
    m_tableStates->setCurrentWidget(m_table);
}
