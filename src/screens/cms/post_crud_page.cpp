#include "screens/cms/post_crud_page.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "screens/cms/site_category_crud_page.h"
#include "services/core/auth_service.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/turkish_text.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_warning_button.h"
#include "widgets/cms/cms_detail_filter_toggle.h"
#include "widgets/cms/cms_featured_image.h"
#include "widgets/cms/cms_site_fields.h"
#include "widgets/cms/media_library_dialog.h"
#include "widgets/cms/post_card.h"
#include "widgets/cms/rich_result_config_dialog.h"
#include "widgets/cms/seo_analysis_dialog.h"
#include "widgets/cms/text_prompt_dialog.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kPostUnreadableBody = QStringLiteral("İçerik okunamadı; kayıt değiştirilmeyecek.");
constexpr char32_t kPostFilterListGlyph = 0xE152;
constexpr char32_t kPostFilterListOffGlyph = 0xEB57;
constexpr char32_t kPostTravelExploreGlyph = 0xE2DB;

RecordPageTexts postPageTexts() {
    RecordPageTexts texts{
        .title = QStringLiteral("İçerik Yönetimi"),
        .newButton = QStringLiteral("Yeni Yazı Ekle"),
        .createTitle = QStringLiteral("Yeni Yazı"),
        .updateTitle = QStringLiteral("Yazıyı Düzenle"),
        .deleteTitle = QStringLiteral("Yazıyı Sil"),
        .tutorial =
            {
                {AppIcons::glyph(u"article").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekran, web sitelerinize ait blog yazılarını/sayfalarını "
                                "yönetmenizi sağlar. \"Yeni Yazı Ekle\" ile bir web sitesi ve "
                                "kategori seçip zengin metin editörüyle") +
                     u' ' +
                     QStringLiteral("içerik yazabilirsiniz. \"Sabit Sayfa mı?\" işaretlenirse "
                                    "yazı bir blog gönderisi değil, kategori gerektirmeyen sabit "
                                    "bir sayfa (Hakkımızda gibi) olarak kaydedilir."),
                 std::nullopt},
                {AppIcons::glyph(u"image").value_or(0), QStringLiteral("Medya ve Gömülü İçerik"),
                 QStringLiteral(
                     "Editör araç çubuğundaki \"Medya Kütüphanesi\" ikonuyla içeriğe görsel "
                     "ekleyebilir, \"Gömülü İçerik\" ile video/sosyal medya kodu (iframe/script) "
                     "yerleştirebilirsiniz. Öne çıkan görsel alanından yazının kapak resmini "
                     "seçebilirsiniz."),
                 std::nullopt},
                {kPostFilterListGlyph, QStringLiteral("Filtreleme ve Arama"),
                 QStringLiteral("Üstteki filtre çubuğundan başlığa göre arama yapabilir, "
                                "site/kategori/tarih aralığına göre filtreleyebilirsiniz."),
                 std::nullopt},
                {kPostTravelExploreGlyph, QStringLiteral("SEO Analizi"),
                 QStringLiteral("Kaydetmeden önce \"SEO Analizi\" ile içeriğinizin arama motoru "
                                "uyumluluğunu kontrol edebilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"rocket_launch").value_or(0), QStringLiteral("Yayınlama"),
                 QStringLiteral("\"Tüm Siteleri/Seçili Siteyi Yayınla\" butonu, yaptığınız "
                                "değişiklikleri web sitenizde canlıya alır (statik site yeniden "
                                "oluşturulur)."),
                 std::nullopt},
            },
    };
    texts.updateButton = QStringLiteral("Kaydet");
    texts.successMessage = std::nullopt;
    texts.failureMessage = QStringLiteral("Yazı kaydedilemedi.");
    texts.noRecordMessage = std::nullopt;
    return texts;
}

QString postRangeText(const PostDateRange& range) {
    return DateField::dayText(DateField::dayOf(range.start)) + QStringLiteral(" - ") +
           DateField::dayText(DateField::dayOf(range.end));
}

}  // namespace

PostCrudPage::PostCrudPage(QWidget* parent)
    : PostCrudPage([] { return Registry::global().find<AuthService>().isAdmin(); }, parent) {}

