/*
 * Shows a period's profit and loss, lets the user change the period and saves the categories as
 * CSV. A change of period goes through setRange(), which stores the two dates and calls load();
 * load() fetches the report into m_report and has m_content build the page body again through
 * buildContent(). The filters, totals, rings and table keep no state of their own: they are made
 * anew from m_from, m_to, m_loading and m_report. Loads may overlap, and m_loadGeneration decides
 * whose answer counts. The static helpers work on their arguments alone, so they need no page.
 */
#include "screens/insurance/insurance_report_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <optional>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "models/insurance/insurance_money.h"
#include "models/insurance/insurance_values.h"
#include "platform/file_dialogs.h"
#include "screens/insurance/insurance_report_parts.h"
#include "services/insurance/insurance_authz.h"
#include "util/csv_text.h"
#include "util/date_format.h"
#include "util/date_time.h"
#include "util/session_context.h"
#include "widgets/admin/flow_row.h"
#include "widgets/app_card.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/insurance/insurance_rebuild.h"
#include "widgets/insurance/insurance_ring_chart.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

// The legend and the table put "-" where a category has no text; the CSV starts from
// categoryText() itself, which is empty there.
QString reportShownCategory(const Json& category) {
    const QString text = InsuranceReportPage::categoryText(category);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Compared with an entry's "type" as it stands, case included: "income" would match neither.
const QString kReportIncome = QStringLiteral("INCOME");
const QString kReportExpense = QStringLiteral("EXPENSE");

// The opening range, the quick choices and the chips' marks take today from here, so a range just
// chosen equals the one its chip works out on the same day.
QDate reportToday() {
    return DateField::dayOf(DateTime::now());
}

// A missing or non-text type comes back empty, which equals neither constant, so categories() puts
// such an entry in neither ring.
QString reportType(const Json& category) {
    const auto it = category.find("type");
    return it != category.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                   : QString();
}

// The rings, the table and the CSV reach the categories through here and need no checks of their
// own. A report without a "categories" array, such as the empty object the page starts with, gives
// an empty list.
QList<Json> reportCategoryList(const Json& report) {
    QList<Json> all;
    const auto it = report.find("categories");
    if (it == report.end() || !it->is_array()) {
        return all;
    }
    for (const Json& item : *it) {
        // An entry that is not an object is replaced by an empty one, not dropped: the list keeps
        // its length, and the later find() calls have an object to search. Such an entry has no
        // text and an amount of 0.
        all.append(item.is_object() ? item : Json::object());
    }
    return all;
}

// `body` gets its parent by joining the column, so the caller hands it over and must not place or
// delete it afterwards.
QWidget* reportCard(const QString& title, QWidget* body, const char* name) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new ElidedLabel(title, AppTextStyles::bodyMd().withWeight(700), 1));
    column->addWidget(body);
    auto* card = new AppCard(inner, insuranceFlushCard());
    card->setObjectName(QString::fromUtf8(name));
    return card;
}

QWidget* reportLegendEntry(const QString& text, const QColor& color) {
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("insuranceReportLegendEntry"));
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* square = new QWidget;
    square->setFixedSize(10, 10);
    square->setAttribute(Qt::WA_StyledBackground);
    // name() gives "#rrggbb" without the alpha, so a half-transparent colour would come out solid
    // here.
    square->setStyleSheet(u"background: %1;"_qs.arg(color.name()));
    row->addWidget(square, 0, Qt::AlignVCenter);
    AppTextStyle style = AppTextStyles::caption();
    style.font.setPixelSize(11);
    row->addWidget(new ElidedLabel(text, style, 1), 1, Qt::AlignVCenter);
    return entry;
}

}  // namespace

