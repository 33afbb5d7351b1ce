/*
 * Shows the insurance policies that fall due in a chosen month, with summary tiles, status
 * filters, renewal actions and a CSV export. Changing the month or the carry-over chip starts a
 * new request through load(), while changing the filter only redraws the rows already held. Both
 * routes end in rebuild(), which replaces the body under the filter bar and adds the row cards in
 * slices. The unfiltered answer stays in m_rows, from which listed() derives what the cards and
 * the CSV show. Coroutines check a MountGuard after each wait before they touch the page, and
 * load() also drops answers overtaken by a newer request.
 */
#include "screens/insurance/insurance_renewal_report_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <initializer_list>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "models/insurance/insurance_money.h"
#include "platform/file_dialogs.h"
#include "services/insurance/insurance_authz.h"
#include "services/insurance/insurance_report_service.h"
#include "util/csv_text.h"
#include "util/date_format.h"
#include "util/date_time.h"
#include "util/mount_guard.h"
#include "util/session_context.h"
#include "widgets/admin/flow_row.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_tag_badge.h"
#include "widgets/choice_chip_row.h"
#include "widgets/column_batch.h"
#include "widgets/core/app_text_button.h"
#include "widgets/core/themed_label.h"
#include "widgets/date_field.h"
#include "widgets/elided_label.h"
#include "widgets/insurance/insurance_renewal_actions.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/kept_height_column.h"
#include "widgets/snack_bars.h"
#include "widgets/staged_build.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

// Gives the first day of the current month, so on 17 March 2025 it gives 1 March 2025. The page
// keeps m_month on a first day throughout, because load() sends it unchanged as the start of the
// range.
QDate renewalCurrentMonth() {
    const QDate today = DateField::dayOf(DateTime::now());
    return QDate(today.year(), today.month(), 1);
}

using RenewalFilter = InsuranceRenewalReportPage::StatusFilter;

// Four tiles side by side in the content column.
constexpr int kRenewalTileWidth = 150;
constexpr char32_t kRenewalChevronLeft = 0xE5CB;
constexpr char32_t kRenewalChevronRight = 0xE5CC;

// Ties a filter to the text key its chip carries and to the label shown. The key is what the chip
// row hands back on a click, so keys must stay distinct.
struct RenewalFilterChoice {
    RenewalFilter filter;
    const char* value;
    const char* label;
};

// The array order is the order in which the choices are passed to the chip row. A new filter needs
// an entry here as well as a case in matches().
const RenewalFilterChoice kRenewalFilters[] = {
    {RenewalFilter::All, "all", "Tümü"},
    {RenewalFilter::Pending, "pending", "Bekleyen"},
    {RenewalFilter::Done, "done", "Kesildi"},
    {RenewalFilter::NotDone, "notDone", "Kesilmedi"},
};

// The present, non-empty texts joined by " · ".
QString renewalJoined(std::initializer_list<std::optional<QString>> parts) {
    // A missing part leaves no stray separator: "A", nothing, "" and "B" give "A · B", and no
    // usable part at all gives an empty string.
    QStringList shown;
    for (const std::optional<QString>& part : parts) {
        if (part && !part->isEmpty()) {
            shown.append(*part);
        }
    }
    return shown.join(QStringLiteral(" · "));
}

AppTagBadge* renewalTag(const QString& text, const char* name) {
    auto* tag = new AppTagBadge(text, QColor::fromRgba(AppColors::kDanger));
    tag->setObjectName(QString::fromUtf8(name));
    return tag;
}

// The label is decoded as UTF-8 because the Turkish captions are passed as plain char literals.
AppMetricCard* renewalCount(const char* label, int count, QRgb color, char32_t icon,
                            const char* name, int index) {
    AppMetricCardOptions options;
    options.width = kRenewalTileWidth;
    options.index = index;
    auto* card = new AppMetricCard(QString::fromUtf8(label), QString::number(count),
                                   QColor::fromRgba(color), icon, options);
    card->setObjectName(QString::fromUtf8(name));
    return card;
}

