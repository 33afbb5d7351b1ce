/*
 * Builds the card of one category by filling in a shared CMS header and passing it, with a pending
 * tag, to RecordCard. The same edit action is wired to the header's icon and to a tap on the card,
 * so both lead to one callback.
 */
#include "widgets/cms/site_category_card.h"

#include "config/app_tokens.h"
#include "widgets/app_tag_badge.h"
#include "widgets/cms/cms_card_frame.h"
#include "widgets/records/pending_tag.h"

#include <QVBoxLayout>

namespace {

QWidget* categoryCardHeader(const Category& category, const SiteCategoryCard::Action& onEdit,
                            const SiteCategoryCard::Action& onDelete) {
    // An empty image string is treated like a missing one, so the header receives nullopt in both
    // cases.
    const bool hasImage = category.image && !category.image->isEmpty();
    const QString name = category.name.value_or(QString());
    return cmsCardHeader(
        {
            .picture = hasImage ? category.image : std::nullopt,
            .pictureName = QStringLiteral("categoryImage"),
            .title = name.isEmpty() ? QStringLiteral("Başlıksız") : name,
            .titleName = QStringLiteral("categoryName"),
            .actionPrefix = QStringLiteral("categoryCard"),
            .onEdit = cmsCardAction(onEdit, category),
            .onDelete = cmsCardAction(onDelete, category),
        },
        [&category](QVBoxLayout* column) {
            // `category` is captured by reference, so this callback may run only while the
            // caller's object lives. A category without a site or site name still gets a badge,
            // with empty text.
            const QString siteName = category.siteConfig
                                         ? category.siteConfig->siteName.value_or(QString())
                                         : QString();
            auto* site = new AppTagBadge(siteName, [] { return AppTokens::accentReadable(); });
            site->setObjectName(QStringLiteral("categorySite"));
            column->addWidget(site, 0, Qt::AlignLeft);
        });
}

}  // namespace

// The header is built while the base class is being initialised, hence by a free function that
// needs no member. onEdit is used again in the body, so it must not be moved into the header.
SiteCategoryCard::SiteCategoryCard(const Category& category, Action onEdit, Action onDelete,
                                   QWidget* parent)
    : RecordCard(
          {
              .pending = new PendingTag(BoxScope::Business, QStringLiteral("Category"),
                                        category.id),
              .header = categoryCardHeader(category, onEdit, onDelete),
          },
          parent) {
    setObjectName(QStringLiteral("siteCategoryCard"));
    editCmsCardOnTap(this, cmsCardAction(onEdit, category));
}
