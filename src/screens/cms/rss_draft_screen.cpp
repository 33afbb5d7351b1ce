/*
 * Lets the user turn a converted feed item into an unpublished post. The constructor fills the
 * title and body editors from the draft, then open() loads the sites and categories and preselects
 * a site when there is only one to choose. A chosen site decides which categories are offered, so
 * each site choice drops the category and refills the box. save() checks site, category and title
 * in that order, builds the post, stores it, marks the feed item as shared and pops the screen
 * with true, which tells the screen below that a post was made.
 */
#include "screens/cms/rss_draft_screen.h"

#include "config/app_text_styles.h"
#include "controllers/cms/post_controller.h"
#include "controllers/cms/site_category_controller.h"
#include "controllers/cms/site_config_controller.h"
#include "models/cms/draft_markdown.h"
#include "models/cms/post.h"
#include "screens/cms/rss_reader_screen.h"
#include "util/date_time.h"
#include "util/json_qt.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/turkish_text.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_navigator.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_switch.h"
#include "widgets/cms/site_choice_field.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/elided_label.h"
#include "widgets/orbit_loader.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/text_controller.h"
#include "widgets/transparent_scroll.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t kDraftSaveIcon = 0xE161;

}  // namespace

const QString RssDraftScreen::kAiInstruction = QStringLiteral(
    "Metni kaynağa sadık kalarak ama özgün cümlelerle yeniden yaz; bilgi ekleme veya uydurma. "
    "Sondaki \"Kaynak\" bağlantısını aynen koru.");

// The extra text is trimmed and appended to the fixed instruction, so both reach the AI as one
// string. "  kısa tut " gives kAiInstruction followed by " Ek talimat (öncelikli): kısa tut";
// blank input gives kAiInstruction alone.
QString RssDraftScreen::aiDescription(const QString& extra) {
    const QString trimmed = extra.trimmed();
    return trimmed.isEmpty() ? kAiInstruction : kAiInstruction + QStringLiteral(" Ek talimat (öncelikli): ") + trimmed;
}