// Turns the stored status into the text of the CSV column. Any value other than the renewed and
// not-renewed ones reads "Bekliyor".
QString renewalStatusText(const QString& status) {
    if (status == InsuranceRenewal::kRenewed) {
        return QStringLiteral("Kesildi");
    }
    if (status == InsuranceRenewal::kNotRenewed) {
        return QStringLiteral("Kesilmedi");
    }
    return QStringLiteral("Bekliyor");
}

}  // namespace

// The order matters here: m_month is set before buildBody(), whose label prints it, and load()
// comes last because its first step, rebuild(), uses m_bodyColumn and m_download.
InsuranceRenewalReportPage::InsuranceRenewalReportPage(QWidget* parent)
    : QWidget(parent)
    , m_reports(std::make_shared<InsuranceReportService>())
    , m_rowBuild(new StagedBuild(this)) {
    setObjectName(QStringLiteral("insuranceRenewalReportPage"));
    m_month = renewalCurrentMonth();

    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(12);
    layout->addWidget(new AppFilterBar(buildBody()));
    // Holds just the replaceable body, so rebuild() can swap it without disturbing the filter bar
    // above or the stretch below.
    m_bodyColumn = new QVBoxLayout;
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_bodyColumn);
    layout->addStretch(1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Yenileme Listesi"),
                                           makeTransparentScroll(suitableWidthColumn(column)));
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { load(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("renewalRefresh"));
    scaffold->addBarAction(refresh);
    // Created without a handler; rebuild() sets one whenever there are rows to export and clears
    // it when there are none.
    m_download = new AppIconAction(AppIcons::glyphOrSearch(u"download"),
                                   [] { return AppTokens::textPrimary(); }, {},
                                   QStringLiteral("CSV indir"));
    m_download->setObjectName(QStringLiteral("renewalDownload"));
    scaffold->addBarAction(m_download);
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    load();
}

InsuranceRenewalReportPage::~InsuranceRenewalReportPage() = default;

// Falls back to day 1 before adding months, so the result is a first day whatever day comes in. 1
// January 2025 with delta -1 becomes 1 December 2024, the year being carried by addMonths().
QDate InsuranceRenewalReportPage::shiftedMonth(QDate month, int delta) {
    return QDate(month.year(), month.month(), 1).addMonths(delta);
}

// Leap years come out right through daysInMonth(): February 2024 ends on the 29th and February
// 2025 on the 28th.
QDate InsuranceRenewalReportPage::lastDay(QDate month) {
    return QDate(month.year(), month.month(), month.daysInMonth());
}

// Needs a valid date, since the month number indexes the name table: month 3 of 2025 reads
// names[2] and gives "Mart 2025".
QString InsuranceRenewalReportPage::monthLabel(QDate month) {
    static const char* const names[] = {"Ocak",    "Şubat",  "Mart",   "Nisan",
                                        "Mayıs",   "Haziran", "Temmuz", "Ağustos",
                                        "Eylül",   "Ekim",   "Kasım",  "Aralık"};
    return QString::fromUtf8(names[month.month() - 1]) + u' ' + QString::number(month.year());
}

// The month is padded to two digits, so that names sort by date within a folder: March 2025 gives
// "yenileme-listesi-2025-03.csv".
QString InsuranceRenewalReportPage::csvFileName(QDate month) {
    return QStringLiteral("yenileme-listesi-%1-%2.csv")
        .arg(month.year())
        .arg(month.month(), 2, 10, QLatin1Char('0'));
}

// Compares the row's status text with the constant for the filter. A row whose status equals none
// of the three constants appears under All alone.
bool InsuranceRenewalReportPage::matches(const InsuranceDueRow& row, StatusFilter filter) {
    switch (filter) {
    case StatusFilter::All:
        return true;
    case StatusFilter::Pending:
        return row.renewalStatus == InsuranceRenewal::kPending;
    case StatusFilter::Done:
        return row.renewalStatus == InsuranceRenewal::kRenewed;
    case StatusFilter::NotDone:
        return row.renewalStatus == InsuranceRenewal::kNotRenewed;
    }
    return false;
}

