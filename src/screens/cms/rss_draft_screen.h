#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

#include "services/cms/rss_service.h"
#include "util/json.h"

class AppButton;
class AppDropdownField;
class AppFormField;
class AppSwitch;
class OrbitLoader;
class PostController;
class SiteCategoryController;
class SiteChoiceField;
class SiteConfigController;
class TextController;

// "Taslak Oluştur": a feed item's page, converted by the server, edited and
// saved as an unpublished post of a site, optionally for the AI to rewrite.
// Raw HTML of the converted body is kept only as visible text. Closes with
// true once the post is saved; marking the item shared may fail unnoticed.
class RssDraftScreen : public QWidget {
    Q_OBJECT

public:
    // The instruction the AI rewrite always gets.
    static const QString kAiInstruction;

    RssDraftScreen(QString link, Json draft, QWidget* parent = nullptr);

    SiteChoiceField* siteField() const { return m_siteField; }
    AppDropdownField* categoryField() const { return m_categoryField; }
    AppFormField* titleField() const { return m_titleField; }
    AppFormField* bodyField() const { return m_bodyField; }
    AppSwitch* aiSwitch() const { return m_ai; }
    AppFormField* instructionField() const { return m_instructionField; }
    AppButton* saveButton() const { return m_save; }

    std::optional<QString> siteId() const { return m_siteId; }
    std::optional<QString> categoryId() const { return m_categoryId; }
    bool isSaving() const { return m_saving; }

    void chooseSite(const QString& id);
    void chooseCategory(const QString& id);
    QCoro::Task<> save();

    // The AI's instruction for an extra one (none when it is blank).
    static QString aiDescription(const QString& extra);

private:
    QCoro::Task<> open();
    void refillCategories();
    void refresh();

    QString m_link;
    Json m_draft;
    SiteConfigController& m_sites;
    SiteCategoryController& m_categories;
    PostController& m_posts;
    RssService m_service;
    std::optional<QString> m_siteId;
    std::optional<QString> m_categoryId;
    bool m_saving = false;

    TextController* m_title;
    TextController* m_body;
    TextController* m_instruction;
    SiteChoiceField* m_siteField = nullptr;
    AppDropdownField* m_categoryField = nullptr;
    AppFormField* m_titleField = nullptr;
    AppFormField* m_bodyField = nullptr;
    AppSwitch* m_ai = nullptr;
    QWidget* m_instructionRow = nullptr;
    AppFormField* m_instructionField = nullptr;
    AppButton* m_save = nullptr;
    OrbitLoader* m_saveLoader = nullptr;
};
