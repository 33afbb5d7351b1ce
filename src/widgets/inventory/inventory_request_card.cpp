/*
 * Turns one material request into a finished card. The constructor has a free function build the
 * whole body first and passes it to AppCard together with the accent options, so the card itself
 * keeps no state of its own. Optional fields add a row only when they carry something, and the
 * buttons take over the handlers given by the caller. statusColor() is the single source for the
 * edge, icon and badge colours.
 */
#include "widgets/inventory/inventory_request_card.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "util/date_format.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_button.h"
#include "widgets/app_divider.h"
#include "widgets/app_info_row.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/inventory_numbers.h"
#include "widgets/records/record_card.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Rounds for display only: 2.5 reads "3 Adet", while the request keeps its exact value.
QString requestAmount(double value) {
    return InventoryNumbers::whole(value) + QStringLiteral(" Adet");
}

QWidget* requestIconSquare(const std::optional<QString>& status) {
    // The status is captured by value because the callback outlives the request reference the card
    // was built from. Being a callback, it can give the current theme's colour whenever it is
    // asked.
    auto* square = new SurfaceBox([status] {
        QColor tint = InventoryRequestCard::statusColor(status);
        // The square uses the status colour at a tenth of its opacity, so the full-strength glyph
        // stands out on it.
        tint.setAlphaF(0.10);
        return SurfaceBox::outlined(tint, Qt::transparent, 0, 8);
    });
    square->setFixedSize(40, 40);
    auto* inside = new QHBoxLayout(square);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(new ThemedGlyph(AppIcons::glyph(u"shopping_bag").value_or(0), 22,
                                      [status] { return InventoryRequestCard::statusColor(status); }),
                      0, Qt::AlignCenter);
    return square;
}

// Returns a widget without a parent, for AppCard to take. The actions come by value so that their
// handlers can be moved into the buttons; `request` and `businessName` are used only during the
// call.
QWidget* inventoryRequestBody(const InventoryRequest& request,
                              const InventoryRequestCard::BusinessName& businessName,
                              std::optional<InventoryRequestCard::Action> main,
                              std::optional<InventoryRequestCard::Action> secondary) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(requestIconSquare(request.status), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel(request.itemName.value_or(QStringLiteral("Ürün Yükleniyor...")),
                                 AppTextStyles::cardTitle(), 1);
    name->setObjectName(QStringLiteral("requestItemName"));
    texts->addWidget(name);
    if (request.requestDate) {
        auto* date = new ElidedLabel(dateFormatDetailed().format(*request.requestDate),
                                     AppTextStyles::caption(), 1);
        date->setObjectName(QStringLiteral("requestDate"));
        texts->addWidget(date);
    }
    header->addLayout(texts, 1);
    // A local copy for the badge callback to capture, so that it does not refer back to `request`.
    const std::optional<QString> status = request.status;
    auto* badge = new AppTagBadge(InventoryRequestStatus::label(status),
                                  [status] { return InventoryRequestCard::statusColor(status); });
    badge->setObjectName(QStringLiteral("requestStatusBadge"));
    header->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(new AppDivider);

    // The requested amount always has a row, with a missing value shown as 0. The approved and
    // received rows further down depend on presence instead, so an approved 0 still shows "0 Adet"
    // and a missing one shows nothing.
    column->addWidget(new AppInfoRow(QStringLiteral("Miktar"),
                                     requestAmount(request.quantity.value_or(0))));
    // The lookup runs only when there is an id, and must then be callable: an empty std::function
    // would throw. A missing id and an unknown business both end in the same fallback text.
    const std::optional<QString> supplier =
        request.supplierBusinessId ? businessName(*request.supplierBusinessId) : std::nullopt;
    column->addWidget(
        new AppInfoRow(QStringLiteral("Tedarikçi"), supplier.value_or(QStringLiteral("Bilinmeyen Depo"))));
    if (request.approvedQuantity) {
        column->addWidget(
            new AppInfoRow(QStringLiteral("Onaylanan"), requestAmount(*request.approvedQuantity)));
    }
    // Missing and empty notes are treated alike, so no label stands without text beside it.
    if (!request.approvalNote.value_or(QString()).isEmpty()) {
        column->addWidget(new AppInfoRow(QStringLiteral("Onay Notu"), request.approvalNote));
    }
    if (request.receivedQuantity) {
        column->addWidget(new AppInfoRow(QStringLiteral("Teslim Alınan"),
                                         requestAmount(*request.receivedQuantity)));
    }
    if (!request.receiveNote.value_or(QString()).isEmpty()) {
        column->addWidget(new AppInfoRow(QStringLiteral("Teslim Notu"), request.receiveNote));
    }
    // The reason depends on the status too: one still stored on a request that is no longer
    // rejected stays hidden.
    if (request.status == InventoryRequestStatus::kRejected &&
        !request.rejectReason.value_or(QString()).isEmpty()) {
        column->addWidget(new AppInfoRow(QStringLiteral("Red Nedeni"), request.rejectReason));
    }
    // The comment decides whether the panel appears; aiProcessed alone does not bring it up.
    if (request.aiComment) {
        AiInfoPanelOptions ai;
        ai.aiComment = request.aiComment;
        ai.aiProcessed = request.aiProcessed.value_or(false);
        column->addWidget(new AiInfoPanel(ai));
    }
    // The secondary button is built inside this branch, so without a main action there is no
    // button row at all.
    if (main) {
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        // Added before the main button, so it comes first in the row; the stretch ahead of both
        // pushes them to the far end.
        if (secondary) {
            auto* second = new AppButton(AppButton::Variant::Secondary, secondary->label,
                                         std::nullopt, std::move(secondary->onPressed));
            second->setObjectName(QStringLiteral("requestSecondaryAction"));
            buttons->addWidget(second);
        }
        // Only one branch runs, so the handler is moved once. After this `main->onPressed` must
        // not be used again.
        auto* first = main->destructive
                          ? new AppButton(AppButton::Variant::Danger, main->label,
                                          AppIcons::kCancel, std::move(main->onPressed))
                          : new AppButton(AppButton::Variant::Primary, main->label,
                                          AppIcons::glyph(u"play_arrow"),
                                          std::move(main->onPressed));
        first->setObjectName(QStringLiteral("requestMainAction"));
        buttons->addWidget(first);
        column->addLayout(buttons);
    }
    return body;
}

