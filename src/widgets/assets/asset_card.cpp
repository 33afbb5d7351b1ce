/*
 * Builds the card of one asset from top to bottom and hands it to AppCard as a finished body. The
 * free functions do the building, because the body must exist before the base class is
 * constructed. Colours and texts are taken from the asset once, so a card shows the record as it
 * was when built. The edit and delete callbacks receive a copy of that same record.
 */
#include "widgets/assets/asset_card.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/app_divider.h"
#include "widgets/app_info_row.h"
#include "widgets/app_tag_badge.h"
#include "widgets/assets/asset_status.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/media/media_image.h"
#include "widgets/records/pending_tag.h"
#include "widgets/records/record_card.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Turns a missing text into an empty one, so that callers can treat both cases with a single
// isEmpty test.
QString nonEmpty(const std::optional<QString>& text) {
    return text.value_or(QString());
}

AppCardOptions statusAccent(const Asset& asset) {
    AppCardOptions options;
    options.accent = AssetStatus::color(asset.status);
    return options;
}

// The stored picture, or the equipment glyph on a tile in the status colour.
QWidget* pictureOrTile(const Asset& asset) {
    // A missing and an empty file id both lead to the tile. Picture and tile have the same square
    // size, so the texts beside them line up from card to card.
    if (!nonEmpty(asset.imageMediaFileId).isEmpty()) {
        auto* picture = new MediaImage(asset.imageMediaFileId, MediaImage::kThumbnailHeight);
        picture->setObjectName(QStringLiteral("assetPicture"));
        picture->setFixedSize(MediaImage::kThumbnailHeight, MediaImage::kThumbnailHeight);
        return picture;
    }
    const QColor colour = AssetStatus::color(asset.status);
    // The colour is captured by value because the box keeps the function beyond this call. The
    // tint is the status colour at 18 % opacity.
    auto* tile = new SurfaceBox([colour] {
        QColor tint = colour;
        tint.setAlphaF(0.18);
        return SurfaceBox::outlined(tint, Qt::transparent, 0, 8);
    });
    tile->setObjectName(QStringLiteral("assetStatusTile"));
    tile->setFixedSize(MediaImage::kThumbnailHeight, MediaImage::kThumbnailHeight);
    auto* inside = new QHBoxLayout(tile);
    inside->setContentsMargins(0, 0, 0, 0);
    // An unknown glyph name falls back to code 0 instead of reading an empty optional.
    inside->addWidget(new ThemedGlyph(AppIcons::glyph(u"handyman").value_or(0), 24,
                                      [colour] { return colour; }),
                      0, Qt::AlignCenter);
    return tile;
}

// Takes the pending tag from the caller and places it in the body's layout, which makes it part of
// the card's widget tree. The constructor relies on this to find it again.
QWidget* assetBody(const Asset& asset, const std::optional<QString>& businessName,
                   const AssetCard::Action& onEdit, const AssetCard::Action& onDelete,
                   PendingTag* pending) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(pending, 0, Qt::AlignLeft);

    const QColor colour = AssetStatus::color(asset.status);
    const QString statusLabel = AssetStatus::label(asset.status);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(pictureOrTile(asset), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = nonEmpty(asset.name);
    auto* title = new ElidedLabel(name.isEmpty() ? QStringLiteral("—") : name,
                                  AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("assetName"));
    texts->addWidget(title);
    if (asset.brand || asset.model) {
        auto* line = new ElidedLabel(AssetCard::makeLine(asset), AppTextStyles::caption(), 1);
        line->setObjectName(QStringLiteral("assetMake"));
        texts->addWidget(line);
    }
    // Takes up the spare height, so the name and make stay at the top beside the taller picture.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* badge = new AppTagBadge(statusLabel, colour);
    badge->setObjectName(QStringLiteral("assetStatusBadge"));
    row->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(row);

    column->addWidget(new AppDivider);
    // Only a missing name gets the replacement text; a name that is present but empty is shown as
    // it is.
    column->addWidget(new AppInfoRow(QStringLiteral("İşletme"),
                                     businessName.value_or(QStringLiteral("Bilinmeyen İşletme"))));
    column->addWidget(new AppInfoRow(QStringLiteral("Durum Detayı"), statusLabel, colour));
    column->addWidget(new AppInfoRow(QStringLiteral("Seri No"), asset.serialNumber));
    column->addWidget(new AppInfoRow(QStringLiteral("Barkod"), asset.assetTag));

    // The row is left out when neither action is given. A missing action is passed as nullptr,
    // because a lambda around an empty function would itself count as set and fail when called.
    // The lambdas copy the asset, since the reference does not outlive the constructor.
    if (onEdit || onDelete) {
        column->addLayout(RecordCard::iconActions(
            QStringLiteral("asset"),
            onEdit ? std::function<void()>([onEdit, asset] { onEdit(asset); }) : nullptr,
            onDelete ? std::function<void()>([onDelete, asset] { onDelete(asset); }) : nullptr));
    }
    return body;
}

}  // namespace

// The tag is created inside the base initialiser, when m_pending cannot be set yet. It is
// therefore looked up among the children once AppCard has taken the body.
AssetCard::AssetCard(const Asset& asset, std::optional<QString> businessName, Action onEdit,
                     Action onDelete, QWidget* parent)
    : AppCard(assetBody(asset, businessName, onEdit, onDelete,
                        new PendingTag(BoxScope::Business, QStringLiteral("Asset"), asset.id)),
              statusAccent(asset), parent) {
    setObjectName(QStringLiteral("assetCard"));
    m_pending = findChild<PendingTag*>();
}

// Missing and empty parts are skipped, so no stray separator appears: "A" and "B" give "A • B",
// "A" alone gives "A", and neither gives an empty text.
QString AssetCard::makeLine(const Asset& asset) {
    QStringList parts;
    for (const std::optional<QString>& part : {asset.brand, asset.model}) {
        if (!nonEmpty(part).isEmpty()) {
            parts.append(*part);
        }
    }
    return parts.join(QStringLiteral(" • "));
}