// The text controllers read m_draft, not the moved-from parameter. This depends on m_draft being
// declared before them in the class, since members are initialised in declaration order.
RssDraftScreen::RssDraftScreen(QString link, Json draft, QWidget* parent)
    : QWidget(parent),
      m_link(std::move(link)),
      m_draft(std::move(draft)),
      m_sites(Registry::global().find<SiteConfigController>()),
      m_categories(Registry::global().find<SiteCategoryController>()),
      m_posts(Registry::global().find<PostController>()),
      m_title(new TextController(JsonQt::shownText(m_draft, "title"), this)),
      m_body(new TextController(JsonQt::shownText(m_draft, "markdown"), this)),
      m_instruction(new TextController(QString(), this)) {
    setObjectName(QStringLiteral("rssDraftScreen"));
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(12);

    m_siteField = new SiteChoiceField(m_sites.siteConfigs());
    m_siteField->setObjectName(QStringLiteral("rssDraftSite"));
    connect(m_siteField, &SiteChoiceField::chosen, this, &RssDraftScreen::chooseSite);
    layout->addWidget(m_siteField);

    m_categoryField = new AppDropdownField(QStringLiteral("Kategori"));
    m_categoryField->setObjectName(QStringLiteral("rssDraftCategory"));
    // QComboBox sends activated for the user's picks and not for changes made in code, so
    // refilling the box does not come back here as a choice.
    connect(m_categoryField->comboBox(), &QComboBox::activated, this, [this](int index) {
        chooseCategory(m_categoryField->comboBox()->itemData(index).toString());
    });
    // open() does not wait for the categories; whenever their list changes, this subscription
    // refills the box. The callback uses m_categoryField, which therefore has to exist by now.
    m_categories.categories().subscribe(this, [this] { refillCategories(); });
    layout->addWidget(m_categoryField);

    m_titleField = new AppFormField(m_title, QStringLiteral("Başlık"));
    m_titleField->setObjectName(QStringLiteral("rssDraftTitle"));
    layout->addWidget(m_titleField);
    AppFormFieldOptions bodyOptions;
    bodyOptions.maxLines = 20;
    m_bodyField = new AppFormField(m_body, QStringLiteral("İçerik (Markdown)"), bodyOptions);
    m_bodyField->setObjectName(QStringLiteral("rssDraftBody"));
    m_bodyField->setMinimumHeight(8 * 22);
    layout->addWidget(m_bodyField);

    auto* aiRow = new QHBoxLayout;
    aiRow->setSpacing(12);
    auto* aiTexts = new QVBoxLayout;
    aiTexts->setSpacing(2);
    aiTexts->addWidget(new ElidedLabel(QStringLiteral("Yapay zekâ ile özgün dille yeniden yaz"),
                                       AppTextStyles::bodyMd().withWeight(600), 0));
    aiTexts->addWidget(new ElidedLabel(
        QStringLiteral("Kayıttan sonra mevcut AI hattı metni yeniden yazar (ilk ~4000 karakter işlenir)"),
        AppTextStyles::caption(), 0));
    aiRow->addLayout(aiTexts, 1);
    m_ai = new AppSwitch(true);
    m_ai->setObjectName(QStringLiteral("rssDraftAi"));
    aiRow->addWidget(m_ai, 0, Qt::AlignVCenter);
    layout->addLayout(aiRow);

    AppFormFieldOptions instructionOptions;
    instructionOptions.maxLines = 4;
    instructionOptions.hint = QStringLiteral("Örn. Türkçeye çevirerek yaz");
    m_instructionField =
        new AppFormField(m_instruction, QStringLiteral("AI'a ek talimat (isteğe bağlı)"), instructionOptions);
    m_instructionField->setObjectName(QStringLiteral("rssDraftInstruction"));
    layout->addWidget(m_instructionField);
    // Hiding the field keeps its text, but save() passes that text on only while the switch is on.
    connect(m_ai, &AppSwitch::toggled, this, [this](bool on) { m_instructionField->setVisible(on); });

    layout->addWidget(new AppAlertBox(
        QStringLiteral("Yazı yayınlanmamış (taslak) olarak kaydedilir; yayın için CMS'ten ayrıca açmalısınız.")));

    auto* saveRow = new QHBoxLayout;
    m_save = new AppButton(AppButton::Variant::Primary, QStringLiteral("Taslak Olarak Kaydet"), kDraftSaveIcon,
                           [this] { save(); });
    m_save->setObjectName(QStringLiteral("rssDraftSave"));
    m_saveLoader = new OrbitLoader(18);
    m_saveLoader->hide();
    saveRow->addWidget(m_saveLoader, 0, Qt::AlignVCenter);
    saveRow->addWidget(m_save);
    saveRow->addStretch(1);
    layout->addLayout(saveRow);
    layout->addStretch(1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Taslak Oluştur"),
                                           makeTransparentScroll(suitableWidthColumn(column)));
    scaffold->setShowBack(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    refillCategories();
    refresh();
    // Started last because it touches the site and category fields. The task is not awaited: it
    // runs up to its first suspension here and goes on from the event loop.
    open();
}

QCoro::Task<> RssDraftScreen::open() {
    MountGuard guard(this);
    // Not awaited, so sites and categories load side by side; the result arrives through the
    // subscription made in the constructor.
    m_categories.grid(this);
    co_await m_sites.grid(this);
    // The screen may have been closed, or the user may have picked a site, while the list was
    // loading. A choice already made is not replaced by the preselection.
    if (!guard || m_siteId) {
        co_return;
    }
    if (const std::optional<QString> only = m_siteField->onlySiteId()) {
        chooseSite(*only);
    }
}

// Serves both the user's choice and the preselection in open(), which is why it also sets the
// field itself.
void RssDraftScreen::chooseSite(const QString& id) {
    m_siteId = id;
    m_siteField->select(id);
    // A category belongs to the list of its site, so the old choice is dropped before the box is
    // filled for the new one.
    m_categoryId.reset();
    refillCategories();
}

void RssDraftScreen::chooseCategory(const QString& id) {
    m_categoryId = id;
    refillCategories();
}

// Rebuilds the box from the categories of m_siteId and then restores the choice. If m_categoryId
// is not in the new list, findData gives -1 and the box shows no selection; m_categoryId itself
// stays, so save() looks it up again.
void RssDraftScreen::refillCategories() {
    QComboBox* box = m_categoryField->comboBox();
    // Clearing and adding items changes the current index several times; listeners of the box
    // should not see these passing states.
    QSignalBlocker blocker(box);
    box->clear();
    for (const Category& category : PostController::getFilteredCategoryList(m_siteId)) {
        box->addItem(category.name.value_or(QString()), category.id.value_or(QString()));
    }
    box->setCurrentIndex(m_categoryId ? box->findData(*m_categoryId) : -1);
}

// Has to be called after each change of m_saving. The text fields stay editable during a save,
// which does not matter to the post, as it is built before the first wait.
void RssDraftScreen::refresh() {
    m_save->setEnabled(!m_saving);
    m_saveLoader->setVisible(m_saving);
}

// The checks run before m_saving is set, so a rejected attempt leaves the button enabled for the
// next one.
QCoro::Task<> RssDraftScreen::save() {
    if (m_saving) {
        co_return;
    }
    if (!m_siteId) {
        showSnackBar(this, QStringLiteral("Öncelikle Web Siteyi Seçiniz"), true);
        co_return;
    }
    // The chosen category is looked up in the current list, as the list may have changed since the
    // choice. Without the m_categoryId test, a category lacking an id would equal an empty choice,
    // because two empty optionals compare equal.
    const std::vector<Category> categories = PostController::getFilteredCategoryList(m_siteId);
    const auto category = std::find_if(categories.begin(), categories.end(),
                                       [&](const Category& c) { return m_categoryId && c.id == m_categoryId; });
    if (category == categories.end()) {
        showSnackBar(this, QStringLiteral("Kategori Boş Olamaz"), true);
        co_return;
    }
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) {
        showSnackBar(this, QStringLiteral("Başlık Boş Olamaz"), true);
        co_return;
    }
    MountGuard guard(this);
    m_saving = true;
    refresh();

    std::optional<SiteConfig> site;
    // The site is copied out of the list, so the post does not depend on the list staying
    // unchanged during the save.
    for (const SiteConfig& listed : m_sites.siteConfigs().items()) {
        if (listed.id == m_siteId) {
            site = listed;
        }
    }
    Post post;
    post.title = title;
    post.slug = textToUrl(title);
    // The description is taken from the draft as it came; this screen has no field for it.
    post.description = JsonQt::shownText(m_draft, "description");
    // A foreign page's raw HTML is kept as text, never as markup of our site.
    post.markdownContent = escapeRawHtml(m_body->text().trimmed());
    post.author = site ? site->defaultAuthor : std::optional<QString>();
    post.date = DateTime::now();
    post.published = false;
    post.constantPage = false;
    post.pageFeatured = false;
    // The chosen site is no longer in the list. The post still needs its site's id, so a config
    // holding just that is used, and the author stays empty.
    if (!site) {
        site = SiteConfig();
        site->id = m_siteId;
    }
    post.siteConfig = site;
    post.category = *category;
    post.aiWillEditPost = m_ai->isChecked();
    if (m_ai->isChecked()) {
        post.aiDescription = aiDescription(m_instruction->text());
    }

    // The outcome is kept in two variables so that the guard can be tested before either success
    // or failure touches the screen.
    std::optional<Post> saved;
    std::exception_ptr failure;
    try {
        saved = co_await m_posts.saveRecord(std::move(post));
    } catch (...) {
        failure = std::current_exception();
    }
    // If the screen was destroyed during the wait, its members are gone with it, m_service
    // included, so the item is not marked either.
    if (!guard) {
        co_return;
    }
    if (saved) {
        // m_saving is still true here, so a press while the item is being marked cannot store a
        // second post.
        try {
            co_await m_service.markShared(m_link, saved->id);
        } catch (...) {
            // The post is saved; the item only stays unmarked on the server.
        }
        if (!guard) {
            co_return;
        }
        showSnackBar(this, QStringLiteral("Taslak olarak kaydedildi"));
        m_saving = false;
        refresh();
        if (AppNavigator* navigator = enclosingNavigator(this)) {
            // RssReaderScreen waits for this value and reloads its items on true.
            navigator->pop(true);
        }
        co_return;
    }
    showApiError(this, failure, QStringLiteral("Yazı kaydedilemedi."));
    // The texts and choices are left as they were, so the user can press save again.
    m_saving = false;
    refresh();
}