PostCrudPage::PostCrudPage(std::function<bool()> isAdmin, QWidget* parent)
    : RecordCrudPage(Registry::global().find<PostController>(), postPageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages}, parent)
    , m_posts(Registry::global().find<PostController>())
    , m_sites(Registry::global().find<SiteConfigController>())
    , m_categories(Registry::global().find<SiteCategoryController>())
    , m_body(new RichTextContent(this))
    , m_title(formText())
    , m_description(formText())
    , m_slug(formText())
    , m_author(formText())
    , m_dateText(formText())
    , m_featured(formText())
    , m_aiContext(formText())
    , m_search(new TextController(m_posts.searchTitle(), this))
    , m_isAdmin(std::move(isAdmin)) {
    setObjectName(QStringLiteral("postCrudPage"));
    if (const auto& range = m_posts.dateRange()) {
        m_rangeText = postRangeText(*range);
    }
    // The slug follows the title only while a post is being created.
    connect(m_title, &TextController::textChanged, this, [this](const QString& title) {
        if (m_posts.pageMode() == PageMode::Create) {
            m_slug->setText(textToUrl(title));
        }
    });
    connect(m_featured, &TextController::textChanged, this, [this] { refreshImageBox(); });
    connect(m_search, &TextController::textChanged, this,
            [this](const QString& text) { m_posts.searchTitle.set(text); });
}

std::optional<QString> PostCrudPage::publishLabel(bool isAdmin,
                                                  const std::optional<QString>& siteId) {
    if (siteId) {
        return QStringLiteral("Seçili Siteyi Yayınla");
    }
    if (isAdmin) {
        return QStringLiteral("Tüm Siteleri Yayınla");
    }
    return std::nullopt;
}

PostDateRange PostCrudPage::rangeOf(QDate first, QDate last) {
    // The last day counts whole: a post of its afternoon is inside the range.
    return {DateField::midnightOf(first),
            DateTime::local(last.year(), last.month(), last.day(), 23, 59, 59, 999)};
}

QString PostCrudPage::deleteQuestion(const Post& post) {
    return u'\'' + post.title.value_or(QStringLiteral("Bu öğeyi")) +
           QStringLiteral("' silmek istediğinize emin misiniz?");
}

QCoro::Task<> PostCrudPage::loadBesideFirstList() {
    QWidget* context = this;
    QCoro::Task<> sites = m_sites.grid(context);
    QCoro::Task<> categories = m_categories.grid(context);
    co_await std::move(sites);
    co_await std::move(categories);
}

// ---- list face -------------------------------------------------------------

QWidget* PostCrudPage::buildListHeader() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* search = new AppFormField(m_search, QStringLiteral("Başlıkta ara..."));
    search->setObjectName(QStringLiteral("postSearch"));
    connect(search->lineEdit(), &QLineEdit::returnPressed, this, [this] { searchTitles(); });
    row->addWidget(search, 1);
    auto* toggle = new AppIconAction(kPostFilterListGlyph,
                                     [] { return AppTokens::accentReadable(); });
    toggle->setObjectName(QStringLiteral("postFilterToggle"));
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textSecondary(); }, [this] { reload(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("postFilterRefresh"));
    row->addWidget(refresh, 0, Qt::AlignVCenter);
    column->addLayout(row);

    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("postDetailedFilters"));
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(8);
    detailColumn->addWidget(new AppDivider(1));

    auto* choices = new QHBoxLayout;
    choices->setSpacing(12);
    auto* site = cmsSiteFilterField(
        m_sites.siteConfigs().items(), m_posts.selectedSiteId(),
        [this](const std::optional<QString>& chosen) { chooseListSite(chosen); });
    m_filterSites = site->comboBox();
    m_filterSites->setObjectName(QStringLiteral("postSiteFilter"));
    choices->addWidget(site, 1);
    auto* category = new AppDropdownField(QStringLiteral("Kategori"));
    m_filterCategories = category->comboBox();
    m_filterCategories->setObjectName(QStringLiteral("postCategoryFilter"));
    m_filterCategories->setPlaceholderText(QStringLiteral("Önce site seçin"));
    connect(m_filterCategories, &QComboBox::activated, this, [this](int index) {
        const QVariant chosen = m_filterCategories->itemData(index);
        chooseListCategory(chosen.isValid() ? std::optional<QString>(chosen.toString())
                                          : std::nullopt);
    });
    refreshFilterCategories();
    choices->addWidget(category, 1);
    detailColumn->addLayout(choices);

    auto* rangeRow = new QHBoxLayout;
    rangeRow->setSpacing(12);
    m_rangeField = new TextController(m_rangeText, content);
    auto* range = new DateField(m_rangeField, QStringLiteral("Tarih Aralığı"), true);
    range->setObjectName(QStringLiteral("postRangeField"));
    connect(range, &DateField::pickRequested, this, [this] { pickRange(); });
    rangeRow->addWidget(range, 1);
    auto* clear = new AppDangerButton(QStringLiteral("Temizle"), AppIcons::glyph(u"clear_all"),
                                      [this] { return clearFilters(); });
    clear->setObjectName(QStringLiteral("postClearFilters"));
    rangeRow->addWidget(clear, 0, Qt::AlignVCenter);
    detailColumn->addLayout(rangeRow);

    auto* publishRow = new QWidget;
    m_publishHolder = new QVBoxLayout(publishRow);
    m_publishHolder->setContentsMargins(0, 0, 0, 0);
    refreshPublishButton();
    detailColumn->addWidget(publishRow);
    column->addWidget(details);

    bindCmsDetailFilters(toggle, details, &m_detailed, kPostFilterListGlyph,
                         kPostFilterListOffGlyph);
    return new AppFilterBar(content);
}

