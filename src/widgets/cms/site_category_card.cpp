#include "widgets/cms/site_category_card.h"

#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/app_image_thumb.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/records/pending_tag.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A click on the card itself (not on one of its buttons) edits the category.
class CategoryCardTap : public QObject {
public:
    CategoryCardTap(QWidget* card, std::function<void()> onTap)
        : QObject(card), m_onTap(std::move(onTap)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_onTap();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

QWidget* categoryCardHeader(const Category& category, const SiteCategoryCard::Action& onEdit,
                            const SiteCategoryCard::Action& onDelete) {
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    const bool hasImage = category.image && !category.image->isEmpty();
    auto* picture = new AppImageThumb(hasImage ? category.image : std::nullopt);
    picture->setObjectName(QStringLiteral("categoryImage"));
    row->addWidget(picture, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    const QString name = category.name.value_or(QString());
    auto* title = new ElidedLabel(name.isEmpty() ? QStringLiteral("Başlıksız") : name,
                                  theme.style(AppTextTheme::Role::TitleMedium), 1);
    title->setObjectName(QStringLiteral("categoryName"));
    titleRow->addWidget(title, 1);
    titleRow->addLayout(RecordCard::iconActions(
        QStringLiteral("categoryCard"),
        onEdit ? std::function<void()>([onEdit, category] { onEdit(category); }) : nullptr,
        onDelete ? std::function<void()>([onDelete, category] { onDelete(category); })
                 : nullptr));
    column->addLayout(titleRow);
    const QString siteName =
        category.siteConfig ? category.siteConfig->siteName.value_or(QString()) : QString();
    auto* site = new AppTagBadge(siteName, [] { return AppTokens::accentReadable(); });
    site->setObjectName(QStringLiteral("categorySite"));
    column->addWidget(site, 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addLayout(column, 1);
    return header;
}

}  // namespace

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
    if (onEdit) {
        setCursor(Qt::PointingHandCursor);
        installEventFilter(new CategoryCardTap(this, [onEdit, category] { onEdit(category); }));
    }
}
