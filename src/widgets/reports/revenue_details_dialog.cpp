/*
 * Shows a revenue summary that is still being fetched when the dialog opens. The dialog starts on
 * a loader page, and a coroutine waits for the request and then adds either the details or an
 * error text as a new page and switches to it. The details are totals, a note on how income is
 * counted, and one foldable tile per day with its entries. The figures and the counted marks come
 * ready in the answer; nothing is summed here.
 */
#include "widgets/reports/revenue_details_dialog.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/date_format.h"
#include "util/turkish_format.h"
#include "widgets/app_divider.h"
#include "widgets/app_loader.h"
#include "widgets/app_secondary_button.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"
#include "widgets/elided_label.h"
#include "widgets/transparent_scroll.h"

namespace {

// Written as 0xAARRGGBB, so the leading FF means opaque. Both are used only through
// AppTokens::readable().
constexpr QRgb kRevenueCounted = 0xFF69FF47;
constexpr QRgb kRevenueWarning = 0xFFFF5370;

// Waits for the request on the dialog's behalf. It is a free function with a QPointer, so closing
// and destroying the dialog during the wait is harmless: the pointer turns null and the answer is
// dropped.
QCoro::Task<> followRevenueRequest(QPointer<RevenueDetailsDialog> dialog,
                                   QCoro::Task<RevenueDetails> request) {
    std::exception_ptr failure;
    std::optional<RevenueDetails> details;
    try {
        RevenueDetails answer = co_await request;
        details = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!dialog) {
        co_return;
    }
    // Done outside the try block, so an exception thrown while the page is being built is not
    // reported as a failed request.
    if (details) {
        dialog->showDetails(*details);
    } else {
        dialog->showFailure(failure);
    }
}

// Makes a label that can be found by its object name. The name is read as Latin-1, so it should
// stay plain ASCII.
ElidedLabel* revenueLabel(const QString& text, const AppTextStyle& style, const char* objectName,
                          int lines = 1) {
    auto* label = new ElidedLabel(text, style, lines);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

// The caption takes the spare width and the amount only what it needs, which keeps the amounts of
// all rows flush right.
QWidget* revenueAmountRow(const QString& label, double amount, const AppTextStyle& style,
                          const char* objectName) {
    auto* row = new QWidget;
    row->setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(revenueLabel(label, style, "revenueRowLabel"), 1);
    auto* value = revenueLabel(RevenueDetailsDialog::money(amount), style, "revenueRowAmount");
    value->setAlignment(Qt::AlignRight);
    layout->addWidget(value);
    return row;
}

// One entry of a day. An entry left out of the income is still listed, but with a muted icon, a
// struck-through title and another object name.
QWidget* revenueEntryLine(const RevenueEntry& entry) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("revenueEntry"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    ThemedGlyph* icon =
        entry.counted
            ? new ThemedGlyph(AppIcons::kCheckCircle, 16,
                              [] { return AppTokens::readable(QColor::fromRgba(kRevenueCounted)); })
            : new ThemedGlyph(AppIcons::kRemoveCircleOutline, 16,
                              [] { return AppTokens::textSecondary(); });
    icon->setObjectName(entry.counted ? QStringLiteral("revenueEntryCounted")
                                      : QStringLiteral("revenueEntryLeftOut"));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QString title = entry.type.value_or(QString()) + u" · " + RevenueDetailsDialog::money(entry.amount);
    // The time is added only when known, so a title has two or three parts separated by "·".
    if (entry.time) {
        static const DateFormat time(QStringLiteral("HH:mm"));
        title += u" · " + time.format(*entry.time);
    }
    AppTextStyle titleStyle = AppTextStyles::bodySm();
    // Changes the font of this local copy of the style; other labels in the same style are not
    // struck through.
    titleStyle.font.setStrikeOut(!entry.counted);
    column->addWidget(revenueLabel(title, titleStyle, "revenueEntryTitle"));
    // A missing and an empty description are treated alike: no label, and so no blank line under
    // the title.
    if (entry.description && !entry.description->isEmpty()) {
        column->addWidget(revenueLabel(*entry.description, AppTextStyles::caption(),
                                       "revenueEntryDescription", 3));
    }
    row->addWidget(texts, 1);
    return line;
}

}  // namespace

// Takes over the request, which the caller has already started, and shows the loader until it
// ends.
RevenueDetailsDialog::RevenueDetailsDialog(QCoro::Task<RevenueDetails> request, QWidget* parent)
    : AdminDialog(QStringLiteral("Aylık durum detayı"), kWidth, false, parent)
    , m_pages(new QStackedWidget) {
    setObjectName(QStringLiteral("revenueDetailsDialog"));
    auto* loader = new AppLoader;
    loader->setFixedHeight(kLoadingHeight);
    m_pages->addWidget(loader);
    content()->addWidget(m_pages, 1);
    auto* close = new AppSecondaryButton(QStringLiteral("Kapat"), std::nullopt, [this] { dismiss(); });
    close->setObjectName(QStringLiteral("revenueDetailsClose"));
    actions()->addWidget(close);
    // Must stay last: the coroutine runs at once up to its first real wait, so a request that has
    // already finished switches the page from inside this constructor and needs m_pages in place.
    followRevenueRequest(this, std::move(request));
}

void RevenueDetailsDialog::showEvent(QShowEvent* event) {
    AdminDialog::showEvent(event);
    // At most 85 % of the window's height; the days scroll.
    if (QWidget* host = parentWidget()) {
        // Multiplies before dividing because this is integer arithmetic: a host 800 high gives
        // 680, while 85 / 100 on its own would be 0.
        setMaximumPanelSize(QSize(kWidth, host->height() * 85 / 100));
        relayout();
    }
}

// The format is built on the first call and reused. A missing day gives "-", so a tile never has a
// blank title.
QString RevenueDetailsDialog::dayText(const std::optional<DateTime>& day) {
    static const DateFormat format(QStringLiteral("d MMM, ddd"));
    return day ? format.format(*day) : QStringLiteral("-");
}

QString RevenueDetailsDialog::money(double amount) {
    return TurkishFormat::moneyOrDash(amount, 2);
}

// The text of an exception_ptr can only be reached by throwing it again. An exception not derived
// from std::exception, or a null pointer, leaves just the "Detay alınamadı: " prefix.
void RevenueDetailsDialog::showFailure(const std::exception_ptr& error) {
    QString text;
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    auto* failure = revenueLabel(u"Detay alınamadı: "_qs + text, AppTextStyles::bodyMd(),
                                 "revenueDetailsFailure", 0);
    m_pages->addWidget(failure);
    m_pages->setCurrentWidget(failure);
    m_view = View::Failed;
    // The new page differs in size from the loader, so the dialog has to be laid out again.
    relayout();
}

// Puts the details in a scroll area, so a long list of days scrolls inside the height limit set in
// showEvent().
void RevenueDetailsDialog::showDetails(const RevenueDetails& details) {
    QScrollArea* scroll = makeTransparentScroll(buildDetails(details));
    scroll->setObjectName(QStringLiteral("revenueDetails"));
    scroll->setMinimumHeight(380);
    m_pages->addWidget(scroll);
    m_pages->setCurrentWidget(scroll);
    m_view = View::Done;
    relayout();
}

// Builds the whole page in one go, including the entries of folded days. The caller takes
// ownership of the returned widget.
QWidget* RevenueDetailsDialog::buildDetails(const RevenueDetails& details) const {
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(8);
    // Needs both ends: with only one of them known the label stays empty rather than showing half
    // a range.
    const QString period = details.periodStart && details.periodEnd
                               ? dayText(details.periodStart) + u" – " + dayText(details.periodEnd)
                               : QString();
    column->addWidget(revenueLabel(period, AppTextStyles::caption(), "revenuePeriod"));
    column->addWidget(revenueAmountRow(QStringLiteral("Gelir"), details.income,
                                       AppTextStyles::bodyMd(), "revenueIncome"));
    // An expense is money going out: shown below zero.
    column->addWidget(revenueAmountRow(QStringLiteral("Gider"), -details.expense,
                                       AppTextStyles::bodyMd(), "revenueExpense"));
    column->addWidget(new AppDivider(1));
    column->addWidget(revenueAmountRow(QStringLiteral("Net"), details.net,
                                       AppTextStyles::cardTitle(), "revenueNet"));
    // Tests for presence, so a previous net of exactly zero still gets its row.
    if (details.previousNet) {
        column->addWidget(revenueAmountRow(QStringLiteral("Önceki 30 gün net"),
                                           *details.previousNet, AppTextStyles::bodyMd(),
                                           "revenuePreviousNet"));
    }
    // Only explains the rule behind the counted marks; changing hasHours here would change the
    // sentence, not the figures.
    column->addWidget(revenueLabel(
        details.hasHours
            ? QStringLiteral("Saat tanımı var: günün geliri, o günün EN SON gelir kaydıdır "
                             "(✓ işaretli).")
            : QStringLiteral("Saat tanımı yok: günün geliri, o günün tüm gelir kayıtlarının "
                             "toplamıdır."),
        AppTextStyles::bodySm(), "revenueCountingRule", 0));
    if (details.legacyTypeCount > 0) {
        auto* warning = new ThemedLabel(
            u"⚠ "_qs + QString::number(details.legacyTypeCount) +
                u" kayıt eski gelir/gider tipinde olduğu için hesaba girmiyor.",
            [] {
                return AppTextStyles::bodySm().withColor(
                    AppTokens::readable(QColor::fromRgba(kRevenueWarning)));
            },
            0);
        warning->setObjectName(QStringLiteral("revenueLegacyWarning"));
        column->addWidget(warning);
    }
    for (const RevenueDay& day : details.days) {
        column->addWidget(new RevenueDayTile(day));
    }
    // Takes up the spare height, so a few folded days stay at the top instead of spreading over
    // the page.
    column->addStretch(1);
    return content;
}

// Builds the header and all entry lines at once; unfolding later only changes visibility.
RevenueDayTile::RevenueDayTile(const RevenueDay& day, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("revenueDay"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);

    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_arrow = new ThemedGlyph(AppIcons::kExpandMore, 20, [] { return AppTokens::textSecondary(); });
    row->addWidget(m_arrow);
    auto* texts = new QWidget;
    auto* lines = new QVBoxLayout(texts);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    m_title = revenueLabel(RevenueDetailsDialog::dayText(day.date),
                           AppTextStyles::bodyMd().withWeight(600), "revenueDayTitle");
    lines->addWidget(m_title);
    lines->addWidget(revenueLabel(u"Gelir "_qs + RevenueDetailsDialog::money(day.income) +
                                      u" · Gider " + RevenueDetailsDialog::money(day.expense),
                                  AppTextStyles::caption(), "revenueDaySubtitle"));
    row->addWidget(texts, 1);
    auto* net = revenueLabel(RevenueDetailsDialog::money(day.net), AppTextStyles::bodyMd(),
                             "revenueDayNet");
    net->setAlignment(Qt::AlignRight);
    row->addWidget(net);
    column->addWidget(header);

    m_entries = new QWidget;
    auto* entries = new QVBoxLayout(m_entries);
    entries->setContentsMargins(28, 0, 0, 0);
    entries->setSpacing(0);
    for (const RevenueEntry& entry : day.entries) {
        entries->addWidget(revenueEntryLine(entry));
    }
    // Hidden explicitly, which makes isExpanded() false from the start and keeps the entries
    // hidden when the dialog is shown.
    m_entries->setVisible(false);
    column->addWidget(m_entries);
}

QString RevenueDayTile::title() const {
    return m_title->text();
}

// Asks isHidden() and not isVisible(): the latter is also false while the dialog itself is not on
// screen, which would make an unfolded day look folded.
bool RevenueDayTile::isExpanded() const {
    return !m_entries->isHidden();
}

// Sets the entries and the arrow together, so the arrow matches the state as long as folding goes
// through here.
void RevenueDayTile::setExpanded(bool expanded) {
    m_entries->setVisible(expanded);
    m_arrow->setGlyph(expanded ? AppIcons::kExpandLess : AppIcons::kExpandMore);
}

// A left press anywhere the tile receives it folds or unfolds the day, not just one on the arrow.
// Other buttons go to the base class, which ignores them and so lets the parent have them.
void RevenueDayTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setExpanded(!isExpanded());
        return;
    }
    QWidget::mousePressEvent(event);
}
