/*
 * Shows one order as a sheet at the bottom of the window, with its lines, its total and the
 * actions the user may take. The constructor builds the whole content from the stored order and
 * places it in a scroll area; resizeEvent() then fits the panel to that content. A button runs its
 * action through run(), a coroutine that closes the sheet only if the action reports success. The
 * order is not reloaded while the sheet is open.
 */
#include "widgets/sales/order_detail_sheet.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "config/app_curves.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "util/mount_guard.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_divider.h"
#include "widgets/app_warning_button.h"
#include "widgets/elided_label.h"
#include "widgets/sales/order_texts.h"
#include "widgets/sheet_panel.h"
#include "widgets/transparent_scroll.h"

namespace {

constexpr int kOrderSheetWidth = 720;
constexpr double kOrderSheetMaxShare = 0.85;

ElidedLabel* sheetLabel(const QString& text, const AppTextStyle& style, const char* name,
                        int lines = 1) {
    auto* label = new ElidedLabel(text, style, lines);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The left widget takes all spare width and the right one keeps its own size, so amounts line up
// at the right edge.
QHBoxLayout* twoEnds(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 0, Qt::AlignRight);
    return row;
}

}  // namespace

OrderDetailSheet::OrderDetailSheet(Order order, QString customerName, bool mayEdit,
                                   bool mayDelete, Action cancel, Action remove, QWidget* parent)
    : OverlayDialog(parent)
    , m_order(std::move(order))
    , m_cancel(std::move(cancel))
    , m_remove(std::move(remove)) {
    setObjectName(QStringLiteral("orderDetailSheet"));
    setBarrierLabel(customerName);
    DialogTransition transition;
    transition.durationMs = 250;
    transition.fadeCurve = AppCurves::easeOutCubic();
    setTransition(transition);
    // A window 500 wide gets a panel of 500, one 1000 wide gets 720.
    setPanelWidthRule([](int windowWidth) { return std::min(windowWidth, kOrderSheetWidth); });

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 28, 20, 20);
    column->setSpacing(8);
    column->addWidget(sheetLabel(customerName, AppTextStyles::cardTitle(), "orderSheetCustomer"));
    // Taken from m_order because the parameter `order` has already been moved from.
    const QString notes = m_order.notes.value_or(QString());
    if (!notes.isEmpty()) {
        column->addWidget(sheetLabel(notes, AppTextStyles::bodySm(), "orderSheetNotes", 6));
    }
    column->addSpacing(8);
    column->addWidget(sheetLabel(QStringLiteral("Kalemler"), AppTextStyles::sectionHeading(),
                                 "orderSheetLinesHeading"));
    column->addWidget(new AppDivider);
    column->addWidget(buildLines());
    column->addWidget(new AppDivider);
    column->addLayout(twoEnds(
        sheetLabel(QStringLiteral("Toplam"), AppTextStyles::labelKey(), "orderSheetTotalLabel"),
        sheetLabel(OrderTexts::moneyText(m_order.totalAmount), AppTextStyles::cardTitle(),
                   "orderSheetTotal")));
    // No buttons means a null result, and then the extra spacing is left out too.
    if (QWidget* buttons = buildButtons(mayEdit, mayDelete)) {
        column->addSpacing(8);
        column->addWidget(buttons);
    }
    // Takes up any surplus height, so the rows stay together at the top.
    column->addStretch(1);

    m_sheet = new SheetPanel;
    auto* sheetColumn = new QVBoxLayout(m_sheet);
    sheetColumn->setContentsMargins(0, 0, 0, 0);
    // resizeEvent() uses m_scroll without a null check, so it has to be set before the sheet is
    // first sized.
    m_scroll = makeTransparentScroll(content);
    m_scroll->setObjectName(QStringLiteral("orderSheetScroll"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sheetColumn->addWidget(m_scroll);
    setPanel(m_sheet);
}

bool OrderDetailSheet::offersCancel(const Order& order, bool mayEdit) {
    const QString status = order.status.value_or(QString());
    // The comparison is exact and case-sensitive; an absent status becomes an empty text and
    // offers no cancelling.
    return mayEdit && (status == u"PENDING" || status == u"RESERVED");
}

QWidget* OrderDetailSheet::buildLines() {
    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("orderSheetLines"));
    auto* rows = new QVBoxLayout(lines);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (const OrderItem& item : m_order.items) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("orderSheetLine"));
        row->setLayout(twoEnds(
            sheetLabel(item.productName.value_or(QString()) + QStringLiteral(" × ") +
                           OrderTexts::quantityText(item.quantity),
                       AppTextStyles::bodyMd(), "orderSheetLineName"),
            sheetLabel(OrderTexts::lineAmountText(item), AppTextStyles::labelValue(),
                       "orderSheetLineAmount")));
        // A layout set on a widget gets the style's default margins, unlike one nested in another
        // layout. Clearing them lines these rows up with the total.
        row->layout()->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(row);
    }
    return lines;
}

QWidget* OrderDetailSheet::buildButtons(bool mayEdit, bool mayDelete) {
    const bool cancels = offersCancel(m_order, mayEdit);
    if (!cancels && !mayDelete) {
        return nullptr;
    }
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    if (cancels) {
        // The lambda is no coroutine itself; it just returns the task of run(), so it need not
        // stay alive while the action is pending.
        auto* cancel = new AppWarningButton(QStringLiteral("Siparişi İptal Et"), AppIcons::kCancel,
                                            [this]() -> QCoro::Task<> { return run(m_cancel); });
        cancel->setObjectName(QStringLiteral("orderCancel"));
        row->addWidget(cancel);
    }
    if (mayDelete) {
        auto* remove = new AppDangerButton(QStringLiteral("Sil"), AppIcons::kDelete,
                                           [this]() -> QCoro::Task<> { return run(m_remove); });
        remove->setObjectName(QStringLiteral("orderDelete"));
        row->addWidget(remove);
    }
    return holder;
}

// `action` is taken by value, so the coroutine frame holds its own copy, which stays valid even if
// the sheet and its members are destroyed during the wait.
QCoro::Task<> OrderDetailSheet::run(Action action) {
    MountGuard guard(this);
    QCoro::Task<bool> acting = action();
    const bool done = co_await std::move(acting);
    // The guard must be tested before isDismissed(), which reads the sheet and may only be called
    // while it exists. A failed action leaves the sheet open, and one the user closed meanwhile is
    // not dismissed twice.
    if (done && guard && !isDismissed()) {
        dismiss(true);
    }
}

void OrderDetailSheet::resizeEvent(QResizeEvent* event) {
    // A sheet: the panel stands on the window's bottom edge, as tall as its
    // content up to a share of the window, scrolling beyond.
    const int wanted = m_scroll->widget()->sizeHint().height();
    // In a window 1000 high, content of 600 gives a panel of 600 under a top inset of 400; content
    // of 1200 is held at 850 with an inset of 150 and scrolls.
    const int tall = std::min(wanted, int(height() * kOrderSheetMaxShare));
    setInsets(QMargins(0, std::max(0, height() - tall), 0, 0));
    // Called last, so the base class handles the resize with the new insets already in place.
    OverlayDialog::resizeEvent(event);
}
