/*
 * Lists the blog categories of the loaded sites and edits one category at a time, on top of the
 * generic record page. The list side keeps its filters in the controller and reloads after a
 * change, while the header widgets are thrown away and built anew around state the page holds. The
 * form side keeps its values in text controllers plus m_formSiteId: fillForm copies a category
 * into them, the form's widgets edit them, and applyForm writes them back to the category. The
 * picture box is redrawn from the image text whenever that text changes. A site must be chosen
 * before a submit goes on to the base class.
 */
#include "screens/cms/site_category_crud_page.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "util/registry.h"
#include "util/turkish_text.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/cms/cms_detail_filter_toggle.h"
#include "widgets/cms/cms_featured_image.h"
#include "widgets/cms/cms_site_fields.h"
#include "widgets/cms/site_category_card.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The page's fixed wording and its four help entries. An icon looked up by name falls back to
// glyph code 0 when the lookup finds nothing, so a missing icon never stops the page from being
// built.
RecordPageTexts siteCategoryPageTexts() {
    RecordPageTexts texts{
        .title = QStringLiteral("Kategori Yönetimi"),
        .newButton = QStringLiteral("Yeni Kategori"),
        .createTitle = QStringLiteral("Yeni Kategori"),
        .updateTitle = QStringLiteral("Kategori Düzenle"),
        .deleteTitle = QStringLiteral("Kategori Sil"),
        .tutorial =
            {
                {AppIcons::glyph(u"category").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral(
                     "Bu ekran, web sitelerinizdeki blog yazılarını gruplandırmak için "
                     "kullanılan kategorileri yönetir. \"Yeni Kategori\" ile bir web sitesi "
                     "seçip kategori adı, slug (URL), açıklama ve görsel tanımlayabilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"auto_fix_high").value_or(0), QStringLiteral("Otomatik Slug"),
                 QStringLiteral("Kategori adını yazdığınızda slug (URL) alanı otomatik "
                                "önerilir; isterseniz elle değiştirebilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"filter_alt").value_or(0),
                 QStringLiteral("Filtreleme ve Arama"),
                 QStringLiteral("Üstteki filtre alanından belirli bir siteye ait kategorileri "
                                "görüntüleyebilir, başlıkta arama yapabilirsiniz."),
                 std::nullopt},
                {AppIcons::kEdit, QStringLiteral("Düzenleme / Silme"),
                 QStringLiteral("Listedeki bir kategoriyi düzenleyebilir veya silebilirsiniz."),
                 std::nullopt},
            },
    };
    texts.successMessage = std::nullopt;
    texts.failureMessage = QStringLiteral("Kategori kaydedilemedi.");
    texts.noRecordMessage = std::nullopt;
    return texts;
}

}  // namespace

SiteCategoryCrudPage::SiteCategoryCrudPage(QWidget* parent)
    : SiteCategoryCrudPage(Registry::global().find<SiteCategoryController>(), parent) {}

// The four form texts come from formText(), while the search text is created here as a child of
// the page, since it belongs to the list and not to a form.
SiteCategoryCrudPage::SiteCategoryCrudPage(SiteCategoryController& controller, QWidget* parent)
    : RecordCrudPage(controller, siteCategoryPageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages}, parent)
    , m_categories(controller)
    , m_name(formText())
    , m_slug(formText())
    , m_description(formText())
    , m_image(formText())
    , m_search(new TextController(QString(), this)) {
    setObjectName(QStringLiteral("siteCategoryCrudPage"));
    // A slug follows the name only while a category is being created; a
    // hand-made slug stays until the name changes again.
    connect(m_name, &TextController::textChanged, this, [this](const QString& name) {
        // Without this check, filling the form for an edit would set the name and thereby replace
        // the slug that is already stored.
        if (m_categories.pageMode() == PageMode::Create) {
            m_slug->setText(textToUrl(name));
        }
    });
    // Any change of the image text redraws the box, whether it comes from fillForm or from a
    // picture being picked or removed.
    connect(m_image, &TextController::textChanged, this, [this] { refreshImageBox(); });
    // Typing only records the text in the controller; the list is reloaded by searchNames, when
    // Return is pressed.
    connect(m_search, &TextController::textChanged, this,
            [this](const QString& text) { m_categories.searchText.set(text); });
}

// Returns the message for a refused slug and nullopt for an accepted one. An empty slug passes, as
// none of the three tests matches it.
std::optional<QString> SiteCategoryCrudPage::checkSlug(const QString& slug) {
    const QString refused = QStringLiteral("Geçersiz slug.");
    if (slug.contains(u'\\')) {
        return refused;
    }
    for (const QChar c : slug) {
        // Covers tabs, line breaks and the other characters Unicode classes as control characters.
        if (c.category() == QChar::Other_Control) {
            return refused;
        }
    }
    // Only a whole segment counts: "a/../b" splits into "a", ".." and "b" and is refused, while
    // "a..b" is a single segment and passes.
    for (const QString& segment : slug.split(u'/')) {
        if (segment == QLatin1String("..")) {
            return refused;
        }
    }
    return std::nullopt;
}

