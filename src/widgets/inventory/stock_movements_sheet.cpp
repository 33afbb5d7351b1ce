/*
 * Shows an item's stock movements in a sheet on the window's bottom edge. The constructor builds
 * the frame with a loader in m_body and starts load(), which waits for the service and then
 * replaces the loader with rows or a message. The height follows a separate path: dragging the top
 * strip changes m_share, and applyShare() turns that share into a panel height and a top inset,
 * again on each resize.
 */
#include "widgets/inventory/stock_movements_sheet.h"

#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "services/inventory/inventory_item_service.h"
#include "util/date_format.h"
#include "util/mount_guard.h"
#include "widgets/app_divider.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_loader.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/inventory_numbers.h"
#include "widgets/sheet_panel.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMovementsSheetWidth = 720;
// Serves as both the column's top margin and the height of the drag zone in eventFilter(), so the
// content starts below the strip that takes the mouse.
constexpr int kMovementsGripHeight = 28;

// Must sort movements in the same way as movementIcon() and rowTitle(). One that is neither an
// increase nor a decrease gets the neutral grey, the lock icon and no sign.
QColor movementColour(const StockMovement& movement) {
    if (movement.isIncrease()) {
        return QColor::fromRgba(AppColors::kSuccess);
    }
    if (movement.isDecrease()) {
        return QColor::fromRgba(AppColors::kDanger);
    }
    return AppTokens::textSecondary();
}

char32_t movementIcon(const StockMovement& movement) {
    if (movement.isIncrease()) {
        return AppIcons::glyph(u"call_received").value_or(0);
    }
    if (movement.isDecrease()) {
        return AppIcons::glyph(u"call_made").value_or(0);
    }
    return AppIcons::glyph(u"lock_clock").value_or(0);
}

}  // namespace

StockMovementsSheet::StockMovementsSheet(InventoryItemService& service, InventoryItem item,
                                         QWidget* parent)
    : OverlayDialog(parent), m_service(service), m_item(std::move(item)) {
    setObjectName(QStringLiteral("stockMovementsSheet"));
    const QString heading =
        m_item.name.value_or(QStringLiteral("Kalem")) + QStringLiteral(" - Stok Hareketleri");
    setBarrierLabel(heading);
    DialogTransition transition;
    transition.durationMs = 250;
    transition.fadeCurve = AppCurves::easeOutCubic();
    setTransition(transition);
    // A 500 pixel window gives a panel 500 wide, a 1200 pixel one stops at 720.
    setPanelWidthRule([](int windowWidth) { return std::min(windowWidth, kMovementsSheetWidth); });

    m_sheet = new SheetPanel;
    // Lets eventFilter() see the panel's mouse events, which is how the drag works without a
    // SheetPanel subclass.
    m_sheet->installEventFilter(this);
    auto* column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(20, kMovementsGripHeight, 20, 16);
    column->setSpacing(8);
    auto* title = new ElidedLabel(heading, AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("stockMovementsTitle"));
    column->addWidget(title);
    column->addWidget(new AppDivider);
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    m_body = new QVBoxLayout(holder);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    // The loader sits in m_body like any later content, so the clearing loops in showState() and
    // showMovements() remove it.
    auto* loader = new AppLoader;
    loader->setObjectName(QStringLiteral("stockMovementsLoader"));
    m_body->addWidget(loader, 0, Qt::AlignCenter);
    m_body->addStretch(1);
    QScrollArea* scroll = makeTransparentScroll(holder);
    scroll->setObjectName(QStringLiteral("stockMovementsScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll, 1);
    setPanel(m_sheet);
    // Comes last because the coroutine starts running at once and ends up filling m_body. The
    // returned task is dropped; QCoro lets the coroutine carry on without it.
    load();
}

QString StockMovementsSheet::typeLabel(const std::optional<QString>& type) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("IN"), QStringLiteral("Giriş")},
        {QStringLiteral("OUT"), QStringLiteral("Çıkış")},
        {QStringLiteral("ADJUST_IN"), QStringLiteral("Düzeltme (+)")},
        {QStringLiteral("ADJUST_OUT"), QStringLiteral("Düzeltme (−)")},
        {QStringLiteral("RESERVE"), QStringLiteral("Rezervasyon")},
        {QStringLiteral("RELEASE"), QStringLiteral("Rezervasyon İptali")},
    };
    const QString text = type.value_or(QString());
    // An unknown type shows its raw text instead of vanishing, and a missing one gives an empty
    // label.
    return labels.value(text, text);
}

QString StockMovementsSheet::rowTitle(const StockMovement& movement,
                                      const std::optional<QString>& unit) {
    // The sign comes from the kind of movement, not from the number: a decrease of 2.5 KG reads
    // "−2,50 KG". A missing quantity counts as 0.
    QString sign;
    if (movement.isIncrease()) {
        sign = QStringLiteral("+");
    } else if (movement.isDecrease()) {
        sign = QStringLiteral("−");
    }
    return typeLabel(movement.type) + QStringLiteral("  ") + sign +
           InventoryNumbers::stock(movement.quantity.value_or(0)) + QStringLiteral(" ") +
           unit.value_or(QString());
}

QCoro::Task<> StockMovementsSheet::load() {
    // Set up before the wait, because the sheet can be closed and destroyed while the service is
    // still answering.
    MountGuard guard(this);
    std::vector<StockMovement> movements;
    bool failed = false;
    try {
        QString id = m_item.id.value_or(QString());
        movements = co_await m_service.movements(std::move(id));
    } catch (const std::exception&) {
        // The failure is only noted here, so that success and failure both pass the guard below
        // before a member is touched.
        failed = true;
    }
    if (!guard) {
        co_return;
    }
    // Tested before the empty case: a failed load also leaves the list empty and would otherwise
    // read as an item without movements.
    if (failed) {
        showState(QStringLiteral("Hareketler yüklenemedi (çevrimdışı olabilirsiniz)."),
                  AppIcons::glyph(u"cloud_off").value_or(0));
    } else if (movements.empty()) {
        showState(QStringLiteral("Henüz hareket yok."), AppIcons::glyph(u"history").value_or(0));
    } else {
        showMovements(movements);
    }
}