void PostCrudPage::refreshFilterCategories() {
    if (!m_filterCategories) {
        return;
    }
    m_filterCategories->clear();
    m_filterCategories->addItem(QStringLiteral("Tüm Kategoriler"), QVariant());
    for (const Category& entry : PostController::getFilteredCategoryList(m_posts.selectedSiteId())) {
        m_filterCategories->addItem(entry.name.value_or(QString()), entry.id.value_or(QString()));
    }
    const std::optional<QString> chosen = m_posts.selectedCategoryId();
    const int shown = chosen ? m_filterCategories->findData(*chosen) : 0;
    m_filterCategories->setCurrentIndex(shown < 0 ? 0 : shown);
}

void PostCrudPage::refreshPublishButton() {
    if (!m_publishHolder) {
        return;
    }
    clearLayout(m_publishHolder);
    const bool isAdmin = m_isAdmin();
    const std::optional<QString> siteId = m_posts.selectedSiteId();
    const std::optional<QString> label = publishLabel(isAdmin, siteId);
    if (!label) {
        return;
    }
    auto* button = new AppWarningButton(*label, AppIcons::glyph(u"rocket_launch"),
                                        [this, isAdmin, siteId] { return publish(isAdmin, siteId); });
    button->setObjectName(QStringLiteral("postPublish"));
    m_publishHolder->addWidget(button, 0, Qt::AlignLeft);
}

void PostCrudPage::listFaceBuilt(QScrollArea* scroller) {
    QScrollBar* bar = scroller->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (value >= bar->maximum() - kPageAheadPx && listRowsAllBuilt()) {
            QWidget* context = this;
            m_posts.grid(context, false);
        }
    });
}

QCoro::Task<> PostCrudPage::chooseListSite(std::optional<QString> siteId) {
    m_posts.selectedSiteId.set(std::move(siteId));
    m_posts.selectedCategoryId.set(std::nullopt);
    refreshFilterCategories();
    refreshPublishButton();
    co_await reload();
}

QCoro::Task<> PostCrudPage::chooseListCategory(std::optional<QString> categoryId) {
    m_posts.selectedCategoryId.set(std::move(categoryId));
    co_await reload();
}

QCoro::Task<> PostCrudPage::searchTitles() {
    m_posts.searchTitle.set(m_search->text());
    co_await reload();
}

QCoro::Task<> PostCrudPage::pickRange() {
    MountGuard guard(this);
    const QDate today = DateField::dayOf(DateTime::now());
    DateRange initial{today, today};
    if (const auto& range = m_posts.dateRange()) {
        initial = {DateField::dayOf(range->start), DateField::dayOf(range->end)};
    }
    const QDate first(2000, 1, 1);
    const QDate last(today.year() + 1, 1, 1);
    QWidget* context = this;
    QCoro::Task<std::optional<DateRange>> picking =
        DateRangePickerDialog::pick(context, initial, first, last);
    const std::optional<DateRange> picked = co_await std::move(picking);
    if (!guard || !picked) {
        co_return;
    }
    const PostDateRange chosen = rangeOf(picked->start, picked->end);
    m_posts.dateRange.set(chosen);
    m_rangeText = postRangeText(chosen);
    if (m_rangeField) {
        m_rangeField->setText(m_rangeText);
    }
    co_await reload();
}

