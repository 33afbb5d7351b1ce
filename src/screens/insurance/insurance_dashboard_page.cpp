/*
 * Gathers the agency's figures, reminders and policies into one dashboard and lets a policy's
 * renewal status be set from it. refresh() runs the requests side by side, keeps the summary and
 * reminders in m_summary and m_reminders, and ends in rebuild(), which replaces the whole content.
 * The policy and account lists live in shared controllers, whose changes also call rebuild(). Long
 * parts are queued on m_build and filled in over several turns of the event loop, so a rebuild
 * first cancels what is still queued. Until the first refresh() has ended, m_firstLoad keeps the
 * loader in front.
 */
#include "screens/insurance/insurance_dashboard_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/insurance/insurance_controllers.h"
#include "models/insurance/insurance_money.h"
#include "services/insurance/insurance_authz.h"
#include "services/insurance/insurance_report_service.h"
#include "util/date_format.h"
#include "util/date_time.h"
#include "util/decimal.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/turkish_format.h"
#include "widgets/admin/padded_card_options.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_card.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_tag_badge.h"
#include "widgets/column_batch.h"
#include "widgets/core/themed_label.h"
#include "widgets/insurance/insurance_renewal_actions.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/snack_bars.h"
#include "widgets/staged_build.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

// Both work lists rely on this test: it guarantees a due date, which their sort comparators
// dereference without checking.
bool dashboardOpen(const InsurancePolicy& policy) {
    return !policy.isRenewed() && policy.dueDate().has_value();
}

// With countTo the card also gets the number itself and a money formatter for the values it shows;
// without it the card has just the ready text in value.
AppMetricCard* dashboardCard(const QString& label, const QString& value, QRgb color,
                             char32_t icon, const char* name, int index,
                             std::optional<double> countTo = std::nullopt) {
    AppMetricCardOptions options;
    options.index = index;
    if (countTo) {
        options.numericValue = *countTo;
        options.formatter = [](double shown) { return fmtMoney(shown); };
    }
    auto* card = new AppMetricCard(label, value, QColor::fromRgba(color), icon, options);
    card->setObjectName(QString::fromUtf8(name));
    return card;
}

// One summary figure's card: its label, the summary key, colour, icon and
// object name.
struct DashboardCardSpec {
    // UTF-8 text, turned into a QString when the card is made.
    const char* label;
    // Looked up in m_summary through number(), so a key the answer lacks shows as 0.
    const char* key;
    QRgb color;
    // An icon name, resolved by AppIcons::glyphOrSearch() when the card is made.
    const char16_t* icon;
    const char* name;
};

// Cards sharing the row's width.
class DashboardCardRow : public QWidget {
public:
    DashboardCardRow() : m_layout(new QHBoxLayout(this)) {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(12);
    }
    // The equal stretch of 1 divides the row evenly: five cards get about a fifth each, a single
    // card the full width.
    void addWidget(QWidget* card) { m_layout->addWidget(card, 1); }

private:
    QHBoxLayout* m_layout;
};

DashboardCardRow* dashboardRow() {
    return new DashboardCardRow;
}

}  // namespace

// The widgets and m_build are set up before the subscriptions and refresh(), because rebuild()
// uses them.
InsuranceDashboardPage::InsuranceDashboardPage(QWidget* parent)
    : QWidget(parent)
    , m_reports(std::make_shared<InsuranceReportService>())
    , m_policies(Registry::global().find<InsurancePolicyController>())
    , m_accounts(Registry::global().find<InsuranceAccountController>())
    , m_cheques(Registry::global().find<InsuranceChequeController>())
    , m_build(new StagedBuild(this)) {
    setObjectName(QStringLiteral("insuranceDashboardPage"));

    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    m_contentColumn = new QVBoxLayout(column);
    m_contentColumn->setContentsMargins(16, 8, 16, 24);
    m_contentColumn->setSpacing(12);
    // This stretch stays last in the column; rebuild() inserts the content at index 0, above it,
    // so short content sits at the top.
    m_contentColumn->addStretch(1);
    QScrollArea* scroll = makeTransparentScroll(suitableWidthColumn(column));
    connect(PullToRefresh::attach(scroll), &PullToRefresh::refreshRequested, this,
            [this] { refresh(); });

    m_pages = new QStackedWidget;
    // The order matters: rebuild() selects the loader as index 0 and the scrolled content as index
    // 1.
    m_pages->addWidget(new AppLoader);
    m_pages->addWidget(scroll);
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Komuta Merkezi"), m_pages);
    auto* reload = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { refresh(); },
        QStringLiteral("Yenile"));
    reload->setObjectName(QStringLiteral("dashboardRefresh"));
    scaffold->addBarAction(reload);
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // The content reads the policies for its lists and the accounts for the names in their lines,
    // so a change in either redraws it. The cheques are loaded by refresh() but not drawn, and so
    // are not watched here.
    m_policies.items().subscribe(this, [this] { rebuild(); });
    m_accounts.items().subscribe(this, [this] { rebuild(); });
    refresh();
}

