/*
 * Manages web site records as cards and as a form whose whole state lives in text controllers
 * owned by the page. fillForm copies a record into those texts, buildForm lays widgets over them,
 * applyForm copies them back, and submitRecord sends the result through the base page and turns
 * failures into messages. The template dropdown and the logo box hold no value of their own: both
 * read and write a text controller. The dropdown reads its text once, while it is built, whereas
 * the logo box is redrawn on each change of the logo address.
 */
#include "screens/cms/site_config_crud_page.h"

#include "config/app_icons.h"
#include "util/http/api_exception.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_image_picker_box.h"
#include "widgets/app_section_header.h"
#include "widgets/cms/media_library_dialog.h"
#include "widgets/cms/site_config_card.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/text_controller.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Stored when the user picks the entry that has no key, so a pick in the dropdown never leaves the
// template text empty.
const QString kSiteTemplateWhenUnchosen = QStringLiteral("verti");

RecordPageTexts siteConfigPageTexts() {
    RecordPageTexts texts{
        .title = QStringLiteral("Web Sayfası Ayarları"),
        .newButton = QStringLiteral("Yeni Web Sitesi Ekle"),
        .createTitle = QStringLiteral("Yeni Web Sitesi"),
        .updateTitle = QStringLiteral("Web Sitesini Güncelle"),
        .deleteTitle = QStringLiteral("Web Sitesini Sil"),
        .tutorial =
            {
                {AppIcons::glyph(u"language").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral(
                     "Bu ekran, sizin adınıza otomatik oluşturulan web sitelerinin temel "
                     "ayarlarını yönetir. \"Yeni Web Sitesi Ekle\" ile bir site tanımlayabilir, "
                     "listedeki bir siteyi düzenleyebilir veya silebilirsiniz. Buradaki ayarlar, "
                     "\"İçerik Yönetimi\" ve \"Parametre Yönetimi\" ekranlarında oluşturduğunuz "
                     "içeriklerin hangi site altında yayınlanacağını belirler."),
                 std::nullopt},
                {AppIcons::glyph(u"description").value_or(0), QStringLiteral("Temel Bilgiler"),
                 QStringLiteral("Site adı, URL, slogan, varsayılan yazar ve telif hakkı metnini "
                                "buradan girersiniz."),
                 std::nullopt},
                {AppIcons::kImage, QStringLiteral("Görsel Ayarları"),
                 QStringLiteral("Logo ve favicon görsellerini medya kütüphanesinden seçebilir "
                                "veya adreslerini elle girebilirsiniz."),
                 std::nullopt},
                {AppIcons::kBuild, QStringLiteral("Teknik Ayarlar"),
                 QStringLiteral("Site teması/şablonunu (Verti, HyperSpace, DopeTrope, Dark "
                                "Developers) ve statik site dosyalarının yayınlanacağı GitHub "
                                "deposunu buradan seçersiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"campaign").value_or(0),
                 QStringLiteral("Sosyal Medya & Analitik"),
                 QStringLiteral("Google Analytics, Twitter/X, YouTube ve Instagram bağlantı "
                                "bilgilerini bu bölümden tanımlayabilirsiniz."),
                 std::nullopt},
            },
        .deleteButton = QStringLiteral("Sil"),
    };
    // The refusal's own text stands alone in the first dialog.
    texts.submitErrorLead = QString();
    return texts;
}

}  // namespace

// The list is built once, on the first call, and the reference stays valid until the program ends.
// Its order is the order of the dropdown. The keys are what a record stores, so changing one
// leaves records that hold the old key without a matching entry.
const QList<SiteConfigCrudPage::Template>& SiteConfigCrudPage::templates() {
    static const QList<Template> all{
        {QStringLiteral("Seçilmedi"), QString()},
        {QStringLiteral("Verti"), QStringLiteral("verti")},
        {QStringLiteral("HyperSpace"), QStringLiteral("hyperspace")},
        {QStringLiteral("DopeTrope"), QStringLiteral("dopetrope")},
        {QStringLiteral("Dark Developers"), QStringLiteral("darkdevelopers")},
    };
    return all;
}

SiteConfigCrudPage::SiteConfigCrudPage(QWidget* parent)
    : SiteConfigCrudPage(Registry::global().find<SiteConfigController>(), parent) {}

SiteConfigCrudPage::SiteConfigCrudPage(SiteConfigController& controller, QWidget* parent)
    : RecordCrudPage(controller, siteConfigPageTexts(), parent)
    , m_siteName(formText())
    , m_siteUrl(formText())
    , m_logoImageUrl(formText())
    , m_faviconUrl(formText())
    , m_defaultAuthor(formText())
    , m_copyrightText(formText())
    , m_googleAnalyticsId(formText())
    , m_twitterPage(formText())
    , m_youtubeChannelId(formText())
    , m_instagramPage(formText())
    , m_longTitle(formText())
    , m_templateName(formText())
    , m_githubRepo(formText()) {
    setObjectName(QStringLiteral("siteConfigCrudPage"));
    // Typing, fillForm and pickLogo all change the logo through this one text, so a single
    // connection keeps the picture in step with all three. Until buildForm has made the holder,
    // refreshLogoBox returns at once.
    connect(m_logoImageUrl, &TextController::textChanged, this, [this] { refreshLogoBox(); });
}