QCoro::Task<> PostCrudPage::clearFilters() {
    m_posts.selectedSiteId.set(std::nullopt);
    m_posts.selectedCategoryId.set(std::nullopt);
    m_posts.dateRange.set(std::nullopt);
    m_posts.searchTitle.set(QString());
    m_search->clear();
    m_rangeText.clear();
    if (m_rangeField) {
        m_rangeField->clear();
    }
    if (m_filterSites) {
        m_filterSites->setCurrentIndex(0);
    }
    refreshFilterCategories();
    refreshPublishButton();
    co_await reload();
}

QCoro::Task<> PostCrudPage::publish(bool isAdmin, std::optional<QString> siteId) {
    MountGuard guard(this);
    showCustomSnackBar(this, QStringLiteral("Yayınlama işlemi başlatıldı..."));
    std::vector<SiteConfig> targets;
    if (isAdmin && !siteId) {
        targets = m_sites.siteConfigs().items();
    } else if (siteId) {
        SiteConfig site;
        site.id = *siteId;
        site.siteName = siteName(*siteId);
        targets.push_back(std::move(site));
    }
    // The service lives with the process: the rebuilds go on if the page closes.
    PostService& service = Registry::global().find<PostService>();
    QStringList failed;
    for (const SiteConfig& site : targets) {
        QString id = site.id.value_or(QString());
        // One rebuild at a time: the server builds one site after the other.
        QCoro::Task<bool> rebuilding = service.rebuildWebSite(id);
        const bool built = co_await std::move(rebuilding);
        if (!built) {
            failed.append(site.siteName.value_or(id));
        }
    }
    if (!guard) {
        co_return;
    }
    if (failed.isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Yayınlama tamamlandı."));
    } else {
        showCustomSnackBar(this, QStringLiteral("Yayınlanamayan siteler: ") +
                                     failed.join(QStringLiteral(", ")),
                           true);
    }
}

QString PostCrudPage::siteName(const QString& siteId) const {
    for (const SiteConfig& site : m_sites.siteConfigs().items()) {
        if (site.id == siteId) {
            return site.siteName.value_or(siteId);
        }
    }
    return siteId;
}

QCoro::Task<> PostCrudPage::confirmDelete(Post post) {
    MountGuard guard(this);
    auto* dialog = new ConfirmDialog(QStringLiteral("Silme Onayı"), deleteQuestion(post),
                                     QStringLiteral("İptal"), QStringLiteral("Sil"), 420, nullptr,
                                     AppButton::Variant::Danger);
    dialog->setBarrierDismissible(false);
    auto* warning = new ElidedLabel(QStringLiteral("Bu işlem geri alınamaz."),
                                    AppTextStyles::bodySm(), 0);
    warning->setObjectName(QStringLiteral("postDeleteWarning"));
    warning->setColor(QColor::fromRgba(AppColors::kDanger));
    dialog->content()->addWidget(warning);
    QWidget* context = this;
    QCoro::Task<bool> asking = ConfirmDialog::ask(context, dialog);
    const bool confirmed = co_await std::move(asking);
    if (!guard || !confirmed || !post.id) {
        co_return;
    }
    QString id = *post.id;
    PostController& posts = m_posts;
    try {
        QCoro::Task<std::optional<Post>> deleting = posts.deleteRecord(id);
        co_await std::move(deleting);
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Yazı silinemedi."));
        }
        co_return;
    }
    if (guard) {
        co_await reload();
    }
}

QWidget* PostCrudPage::buildCard(const Post& post) {
    return new PostCard(
        post, [this](const Post& p) { openListed(p, PageMode::Update); },
        [this](const Post& p) { confirmDelete(p); });
}

// ---- editor ----------------------------------------------------------------