AppCardOptions inventoryRequestCardOptions(const InventoryRequest& request) {
    AppCardOptions options;
    // The edge colour is worked out once, when the card is built, whereas the icon and badge hold
    // callbacks.
    options.accent = InventoryRequestCard::statusColor(request.status);
    return options;
}

}  // namespace

// The body is built while the base class is still being constructed, which is why the helpers are
// free functions that take the data as arguments and do not touch the card. A secondary action
// given without a main one is dropped here.
InventoryRequestCard::InventoryRequestCard(const InventoryRequest& request,
                                           const BusinessName& businessName,
                                           std::optional<Action> main,
                                           std::optional<Action> secondary, QWidget* parent)
    : AppCard(inventoryRequestBody(request, businessName, main,
                                   main ? std::move(secondary) : std::nullopt),
              inventoryRequestCardOptions(request), parent) {
    setObjectName(QStringLiteral("inventoryRequestCard"));
}

QColor InventoryRequestCard::statusColor(const std::optional<QString>& status) {
    using namespace InventoryRequestStatus;
    // A missing status is compared as an empty string and, like an unknown one, falls through to
    // the secondary text colour at the end.
    const QString value = status.value_or(QString());
    if (value == kPending) {
        return QColor::fromRgba(AppColors::kAmber);
    }
    if (value == kApproved) {
        return QColor::fromRgba(AppColors::kAccentCyan);
    }
    if (value == kShipped) {
        return QColor::fromRgba(AppColors::kWarning);
    }
    if (value == kDelivered) {
        return QColor::fromRgba(AppColors::kSuccess);
    }
    if (value == kRejected) {
        return QColor::fromRgba(AppColors::kDanger);
    }
    if (value == kCancelled) {
        // This grey is chosen for the theme at the moment of the call, so a stored result would go
        // stale after a theme change. The leading FF is the alpha that fromRgba() keeps.
        return QColor::fromRgba(isDarkNow() ? 0xFF3D4A62 : 0xFFA0AEC0);
    }
    return AppTokens::textSecondary();
}