QCoro::Task<> SiteCategoryCrudPage::loadListExtras() {
    QWidget* context = this;
    co_await m_categories.gridSiteConfig(context);
}

// The id is taken by value so that the coroutine owns it across its suspension, after the caller's
// string is gone. An empty id means no site filter.
QCoro::Task<> SiteCategoryCrudPage::chooseListSite(QString siteId) {
    m_categories.selectedSiteId.set(std::move(siteId));
    co_await reload();
}

QCoro::Task<> SiteCategoryCrudPage::searchNames() {
    m_categories.searchText.set(m_search->text());
    co_await reload();
}

// Both filters are emptied before the single reload, so the list is never asked for with only one
// of them cleared.
QCoro::Task<> SiteCategoryCrudPage::clearFilters() {
    m_categories.selectedSiteId.set(QString());
    m_search->clear();
    m_categories.searchText.set(QString());
    co_await reload();
}

// Builds the filter bar from scratch on each call. The chosen site, the search text and the open
// or closed state of the details live in the controller and the page, so a rebuilt bar shows them
// again.
QWidget* SiteCategoryCrudPage::buildListHeader() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    const QString selected = m_categories.selectedSiteId();
    auto* site = cmsSiteFilterField(
        m_categories.siteConfigs().items(),
        selected.isEmpty() ? std::nullopt : std::optional<QString>(selected),
        [this](const std::optional<QString>& chosen) {
            // Copied out because the reference is not valid once the deferred call runs. With the
            // page as the timer's context, the call is dropped if the page is destroyed first.
            const QString id = chosen.value_or(QString());
            // After this returns: the filter bar is built again with the list.
            QTimer::singleShot(0, this, [this, id] { chooseListSite(id); });
        });
    site->comboBox()->setObjectName(QStringLiteral("categorySiteFilter"));
    row->addWidget(site, 1);
    auto* toggle = new AppIconAction(AppIcons::glyph(u"filter_alt").value_or(0),
                                     [] { return AppTokens::accentReadable(); });
    toggle->setObjectName(QStringLiteral("categoryFilterToggle"));
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textSecondary(); }, [this] { reload(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("categoryFilterRefresh"));
    row->addWidget(refresh, 0, Qt::AlignVCenter);
    column->addLayout(row);

    auto* searchRow = new QWidget;
    searchRow->setObjectName(QStringLiteral("categorySearchRow"));
    auto* searchColumn = new QVBoxLayout(searchRow);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(8);
    auto* search = new AppFormField(m_search, QStringLiteral("Başlıkta ara..."));
    search->setObjectName(QStringLiteral("categorySearch"));
    connect(search->lineEdit(), &QLineEdit::returnPressed, this, [this] { searchNames(); });
    searchColumn->addWidget(search);
    auto* clear = new AppDangerButton(QStringLiteral("Temizle"), AppIcons::glyph(u"clear_all"),
                                      [this] { return clearFilters(); });
    clear->setObjectName(QStringLiteral("categoryClearFilters"));
    searchColumn->addWidget(clear, 0, Qt::AlignLeft);
    column->addWidget(searchRow);

    // The toggle gets the address of the page's own flag, not a local one, because the state has
    // to outlast this header.
    bindCmsDetailFilters(toggle, searchRow, &m_detailed,
                         AppIcons::glyph(u"filter_alt").value_or(0),
                         AppIcons::glyph(u"filter_alt_off").value_or(0));
    return new AppFilterBar(content);
}

// An edit is opened by id alone, an empty one if the category has none, whereas a delete is opened
// with the listed category itself.
QWidget* SiteCategoryCrudPage::buildCard(const Category& category) {
    return new SiteCategoryCard(
        category,
        [this](const Category& c) { openRecord(c.id.value_or(QString()), PageMode::Update); },
        [this](const Category& c) { openListed(c, PageMode::Delete); });
}

void SiteCategoryCrudPage::buildForm(RecordFormBuilder& form) {
    // Must be set before refreshImageBox runs at the end, which reads it to decide whether a
    // picture can be picked or removed.
    m_deleting = form.isDeleting();
    form.add(buildSiteChoice(form.isDeleting()));
    form.text(m_name, QStringLiteral("Kategori Adı"), notEmpty(QStringLiteral("Zorunlu alan")));
    form.text(m_slug, QStringLiteral("Slug (URL)"), &SiteCategoryCrudPage::checkSlug);
    form.text(m_description, QStringLiteral("Açıklama"), {}, 3);
    auto* image = new QWidget;
    image->setObjectName(QStringLiteral("categoryImageHolder"));
    // This layout dies with the form's widget. The member is a QPointer, so it then turns null
    // instead of dangling.
    m_imageHolder = new QVBoxLayout(image);
    m_imageHolder->setContentsMargins(0, 0, 0, 0);
    m_imageHolder->setSpacing(8);
    form.add(image);
    // Draws the box once for the current text, as a new holder starts empty and the text may not
    // change again.
    refreshImageBox();
}