void PostCrudPage::startCreate() {
    RecordCrudPage::startCreate();
    std::optional<QString> siteId = m_posts.selectedSiteId();
    const auto& sites = m_sites.siteConfigs().items();
    if (!siteId && sites.size() == 1) {
        siteId = sites.front().id;
    }
    m_formSiteId = siteId.value_or(QString());
    const std::vector<Category> offered =
        PostController::getFilteredCategoryList(m_posts.selectedSiteId());
    m_formCategoryId.reset();
    for (const Category& category : offered) {
        if (m_posts.selectedCategoryId() && category.id == m_posts.selectedCategoryId()) {
            m_formCategoryId = category.id;
        }
    }
    if (!m_formCategoryId && offered.size() == 1) {
        m_formCategoryId = offered.front().id;
    }
    const std::optional<SiteConfig> site = formSite();
    m_author->setText(site ? site->defaultAuthor.value_or(QString()) : QString());
}

void PostCrudPage::fillForm(const Post& post) {
    m_title->setText(post.title.value_or(QString()));
    m_description->setText(post.description.value_or(QString()));
    m_slug->setText(post.slug.value_or(QString()));
    m_featured->setText(post.featuredImageUrl.value_or(QString()));
    m_author->setText(post.author.value_or(QString()));
    m_formSiteId = post.siteConfig ? post.siteConfig->id.value_or(QString()) : QString();
    m_formCategoryId = post.category ? post.category->id : std::nullopt;
    m_postDate = post.date.value_or(DateTime::now());
    m_dateText->setText(DateField::dayText(DateField::dayOf(m_postDate)));
    m_constantPage = post.constantPage.value_or(false);
    m_pageFeatured = post.pageFeatured.value_or(false);
    m_published = post.published.value_or(true);
    m_aiContext->setText(post.aiDescription.value_or(QString()));
    m_aiEdit = false;
    m_richType = post.richResultType;
    m_richData = post.richResultData;
    m_bodyUnreadable = !m_body->load(post.markdownContent);
    if (m_bodyUnreadable) {
        showCustomSnackBar(this, kPostUnreadableBody, true);
    }
}

std::optional<SiteConfig> PostCrudPage::formSite() const {
    for (const SiteConfig& site : m_sites.siteConfigs().items()) {
        if (!m_formSiteId.isEmpty() && site.id == m_formSiteId) {
            return site;
        }
    }
    return std::nullopt;
}

std::optional<QString> PostCrudPage::saveCheck() const {
    if (m_formSiteId.isEmpty()) {
        return QStringLiteral("Öncelikle Web Siteyi Seçiniz");
    }
    if (!m_constantPage && !m_formCategoryId) {
        return QStringLiteral("Kategori Boş Olamaz");
    }
    return std::nullopt;
}

void PostCrudPage::buildForm(RecordFormBuilder& form) {
    form.add(buildMetaFields(form));

    form.add(new AppDivider());
    RichTextEditorOptions options;
    options.onMediaLibrary = [this] { insertFromLibrary(); };
    options.onEmbed = [this] { insertEmbedCode(); };
    options.onCopyImageUrl = [this] { copyImageUrl(); };
    m_editor = new RichTextEditor(m_body, std::move(options));
    form.add(m_editor);

    auto* seoRow = new QWidget;
    auto* row = new QHBoxLayout(seoRow);
    row->setContentsMargins(0, 12, 0, 0);
    row->addStretch(1);
    auto* seo = new AppSecondaryButton(QStringLiteral("SEO Analizi"), kPostTravelExploreGlyph,
                                       [this] { return showSeoAnalysis(); });
    seo->setObjectName(QStringLiteral("postSeoAnalysis"));
    row->addWidget(seo);
    form.add(seoRow);
}

