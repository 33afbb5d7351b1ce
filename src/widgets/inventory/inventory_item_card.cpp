/*
 * Lays out one stock item as a card: a picture or tile, its texts and stock, a warning when
 * critical, detail rows and buttons. Everything is built once, in the constructor, from the item
 * as it is then, so a changed item needs a new card. isCritical() drives the accent, the tile, the
 * stock colour, the mark and the alert together. The button handlers keep their own copies of the
 * item and pass them to the caller's callbacks.
 */
#include "widgets/inventory/inventory_item_card.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_divider.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_info_row.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/inventory_numbers.h"
#include "widgets/media/media_image.h"
#include "widgets/records/pending_tag.h"
#include "widgets/records/record_card.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr QRgb kItemCyan = AppColors::kAccentCyan;
constexpr QRgb kItemRed = AppColors::kDanger;

// Shared by the card's accent and the tile, so the two cannot show different states.
QColor itemAccent(const InventoryItem& item) {
    return QColor::fromRgba(item.isCritical() ? kItemRed : kItemCyan);
}

// Takes an amount already formatted, since callers round differently; 12 with the unit kg reads
// "12 kg". A missing unit counts as empty text.
QString itemWithUnit(const QString& amount, const InventoryItem& item) {
    return amount + QStringLiteral(" ") + item.unit.value_or(QString());
}

QWidget* itemPictureOrTile(const InventoryItem& item) {
    // A missing id and an empty one both lead to the tile. Picture and tile have the same square
    // size, so the texts beside them line up from card to card.
    if (!item.imageMediaFileId.value_or(QString()).isEmpty()) {
        auto* picture = new MediaImage(item.imageMediaFileId, MediaImage::kThumbnailHeight);
        picture->setObjectName(QStringLiteral("inventoryItemPicture"));
        picture->setFixedSize(MediaImage::kThumbnailHeight, MediaImage::kThumbnailHeight);
        return picture;
    }
    const QColor colour = itemAccent(item);
    // The colour is captured by value because the style function is used after this function and
    // its locals are gone.
    auto* tile = new SurfaceBox([colour] {
        // Made on a copy, as the captured colour is const inside the lambda and the glyph needs
        // its full strength.
        QColor tint = colour;
        tint.setAlphaF(0.15);
        return SurfaceBox::outlined(tint, Qt::transparent, 0, 8);
    });
    tile->setObjectName(QStringLiteral("inventoryItemTile"));
    tile->setFixedSize(MediaImage::kThumbnailHeight, MediaImage::kThumbnailHeight);
    auto* inside = new QHBoxLayout(tile);
    inside->setContentsMargins(0, 0, 0, 0);
    const char16_t* icon = item.isCritical() ? u"inventory_2" : u"inventory";
    inside->addWidget(new ThemedGlyph(AppIcons::glyph(icon).value_or(0), 24,
                                      [colour] { return colour; }),
                      0, Qt::AlignCenter);
    return tile;
}

QWidget* itemStockColumn(const InventoryItem& item) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    AppTextStyle style = AppTextStyles::cardTitle().withPixelSize(20).withWeight(QFont::Bold);
    // The text style keeps its own colour unless the item is critical; only then is red laid over
    // it.
    if (item.isCritical()) {
        style = style.withColor(QColor::fromRgba(kItemRed));
    }
    auto* stock = new ElidedLabel(InventoryItemCard::stockText(item), style, 1);
    stock->setObjectName(QStringLiteral("inventoryItemStock"));
    stock->setAlignment(Qt::AlignRight);
    column->addWidget(stock, 0, Qt::AlignRight);
    if (item.isCritical()) {
        auto* mark = new ElidedLabel(
            QStringLiteral("KRİTİK STOK"),
            AppTextStyles::caption().withColor(QColor::fromRgba(kItemRed)).withWeight(QFont::Bold),
            1);
        mark->setObjectName(QStringLiteral("inventoryItemCriticalMark"));
        column->addWidget(mark, 0, Qt::AlignRight);
    }
    return holder;
}