// Writes one line per given row, in the given order. The nine cells must keep the column order of
// kCsvHeader, as nothing here pairs a cell with its heading. Missing texts and a missing due date
// become empty text before they go through guardedCell().
QByteArray InsuranceRenewalReportPage::csv(const std::vector<InsuranceDueRow>& rows) {
    QList<QStringList> lines;
    for (const InsuranceDueRow& row : rows) {
        const auto cell = [](const std::optional<QString>& text) {
            return CsvText::guardedCell(text.value_or(QString()));
        };
        lines.append({CsvText::guardedCell(row.dueDate ? dateFormat().format(*row.dueDate) : QString()),
                      cell(row.policyNo), cell(row.customerName), cell(row.customerPhone),
                      cell(row.insurerName), cell(row.policyType),
                      CsvText::amount(Decimal::fromDouble(row.premium)),
                      CsvText::guardedCell(renewalStatusText(row.renewalStatus)),
                      row.carriedOver ? QStringLiteral("Evet") : QStringLiteral("Hayır")});
    }
    return CsvText::document(kCsvHeader, lines);
}

// Returns copies in the order of m_rows, so a caller can keep the result across a wait or a later
// load. An empty result is what disables the export and brings up the empty state.
std::vector<InsuranceDueRow> InsuranceRenewalReportPage::listed() const {
    std::vector<InsuranceDueRow> shown;
    for (const InsuranceDueRow& row : m_rows) {
        if (matches(row, m_filter)) {
            shown.push_back(row);
        }
    }
    return shown;
}

QWidget* InsuranceRenewalReportPage::buildBody() {
    auto* bar = new QWidget;
    auto* lines = new QVBoxLayout(bar);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);

    auto* months = new QHBoxLayout;
    months->setSpacing(4);
    auto* previous = new AppIconAction(
        kRenewalChevronLeft, [] { return AppTokens::textPrimary(); }, [this] { shift(-1); },
        QStringLiteral("Önceki ay"));
    previous->setObjectName(QStringLiteral("renewalPreviousMonth"));
    months->addWidget(previous);
    auto* label = new ThemedLabel(monthLabel(m_month), [] {
        return AppTextStyles::cardTitle().withWeight(700).withColor(AppTokens::textPrimary());
    });
    label->setObjectName(QStringLiteral("renewalMonthLabel"));
    label->setMinimumWidth(130);
    label->setAlignment(Qt::AlignCenter);
    m_monthLabel = label;
    months->addWidget(label, 0, Qt::AlignVCenter);
    auto* next = new AppIconAction(
        kRenewalChevronRight, [] { return AppTokens::textPrimary(); }, [this] { shift(1); },
        QStringLiteral("Sonraki ay"));
    next->setObjectName(QStringLiteral("renewalNextMonth"));
    months->addWidget(next);
    auto* current = new AppTextButton(QStringLiteral("Bu Ay"), [this] { showCurrentMonth(); });
    current->setObjectName(QStringLiteral("renewalCurrentMonth"));
    months->addWidget(current, 0, Qt::AlignVCenter);
    months->addSpacing(8);
    auto* carry = new AppChoiceChip(QStringLiteral("Önceki aylardan devreden"), m_carryOver);
    carry->setObjectName(QStringLiteral("renewalCarryOver"));
    // The new state comes from m_carryOver rather than from the button. Setting the check mark
    // afterwards keeps the chip in step with the member, whatever the click itself did to it.
    connect(carry, &QAbstractButton::clicked, this, [this, carry] {
        setCarryOver(!m_carryOver);
        carry->setChecked(m_carryOver);
    });
    m_carryChip = carry;
    months->addWidget(carry, 0, Qt::AlignVCenter);
    months->addStretch(1);
    lines->addLayout(months);

    QList<QPair<QString, QString>> choices;
    for (const RenewalFilterChoice& choice : kRenewalFilters) {
        choices.append({QString::fromUtf8(choice.value), QString::fromUtf8(choice.label)});
    }
    // The first function tells the row which key is chosen by looking m_filter up in the table;
    // the second maps a clicked key back to its filter. A key found in no entry leaves the filter
    // as it was.
    m_statusChips = makeChoiceChipRow(
        choices,
        [this] {
            for (const RenewalFilterChoice& choice : kRenewalFilters) {
                if (choice.filter == m_filter) {
                    return QString::fromUtf8(choice.value);
                }
            }
            return QString();
        },
        [this](const QString& value) {
            for (const RenewalFilterChoice& choice : kRenewalFilters) {
                if (value == QString::fromUtf8(choice.value)) {
                    setFilter(choice.filter);
                }
            }
        },
        QStringLiteral("renewalFilter_"), QStringLiteral("renewalFilters"));
    lines->addWidget(m_statusChips);
    return bar;
}