QWidget* PostCrudPage::buildMetaFields(RecordFormBuilder& form) {
    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* site = cmsFormSiteField(QStringLiteral("Web Sitesi *"), m_sites.siteConfigs().items(),
                                  m_formSiteId, std::nullopt,
                                  [this](const QString& id) { chooseFormSite(id); });
    site->comboBox()->setObjectName(QStringLiteral("postFormSite"));
    column->addWidget(site);

    auto* flags = new QHBoxLayout;
    flags->setSpacing(16);
    const auto addFlag = [this, flags](const QString& label, const char* name, bool* value,
                                       std::function<void()> changed) {
        auto* box = new QCheckBox(label);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(*value);
        connect(box, &QCheckBox::toggled, this, [value, changed](bool on) {
            *value = on;
            if (changed) {
                changed();
            }
        });
        flags->addWidget(box);
    };
    addFlag(QStringLiteral("Sabit Sayfa mı?"), "postConstantPage", &m_constantPage,
            [this] { refreshCategoryChoice(); });
    addFlag(QStringLiteral("Öncelikli Sayfa mı?"), "postPageFeatured", &m_pageFeatured, {});
    addFlag(QStringLiteral("Yayınla"), "postPublished", &m_published, {});
    flags->addStretch(1);
    column->addLayout(flags);

    auto* category = new AppDropdownField(QStringLiteral("Kategori *"));
    m_categoryField = category;
    m_categoryBox = category->comboBox();
    m_categoryBox->setObjectName(QStringLiteral("postFormCategory"));
    connect(m_categoryBox, &QComboBox::activated, this, [this](int index) {
        m_formCategoryId = m_categoryBox->itemData(index).toString();
    });
    column->addWidget(category);
    refreshCategoryChoice();

    auto* rich = new AppDropdownField(QStringLiteral("Google Zengin İçerik Türü"));
    QComboBox* types = rich->comboBox();
    types->setObjectName(QStringLiteral("postRichResultType"));
    for (const auto& [key, label] : rich_result::types()) {
        types->addItem(label, key);
    }
    const int shownType = types->findData(m_richType.value_or(QStringLiteral("ARTICLE")));
    types->setCurrentIndex(shownType < 0 ? 0 : shownType);
    connect(types, &QComboBox::activated, this, [this, types](int index) {
        chooseRichResultType(types->itemData(index).toString());
    });
    column->addWidget(rich);
    auto* richButton = new QWidget;
    m_richHolder = new QVBoxLayout(richButton);
    m_richHolder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(richButton);
    refreshRichResultButton();

    AppFormFieldOptions titleOptions;
    // The title is checked after the site and the category, which readyToSubmit tells.
    titleOptions.validator = [this](const QString& text) -> std::optional<QString> {
        if (saveCheck() || !text.isEmpty()) {
            return std::nullopt;
        }
        return QStringLiteral("Zorunlu");
    };
    auto* title = new AppFormField(m_title, QStringLiteral("İçerik Başlığı"), titleOptions);
    title->setObjectName(QStringLiteral("postTitleField"));
    column->addWidget(title);
    column->addWidget(new AppFormField(m_description, QStringLiteral("Açıklama (Opsiyonel)")));
    AppFormFieldOptions slugOptions;
    slugOptions.validator = &SiteCategoryCrudPage::checkSlug;
    column->addWidget(new AppFormField(m_slug, QStringLiteral("Slug (URL)"), slugOptions));
    column->addWidget(new AppFormField(m_author, QStringLiteral("Yazar")));
    auto* date = new DateField(m_dateText, QStringLiteral("Yayın Tarihi"), true);
    date->setObjectName(QStringLiteral("postDateField"));
    connect(date, &DateField::pickRequested, this, [this] { pickDate(); });
    column->addWidget(date);

    const std::optional<Post>& post = current();
    AiInfoPanelOptions ai;
    ai.aiDescription = post ? post->aiDescription : std::nullopt;
    ai.aiComment = post ? post->aiComment : std::nullopt;
    ai.aiProcessed = post ? post->aiProcessed : std::nullopt;
    ai.showEditPostToggle = true;
    ai.editPost = m_aiEdit;
    ai.onEditPostChanged = [this](bool on) { m_aiEdit = on; };
    // The panel goes into the builder's column: put the fields before it first.
    form.add(fields);
    form.aiPanel(m_aiContext, ai);

    auto* image = new QWidget;
    image->setObjectName(QStringLiteral("postImageHolder"));
    auto* imageColumn = new QVBoxLayout(image);
    imageColumn->setContentsMargins(0, 8, 0, 0);
    imageColumn->setSpacing(8);
    imageColumn->addWidget(new ElidedLabel(QStringLiteral("Öne Çıkan Görsel"),
                                           AppTextStyles::bodyMd(), 1));
    auto* box = new QWidget;
    m_imageHolder = new QVBoxLayout(box);
    m_imageHolder->setContentsMargins(0, 0, 0, 0);
    m_imageHolder->setSpacing(8);
    imageColumn->addWidget(box);
    refreshImageBox();
    return image;
}

