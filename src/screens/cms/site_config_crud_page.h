#pragma once

#include "controllers/cms/site_config_controller.h"
#include "widgets/records/record_crud_page.h"

#include <QPointer>

class QVBoxLayout;
class TextController;

// "Web Sayfası Ayarları": the business's web sites as cards, and the form of
// a site's thirteen texts in four sections, its template chosen from a list
// and its logo from the site's media library.
class SiteConfigCrudPage : public RecordCrudPage<SiteConfig> {
public:
    // Finds its controller in the registry.
    explicit SiteConfigCrudPage(QWidget* parent = nullptr);
    explicit SiteConfigCrudPage(SiteConfigController& controller, QWidget* parent = nullptr);

    // The templates offered, as (label, key); "Seçilmedi" has no key.
    struct Template {
        QString label;
        QString key;
    };
    static const QList<Template>& templates();

    // Opens the media library for the site being edited; its first picture
    // becomes the logo.
    QCoro::Task<> pickLogo();

protected:
    QWidget* buildCard(const SiteConfig& site) override;
    void buildForm(RecordFormBuilder& form) override;
    void startCreate() override;
    void fillForm(const SiteConfig& site) override;
    void applyForm(SiteConfig& site) override;
    // A refusal's own message, or the general one, under "İşlem Başarısız".
    QCoro::Task<bool> submitRecord(PageMode mode) override;

private:
    QWidget* buildTemplateChoice(bool deleting);
    void refreshLogoBox();

    TextController* m_siteName;
    TextController* m_siteUrl;
    TextController* m_logoImageUrl;
    TextController* m_faviconUrl;
    TextController* m_defaultAuthor;
    TextController* m_copyrightText;
    TextController* m_googleAnalyticsId;
    TextController* m_twitterPage;
    TextController* m_youtubeChannelId;
    TextController* m_instagramPage;
    TextController* m_longTitle;
    TextController* m_templateName;
    TextController* m_githubRepo;
    QPointer<QVBoxLayout> m_logoHolder;
    bool m_deleting = false;
};