// The choice is kept in m_formSiteId rather than in a text controller. While deleting, the box is
// disabled but the id stays set, which siteChosen relies on.
QWidget* SiteCategoryCrudPage::buildSiteChoice(bool deleting) {
    // A site that is not among the loaded ones shows none, and stays chosen.
    auto* field = cmsFormSiteField(QStringLiteral("Web Sitesi *"),
                                   m_categories.siteConfigs().items(), m_formSiteId, std::nullopt,
                                   [this](const QString& id) { m_formSiteId = id; });
    QComboBox* sites = field->comboBox();
    sites->setObjectName(QStringLiteral("categoryFormSite"));
    sites->setEnabled(!deleting);
    return field;
}

void SiteCategoryCrudPage::refreshImageBox() {
    // The image text can change while no form exists, for instance before the first one is built.
    if (!m_imageHolder) {
        return;
    }
    const QString url = m_image->text();
    // While deleting, the pick action is an empty function and the remove button is hidden, so the
    // picture is only shown.
    fillCmsFeaturedImage(
        m_imageHolder, this, m_image,
        {
            .namePrefix = QStringLiteral("category"),
            .shown = url.isEmpty() ? std::nullopt : std::optional<QString>(url),
            .onPick = m_deleting ? std::function<void()>()
                                 : std::function<void()>([this] { pickImage(); }),
            .removeText = QStringLiteral("Görseli Kaldır"),
            .showRemove = !url.isEmpty() && !m_deleting,
        });
}

QCoro::Task<> SiteCategoryCrudPage::pickImage() {
    // A category gets pictures only once the server knows it.
    if (m_categories.pageMode() == PageMode::Create || !current() || !current()->id) {
        showCustomSnackBar(this, QStringLiteral("Lütfen önce kategoriyi bir kaydedin"), true);
        co_return;
    }
    QWidget* page = this;
    QCoro::Task<> choosing = chooseCmsLibraryImage(
        page, m_formSiteId, QStringLiteral("Lütfen önce siteyi bir seçin"), m_image);
    co_await std::move(choosing);
}

// The name goes in before the slug: setting the name may derive a slug, and the category's own
// slug then overwrites it. Missing values become empty strings.
void SiteCategoryCrudPage::fillForm(const Category& category) {
    m_formSiteId = category.siteConfig ? category.siteConfig->id.value_or(QString()) : QString();
    m_name->setText(category.name.value_or(QString()));
    m_slug->setText(category.slug.value_or(QString()));
    m_description->setText(category.description.value_or(QString()));
    m_image->setText(category.image.value_or(QString()));
}

void SiteCategoryCrudPage::applyForm(Category& category) {
    category.name = m_name->text();
    category.slug = m_slug->text();
    category.description = m_description->text();
    category.image = m_image->text();
    // A category of a site that is not loaded (a passive one) keeps its site.
    if (category.siteConfig && category.siteConfig->id == m_formSiteId) {
        return;
    }
    // Cleared first, so an id that matches no loaded site leaves the category without one instead
    // of with its former site. If the category had site "7" and "9" was chosen, the loaded entry
    // "9" is copied in whole.
    category.siteConfig.reset();
    for (const SiteConfig& entry : m_categories.siteConfigs().items()) {
        if (entry.id == m_formSiteId) {
            category.siteConfig = entry;
            break;
        }
    }
}

// Tests only that an id is set, not that its site is loaded, and shows the message itself, so
// callers just stop on false.
bool SiteCategoryCrudPage::siteChosen() {
    if (m_formSiteId.isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Lütfen önce bir web sitesi seçin!"), true);
        return false;
    }
    return true;
}

QCoro::Task<bool> SiteCategoryCrudPage::readyToSubmit(PageMode) {
    co_return siteChosen();
}

// Returning false here ends a delete before the base class is called. Other modes are not checked
// again, since readyToSubmit does that and a second check could show the message twice.
QCoro::Task<bool> SiteCategoryCrudPage::submitRecord(PageMode mode) {
    // A delete asks no readiness of the kit, but a category goes only with its site.
    if (mode == PageMode::Delete && !siteChosen()) {
        co_return false;
    }
    // The qualified name calls the base version; an unqualified call would come back to this
    // override without end.
    QCoro::Task<bool> sending = RecordCrudPage::submitRecord(mode);
    const bool sent = co_await std::move(sending);
    co_return sent;
}
