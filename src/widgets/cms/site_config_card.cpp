/*
 * Builds the card of one web site: a logo beside a column of id, name with actions, address link
 * and update time. The address and time rows are created only when the site has those values. A
 * click on the link and a call to openLink() both end in openSiteAddress(), so one check decides
 * whether anything opens. The card keeps its own copy of the site for later calls.
 */
#include "widgets/cms/site_config_card.h"

#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "models/cms/site_link.h"
#include "util/date_format.h"
#include "widgets/app_image_thumb.h"
#include "widgets/app_tag_badge.h"
#include "widgets/cms/cms_card_frame.h"
#include "widgets/elided_label.h"
#include "widgets/external_url_opener.h"
#include "widgets/records/pending_tag.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Missing and empty values are treated alike, so neither leaves a blank line on the card.
QString siteCardText(const std::optional<QString>& value, const QString& fallback) {
    return value && !value->isEmpty() ? *value : fallback;
}

// When siteLink() yields no valid URL, the call ends quietly and nothing opens.
void openSiteAddress(const QString& address) {
    const QUrl url = siteLink(address, QStringLiteral("https://"));
    if (url.isValid()) {
        ExternalUrlOpener::openWebLink(url);
    }
}

QWidget* siteCardHeader(const SiteConfig& site, const SiteConfigCard::Action& onEdit,
                        const SiteConfigCard::Action& onDelete) {
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* logo = new AppImageThumb(site.logoImageUrl && !site.logoImageUrl->isEmpty()
                                       ? site.logoImageUrl
                                       : std::nullopt);
    logo->setObjectName(QStringLiteral("siteLogo"));
    row->addWidget(logo, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* id = new ElidedLabel(siteCardText(site.id, QStringLiteral("No ID")),
                               theme.style(AppTextTheme::Role::LabelSmall)
                                   .withColor(AppTokens::textSecondary()),
                               1);
    id->setObjectName(QStringLiteral("siteId"));
    column->addWidget(id);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* title = new ElidedLabel(siteCardText(site.siteName, QStringLiteral("Başlıksız")),
                                  theme.style(AppTextTheme::Role::TitleMedium), 1);
    title->setObjectName(QStringLiteral("siteName"));
    titleRow->addWidget(title, 1);
    titleRow->addLayout(RecordCard::iconActions(QStringLiteral("siteCard"),
                                                cmsCardAction(onEdit, site),
                                                cmsCardAction(onDelete, site)));
    column->addLayout(titleRow);

    const QString address = site.siteUrl.value_or(QString());
    if (!address.isEmpty()) {
        AppTextStyle linkStyle =
            theme.style(AppTextTheme::Role::BodyMedium).withColor(AppTokens::accentReadable());
        linkStyle.font.setUnderline(true);
        auto* link = new ElidedLabel(address, linkStyle, 1);
        link->setObjectName(QStringLiteral("siteLink"));
        link->setCursor(Qt::PointingHandCursor);
        // The address is captured by value because the click comes after this function has
        // returned, when its local string is gone.
        onCmsLeftClick(link, [address] { openSiteAddress(address); });
        column->addWidget(link);
    }
    if (site.updateTime) {
        auto* time = new AppTagBadge(dateFormatDetailed().format(*site.updateTime),
                                     [] { return AppTokens::accentReadable(); });
        time->setObjectName(QStringLiteral("siteUpdateTime"));
        column->addWidget(time, 0, Qt::AlignLeft);
    }
    // Takes the spare height when the logo is taller than the texts, so the rows stay at the top.
    column->addStretch(1);
    row->addLayout(column, 1);
    return header;
}

}  // namespace

// The base class receives the header first; only then can findChild() look for the link. It is
// found by the object name set in siteCardHeader(), so renaming "siteLink" there alone would leave
// m_link null. It is also null when the site has no address, as no label is made then.
SiteConfigCard::SiteConfigCard(const SiteConfig& site, Action onEdit, Action onDelete,
                               QWidget* parent)
    : RecordCard(
          {
              .pending = new PendingTag(BoxScope::Business, QStringLiteral("SiteConfig"), site.id),
              .header = siteCardHeader(site, onEdit, onDelete),
          },
          parent)
    , m_site(site)
    , m_link(findChild<ElidedLabel*>(QStringLiteral("siteLink"))) {
    setObjectName(QStringLiteral("siteConfigCard"));
}

// A missing address becomes an empty string and goes through the same URL check as a click on the
// link.
void SiteConfigCard::openLink() const {
    openSiteAddress(m_site.siteUrl.value_or(QString()));
}
