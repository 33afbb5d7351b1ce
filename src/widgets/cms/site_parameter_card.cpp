/*
 * Builds the card of one site parameter: a shared CMS header with the type's label as its title,
 * and below it the parameter's own title and a row of badges. parameterBadges() alone decides
 * which badges exist and in what order; the header turns them into widgets and badges() returns
 * their texts, so the two can't drift apart. The edit action serves both the header's icon and a
 * tap on the card.
 */
#include "widgets/cms/site_parameter_card.h"

#include "config/app_colors.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "util/turkish_format.h"
#include "widgets/app_tag_badge.h"
#include "widgets/cms/cms_card_frame.h"
#include "widgets/elided_label.h"
#include "widgets/records/pending_tag.h"

#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

namespace {

// The colour is a function and not a fixed value, so it is worked out when the badge asks for it.
struct ParameterBadge {
    QString text;
    std::function<QColor()> color;
};

// The same key appears in the table of typeLabel(); a change must be made in both places.
const QString kParameterProduct = QStringLiteral("URUN_HIZMET");

// The site badge comes first and is added even when its text is empty. Price and stock badges
// follow only for the product type: a product priced 25 in USD that is not available gives the
// site name, "25,00 USD" and "Tükendi", in that order.
QList<ParameterBadge> parameterBadges(const Parameter& parameter) {
    QList<ParameterBadge> badges;
    badges.append({parameter.siteConfig ? parameter.siteConfig->siteName.value_or(QString())
                                        : QString(),
                   [] { return AppTokens::accentReadable(); }});
    if (parameter.type == kParameterProduct) {
        if (parameter.price) {
            badges.append(
                {SiteParameterCard::priceBadgeText(*parameter.price, parameter.priceCurrency),
                 [] { return QColor::fromRgba(AppColors::kSuccess); }});
        }
        // Comparing with false matters for an unset optional: it is not equal to false and gets no
        // badge, while a plain negation would mark it as sold out.
        if (parameter.available == false) {
            badges.append({QStringLiteral("Tükendi"),
                           [] { return QColor::fromRgba(AppColors::kDanger); }});
        }
    }
    return badges;
}

QWidget* parameterCardHeader(const Parameter& parameter, const SiteParameterCard::Action& onEdit,
                             const SiteParameterCard::Action& onDelete) {
    const bool hasImage = parameter.featuredImageUrl && !parameter.featuredImageUrl->isEmpty();
    return cmsCardHeader(
        {
            .picture = hasImage ? parameter.featuredImageUrl : std::nullopt,
            .pictureName = QStringLiteral("parameterImage"),
            .title = SiteParameterCard::typeLabel(parameter.type),
            .titleName = QStringLiteral("parameterType"),
            .actionPrefix = QStringLiteral("parameterCard"),
            .onEdit = cmsCardAction(onEdit, parameter),
            .onDelete = cmsCardAction(onDelete, parameter),
        },
        [&parameter](QVBoxLayout* column) {
            const AppTextTheme theme = AppTextTheme::build(isDarkNow());
            // Only a missing title is skipped; a title that is present but empty still gets its
            // label.
            if (parameter.title) {
                auto* title = new ElidedLabel(*parameter.title,
                                              theme.style(AppTextTheme::Role::BodyMedium), 1);
                title->setObjectName(QStringLiteral("parameterTitle"));
                column->addWidget(title);
            }
            auto* badges = new QHBoxLayout;
            badges->setSpacing(6);
            for (const ParameterBadge& entry : parameterBadges(parameter)) {
                auto* badge = new AppTagBadge(entry.text, entry.color);
                badge->setObjectName(QStringLiteral("parameterBadge"));
                badges->addWidget(badge);
            }
            // Takes the spare width, so the badges keep their own size at the left.
            badges->addStretch(1);
            column->addLayout(badges);
        });
}

}  // namespace

// onEdit is needed twice, for the header and for the tap in the body, so it is passed on without
// being moved.
SiteParameterCard::SiteParameterCard(const Parameter& parameter, Action onEdit, Action onDelete,
                                     QWidget* parent)
    : RecordCard(
          {
              .pending = new PendingTag(BoxScope::Business, QStringLiteral("Parameter"),
                                        parameter.id),
              .header = parameterCardHeader(parameter, onEdit, onDelete),
          },
          parent) {
    setObjectName(QStringLiteral("siteParameterCard"));
    editCmsCardOnTap(this, cmsCardAction(onEdit, parameter));
}

QString SiteParameterCard::typeLabel(const std::optional<QString>& type) {
    if (!type) {
        return QStringLiteral("Bilinmiyor");
    }
    // Built once, at the first call, and only read after that.
    static const QHash<QString, QString> labels{
        {QString(), QString()},
        {QStringLiteral("SAYFA_BASLIK"), QStringLiteral("Sayfa Listesi Başlığı")},
        {QStringLiteral("SAYFA"), QStringLiteral("Sayfa")},
        {QStringLiteral("SAYFA_MENU_BASLIK"), QStringLiteral("Sayfa (Menü) Başlığı")},
        {QStringLiteral("SAYFA_MENU"), QStringLiteral("Sayfa (Menü)")},
        {QStringLiteral("IKON"), QStringLiteral("İkon/Logo")},
        {QStringLiteral("BANNER"), QStringLiteral("Afiş (Banner)")},
        {QStringLiteral("BIZ_KIMIZ"), QStringLiteral("Ben Kimim?/Biz Kimiz?")},
        {QStringLiteral("BIZI_ONE_CIKARAN_OZELLIKLER"), QStringLiteral("Bizi Özel Kılan")},
        {QStringLiteral("REFERANS"), QStringLiteral("Referans")},
        {QStringLiteral("KISI_TANITIMLARI"), QStringLiteral("Kişi Tanıtımları")},
        {QStringLiteral("ILETISIM"), QStringLiteral("İletişim/Adres")},
        {QStringLiteral("URUN_HIZMET"), QStringLiteral("Ürün / Hizmet (Vitrin)")},
        {QStringLiteral("ONERI_ISTEK_SIKAYET_BACKGROUND_IMAGE"),
         QStringLiteral("Öneri-İstek Arkaplan")},
    };
    // The key doubles as the default value: "SAYFA" gives "Sayfa", while a key absent from the
    // table is shown unchanged, so a new type stays recognisable before it has a label.
    return labels.value(*type, *type);
}

// Reads the same list as the header does, so the texts match the badges on the card.
QStringList SiteParameterCard::badges(const Parameter& parameter) {
    QStringList texts;
    for (const ParameterBadge& badge : parameterBadges(parameter)) {
        texts.append(badge.text);
    }
    return texts;
}

QString SiteParameterCard::priceBadgeText(double price, const std::optional<QString>& currency) {
    return TurkishFormat::moneyOrPlain(price, TurkishFormat::currencySign(currency));
}