// Both actions reopen the site by its id instead of keeping the card's copy; a site without an id
// is passed on as an empty id.
QWidget* SiteConfigCrudPage::buildCard(const SiteConfig& site) {
    return new SiteConfigCard(
        site,
        [this](const SiteConfig& s) { openRecord(s.id.value_or(QString()), PageMode::Update); },
        [this](const SiteConfig& s) { openRecord(s.id.value_or(QString()), PageMode::Delete); });
}

void SiteConfigCrudPage::startCreate() {
    // A new site with a fresh id, the form filled from it; it starts on HyperSpace.
    RecordCrudPage::startCreate();
    // This has to follow the base call: filling the form writes the new record's own template into
    // the same text and would overwrite the value set here.
    m_templateName->setText(QStringLiteral("hyperspace"));
}

void SiteConfigCrudPage::buildForm(RecordFormBuilder& form) {
    // Set before anything else because refreshLogoBox, called further down and later on each logo
    // change, reads it to decide whether a picture may be chosen.
    m_deleting = form.isDeleting();
    form.add(new AppSectionHeader(QStringLiteral("TEMEL BİLGİLER")));
    form.text(m_siteName, QStringLiteral("Site Adı *"), notEmpty(QStringLiteral("Zorunlu alan")));
    form.text(m_siteUrl, QStringLiteral("Site URL (https://...)"));
    form.text(m_longTitle, QStringLiteral("Uzun Başlık / Slogan"));
    form.text(m_defaultAuthor, QStringLiteral("Varsayılan Yazar"));
    form.text(m_copyrightText, QStringLiteral("Telif Hakkı Metni"));

    form.add(new AppSectionHeader(QStringLiteral("GÖRSEL AYARLARI")));
    auto* logo = new QWidget;
    logo->setObjectName(QStringLiteral("siteLogoHolder"));
    // The layout belongs to the holder widget and dies with it when the form is taken down. The
    // member is a QPointer, so it turns null then and a later text change does not reach a deleted
    // layout.
    m_logoHolder = new QVBoxLayout(logo);
    m_logoHolder->setContentsMargins(0, 0, 0, 12);
    form.add(logo);
    // A logo address set before the holder existed has drawn nothing, so the box is drawn once
    // here without waiting for a change.
    refreshLogoBox();
    form.text(m_logoImageUrl, QStringLiteral("Logo URL"));
    form.text(m_faviconUrl, QStringLiteral("Favicon URL"));

    form.add(new AppSectionHeader(QStringLiteral("TEKNİK AYARLAR")));
    form.add(buildTemplateChoice(form.isDeleting()));
    form.text(m_githubRepo, QStringLiteral("GitHub Repo (kullanici/repo)"));

    form.add(new AppSectionHeader(QStringLiteral("SOSYAL MEDYA & ANALİTİK")));
    form.text(m_googleAnalyticsId, QStringLiteral("Google Analytics ID (G-XXXXXXX)"));
    form.text(m_twitterPage, QStringLiteral("Twitter/X Sayfası"));
    form.text(m_youtubeChannelId, QStringLiteral("YouTube Kanal ID"));
    form.text(m_instagramPage, QStringLiteral("Instagram Sayfası"));
}

// Builds the dropdown from templates() and selects the entry whose key is in m_templateName. The
// stored text is changed only by a pick of the user, never by building the field.
QWidget* SiteConfigCrudPage::buildTemplateChoice(bool deleting) {
    auto* field = new AppDropdownField(QStringLiteral("Tema"));
    QComboBox* choices = field->comboBox();
    choices->setObjectName(QStringLiteral("siteTemplateChoice"));
    int shown = -1;
    for (const Template& entry : templates()) {
        // The position is read before the entry is added, so the count equals the index it is
        // about to get: for "dopetrope" three entries are already there and shown becomes 3.
        // Without the test for an empty key, an empty template would select "Seçilmedi" instead of
        // leaving the field blank.
        if (!entry.key.isEmpty() && entry.key == m_templateName->text()) {
            shown = int(choices->count());
        }
        choices->addItem(entry.label, entry.key);
    }
    // An empty or unknown stored template shows no entry and is kept.
    choices->setCurrentIndex(shown);
    choices->setEnabled(!deleting);
    // QComboBox emits activated for the user's choice but not for setCurrentIndex, so showing a
    // record with an unknown template does not overwrite it. After a pick of "Seçilmedi" the text
    // holds "verti", and the next build of the form therefore selects Verti.
    connect(choices, &QComboBox::activated, this, [this, choices](int index) {
        const QString key = choices->itemData(index).toString();
        m_templateName->setText(key.isEmpty() ? kSiteTemplateWhenUnchosen : key);
    });
    return field;
}