// Shows the loader, asks for the month's range and swaps in the answer. Several loads may overlap
// when the month is changed quickly; the ticket taken here decides which of them may change the
// page.
QCoro::Task<> InsuranceRenewalReportPage::load() {
    MountGuard guard(this);
    const uint64_t ticket = m_loads.begin();
    m_loading = true;
    rebuild();
    // The range and the chip state are read before the wait, so the request keeps the values it
    // was started with. For 1 February 2024 the range ends on 29 February.
    const QDate from = m_month;
    const QDate to = lastDay(m_month);
    const bool carryOver = m_carryOver;
    // The coroutine holds its own share of the service, which therefore outlives the page if that
    // is destroyed during the wait.
    std::shared_ptr<InsuranceReportService> reports = m_reports;
    std::optional<std::vector<InsuranceDueRow>> answer;
    // Kept rather than reported in the handler, so that the guard and ticket checks come first and
    // an overtaken request that failed shows no message.
    std::exception_ptr failure;
    try {
        answer = co_await reports->dueReport(from, to, carryOver);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    m_loads.end();
    // Only the latest request speaks: an answer for a month or chip left
    // meanwhile would list its policies under the one chosen since.
    if (!m_loads.isLatest(ticket)) {
        // m_loading stays true here on purpose: the newer request is the one that clears it and
        // replaces the loader.
        co_return;
    }
    if (answer) {
        m_rows = std::move(*answer);
    } else {
        showApiError(this, failure, QStringLiteral("Yenileme listesi yüklenemedi."));
    }
    // Cleared after a failure too, otherwise the loader would stay up for good. It must come
    // before rebuild(), which chooses between loader and rows by this flag.
    m_loading = false;
    rebuild();
}

void InsuranceRenewalReportPage::shift(int delta) {
    m_month = shiftedMonth(m_month, delta);
    m_monthLabel->setText(monthLabel(m_month));
    load();
}

void InsuranceRenewalReportPage::showCurrentMonth() {
    m_month = renewalCurrentMonth();
    m_monthLabel->setText(monthLabel(m_month));
    load();
}

// Also brings the chip into line, so the call works from code as well as from a click. The report
// has to be fetched again because the carry-over choice is part of the request.
void InsuranceRenewalReportPage::setCarryOver(bool on) {
    m_carryOver = on;
    if (auto* chip = qobject_cast<AppChoiceChip*>(m_carryChip)) {
        chip->setChecked(on);
    }
    load();
}

// Needs no request, since m_rows holds the rows of every status.
void InsuranceRenewalReportPage::setFilter(StatusFilter filter) {
    m_filter = filter;
    rebuild();
}

// Stores the new status through the service and, once that succeeds, repeats it in m_rows instead
// of loading the month again. Both texts are taken by value because the coroutine still needs them
// after the row card that started it may be gone.
QCoro::Task<> InsuranceRenewalReportPage::renew(QString policyId, QString status) {
    MountGuard guard(this);
    std::shared_ptr<InsuranceReportService> reports = m_reports;
    try {
        co_await reports->setRenewal(policyId, status);
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(),
                         QStringLiteral("Yenileme durumu güncellenemedi."));
        }
        co_return;
    }
    if (!guard) {
        co_return;
    }
    // Rows are found by policy id, as m_rows may have been replaced during the wait; if the policy
    // is no longer listed, nothing changes. Under the Pending filter, a row just marked renewed
    // drops out at the rebuild and the summary counts follow.
    for (InsuranceDueRow& row : m_rows) {
        if (row.policyId == policyId) {
            row.renewalStatus = status;
        }
    }
    rebuild();
}