// The pending tag comes from the caller, which fixes what record it stands for; here it is only
// placed above the rest. The item is a reference used while building, so whatever runs later has
// to copy it.
QWidget* inventoryItemBody(const InventoryItem& item, const InventoryItemCard::Action& onEdit,
                           const InventoryItemCard::Action& onDelete,
                           const InventoryItemCard::Action& onMovements, PendingTag* pending) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(pending, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(itemPictureOrTile(item), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A missing name and an empty one both show a dash, so the title line does not collapse.
    const QString name = item.name.value_or(QString());
    auto* title = new ElidedLabel(name.isEmpty() ? QStringLiteral("—") : name,
                                  AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("inventoryItemName"));
    texts->addWidget(title);
    if (item.category) {
        auto* category = new ElidedLabel(*item.category, AppTextStyles::caption(), 1);
        category->setObjectName(QStringLiteral("inventoryItemCategory"));
        texts->addWidget(category);
    }
    // An unset flag counts as not visible; only an explicit true shows the badge.
    if (item.websiteStockVisible.value_or(false)) {
        auto* web = new AppTagBadge(QStringLiteral("Web'de Görünür"),
                                    QColor::fromRgba(AppColors::kAmber));
        web->setObjectName(QStringLiteral("inventoryItemWebTag"));
        texts->addWidget(web, 0, Qt::AlignLeft);
    }
    // Keeps the texts at the top when the picture or the stock column is taller.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addWidget(itemStockColumn(item), 0, Qt::AlignTop);
    column->addLayout(row);

    // The text dereferences minStockLevel, so this branch relies on isCritical() being true only
    // for an item that has one.
    if (item.isCritical()) {
        auto* alert = new AppAlertBox(
            QStringLiteral("Stok kritik seviyenin altında! Min: ") +
                itemWithUnit(InventoryNumbers::whole(*item.minStockLevel), item),
            QColor::fromRgba(kItemRed));
        alert->setObjectName(QStringLiteral("inventoryItemCriticalAlert"));
        column->addWidget(alert);
    }
    column->addWidget(new AppDivider);
    // The two rows appear only when something is reserved. With 10 in stock and 3 reserved they
    // read 3 and 7, while the large figure above still shows the full 10. The difference is not
    // clamped, so it goes negative when more is reserved than is there.
    const double reserved = item.reservedQuantity.value_or(0);
    if (reserved > 0) {
        column->addWidget(new AppInfoRow(
            QStringLiteral("Rezerve"), itemWithUnit(InventoryNumbers::whole(reserved), item)));
        column->addWidget(new AppInfoRow(
            QStringLiteral("Kullanılabilir"),
            itemWithUnit(InventoryNumbers::whole(item.currentQuantity.value_or(0) - reserved),
                         item)));
    }
    column->addWidget(new AppInfoRow(QStringLiteral("Stok Kodu"), item.sku));
    column->addWidget(new AppInfoRow(QStringLiteral("Barkod"), item.barcode));
    // Stays empty without a minimum, so the row is handed "no value" and not a made-up 0.
    std::optional<QString> minimum;
    if (item.minStockLevel) {
        minimum = itemWithUnit(InventoryNumbers::whole(*item.minStockLevel), item);
    }
    column->addWidget(new AppInfoRow(QStringLiteral("Min. Stok"), minimum));

    // An empty callback has to be passed on as null: wrapped in a lambda it would count as set,
    // and calling it would throw. The item is copied into each handler because the click comes
    // long after the reference has ended.
    QHBoxLayout* actions = RecordCard::iconActions(
        QStringLiteral("inventoryItem"),
        onEdit ? std::function<void()>([onEdit, item] { onEdit(item); }) : nullptr,
        onDelete ? std::function<void()>([onDelete, item] { onDelete(item); }) : nullptr);
    // Unlike edit and delete, this button is added even without a callback, which is why the test
    // sits inside the click handler.
    auto* movements = new AppIconAction(
        AppIcons::glyph(u"history").value_or(0), [] { return AppTokens::textSecondary(); },
        [onMovements, item] {
            if (onMovements) {
                onMovements(item);
            }
        },
        QStringLiteral("Stok Hareketleri"));
    movements->setObjectName(QStringLiteral("inventoryItemMovements"));
    // The index counts what iconActions() has already put in the row, so a change to its order or
    // spacing moves this button.
    actions->insertWidget(1, movements);
    column->addLayout(actions);
    return body;
}

AppCardOptions inventoryItemCardOptions(const InventoryItem& item) {
    AppCardOptions options;
    options.accent = itemAccent(item);
    return options;
}

}  // namespace

// The tag is created inside the base class's arguments, before this class's members exist, so its
// pointer cannot be stored there. It is looked up afterwards among the children, which works
// because the body becomes part of the card; a second PendingTag in the body could be found
// instead.
InventoryItemCard::InventoryItemCard(const InventoryItem& item, Action onEdit, Action onDelete,
                                     Action onMovements, QWidget* parent)
    : AppCard(inventoryItemBody(
                  item, onEdit, onDelete, onMovements,
                  new PendingTag(BoxScope::Business, QStringLiteral("InventoryItem"), item.id)),
              inventoryItemCardOptions(item), parent) {
    setObjectName(QStringLiteral("inventoryItemCard"));
    m_pending = findChild<PendingTag*>();
}

// Public and static so that the displayed stock can be had without building a card;
// itemStockColumn() uses the same text. A missing quantity reads as 0.
QString InventoryItemCard::stockText(const InventoryItem& item) {
    return itemWithUnit(InventoryNumbers::stock(item.currentQuantity.value_or(0)), item);
}