void PostCrudPage::refreshCategoryChoice() {
    if (!m_categoryBox || !m_categoryField) {
        return;
    }
    m_categoryBox->clear();
    std::optional<QString> siteId;
    if (!m_formSiteId.isEmpty()) {
        siteId = m_formSiteId;
    }
    for (const Category& entry : PostController::getFilteredCategoryList(siteId)) {
        m_categoryBox->addItem(entry.name.value_or(QString()), entry.id.value_or(QString()));
    }
    m_categoryBox->setCurrentIndex(m_formCategoryId ? m_categoryBox->findData(*m_formCategoryId)
                                                    : -1);
    // A fixed page has no category.
    m_categoryField->setVisible(!m_constantPage);
}

void PostCrudPage::chooseFormSite(const QString& siteId) {
    m_formSiteId = siteId;
    m_formCategoryId.reset();
    refreshCategoryChoice();
    refreshImageBox();
}

void PostCrudPage::chooseRichResultType(const QString& type) {
    m_richType = type;
    refreshRichResultButton();
}

void PostCrudPage::refreshRichResultButton() {
    if (!m_richHolder) {
        return;
    }
    clearLayout(m_richHolder);
    if (!m_richType || *m_richType == QLatin1String("ARTICLE")) {
        return;
    }
    auto* button = new AppSecondaryButton(*m_richType + QStringLiteral(" Detaylarını Düzenle"),
                                          AppIcons::glyph(u"settings"),
                                          [this] { return editRichResult(); });
    button->setObjectName(QStringLiteral("postRichResultDetails"));
    m_richHolder->addWidget(button, 0, Qt::AlignLeft);
}

QCoro::Task<> PostCrudPage::editRichResult() {
    MountGuard guard(this);
    QString type = m_richType.value_or(QString());
    QString richData = m_richData.value_or(QString());
    QWidget* context = this;
    QCoro::Task<std::optional<QString>> dialog =
        RichResultConfigDialog::show(context, std::move(type), std::move(richData));
    const std::optional<QString> answer = co_await std::move(dialog);
    if (!guard || !answer) {
        co_return;
    }
    m_richData = *answer;
    showCustomSnackBar(this, QStringLiteral("Zengin içerik verileri hazır."));
}

void PostCrudPage::refreshImageBox() {
    if (!m_imageHolder) {
        return;
    }
    std::optional<QString> shown;
    if (!m_featured->text().isEmpty()) {
        shown = m_featured->text();
    } else if (const std::optional<SiteConfig> site = formSite();
               site && site->logoImageUrl && !site->logoImageUrl->isEmpty()) {
        shown = site->logoImageUrl;
    }
    fillCmsFeaturedImage(m_imageHolder, this, m_featured,
                         {
                             .namePrefix = QStringLiteral("post"),
                             .shown = shown,
                             .onPick = [this] { pickFeaturedImage(); },
                             .removeText = QStringLiteral("Görseli Kaldır (Logoyu Kullan)"),
                             .showRemove = !m_featured->text().isEmpty(),
                         });
}

QCoro::Task<> PostCrudPage::pickFeaturedImage() {
    QWidget* page = this;
    QCoro::Task<> choosing = chooseCmsLibraryImage(
        page, m_formSiteId, QStringLiteral("Lütfen önce site seçin"), m_featured);
    co_await std::move(choosing);
}

QCoro::Task<> PostCrudPage::insertFromLibrary() {
    MountGuard guard(this);
    if (m_formSiteId.isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Lütfen önce bir web sitesi seçin!"), true);
        co_return;
    }
    const int position = m_editor ? m_editor->insertionPoint() : 0;
    QString siteId = m_formSiteId;
    QWidget* context = this;
    QCoro::Task<std::optional<QStringList>> dialog =
        MediaLibraryDialog::show(context, std::move(siteId));
    const std::optional<QStringList> chosen = co_await std::move(dialog);
    if (guard && chosen && m_editor) {
        m_editor->insertImages(*chosen, position);
    }
}