InsuranceDashboardPage::~InsuranceDashboardPage() = default;

// Both ends count: a policy with 0 or 7 days left is taken, one with -1 or 8 is not. The stable
// sort keeps policies due on the same day in their list order.
std::vector<InsurancePolicy> InsuranceDashboardPage::dueSoon(
    const std::vector<InsurancePolicy>& policies) {
    std::vector<InsurancePolicy> found;
    for (const InsurancePolicy& policy : policies) {
        const std::optional<int> days = policy.daysLeft();
        if (dashboardOpen(policy) && days && *days >= 0 && *days <= 7) {
            found.push_back(policy);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return *a.dueDate() < *b.dueDate();
    });
    return found;
}

// Takes what dueSoon() leaves below zero days, so no policy is in both lists.
std::vector<InsurancePolicy> InsuranceDashboardPage::lapsed(
    const std::vector<InsurancePolicy>& policies) {
    std::vector<InsurancePolicy> found;
    for (const InsurancePolicy& policy : policies) {
        const std::optional<int> days = policy.daysLeft();
        if (dashboardOpen(policy) && days && *days < 0) {
            found.push_back(policy);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return *a.dueDate() > *b.dueDate();
    });
    // Cut after sorting, so that the oldest ones drop out: of 14 lapsed policies the 10 with the
    // latest due dates stay.
    if (found.size() > size_t(kLapsedShown)) {
        found.resize(size_t(kLapsedShown));
    }
    return found;
}

// m_summary starts as an empty object, so every figure is 0 until a summary has been stored.
double InsuranceDashboardPage::number(const char* key) const {
    const auto found = m_summary.find(key);
    if (found == m_summary.end() || !found->is_number()) {
        return 0;
    }
    return found->get<double>();
}

