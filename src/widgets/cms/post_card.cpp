/*
 * Builds the card of a post from three parts handed to RecordCard: a pending marker, a header and
 * an optional AI panel. The header picks a picture, shows the public address as a link and lays
 * out the tags as badges. The address and the tag texts come from static functions of the card, so
 * callers without a card get the same values as the ones on screen. Widgets are filled once from
 * the post given, and click handlers keep their own copy of it.
 */
#include "widgets/cms/post_card.h"

#include "config/app_colors.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "models/cms/site_link.h"
#include "widgets/app_tag_badge.h"
#include "widgets/cms/cms_card_frame.h"
#include "widgets/elided_label.h"
#include "widgets/external_url_opener.h"
#include "widgets/records/pending_tag.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

struct PostTag {
    QString text;
    QColor color;
};

// Collects the tags in display order: publication state, category, fixed page, date, AI state,
// planned AI edit. An unset flag counts as false, so the first tag is there for any post. An
// unpublished post with a named category and an AI description, and nothing else set, gives
// "Taslak", the category name and "AI Bekliyor".
QList<PostTag> postCardTags(const Post& post) {
    QList<PostTag> tags;
    if (post.published.value_or(false)) {
        tags.append({QStringLiteral("Yayında"), QColor::fromRgba(AppColors::kSuccess)});
    } else {
        tags.append({QStringLiteral("Taslak"), QColor::fromRgba(AppColors::kAmber)});
    }
    if (post.category && post.category->name) {
        tags.append({*post.category->name, QColor::fromRgba(AppColors::kAccentViolet)});
    }
    if (post.constantPage.value_or(false)) {
        tags.append({QStringLiteral("Sabit Sayfa"), QColor::fromRgba(AppColors::kTeal)});
    }
    if (post.date) {
        tags.append({post.date->toQDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                     QColor::fromRgba(AppColors::kAmber)});
    }
    // The two AI states exclude each other: once processed, a description no longer counts as
    // waiting.
    if (post.aiProcessed.value_or(false)) {
        tags.append({QStringLiteral("AI ✓"), QColor::fromRgba(AppColors::kSuccess)});
    } else if (post.aiDescription && !post.aiDescription->isEmpty()) {
        tags.append({QStringLiteral("AI Bekliyor"), QColor::fromRgba(AppColors::kAccentCyan)});
    }
    if (post.aiWillEditPost.value_or(false)) {
        tags.append({QStringLiteral("AI Düzenleyecek"), QColor::fromRgba(AppColors::kAccentViolet)});
    }
    return tags;
}

// Chooses the post's own picture, then the site's logo, then none. An empty address is treated
// like a missing one, so it does not block the fallback.
QWidget* postCardHeader(const Post& post, const PostCard::Action& onEdit,
                        const PostCard::Action& onDelete) {
    std::optional<QString> picture;
    if (post.featuredImageUrl && !post.featuredImageUrl->isEmpty()) {
        picture = post.featuredImageUrl;
    } else if (post.siteConfig && post.siteConfig->logoImageUrl &&
               !post.siteConfig->logoImageUrl->isEmpty()) {
        picture = post.siteConfig->logoImageUrl;
    }
    // The column callback holds the post by reference and may only run while the caller's post is
    // alive, that is, during this call.
    return cmsCardHeader(
        {
            .picture = picture,
            .pictureName = QStringLiteral("postImage"),
            .title = post.title.value_or(QStringLiteral("Başlıksız")),
            .titleName = QStringLiteral("postTitle"),
            .actionPrefix = QStringLiteral("postCard"),
            .onEdit = cmsCardAction(onEdit, post),
            .onDelete = cmsCardAction(onDelete, post),
        },
        [&post](QVBoxLayout* column) {
            const AppTextTheme theme = AppTextTheme::build(isDarkNow());
            AppTextStyle linkStyle = theme.style(AppTextTheme::Role::BodySmall);
            auto* link = new ElidedLabel(PostCard::fullUrl(post), linkStyle, 1);
            link->setObjectName(QStringLiteral("postUrl"));
            // The underline is set on a copy of the label's font and put back, which keeps the
            // size and weight of the text style.
            QFont underlined = link->font();
            underlined.setUnderline(true);
            link->setFont(underlined);
            link->setCursor(Qt::PointingHandCursor);
            // The post is captured by value here, since a click comes long after the caller's
            // reference has ended.
            onCmsLeftClick(link, [post] { PostCard::launch(post); });
            column->addWidget(link);

            auto* tags = new QHBoxLayout;
            tags->setSpacing(6);
            for (const PostTag& tag : postCardTags(post)) {
                auto* badge = new AppTagBadge(tag.text, tag.color);
                badge->setObjectName(QStringLiteral("postTag"));
                tags->addWidget(badge);
            }
            // The stretch takes the spare width, so the badges stay together at the start of the
            // row.
            tags->addStretch(1);
            column->addLayout(tags);
        });
}

// The read-only AI panel of a post the AI has something on.
std::optional<AiInfoPanelOptions> postCardAi(const Post& post) {
    // Without a value the card is given no panel at all, rather than an empty one.
    if (!PostCard::hasAiData(post)) {
        return std::nullopt;
    }
    AiInfoPanelOptions options;
    options.aiDescription = post.aiDescription;
    options.aiComment = post.aiComment;
    options.aiProcessed = post.aiProcessed;
    return options;
}

}  // namespace

// onEdit is passed on by reference and not moved, because the header's edit icon and the tap on
// the card both need it.
PostCard::PostCard(const Post& post, Action onEdit, Action onDelete, QWidget* parent)
    : RecordCard(
          {
              .pending = new PendingTag(BoxScope::Business, QStringLiteral("Post"), post.id),
              .header = postCardHeader(post, onEdit, onDelete),
              .ai = postCardAi(post),
          },
          parent) {
    setObjectName(QStringLiteral("postCard"));
    editCmsCardOnTap(this, cmsCardAction(onEdit, post));
}

QString PostCard::fullUrl(const Post& post) {
    const QString siteUrl =
        post.siteConfig ? post.siteConfig->siteUrl.value_or(QString()) : QString();
    // An address that already names its scheme is kept as it is.
    const bool hasScheme = siteUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           siteUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    QString base = (hasScheme ? siteUrl : QStringLiteral("http://") + siteUrl) +
                   QStringLiteral("/posts/");
    if (!base.endsWith(u'/')) {
        base += u'/';
    }
    QString slug = post.slug.value_or(QString());
    // Only one slash is dropped, as the base already ends with one; slashes further inside the
    // slug stay.
    if (slug.startsWith(u'/')) {
        slug.remove(0, 1);
    }
    return base + slug + QStringLiteral(".html");
}

// A comment made of spaces does not count, while the processed flag is enough by itself. A
// description alone is not enough either: such a post has the "AI Bekliyor" tag but no panel.
bool PostCard::hasAiData(const Post& post) {
    return (post.aiComment && !post.aiComment->trimmed().isEmpty()) ||
           post.aiProcessed.value_or(false);
}

// Reads the same list the badges are made from, so texts and order match the card.
QStringList PostCard::tags(const Post& post) {
    QStringList texts;
    for (const PostTag& tag : postCardTags(post)) {
        texts.append(tag.text);
    }
    return texts;
}

void PostCard::launch(const Post& post) {
    // Strict parsing does not repair the address: a slug with a space in it makes the URL invalid,
    // and the click then does nothing.
    const QUrl url(fullUrl(post), QUrl::StrictMode);
    if (url.isValid()) {
        ExternalUrlOpener::openWebLink(url);
    }
}