// Exports the rows under the current filter. They are copied, and the bytes and the suggested name
// worked out, before the dialog's wait, so later changes to the page do not alter the file.
QCoro::Task<> InsuranceRenewalReportPage::exportCsv() {
    const std::vector<InsuranceDueRow> shown = listed();
    if (shown.empty()) {
        co_return;
    }
    MountGuard guard(this);
    FileDialogOptions options;
    options.title = QStringLiteral("Yenileme Listesi CSV");
    options.nameFilters = {QStringLiteral("CSV (*.csv)")};
    options.suggestedName = csvFileName(m_month);
    std::optional<QString> saved;
    try {
        saved = co_await FileDialogs::saveBytes(options, csv(shown));
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("CSV kaydedilemedi."));
        }
        co_return;
    }
    // When no value comes back and nothing was thrown, the export ends without a message.
    if (saved && guard) {
        showCustomSnackBar(this, QStringLiteral("CSV dosyası kaydedildi."));
    }
}

// Replaces the whole body with either the loader or the summary and rows. Pending slices are
// cancelled first, since they belong to the body about to be removed.
void InsuranceRenewalReportPage::rebuild() {
    m_rowBuild->cancel();  // rows of the list going
    if (m_body) {
        m_bodyColumn->removeWidget(m_body);
        // deleteLater() waits for the event loop, so the old body is hidden at once to keep it
        // from showing beside its replacement.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    // Shared with the slice function below, which runs over several turns and must read one
    // unchanging list even if m_rows is edited or replaced meanwhile.
    auto shown = std::make_shared<const std::vector<InsuranceDueRow>>(listed());
    m_download->setOnPressed(shown->empty() ? std::function<void()>()
                                            : std::function<void()>([this] { exportCsv(); }));
    // The nested layout reports the widget of the layout it was added to, which is the page's
    // content column.
    QWidget* holder = m_bodyColumn->parentWidget();
    if (m_loading) {
        m_body = new AppLoader(holder);
        m_body->setObjectName(QStringLiteral("renewalLoader"));
        m_body->setMinimumHeight(200);
        m_bodyColumn->addWidget(m_body);
        return;
    }
    // Built inside the shown column, so that no finished tree is restyled
    // again on its way in; hundreds of rows follow a slice a turn.
    m_body = new QWidget(holder);
    m_body->setObjectName(QStringLiteral("renewalContent"));
    auto* column = new KeptHeightColumn(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildSummary());
    if (shown->empty()) {
        column->addWidget(new AppEmptyState(QStringLiteral("Bu dönemde listelenecek poliçe yok."),
                                            AppIcons::glyphOrSearch(u"event_available")));
    }
    m_bodyColumn->addWidget(m_body);
    // A slice checks this pointer before using the column, which is a child of the body and dies
    // with it.
    const QPointer<QWidget> body = m_body;
    m_rowBuild->addSlices(int(shown->size()), kRowsPerTurn,
                          [this, body, shown, column](int begin, int end) {
                              if (!body) {
                                  return;
                              }
                              ColumnBatch batch(column);
                              // The slice covers begin up to but not including end, so
                              // neighbouring slices neither repeat nor skip a row.
                              for (int i = begin; i < end; ++i) {
                                  batch.add(buildRow((*shown)[size_t(i)]));
                              }
                          });
}

// Counts over m_rows rather than listed(), so the tiles stay the same when the filter changes. For
// a pending row of 1000, a renewed one of 500 and a carried-over pending one of 200, the tiles
// read 2 ending, 1 carried, 2 pending and a premium of 1200.
QWidget* InsuranceRenewalReportPage::buildSummary() const {
    int ending = 0;
    int carried = 0;
    int pending = 0;
    Decimal premiums;
    for (const InsuranceDueRow& row : m_rows) {
        (row.carriedOver ? carried : ending) += 1;
        if (row.renewalStatus == InsuranceRenewal::kPending) {
            ++pending;
            // Summed as Decimal so that binary rounding does not build up over many rows.
            premiums += Decimal::fromDouble(row.premium);
        }
    }
    auto* tiles = new FlowRow(12, 12);
    tiles->setObjectName(QStringLiteral("renewalSummary"));
    tiles->addWidget(renewalCount("Bu Ay Biten", ending, AppColors::kAccentViolet,
                                  AppIcons::glyphOrSearch(u"event_available"), "renewalEnding", 0));
    tiles->addWidget(renewalCount("Devreden", carried, AppColors::kDanger,
                                  AppIcons::glyphOrSearch(u"history"), "renewalCarried", 1));
    tiles->addWidget(renewalCount("Yenilenmesi Gereken", pending, AppColors::kWarning,
                                  AppIcons::glyphOrSearch(u"autorenew"), "renewalPending", 2));
    AppMetricCardOptions options;
    options.width = kRenewalTileWidth;
    options.index = 3;
    // The card gets the total as a number with a formatter as well as the finished text, so values
    // it formats itself also read as money.
    options.numericValue = premiums.toDouble();
    options.formatter = [](double shownValue) { return fmtMoney(shownValue); };
    auto* premium = new AppMetricCard(QStringLiteral("Yenilenecek Prim"), fmtMoney(premiums),
                                      QColor::fromRgba(AppColors::kTeal), AppIcons::glyphOrSearch(u"paid"),
                                      options);
    premium->setObjectName(QStringLiteral("renewalPremium"));
    tiles->addWidget(premium);
    return tiles;
}

// Builds the card for one row. A missing customer or policy number shows as "-" in the title,
// whereas missing subtitle parts are left out together with their separator.
QWidget* InsuranceRenewalReportPage::buildRow(const InsuranceDueRow& row) {
    const bool renewed = row.renewalStatus == InsuranceRenewal::kRenewed;
    InsuranceRowCardContent content;
    content.title = row.customerName.value_or(QStringLiteral("-")) + QStringLiteral(" · ") +
                    row.policyNo.value_or(QStringLiteral("-"));
    content.subtitle = renewalJoined(
        {row.policyType, row.insurerName, row.customerPhone,
         row.dueDate ? std::optional<QString>(QStringLiteral("Vade ") + dateFormat().format(*row.dueDate))
                     : std::nullopt});
    content.amount = fmtMoney(Decimal::fromDouble(row.premium));
    // The badge may be null, in which case the card gets no due chip.
    if (AppTagBadge* badge = InsuranceDueBadge::make(row.daysLeft, renewed)) {
        content.chips.append(badge);
    }
    if (row.carriedOver) {
        content.chips.append(renewalTag(QStringLiteral("Devreden"), "renewalCarriedTag"));
    }
    if (row.renewalStatus == InsuranceRenewal::kNotRenewed) {
        content.chips.append(renewalTag(QStringLiteral("Kesilmedi"), "insuranceNotRenewedTag"));
    }
    if (row.mediaFileId && !row.mediaFileId->isEmpty()) {
        content.actions.append(InsuranceRenewal::pdfAction(this, *row.mediaFileId));
    }
    // Copied for the callback, because the row reference belongs to a list that may be gone by the
    // time the action is used.
    const QString policyId = row.policyId;
    content.actions.append(InsuranceRenewal::actions(
        row.renewalStatus, InsuranceAuthz::canEdit(sessionBusinessId()),
        [this, policyId](const QString& status) { renew(policyId, status); }));
    content.accentColor = InsuranceRenewal::accent(row.daysLeft, renewed);
    return new InsuranceRowCard(std::move(content));
}