// `today` is a parameter, so the result depends on nothing else. For 15 March 2026, ThisMonth
// gives 1 to 15 March and Year gives 1 January to 15 March: both stop at today, not at the end of
// the month or year.
InsuranceReportPage::Range InsuranceReportPage::quickRange(QuickRange choice, QDate today) {
    const QDate monthStart(today.year(), today.month(), 1);
    switch (choice) {
        case QuickRange::ThisMonth:
            return {monthStart, today};
        case QuickRange::LastMonth:
            // Counting back from the first of the month gets the length of the earlier month
            // right: from 1 March 2026, one month back is 1 February and one day back is 28
            // February.
            return {monthStart.addMonths(-1), monthStart.addDays(-1)};
        case QuickRange::Year:
            break;
    }
    return {QDate(today.year(), 1, 1), today};
}

// Keeps the start no later than the end, whichever side is picked. With 1 to 15 March, a start of
// 20 March gives 20 to 20 March, and an end of 25 February gives 25 to 25 February. A pick inside
// the range moves only its own side.
InsuranceReportPage::Range InsuranceReportPage::pickedRange(Range current, bool isStart,
                                                            QDate picked) {
    if (isStart) {
        current.first = picked;
        if (current.second < picked) {
            current.second = picked;
        }
    } else {
        current.second = picked;
        if (current.first > picked) {
            current.first = picked;
        }
    }
    return current;
}

QColor InsuranceReportPage::paletteColor(int index) {
    // Teal, indigo, orange, pink, cyan, brown, deep purple, lime.
    static const QRgb palette[] = {AppColors::kTeal, 0xFF3F51B5, AppColors::kWarning, 0xFFE91E63,
                                   AppColors::kAccentCyan, 0xFF795548, 0xFF673AB7, 0xFFCDDC39};
    // The colours repeat after eight, so index 8 is teal again. The index must not be negative: %
    // keeps the sign, and the lookup would fall outside the array.
    return QColor::fromRgba(palette[index % 8]);
}

QString InsuranceReportPage::categoryText(const Json& category) {
    const auto it = category.find("category");
    if (it == category.end() || it->is_null()) {
        return {};
    }
    if (it->is_string()) {
        return QString::fromStdString(it->get<std::string>());
    }
    // A number 12 reads "12" this way, and a list keeps its brackets and quotes.
    return QString::fromStdString(it->dump());
}

// Lists both types together in the report's order. An empty report still goes through
// CsvText::document(), with the header and no lines.
QByteArray InsuranceReportPage::csvOf(const Json& report) {
    QList<QStringList> lines;
    for (const Json& category : reportCategoryList(report)) {
        // The category is free text from the report, so it takes guardedCell(); the type is one of
        // two fixed words. Any type other than INCOME is written as "Gider", as in the table.
        lines.append({CsvText::guardedCell(categoryText(category)),
                      reportType(category) == kReportIncome ? QStringLiteral("Gelir")
                                                            : QStringLiteral("Gider"),
                      CsvText::amount(insuranceReportNumber(category, "amount"))});
    }
    return CsvText::document(QStringLiteral("Kategori;Tür;Tutar"), lines);
}

QString InsuranceReportPage::csvFileName(const Range& range) {
    // Both dates go into one arg() call, which fills the two places in a single pass. A date that
    // formatInsuranceDate() gives no text for leaves its place empty.
    return u"kar-zarar-%1_%2.csv"_qs.arg(formatInsuranceDate(range.first).value_or(QString()),
                                         formatInsuranceDate(range.second).value_or(QString()));
}

InsuranceReportPage::InsuranceReportPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("insuranceReportPage"));
    const Range opening = quickRange(QuickRange::ThisMonth, reportToday());
    m_from = opening.first;
    m_to = opening.second;
    // The button has to exist before the content is first built, because buildContent() switches
    // it on or off.
    m_download = new AppIconAction(
        AppIcons::glyphOrSearch(u"download"),
        [] { return AppTokens::textPrimary(); }, [this] { exportCsv(); },
        QStringLiteral("CSV indir"));
    m_download->setObjectName(QStringLiteral("insuranceReportCsv"));
    m_content = new InsuranceRebuild([this] { return buildContent(); });
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Raporlar"),
                                           makeTransparentScroll(suitableWidthColumn(m_content)));
    scaffold->addBarAction(m_download);
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    // Comes last: load() runs at once up to its first wait, and by then it has read the dates and
    // rebuilt m_content.
    load();
}