// Throws the old box away and makes a new one from the current address and mode. An empty address
// is passed as no picture at all, not as an empty string.
void SiteConfigCrudPage::refreshLogoBox() {
    if (!m_logoHolder) {
        return;
    }
    clearLayout(m_logoHolder);
    const QString url = m_logoImageUrl->text();
    // Choosing needs a form that is not deleting and a site with a non-empty id, since the media
    // library is opened for that id. Otherwise the box gets an empty function as its pick action.
    const bool choosable = !m_deleting && current() && current()->id && !current()->id->isEmpty();
    auto* box = new AppImagePickerBox(url.isEmpty() ? std::nullopt : std::optional<QString>(url),
                                      choosable ? std::function<void()>([this] { pickLogo(); })
                                                : std::function<void()>());
    box->setObjectName(QStringLiteral("siteLogoBox"));
    m_logoHolder->addWidget(box);
}

// Runs as a coroutine that waits for the dialog, during which the page may be closed. The site id
// is therefore copied before the wait, and the guard is asked before any member is used after it.
QCoro::Task<> SiteConfigCrudPage::pickLogo() {
    MountGuard guard(this);
    if (!current() || !current()->id) {
        co_return;
    }
    QString siteId = *current()->id;
    QWidget* context = this;
    QCoro::Task<std::optional<QStringList>> dialog =
        MediaLibraryDialog::show(context, std::move(siteId));
    const std::optional<QStringList> chosen = co_await std::move(dialog);
    // A cancelled dialog or an empty choice leaves the logo as it was. Setting the text is enough
    // to show the new picture, because the change redraws the box.
    if (guard && chosen && !chosen->isEmpty()) {
        m_logoImageUrl->setText(chosen->front());
    }
}

// A missing value becomes an empty text, and applyForm later writes that as an empty string.
// Saving an untouched form thus turns absent fields into empty ones. A field added to the form
// needs a line both here and in applyForm.
void SiteConfigCrudPage::fillForm(const SiteConfig& site) {
    m_siteName->setText(site.siteName.value_or(QString()));
    m_siteUrl->setText(site.siteUrl.value_or(QString()));
    m_logoImageUrl->setText(site.logoImageUrl.value_or(QString()));
    m_faviconUrl->setText(site.faviconUrl.value_or(QString()));
    m_defaultAuthor->setText(site.defaultAuthor.value_or(QString()));
    m_copyrightText->setText(site.copyrightText.value_or(QString()));
    m_googleAnalyticsId->setText(site.googleAnalyticsId.value_or(QString()));
    m_twitterPage->setText(site.twitterPage.value_or(QString()));
    m_youtubeChannelId->setText(site.youtubeChannelId.value_or(QString()));
    m_instagramPage->setText(site.instagramPage.value_or(QString()));
    m_longTitle->setText(site.longTitle.value_or(QString()));
    m_templateName->setText(site.templateName.value_or(QString()));
    m_githubRepo->setText(site.githubRepo.value_or(QString()));
}

void SiteConfigCrudPage::applyForm(SiteConfig& site) {
    // Empty fields go as empty texts, not left out.
    site.siteName = m_siteName->text();
    site.siteUrl = m_siteUrl->text();
    site.logoImageUrl = m_logoImageUrl->text();
    site.faviconUrl = m_faviconUrl->text();
    site.defaultAuthor = m_defaultAuthor->text();
    site.copyrightText = m_copyrightText->text();
    site.googleAnalyticsId = m_googleAnalyticsId->text();
    site.twitterPage = m_twitterPage->text();
    site.youtubeChannelId = m_youtubeChannelId->text();
    site.instagramPage = m_instagramPage->text();
    site.longTitle = m_longTitle->text();
    site.templateName = m_templateName->text();
    site.githubRepo = m_githubRepo->text();
}

// The base page does the sending; this override only changes what a failure says. A false result
// passes through unchanged, and exceptions are replaced by a runtime_error whose text is meant for
// the user.
QCoro::Task<bool> SiteConfigCrudPage::submitRecord(PageMode mode) {
    bool sent = false;
    try {
        QCoro::Task<bool> sending = RecordCrudPage::submitRecord(mode);
        // The await has to stay inside the try block, because an exception from the task is thrown
        // again at this point and not where the task is created.
        sent = co_await std::move(sending);
    } catch (const ApiException& refused) {
        // toStdString encodes as UTF-8, so the Turkish letters of the message survive in what().
        throw std::runtime_error(refused.message().toStdString());
    } catch (const std::exception&) {
        // Details of other failures are dropped in favour of one general sentence; the original
        // exception is not carried along.
        throw std::runtime_error("Bir hata oluştu.");
    }
    co_return sent;
}