QCoro::Task<> PostCrudPage::insertEmbedCode() {
    MountGuard guard(this);
    auto* dialog = new TextPromptDialog(
        QStringLiteral("Gömme Kodu (Iframe/Script) Ekle"),
        QStringLiteral("<iframe ... veya <script ... kodunu buraya yapıştırın"), 5);
    dialog->setObjectName(QStringLiteral("postEmbedDialog"));
    QWidget* context = this;
    QCoro::Task<std::optional<QString>> asking = TextPromptDialog::ask(context, dialog);
    const std::optional<QString> code = co_await std::move(asking);
    if (guard && code && m_editor) {
        m_editor->insertEmbedCode(*code);
    }
}

void PostCrudPage::copyImageUrl() {
    if (!m_editor) {
        return;
    }
    bool plainLine = false;
    const std::optional<QString> url = m_editor->imageOnCaretLine(&plainLine);
    if (!plainLine) {
        showCustomSnackBar(
            this, QStringLiteral("Lütfen önce kopyalamak istediğiniz resmin yanına tıklayın."), true);
        return;
    }
    if (!url) {
        return;
    }
    QApplication::clipboard()->setText(*url);
    showCustomSnackBar(this, QStringLiteral("Resim adresi kopyalandı."));
}

QCoro::Task<> PostCrudPage::pickDate() {
    MountGuard guard(this);
    const QDate initial = DateField::dayOf(m_postDate);
    const QDate first(2000, 1, 1);
    const QDate last(2100, 1, 1);
    QWidget* context = this;
    QCoro::Task<std::optional<QDate>> picking = DatePickerDialog::pick(context, initial, first, last);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!guard || !picked) {
        co_return;
    }
    m_postDate = DateField::midnightOf(*picked);
    m_dateText->setText(DateField::dayText(*picked));
}

QCoro::Task<> PostCrudPage::showSeoAnalysis() {
    const std::optional<SiteConfig> site = formSite();
    seo::SeoInputs inputs;
    inputs.title = m_title->text();
    inputs.description = m_description->text();
    inputs.markdown = m_body->toMarkdown();
    if (site) {
        inputs.imageUrl = m_featured->text().isEmpty() ? site->logoImageUrl.value_or(QString())
                                                       : m_featured->text();
        inputs.siteUrl = site->siteUrl.value_or(QString());
        inputs.siteName = site->siteName.value_or(QString());
    }
    inputs.slug = m_slug->text();
    QWidget* context = this;
    QCoro::Task<> showing = SeoAnalysisDialog::show(context, std::move(inputs));
    co_await std::move(showing);
}

QCoro::Task<bool> PostCrudPage::readyToSubmit(PageMode) {
    if (m_bodyUnreadable) {
        showCustomSnackBar(this, kPostUnreadableBody, true);
        co_return false;
    }
    if (const std::optional<QString> refused = saveCheck()) {
        showSnackBar(this, *refused, true);
        co_return false;
    }
    if (m_constantPage) {
        m_formCategoryId.reset();
    }
    co_return true;
}

void PostCrudPage::applyForm(Post& post) {
    post.title = m_title->text();
    post.description = m_description->text();
    post.slug = m_slug->text();
    post.featuredImageUrl = m_featured->text();
    post.author = m_author->text();
    post.date = m_postDate;
    post.constantPage = m_constantPage;
    post.pageFeatured = m_pageFeatured;
    post.published = m_published;
    post.markdownContent = m_body->toMarkdown();
    // A post of a site or category that is not loaded (a passive one) keeps it.
    if (!(post.siteConfig && !m_formSiteId.isEmpty() && post.siteConfig->id == m_formSiteId)) {
        post.siteConfig = formSite();
    }
    if (!m_formCategoryId) {
        post.category.reset();
    } else if (!(post.category && post.category->id == m_formCategoryId)) {
        post.category.reset();
        for (const Category& entry : m_categories.categories().items()) {
            if (entry.id == m_formCategoryId) {
                post.category = entry;
                break;
            }
        }
    }
    post.richResultType = m_richType;
    post.richResultData = m_richData;
    const QString context = m_aiContext->text().trimmed();
    post.aiDescription = context.isEmpty() ? std::nullopt : std::optional<QString>(context);
    post.aiWillEditPost = m_aiEdit;
}

void PostCrudPage::formClosed(bool) {
    m_body->clear();
    m_aiEdit = false;
    m_bodyUnreadable = false;
    m_richType.reset();
    m_richData.reset();
}
