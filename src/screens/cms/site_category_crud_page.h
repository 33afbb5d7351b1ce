#pragma once

#include "controllers/cms/site_category_controller.h"
#include "widgets/records/record_crud_page.h"

#include <QPointer>

class QVBoxLayout;
class TextController;

// "Kategori Yönetimi": the categories of the business's sites under a site
// filter and a name search, and the form of one category: its site, name,
// slug (made from the name while creating), description and picture.
class SiteCategoryCrudPage : public RecordCrudPage<Category> {
public:
    // Finds its controller in the registry.
    explicit SiteCategoryCrudPage(QWidget* parent = nullptr);
    explicit SiteCategoryCrudPage(SiteCategoryController& controller, QWidget* parent = nullptr);

    // "Geçersiz slug." for a slug that could move a path the server builds
    // from it (a ".." segment, a backslash, a control character).
    static std::optional<QString> checkSlug(const QString& slug);

    bool showsDetailedFilters() const { return m_detailed; }
    const QString& formSiteId() const { return m_formSiteId; }

    // The flows of the filter bar and the picture box.
    QCoro::Task<> chooseListSite(QString siteId);
    QCoro::Task<> searchNames();
    QCoro::Task<> clearFilters();
    QCoro::Task<> pickImage();

protected:
    QWidget* buildListHeader() override;
    QCoro::Task<> loadListExtras() override;
    QWidget* buildCard(const Category& category) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const Category& category) override;
    void applyForm(Category& category) override;
    QCoro::Task<bool> readyToSubmit(PageMode mode) override;
    QCoro::Task<bool> submitRecord(PageMode mode) override;

private:
    QWidget* buildSiteChoice(bool deleting);
    void refreshImageBox();
    bool siteChosen();

    SiteCategoryController& m_categories;
    TextController* m_name;
    TextController* m_slug;
    TextController* m_description;
    TextController* m_image;
    TextController* m_search;  // the search row's text, kept while the page lives
    QString m_formSiteId;
    bool m_detailed = false;
    bool m_deleting = false;
    QPointer<QVBoxLayout> m_imageHolder;
};
