#pragma once

#include "controllers/cms/post_controller.h"
#include "controllers/cms/site_category_controller.h"
#include "controllers/cms/site_config_controller.h"
#include "widgets/cms/rich_text_editor.h"
#include "widgets/records/record_crud_page.h"

#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QScrollArea;
class QVBoxLayout;
class TextController;

// "İçerik Yönetimi": the posts and fixed pages of the business's sites, a
// page of 10 at a time, under the search and the site, category and date
// filters, with the button that rebuilds the sites; and the editor of one
// post: its site, category, flags, rich-result type, texts, date, AI
// instructions, featured image and body.
//
// A listed post is edited as a copy: the list keeps its entry until a save
// succeeds and the list is loaded again.
class PostCrudPage : public RecordCrudPage<Post> {
public:
    static constexpr int kPageAheadPx = 200;

    // Finds its controllers and the signed-in user's administrator flag in
    // the registry.
    explicit PostCrudPage(QWidget* parent = nullptr);
    // The same, asking `isAdmin` for the administrator flag.
    explicit PostCrudPage(std::function<bool()> isAdmin, QWidget* parent = nullptr);

    RichTextContent* body() const { return m_body; }
    RichTextEditor* editor() const { return m_editor; }
    const QString& formSiteId() const { return m_formSiteId; }
    const std::optional<QString>& formCategoryId() const { return m_formCategoryId; }
    const std::optional<QString>& richResultType() const { return m_richType; }
    bool aiWillEdit() const { return m_aiEdit; }
    bool showsDetailedFilters() const { return m_detailed; }
    QString rangeText() const { return m_rangeText; }

    // "Tüm Siteleri Yayınla" (an administrator without a chosen site),
    // "Seçili Siteyi Yayınla" (a chosen site), or none.
    static std::optional<QString> publishLabel(bool isAdmin, const std::optional<QString>& siteId);
    // The range as the list filters by it: from the start of the first day to
    // the end of the last.
    static PostDateRange rangeOf(QDate first, QDate last);
    // The text of the delete question.
    static QString deleteQuestion(const Post& post);

    // The flows of the list face.
    QCoro::Task<> publish(bool isAdmin, std::optional<QString> siteId);
    QCoro::Task<> confirmDelete(Post post);
    QCoro::Task<> chooseListSite(std::optional<QString> siteId);
    QCoro::Task<> chooseListCategory(std::optional<QString> categoryId);
    QCoro::Task<> pickRange();
    QCoro::Task<> clearFilters();
    QCoro::Task<> searchTitles();
    // The flows of the editor.
    QCoro::Task<> insertFromLibrary();
    QCoro::Task<> insertEmbedCode();
    void copyImageUrl();
    QCoro::Task<> pickFeaturedImage();
    QCoro::Task<> editRichResult();
    QCoro::Task<> pickDate();
    QCoro::Task<> showSeoAnalysis();
    void chooseFormSite(const QString& siteId);
    void chooseRichResultType(const QString& type);

protected:
    QWidget* buildListHeader() override;
    QCoro::Task<> loadBesideFirstList() override;
    void listFaceBuilt(QScrollArea* scroller) override;
    QWidget* buildCard(const Post& post) override;
    void buildForm(RecordFormBuilder& form) override;
    void startCreate() override;
    void fillForm(const Post& post) override;
    void applyForm(Post& post) override;
    QCoro::Task<bool> readyToSubmit(PageMode mode) override;
    void formClosed(bool saved) override;

private:
    // The first failing save check before the title's, told to the user.
    std::optional<QString> saveCheck() const;
    QWidget* buildMetaFields(RecordFormBuilder& form);
    void refreshImageBox();
    void refreshRichResultButton();
    void refreshCategoryChoice();
    void refreshFilterCategories();
    void refreshPublishButton();
    QString siteName(const QString& siteId) const;
    std::optional<SiteConfig> formSite() const;

    PostController& m_posts;
    SiteConfigController& m_sites;
    SiteCategoryController& m_categories;
    RichTextContent* m_body;
    QPointer<RichTextEditor> m_editor;

    TextController* m_title;
    TextController* m_description;
    TextController* m_slug;
    TextController* m_author;
    TextController* m_dateText;
    TextController* m_featured;
    TextController* m_aiContext;
    TextController* m_search;  // the filter bar's text, kept while the page lives

    QString m_formSiteId;
    std::optional<QString> m_formCategoryId;
    bool m_constantPage = false;
    bool m_pageFeatured = false;
    bool m_published = true;
    DateTime m_postDate;
    bool m_aiEdit = false;
    std::optional<QString> m_richType;
    std::optional<QString> m_richData;
    // The stored body could not be read: the post must not be saved over it.
    bool m_bodyUnreadable = false;

    bool m_detailed = false;
    QString m_rangeText;
    std::function<bool()> m_isAdmin;
    QPointer<QVBoxLayout> m_publishHolder;
    QPointer<QComboBox> m_filterSites;
    QPointer<QComboBox> m_filterCategories;
    QPointer<TextController> m_rangeField;

    QPointer<QVBoxLayout> m_imageHolder;
    QPointer<QVBoxLayout> m_richHolder;
    QPointer<QWidget> m_categoryField;
    QPointer<QComboBox> m_categoryBox;
};