// A QCoro task starts running when it is called, so the five requests are under way before the
// first co_await, and the awaits below merely collect them in turn. The page's state is touched
// again only after the last one and after the guard test.
QCoro::Task<> InsuranceDashboardPage::refresh() {
    MountGuard guard(this);
    // The coroutine holds its own share of the service, which therefore outlives the page if the
    // page closes during a request.
    std::shared_ptr<InsuranceReportService> reports = m_reports;
    // Started together; each list shows its own failure over this page.
    QCoro::Task<Json> summary = reports->summary();
    QCoro::Task<> policies = m_policies.grid(this);
    QCoro::Task<> accounts = m_accounts.grid(this);
    QCoro::Task<> cheques = m_cheques.grid(this);
    QCoro::Task<std::vector<ReminderItem>> reminders = reports->reminders();
    std::exception_ptr failure;
    std::optional<Json> summaryAnswer;
    std::optional<std::vector<ReminderItem>> reminderAnswer;
    try {
        summaryAnswer = co_await std::move(summary);
    } catch (...) {
        // The failure is kept instead of shown at once, so the other tasks are still awaited and
        // one message at most comes from the summary and reminders.
        failure = std::current_exception();
    }
    co_await std::move(policies);
    co_await std::move(accounts);
    co_await std::move(cheques);
    try {
        reminderAnswer = co_await std::move(reminders);
    } catch (...) {
        // The first failure wins; a later one from the reminders does not replace it.
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (!guard) {
        co_return;
    }
    if (failure) {
        showApiError(this, failure, QStringLiteral("Özet yüklenemedi."));
    } else {
        // Both answers are stored together or not at all: if either request failed, the previous
        // summary and reminders stay on the page.
        m_summary = std::move(*summaryAnswer);
        m_reminders = std::move(*reminderAnswer);
    }
    // Cleared after a failure too, so the loader gives way to the content, with zero figures if no
    // summary was ever stored.
    m_firstLoad = false;
    rebuild();
}

// Policy and status are taken by value because the coroutine outlives the call: the line whose
// button started it can be replaced by a rebuild while the request runs.
QCoro::Task<> InsuranceDashboardPage::renew(InsurancePolicy policy, QString status) {
    MountGuard guard(this);
    std::shared_ptr<InsuranceReportService> reports = m_reports;
    InsurancePolicyController& policies = m_policies;
    try {
        co_await policies.setRenewal(std::move(policy), std::move(status));
        // Asked for after the status has been set, so that the figures and reminders can take the
        // change into account.
        Json summary = co_await reports->summary();
        std::vector<ReminderItem> reminders = co_await reports->reminders();
        if (!guard) {
            co_return;
        }
        // Stored once both answers are in; a failure of either leaves the old pair untouched.
        m_summary = std::move(summary);
        m_reminders = std::move(reminders);
        rebuild();
    } catch (...) {
        // An error that arrives after the page has gone is dropped, as there is nothing left to
        // show it on.
        if (guard) {
            showApiError(this, std::current_exception(),
                         QStringLiteral("Yenileme durumu güncellenemedi."));
        }
    }
}

// Can run at any time after construction, from a controller's notice as well as from refresh() and
// renew(). During the first load it does no more than show the loader, so early notices from the
// lists build nothing.
void InsuranceDashboardPage::rebuild() {
    m_build->cancel();  // lines of the content going
    if (m_firstLoad) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (m_content) {
        m_contentColumn->removeWidget(m_content);
        // The old content is hidden now but deleted later, from the event loop, since a button
        // inside it may be what led to this rebuild.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = buildContent();
    m_contentColumn->insertWidget(0, m_content);
    m_pages->setCurrentIndex(1);
}

// Adds the parts from top to bottom: count cards, money cards, reminders, then the two work lists.
// The containers are made at once and take their places; their lines are queued on m_build and can
// follow afterwards.
QWidget* InsuranceDashboardPage::buildContent() {
    // Built inside the column it shows in, so that no finished tree is
    // restyled again on its way in; long lists follow a slice a turn.
    auto* content = new QWidget(m_contentColumn->parentWidget());
    content->setObjectName(QStringLiteral("dashboardContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* counts = dashboardRow();
    counts->setObjectName(QStringLiteral("dashboardCounts"));
    const DashboardCardSpec countCards[] = {
        {"Aktif Poliçe", "activePolicies", AppColors::kTeal, u"description", "dashboardActive"},
        {"Bugün Bitecek", "dueToday", AppColors::kDanger, u"event_available", "dashboardToday"},
        {"7 Gün İçinde", "dueIn7Days", AppColors::kWarning, u"schedule", "dashboard7Days"},
        {"30 Gün İçinde", "dueIn30Days", AppColors::kAccentViolet, u"calendar_month",
         "dashboard30Days"},
        {"Bu Ay Yenilenen", "renewedThisMonth", AppColors::kAccentCyan, u"autorenew",
         "dashboardRenewed"},
    };
    // Numbers the cards within their row, here 0 to 4, and starts again at 0 for the money row.
    int index = 0;
    for (const auto& card : countCards) {
        counts->addWidget(dashboardCard(
            QString::fromUtf8(card.label), TurkishFormat::numberUpToOrPlain(number(card.key), 2),
            card.color, AppIcons::glyphOrSearch(card.icon), card.name, index++));
    }
    column->addWidget(counts);

    // Users without the edit right get a money row holding just the overdue card, at index 0; with
    // the right, that card follows the three money cards at index 3.
    const bool canFinance = InsuranceAuthz::canEdit(sessionBusinessId());
    auto* money = dashboardRow();
    money->setObjectName(QStringLiteral("dashboardMoney"));
    index = 0;
    if (canFinance) {
        const DashboardCardSpec moneyCards[] = {
            {"Toplam Nakit", "totalCash", AppColors::kTeal, u"paid", "dashboardCash"},
            {"Bu Ay Gelir", "monthIncome", AppColors::kSuccess, u"trending_up", "dashboardIncome"},
            {"Bu Ay Gider", "monthExpense", AppColors::kDanger, u"trending_down",
             "dashboardExpense"},
        };
        for (const auto& card : moneyCards) {
            // The text and the number to count to come from the same Decimal, so the two agree.
            const Decimal value = Decimal::fromDouble(number(card.key));
            money->addWidget(dashboardCard(QString::fromUtf8(card.label), fmtMoney(value),
                                           card.color, AppIcons::glyphOrSearch(card.icon), card.name,
                                           index++, value.toDouble()));
        }
    }
    // This is the summary's count, not the length of the lapsed list below, which stops at
    // kLapsedShown; the two can differ.
    money->addWidget(dashboardCard(QStringLiteral("Vadesi Geçen"),
                                   TurkishFormat::numberUpToOrPlain(number("overdueUnrenewed"), 2) +
                                       QStringLiteral(" poliçe"),
                                   AppColors::kWarning, AppIcons::glyphOrSearch(u"warning"),
                                   "dashboardOverdue", index));
    column->addWidget(money);

    auto* reminders = new QWidget;
    reminders->setObjectName(QStringLiteral("dashboardReminders"));
    auto* reminderColumn = new QVBoxLayout(reminders);
    reminderColumn->setContentsMargins(0, 0, 0, 0);
    reminderColumn->setSpacing(12);
    reminders->setVisible(!m_reminders.empty());
    column->addWidget(reminders);
    // The queued slices work on their own copy, so their indexes stay valid whatever happens to
    // m_reminders in the meantime.
    auto shownReminders = std::make_shared<const std::vector<ReminderItem>>(m_reminders);
    // A slice may come up when its container is already gone; the pointer is null then and the
    // slice does nothing.
    const QPointer<QWidget> reminderHolder = reminders;
    // Each slice covers begin up to but not including end. With 14 reminders and kLinesPerTurn at
    // 6, that is 0 to 6, 6 to 12 and 12 to 14.
    m_build->addSlices(int(shownReminders->size()), kLinesPerTurn,
                       [reminderHolder, reminderColumn, shownReminders](int begin, int end) {
                           if (!reminderHolder) {
                               return;
                           }
                           ColumnBatch batch(reminderColumn);
                           for (int i = begin; i < end; ++i) {
                               const ReminderItem& reminder = (*shownReminders)[size_t(i)];
                               auto* box = new AppAlertBox(
                                   reminder.message,
                                   QColor::fromRgba(reminder.isWarning() ? AppColors::kDanger
                                                                         : AppColors::kAccentCyan));
                               box->setObjectName(QStringLiteral("dashboardReminder"));
                               batch.add(box);
                           }
                       });

    // Both lists are drawn from one copy of the loaded policies. Renewed policies, those without a
    // due date and those with more than 7 days left appear in neither.
    const std::vector<InsurancePolicy> listed = m_policies.items().items();
    column->addWidget(buildPolicyList(QStringLiteral("Yenileme Zamanı Gelenler"),
                                      QStringLiteral("Bitişine 7 gün veya daha az kalan poliçeler"),
                                      dueSoon(listed), "dashboardDueSoon"));
    column->addWidget(buildPolicyList(QStringLiteral("Son Hatırlatma"),
                                      QStringLiteral("Kesilmeyen poliçeler — vadesi geçmiş"),
                                      lapsed(listed), "dashboardLapsed"));
    return content;
}

// Builds a card with a title, subtitle and count at once and queues one line per policy. The
// vector is taken by value because it is later moved into the queued slices.
QWidget* InsuranceDashboardPage::buildPolicyList(const QString& title, const QString& subtitle,
                                                 std::vector<InsurancePolicy> policies,
                                                 const char* name) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* heading = new QHBoxLayout;
    auto* headings = new QVBoxLayout;
    headings->setSpacing(2);
    auto* titleLabel = new ThemedLabel(title, [] {
        return AppTextStyles::cardTitle().withWeight(700).withColor(AppTokens::textPrimary());
    });
    titleLabel->setObjectName(QStringLiteral("dashboardListTitle"));
    headings->addWidget(titleLabel);
    auto* subtitleLabel = new ThemedLabel(subtitle, [] {
        return AppTextStyles::caption().withColor(AppTokens::textSecondary());
    });
    headings->addWidget(subtitleLabel);
    heading->addLayout(headings, 1);
    // The count and the empty test below must read policies before it is moved from. For the
    // lapsed list the number is that of the lines listed, so it does not exceed kLapsedShown.
    auto* count = new ThemedLabel(QString::number(policies.size()), [] {
        return AppTextStyles::cardTitle().withWeight(700).withColor(AppTokens::accentReadable());
    });
    count->setObjectName(QStringLiteral("dashboardListCount"));
    heading->addWidget(count, 0, Qt::AlignTop);
    column->addLayout(heading);

    if (policies.empty()) {
        auto* empty = new ThemedLabel(QStringLiteral("Kayıt yok."), [] {
            return AppTextStyles::bodyMd().withColor(AppTokens::textSecondary());
        });
        empty->setObjectName(QStringLiteral("dashboardListEmpty"));
        column->addWidget(empty);
    }
    // Asked once per list, so that lines built in later turns get the same answer as the first
    // ones.
    const bool canEdit = InsuranceAuthz::canEdit(sessionBusinessId());
    // Shared ownership keeps the policies alive for the slices that run after this method has
    // returned.
    auto shown = std::make_shared<const std::vector<InsurancePolicy>>(std::move(policies));
    const QPointer<QWidget> holder = body;
    m_build->addSlices(int(shown->size()), kLinesPerTurn,
                       [this, holder, column, shown, canEdit](int begin, int end) {
                           if (!holder) {
                               return;
                           }
                           ColumnBatch batch(column);
                           for (int i = begin; i < end; ++i) {
                               batch.add(buildPolicyLine((*shown)[size_t(i)], canEdit));
                           }
                       });
    auto* card = new AppCard(body, paddedCardOptions(QMargins(16, 14, 16, 14)));
    card->setObjectName(QString::fromUtf8(name));
    return card;
}

// Missing details don't drop the line: an absent policy number or type is written as "-", and an
// absent premium as a zero amount.
QWidget* InsuranceDashboardPage::buildPolicyLine(const InsurancePolicy& policy, bool canEdit) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("dashboardPolicyLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* first = new ThemedLabel(
        m_accounts.nameOf(policy.accountId()) + QStringLiteral(" · ") +
            policy.policyNo().value_or(QStringLiteral("-")),
        [] { return AppTextStyles::bodyMd().withWeight(600).withColor(AppTokens::textPrimary()); });
    first->setObjectName(QStringLiteral("dashboardLineTitle"));
    texts->addWidget(first);
    const std::optional<Decimal> premium = policy.premium();
    auto* second = new ThemedLabel(
        policy.policyType().value_or(QStringLiteral("-")) + QStringLiteral(" · ") +
            insuranceDayText(policy.dueDate()) + QStringLiteral(" · ") +
            fmtMoney(premium.value_or(Decimal())),
        [] { return AppTextStyles::caption().withColor(AppTokens::textSecondary()); });
    second->setObjectName(QStringLiteral("dashboardLineSubtitle"));
    texts->addWidget(second);
    row->addLayout(texts, 1);
    // A null badge is allowed for; the row then goes straight from the texts to the actions.
    if (AppTagBadge* badge = InsuranceDueBadge::make(policy.daysLeft(), false)) {
        row->addWidget(badge, 0, Qt::AlignVCenter);
    }
    // A policy without a renewal status passes an empty string. The callback owns a copy of the
    // policy, since the reference given to this method need not last until a button is pressed,
    // and hands it to renew() with the chosen status.
    const QList<QWidget*> actions = InsuranceRenewal::actions(
        policy.renewalStatus().value_or(QString()), canEdit,
        [this, policy](const QString& status) { renew(policy, status); });
    for (QWidget* action : actions) {
        row->addWidget(action, 0, Qt::AlignVCenter);
    }
    return line;
}