QList<Json> InsuranceReportPage::categories(const QString& type) const {
    QList<Json> found;
    for (const Json& category : reportCategoryList(m_report)) {
        if (reportType(category) == type) {
            found.append(category);
        }
    }
    return found;
}

// Does not put the dates in order; chooseQuick() and pick() pass ranges that already are. The
// dates are stored first because load() reads them from the members.
void InsuranceReportPage::setRange(QDate from, QDate to) {
    m_from = from;
    m_to = to;
    load();
}

void InsuranceReportPage::chooseQuick(QuickRange choice) {
    const Range chosen = quickRange(choice, reportToday());
    setRange(chosen.first, chosen.second);
}

QCoro::Task<> InsuranceReportPage::pick(bool isStart) {
    QPointer<InsuranceReportPage> shown(this);
    const std::optional<QDate> picked = co_await DatePickerDialog::pick(
        this, isStart ? m_from : m_to, QDate(2000, 1, 1), QDate(2100, 1, 1));
    // The page may be destroyed while the dialog is open, so `shown` is tested before any member
    // is touched. A dialog left without a date changes nothing and loads nothing.
    if (!shown || !picked) {
        co_return;
    }
    const Range chosen = pickedRange({m_from, m_to}, isStart, *picked);
    setRange(chosen.first, chosen.second);
}

QCoro::Task<> InsuranceReportPage::load() {
    // The count goes up before the rights check, so even a load that stops there overtakes those
    // still waiting. With loads 1 and 2 under way the member holds 2, and answer 1 is dropped
    // whenever it comes.
    const uint64_t generation = ++m_loadGeneration;
    if (!InsuranceAuthz::canEdit(sessionBusinessId())) {
        m_loading = false;
        m_content->rebuild();
        co_return;
    }
    m_loading = true;
    // Puts the loader up before the wait; the filters are rebuilt with the new dates at the same
    // time.
    m_content->rebuild();
    QPointer<InsuranceReportPage> shown(this);
    try {
        Json answer = co_await m_reports.profitLoss(m_from, m_to);
        // Only the latest period's answer may fill the page: an earlier one
        // arriving after it would show another period under these dates.
        if (!shown || generation != m_loadGeneration) {
            co_return;
        }
        m_report = std::move(answer);
    } catch (...) {
        // An overtaken load also fails silently, and leaves m_loading alone because the newer load
        // still needs it. `shown` comes first in the test, since a destroyed page has no
        // generation to read.
        if (!shown || generation != m_loadGeneration) {
            co_return;
        }
        showApiError(this, std::current_exception(), QStringLiteral("Rapor yüklenemedi."));
    }
    m_loading = false;
    m_content->rebuild();
}

QCoro::Task<> InsuranceReportPage::exportCsv() {
    QPointer<InsuranceReportPage> shown(this);
    FileDialogOptions options;
    options.title = QStringLiteral("Kâr/Zarar CSV");
    options.nameFilters = {QStringLiteral("CSV (*.csv)")};
    options.suggestedName = csvFileName({m_from, m_to});
    try {
        // The CSV bytes are made before the dialog opens, so a report arriving while it is open
        // does not alter the file. Without a path there is no message.
        const std::optional<QString> path = co_await FileDialogs::saveBytes(options, csvOf(m_report));
        if (path && shown) {
            showCustomSnackBar(this, QStringLiteral("CSV dosyası kaydedildi."));
        }
    } catch (...) {
        // The wait may outlast the page, and the message needs it as its parent.
        if (shown) {
            showApiError(this, std::current_exception(),
                         QStringLiteral("CSV dosyası kaydedilemedi."));
        }
    }
}