void StockMovementsSheet::showState(const QString& message, char32_t icon) {
    // Takes items until the layout is empty. The widget is deleted first because it is reached
    // through the item; for the stretch widget() is null, and deleting null does nothing.
    while (QLayoutItem* old = m_body->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    auto* state = new AppEmptyState(message, icon);
    state->setObjectName(QStringLiteral("stockMovementsState"));
    m_body->addWidget(state);
    m_body->addStretch(1);
}

void StockMovementsSheet::showMovements(const std::vector<StockMovement>& movements) {
    while (QLayoutItem* old = m_body->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (size_t i = 0; i < movements.size(); ++i) {
        // Dividers go between rows only, so three movements get two of them.
        if (i > 0) {
            m_body->addWidget(new AppDivider);
        }
        m_body->addWidget(movementRow(movements[i]));
    }
    // Takes up the spare height, so that a few rows stay at the top instead of spreading out.
    m_body->addStretch(1);
}

QWidget* StockMovementsSheet::movementRow(const StockMovement& movement) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("stockMovementRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(12);
    // Captures a copy of the movement, since the glyph keeps the callback after load() has
    // finished and its vector is gone.
    auto colour = [movement] { return movementColour(movement); };
    line->addWidget(new ThemedGlyph(movementIcon(movement), 22, colour), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    AppTextStyle titleStyle = AppTextStyles::bodyMd().withWeight(QFont::DemiBold);
    if (movement.isIncrease() || movement.isDecrease()) {
        titleStyle = titleStyle.withColor(colour());
    } else {
        // Grey follows the theme.
        titleStyle = AppTextStyle::toned(titleStyle.font, AppTextTone::Secondary);
    }
    auto* title = new ElidedLabel(rowTitle(movement, m_item.unit), titleStyle, 1);
    title->setObjectName(QStringLiteral("stockMovementTitle"));
    texts->addWidget(title);
    // Collecting the parts first means a missing date or reason leaves no stray separator. With
    // both missing the subtitle is empty but still present.
    QStringList parts;
    if (movement.createTime) {
        parts.append(dateFormatDetailed().format(*movement.createTime));
    }
    if (!movement.reason.value_or(QString()).isEmpty()) {
        parts.append(*movement.reason);
    }
    auto* subtitle =
        new ElidedLabel(parts.join(QStringLiteral(" · ")), AppTextStyles::caption(), 2);
    subtitle->setObjectName(QStringLiteral("stockMovementSubtitle"));
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    // Depends on presence, not value: a balance of 0 is shown, and only a missing one leaves the
    // label out.
    if (movement.balanceAfter) {
        auto* balance = new ElidedLabel(
            QStringLiteral("Bakiye: ") + InventoryNumbers::whole(*movement.balanceAfter),
            AppTextStyles::bodySm(), 1);
        balance->setObjectName(QStringLiteral("stockMovementBalance"));
        line->addWidget(balance, 0, Qt::AlignVCenter);
    }
    return row;
}

void StockMovementsSheet::setHeightShare(double share) {
    // Every drag passes through this clamp, so kOpenShare is also the smallest height: pulling
    // down cannot shrink the sheet further or close it.
    m_share = std::clamp(share, kOpenShare, kMaxShare);
    applyShare();
}

void StockMovementsSheet::applyShare() {
    // The panel stands on the bottom edge at its share of the window, whatever its rows ask.
    const int tall = int(height() * m_share);
    m_sheet->setMinimumHeight(tall);
    // The inset is derived from the truncated height so that both add up: at 801 pixels and a
    // share of 0.5 the panel gets 400 and the inset 401.
    setInsets(QMargins(0, std::max(0, height() - tall), 0, 0));
}

void StockMovementsSheet::resizeEvent(QResizeEvent* event) {
    // Keeping a share instead of pixels lets the sheet hold its proportion as the window changes.
    // It is applied first so that the base handler runs with the new insets in place.
    applyShare();
    OverlayDialog::resizeEvent(event);
}

// Follows one drag from press to release through m_dragging. Events that belong to a drag are
// consumed by returning true; the others go on to the base class.
bool StockMovementsSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sheet) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* press = static_cast<QMouseEvent*>(event);
                // The position is relative to the panel, so y from 0 up to but not including 28
                // starts a drag. A press lower down clears the flag.
                m_dragging = press->position().y() < kMovementsGripHeight;
                if (m_dragging) {
                    return true;
                }
                break;
            }
            case QEvent::MouseMove:
                // The height test protects the division below.
                if (m_dragging && height() > 0) {
                    auto* move = static_cast<QMouseEvent*>(event);
                    // Uses the global position because the panel's own top edge moves during the
                    // drag, which would shift local coordinates under the pointer. At a height of
                    // 800 with the pointer at 200, the share asked for is 1 - 200 / 800 = 0.75.
                    const double top = mapFromGlobal(move->globalPosition().toPoint()).y();
                    setHeightShare(1.0 - top / height());
                    return true;
                }
                break;
            case QEvent::MouseButtonRelease:
                if (m_dragging) {
                    // Ends the drag wherever the pointer is by then, since Qt keeps sending the
                    // mouse events to the widget that was pressed.
                    m_dragging = false;
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return OverlayDialog::eventFilter(watched, event);
}
