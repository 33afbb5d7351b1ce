#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

#include "models/cms/site_config.h"
#include "services/cms/static_site_generator_service.h"

class QVBoxLayout;
class SiteConfigService;

// "Site Üretici": rebuilds one site or all of them on the server, uploads
// static files to the chosen site and lists its images. It keeps its own site
// list (the active sites, by name). Every action tells its outcome in the
// status box, which stays until the next one.
class StaticSiteGeneratorScreen : public QWidget {
    Q_OBJECT

public:
    // Finds both services in the registry.
    explicit StaticSiteGeneratorScreen(QWidget* parent = nullptr);
    StaticSiteGeneratorScreen(SiteConfigService& sites, StaticSiteGeneratorService& builder,
                              QWidget* parent = nullptr);

    const std::vector<SiteConfig>& sites() const { return m_sites; }
    const std::optional<SiteConfig>& chosenSite() const { return m_chosen; }
    const QStringList& images() const { return m_images; }
    const std::optional<QString>& status() const { return m_status; }
    bool statusIsError() const { return m_statusIsError; }
    bool isLoadingSites() const { return m_loadingSites; }
    bool isBuilding() const { return m_building; }
    bool isUploading() const { return m_uploading; }
    bool isListingImages() const { return m_listingImages; }
    // The actions, as the buttons start them.
    QCoro::Task<> loadSiteConfigs();
    void chooseSite(const QString& id);
    QCoro::Task<> generateSite();
    QCoro::Task<> generateAllSites();
    QCoro::Task<> pickAndUploadFiles();
    QCoro::Task<> listImages();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setStatus(const QString& text, bool isError);
    // Tells that the action needs a chosen site when there is none.
    bool siteMissing();
    // A rebuild of one site, or of all without one; `started` is told when
    // the server takes it.
    QCoro::Task<> build(std::optional<QString> siteId, QString started);
    // The body again from the state; the old one goes later (its button may
    // be the one being pressed).
    void rebuild();
    QWidget* buildStatus();
    QWidget* buildSiteCard();
    QWidget* buildBuildAllCard();
    QWidget* buildBuildOneCard();
    QWidget* buildUploadCard();
    QWidget* buildImagesCard();

    SiteConfigService& m_siteService;
    StaticSiteGeneratorService& m_builder;
    QVBoxLayout* m_holder;
    QPointer<QWidget> m_body;

    std::vector<SiteConfig> m_sites;
    std::optional<SiteConfig> m_chosen;
    QStringList m_images;
    QList<PickedFile> m_picked;
    bool m_loadingSites = false;
    bool m_building = false;
    bool m_uploading = false;
    bool m_listingImages = false;
    std::optional<QString> m_status;
    bool m_statusIsError = false;
};