QWidget* InsuranceReportPage::buildContent() {
    const bool allowed = InsuranceAuthz::canEdit(sessionBusinessId());
    // m_report starts as an empty object, so the button stays off until an answer with content has
    // come. The rights are read again at each build.
    m_download->setEnabled(allowed && !m_report.empty());
    if (!allowed) {
        return insuranceFinanceGate([]() -> QWidget* { return nullptr; });
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(12);
    // The filters stand above the loader too, so the period can be changed while a load is under
    // way; this is how loads come to overlap.
    column->addWidget(buildFilters());
    if (m_loading) {
        auto* loader = new AppLoader;
        loader->setMinimumHeight(320);
        column->addWidget(loader);
        return content;
    }

    auto* totals = new FlowRow(12, 12);
    totals->addWidget(insuranceTotalCard(QStringLiteral("Toplam Gelir"),
                                  insuranceReportNumber(m_report, "totalIncome"),
                                  AppColors::kSuccess, u"trending_up", "insuranceReportIncome"));
    totals->addWidget(insuranceTotalCard(QStringLiteral("Toplam Gider"),
                                  insuranceReportNumber(m_report, "totalExpense"),
                                  AppColors::kDanger, u"trending_down", "insuranceReportExpense"));
    // The net is the report's own figure, not income minus expense worked out here. Exactly 0,
    // which a missing value also gives, takes the success colour.
    const Decimal net = insuranceReportNumber(m_report, "net");
    totals->addWidget(insuranceTotalCard(QStringLiteral("Net Kâr/Zarar"), net,
                                  net >= Decimal() ? AppColors::kSuccess : AppColors::kDanger,
                                  u"account_balance", "insuranceReportNet"));
    column->addWidget(totals);

    auto* rings = new FlowRow(12, 12);
    rings->setFillsLines(true);
    rings->addWidget(buildRingCard(QStringLiteral("Gelir Dağılımı"), kReportIncome,
                                   "insuranceReportIncomeRing"));
    rings->addWidget(buildRingCard(QStringLiteral("Gider Dağılımı"), kReportExpense,
                                   "insuranceReportExpenseRing"));
    column->addWidget(rings);
    column->addWidget(buildTable());
    column->addStretch();
    return content;
}

QWidget* InsuranceReportPage::buildFilters() {
    auto* filters = new FlowRow(8, 8);
    auto* start = new AppSecondaryButton(u"Başlangıç: %1"_qs.arg(dateFormat().format(m_from)),
                                         AppIcons::glyph(u"calendar_today"), [this] { pick(true); });
    start->setObjectName(QStringLiteral("insuranceReportFrom"));
    filters->addWidget(start);
    auto* end = new AppSecondaryButton(u"Bitiş: %1"_qs.arg(dateFormat().format(m_to)),
                                       AppIcons::glyph(u"calendar_today"), [this] { pick(false); });
    end->setObjectName(QStringLiteral("insuranceReportTo"));
    filters->addWidget(end);
    const QDate today = reportToday();
    const struct {
        QuickRange choice;
        const char16_t* label;
        const char* name;
    } quick[] = {{QuickRange::ThisMonth, u"Bu Ay", "insuranceReportThisMonth"},
                 {QuickRange::LastMonth, u"Geçen Ay", "insuranceReportLastMonth"},
                 {QuickRange::Year, u"Yıllık", "insuranceReportYear"}};
    for (const auto& entry : quick) {
        // The mark comes from comparing dates, not from remembering the last click, so picking the
        // same two dates by hand marks the chip as well. On 10 January, "Bu Ay" and "Yıllık" both
        // mean 1 to 10 January and are both marked.
        auto* chip = new AppChoiceChip(QString::fromUtf16(entry.label),
                                       quickRange(entry.choice, today) == Range{m_from, m_to});
        chip->setObjectName(QString::fromUtf8(entry.name));
        // Copied for the click handler, which runs long after the local array behind `entry` is
        // gone.
        const QuickRange choice = entry.choice;
        connect(chip, &AppChoiceChip::clicked, this, [this, choice] { chooseQuick(choice); });
        filters->addWidget(chip);
    }
    return new AppFilterBar(filters, QMargins(0, 0, 0, 0));
}

QWidget* InsuranceReportPage::buildRingCard(const QString& title, const QString& type,
                                            const char* name) {
    const QList<Json> listed = categories(type);
    QWidget* body = nullptr;
    if (listed.isEmpty()) {
        body = new AppEmptyState(QStringLiteral("Kayıt bulunamadı."), AppIcons::kInbox);
        // As high as the ring would be, so an empty card keeps its place beside a filled one.
        body->setFixedHeight(InsuranceRingChart::kHeight);
    } else {
        body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        QList<InsuranceRingChart::Section> sections;
        // Two keys a line: the card's height follows from the count alone.
        auto* legend = new QWidget;
        legend->setObjectName(QStringLiteral("insuranceReportLegend"));
        auto* keys = new QGridLayout(legend);
        keys->setContentsMargins(0, 0, 0, 0);
        keys->setHorizontalSpacing(12);
        keys->setVerticalSpacing(6);
        for (int i = 0; i < listed.size(); ++i) {
            // The double only sizes the ring's section; the table formats the exact decimal.
            // Section and key take the same index, which keeps their colours in step.
            sections.append({insuranceReportNumber(listed[i], "amount").toDouble(),
                             paletteColor(i)});
            keys->addWidget(reportLegendEntry(reportShownCategory(listed[i]), paletteColor(i)),
                            i / 2, i % 2);
        }
        keys->setColumnStretch(0, 1);
        keys->setColumnStretch(1, 1);
        column->addWidget(new InsuranceRingChart(sections));
        column->addWidget(legend);
    }
    QWidget* card = reportCard(title, body, name);
    // At least 380 wide; a ring alone on its line takes the line's width.
    card->setMinimumWidth(380);
    return card;
}

// Lists income and expense together in the report's order, unlike the rings, which split them by
// type.
QWidget* InsuranceReportPage::buildTable() {
    const QList<Json> all = reportCategoryList(m_report);
    QWidget* body = nullptr;
    if (all.isEmpty()) {
        body = new AppEmptyState(QStringLiteral("Seçili aralıkta hareket yok."), AppIcons::kInbox);
    } else {
        body = new QWidget;
        auto* lines = new QVBoxLayout(body);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        for (const Json& category : all) {
            auto* line = new QWidget;
            line->setObjectName(QStringLiteral("insuranceReportLine"));
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(12);
            auto* text = new ElidedLabel(reportShownCategory(category), AppTextStyles::bodyMd(), 1);
            text->setObjectName(QStringLiteral("insuranceReportCategory"));
            row->addWidget(text, 1);
            const bool income = reportType(category) == kReportIncome;
            auto* kind = new AppTagBadge(income ? QStringLiteral("Gelir") : QStringLiteral("Gider"),
                                         QColor::fromRgba(income ? AppColors::kSuccess
                                                                 : AppColors::kDanger));
            kind->setObjectName(QStringLiteral("insuranceReportKind"));
            row->addWidget(kind);
            auto* amount = new ElidedLabel(fmtMoney(insuranceReportNumber(category, "amount")),
                                           AppTextStyles::bodyMd(), 1);
            amount->setObjectName(QStringLiteral("insuranceReportAmount"));
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Each line has a layout of its own, so only a fixed width makes the amounts and
            // badges line up from line to line.
            amount->setFixedWidth(110);
            row->addWidget(amount);
            lines->addWidget(line);
        }
    }
    return reportCard(QStringLiteral("Kategori Detayı"), body, "insuranceReportTable");
}
