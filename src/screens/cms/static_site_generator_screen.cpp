/*
 * Lets the user choose a site, start a build of it or of every site, upload files to it and list
 * its pictures. The screen is drawn from its members alone: an action changes the flags, lists or
 * status text and calls rebuild(), which creates a new body from them and discards the old one.
 * Each action is a coroutine that sets its busy flag, waits for the service, checks that the
 * screen still exists, records the outcome and clears the flag. Actions on one site begin with
 * siteMissing(), which reports a missing choice. No widget inside the body may be kept across a
 * rebuild().
 */
#include "screens/cms/static_site_generator_screen.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/cms/site_config_controller.h"
#include "platform/file_dialogs.h"
#include "services/cms/cms_services.h"
#include "util/http/api_exception.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/app_card.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/elided_label.h"
#include "widgets/suitable_width_column.h"
#include "widgets/surface_box.h"
#include "widgets/theme_events.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

#include <QComboBox>
#include <QScrollBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

// The base tones of the status box; buildStatus() derives its fill, border and text colour from
// one of them.
constexpr QRgb kGeneratorErrorColor = 0xFFF44336;
constexpr QRgb kGeneratorSuccessColor = 0xFF4CAF50;
constexpr int kGeneratorSpinnerHeight = 48;

// An icon name that has no glyph falls back to code 0, so the step is still listed.
QList<TutorialStep> generatorTutorial() {
    return {
        {AppIcons::glyph(u"language").value_or(0), QStringLiteral("Site Seçimi"),
         QStringLiteral(
             "Bu ekran, \"Web Sayfası Ayarları\", \"Kategori Yönetimi\", \"İçerik Yönetimi\" ve "
             "\"Parametre Yönetimi\" ekranlarında hazırladığınız içeriklerden statik web sitesini "
             "gerçekten derleyip yayınlamanızı sağlar. Önce \"Site Seçimi\" dropdown'ından işlem "
             "yapacağınız siteyi seçin; aşağıdaki tüm işlemler bu seçime göre çalışır."),
         std::nullopt},
        {AppIcons::kBuild, QStringLiteral("Derleme"),
         QStringLiteral(
             "\"Tümünü Derle\" tüm aktif siteleri, \"Siteyi Derle\" ise yalnızca seçili siteyi "
             "yeniden oluşturup canlıya alır. Derleme arka planda çalışır; ekrandaki durum mesajı "
             "yalnızca işlemin başlatıldığını gösterir — tamamlandığını doğrulamak için siteyi "
             "kontrol etmeniz gerekebilir."),
         std::nullopt},
        {AppIcons::glyph(u"upload_file").value_or(0), QStringLiteral("Dosya ve Görseller"),
         QStringLiteral("\"Dosya Seç ve Yükle\" ile seçili siteye CSS/JS/resim gibi statik "
                        "dosyalar yükleyebilir, \"Görselleri Listele\" ile o sitede halihazırda "
                        "yüklü görsellerin adreslerini görebilirsiniz."),
         std::nullopt},
    };
}

// The content screens' site list, a page of 100.
RequestGrid generatorSiteRequest() {
    RequestGrid grid = SiteConfigController::siteListRequest();
    grid.pageSize = 100;
    return grid;
}

// Only an absent name falls back to the id; a name that is present but empty is shown empty. With
// neither the label is blank.
QString generatorSiteLabel(const SiteConfig& site) {
    return site.siteName.value_or(site.id.value_or(QString()));
}

// An ApiException is shown with its own message(); other exceptions give their what() text, read
// as UTF-8.
QString generatorErrorText(const std::exception& error) {
    if (const auto* api = dynamic_cast<const ApiException*>(&error)) {
        return api->message();
    }
    return QString::fromUtf8(error.what());
}

// The style is resolved for the theme in force at the moment of the call and does not follow later
// changes, which is why a palette change has to rebuild the body.
AppTextStyle generatorStyle(AppTextTheme::Role role) {
    return AppTextTheme::build(isDarkNow()).style(role);
}

ElidedLabel* generatorText(const QString& text, AppTextTheme::Role role, const char* name = "") {
    auto* label = new ElidedLabel(text, generatorStyle(role), 0);
    label->setObjectName(QLatin1String(name));
    return label;
}

QWidget* generatorSpinner() {
    auto* spinner = new AppLoader;
    spinner->setObjectName(QStringLiteral("generatorSpinner"));
    spinner->setFixedHeight(kGeneratorSpinnerHeight);
    return spinner;
}

// A titled card of the screen; `fill` adds its content.
QWidget* generatorCard(const QString& title, const char* name,
                       const std::function<void(QVBoxLayout*)>& fill) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(generatorText(title, AppTextTheme::Role::TitleMedium));
    // Runs at once, after the title and before the card is made. A filler can therefore return
    // early, for example after adding just a spinner, and the result is still a complete titled
    // card.
    fill(column);
    auto* card = new AppCard(content);
    card->setObjectName(QLatin1String(name));
    return card;
}

}  // namespace

StaticSiteGeneratorScreen::StaticSiteGeneratorScreen(QWidget* parent)
    : StaticSiteGeneratorScreen(Registry::global().find<SiteConfigService>(),
                                Registry::global().find<StaticSiteGeneratorService>(), parent) {}

// Only the frame, the title bar and m_holder are permanent; everything below the bar is replaced
// by rebuild(). The services are held by reference and must outlive the screen.
StaticSiteGeneratorScreen::StaticSiteGeneratorScreen(SiteConfigService& sites,
                                                     StaticSiteGeneratorService& builder,
                                                     QWidget* parent)
    : QWidget(parent), m_siteService(sites), m_builder(builder) {
    setObjectName(QStringLiteral("staticSiteGeneratorScreen"));
    auto* frame = new QWidget;
    m_holder = new QVBoxLayout(frame);
    m_holder->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Site Üretici"), frame);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { loadSiteConfigs(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("generatorRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Site Üretici"), generatorTutorial()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    // Draws the cards right away, so the screen is not blank until the list request begins.
    rebuild();
    // Deferred to the event loop so that the request starts after construction has finished. With
    // this as the context object the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { loadSiteConfigs(); });
}

void StaticSiteGeneratorScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The cards take their colours from the theme when they are built.
    if (isPaletteChange(event)) {
        rebuild();
    }
}

// Only stores the message; it becomes visible with the next rebuild(), so callers must let one
// follow. The text then stays until another call replaces it.
void StaticSiteGeneratorScreen::setStatus(const QString& text, bool isError) {
    m_status = text;
    m_statusIsError = isError;
}

// Draws twice: first with a spinner in place of the site field, then with the result. The guard is
// tested again after the try block, because both the success and the failure path arrive there.
// The current choice is not touched by a reload.
QCoro::Task<> StaticSiteGeneratorScreen::loadSiteConfigs() {
    MountGuard guard(this);
    m_loadingSites = true;
    rebuild();
    try {
        RequestGrid request = generatorSiteRequest();
        QCoro::Task<std::vector<SiteConfig>> loading = m_siteService.grid(std::move(request));
        std::vector<SiteConfig> sites = co_await std::move(loading);
        if (guard) {
            m_sites = std::move(sites);
        }
    } catch (const std::exception&) {
        // The previous list stays.
    }
    if (guard) {
        m_loadingSites = false;
        rebuild();
    }
}

// An id that is not in the list changes nothing. A match clears the listed pictures, since they
// belong to the site chosen before; picking the same site again clears them too.
void StaticSiteGeneratorScreen::chooseSite(const QString& id) {
    for (const SiteConfig& site : m_sites) {
        // The stored id is optional, and an absent one equals no text, not even an empty one, so a
        // site without an id is never matched here.
        if (site.id == id) {
            // A copy, not a pointer into m_sites, so it stays valid when a reload replaces that
            // list.
            m_chosen = site;
            m_images.clear();
            rebuild();
            return;
        }
    }
}

// More than a test: when no site is chosen it also sets the error status and redraws. Callers only
// have to return on true.
bool StaticSiteGeneratorScreen::siteMissing() {
    if (m_chosen) {
        return false;
    }
    setStatus(QStringLiteral("Lütfen bir site seçiniz."), true);
    rebuild();
    return true;
}

QCoro::Task<> StaticSiteGeneratorScreen::generateSite() {
    if (siteMissing()) {
        co_return;
    }
    // A missing id becomes an empty text and not an empty optional, because build() reads an empty
    // optional as a request for every site.
    std::optional<QString> siteId = m_chosen->id.value_or(QString());
    QString started = m_chosen->siteName.value_or(QString()) + QStringLiteral(" sitesi derleniyor...");
    co_await build(std::move(siteId), std::move(started));
}

QCoro::Task<> StaticSiteGeneratorScreen::generateAllSites() {
    // Left without a value on purpose: that is how build() tells the build of every site from the
    // build of one.
    std::optional<QString> everySite;
    QString started = QStringLiteral("Tüm siteler derleniyor...");
    co_await build(std::move(everySite), std::move(started));
}

// Shared by both build buttons. The arguments are taken by value so that the coroutine owns them
// while it waits. m_building replaces both buttons with spinners, so neither can start another
// build until this request is answered.
QCoro::Task<> StaticSiteGeneratorScreen::build(std::optional<QString> siteId, QString started) {
    MountGuard guard(this);
    m_building = true;
    rebuild();
    try {
        bool taken = false;
        if (siteId) {
            QString id = *siteId;
            QCoro::Task<bool> request = m_builder.generateSite(std::move(id));
            taken = co_await std::move(request);
        } else {
            QCoro::Task<bool> request = m_builder.generateAllSites();
            taken = co_await std::move(request);
        }
        // Tested before any member is used, here and again in the catch block, because the screen
        // may have been closed during the request.
        if (!guard) {
            co_return;
        }
        // The answer only tells whether the request was accepted. The success text therefore says
        // that the build is running, not that it is finished.
        if (taken) {
            setStatus(started, false);
        } else {
            setStatus(QStringLiteral("Derleme isteği gönderilemedi."), true);
        }
    } catch (const std::exception& error) {
        if (!guard) {
            co_return;
        }
        setStatus(QStringLiteral("Hata: ") + generatorErrorText(error), true);
    }
    // Reached after success, refusal and a caught error alike; if it were skipped, the spinners
    // would stay and the build buttons would not come back.
    m_building = false;
    rebuild();
}

// The site is checked before the dialog opens, so nobody picks files without a target. Cancelling
// gives an empty list and ends the flow with status and cards unchanged.
QCoro::Task<> StaticSiteGeneratorScreen::pickAndUploadFiles() {
    MountGuard guard(this);
    if (siteMissing()) {
        co_return;
    }
    // Fixed before the dialog: the files go to the site that was chosen when the button was
    // pressed, even if the choice changes while the dialog or the upload is running.
    const QString siteId = m_chosen->id.value_or(QString());
    FileDialogOptions options;
    options.title = QStringLiteral("Dosya Seç");
    options.multiple = true;
    QCoro::Task<QStringList> dialog = FileDialogs::current().openFiles(std::move(options));
    const QStringList choices = co_await std::move(dialog);
    if (!guard || choices.isEmpty()) {
        co_return;
    }
    // Kept in a member because buildUploadCard() lists these names while the upload runs.
    m_picked.clear();
    for (const QString& choice : choices) {
        m_picked.append(PickedFile::fromChoice(choice));
    }
    m_uploading = true;
    rebuild();
    try {
        QString id = siteId;
        // The upload gets its own copy; moving m_picked away would empty the list of names if the
        // body is redrawn during the wait.
        QList<PickedFile> files = m_picked;
        QCoro::Task<QStringList> upload = m_builder.uploadFiles(std::move(id), std::move(files));
        const QStringList stored = co_await std::move(upload);
        if (!guard) {
            co_return;
        }
        // Counts the entries the service returned and not the files picked: with three picked and
        // two returned the message says 2.
        setStatus(QString::number(stored.size()) + QStringLiteral(" dosya yüklendi."), false);
    } catch (const std::exception& error) {
        if (!guard) {
            co_return;
        }
        setStatus(QStringLiteral("Yükleme hatası: ") + generatorErrorText(error), true);
    }
    m_uploading = false;
    // The names are needed only during the upload, so they are dropped together with the flag,
    // before the redraw brings the button back.
    m_picked.clear();
    rebuild();
}

// The site id is remembered for the request and compared with the current choice when the answer
// comes. If site A is asked and B is chosen meanwhile, both A's list and A's error are dropped,
// but the flag is still cleared and the card redrawn. A failure for the site still chosen leaves
// the earlier list in place.
QCoro::Task<> StaticSiteGeneratorScreen::listImages() {
    MountGuard guard(this);
    if (siteMissing()) {
        co_return;
    }
    m_listingImages = true;
    rebuild();
    const QString siteId = m_chosen->id.value_or(QString());
    // Another site may be chosen before the answer comes; its list is not this one.
    auto stillChosen = [this, siteId] {
        return m_chosen && m_chosen->id.value_or(QString()) == siteId;
    };
    try {
        QString id = siteId;
        QCoro::Task<QStringList> request = m_builder.listImages(std::move(id));
        QStringList images = co_await std::move(request);
        if (!guard) {
            co_return;
        }
        if (stillChosen()) {
            m_images = std::move(images);
            // An empty answer would look the same as a list never asked for, so it is reported in
            // the status box.
            if (m_images.isEmpty()) {
                setStatus(QStringLiteral("Bu sitede görsel bulunamadı."), false);
            }
        }
    } catch (const std::exception& error) {
        if (!guard) {
            co_return;
        }
        if (stillChosen()) {
            setStatus(QStringLiteral("Hata: ") + generatorErrorText(error), true);
        }
    }
    m_listingImages = false;
    rebuild();
}

// Builds the new body completely before it touches the old one. Everything shown comes from
// members, so a redraw for any reason, such as a theme change, loses no choice, message or
// progress state.
void StaticSiteGeneratorScreen::rebuild() {
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 8, 0, 24);
    rows->setSpacing(8);
    // buildStatus() returns null until a first message is set, and then no row is added.
    if (QWidget* status = buildStatus()) {
        rows->addWidget(status);
    }
    rows->addWidget(buildSiteCard());
    rows->addWidget(buildBuildAllCard());
    rows->addWidget(buildBuildOneCard());
    rows->addWidget(buildUploadCard());
    rows->addWidget(buildImagesCard());
    rows->addStretch(1);
    QScrollArea* scroller = makeTransparentScroll(suitableWidthColumn(column));
    scroller->setObjectName(QStringLiteral("generatorBody"));
    // The first call, from the constructor, has no earlier body to replace.
    if (m_body) {
        if (auto* old = qobject_cast<QScrollArea*>(m_body.data())) {
            scroller->verticalScrollBar()->setValue(old->verticalScrollBar()->value());
        }
        m_body->hide();
        // Deletion waits for the event loop because a rebuild is often started by a button inside
        // this very body; deleting it here would destroy that button while its click is still
        // being handled. Hiding it first stops the layout from giving it room beside the new body.
        m_body->deleteLater();
    }
    m_body = scroller;
    m_holder->addWidget(scroller);
    scroller->show();  // now: a child added to a shown parent stays hidden
}

QWidget* StaticSiteGeneratorScreen::buildStatus() {
    if (!m_status) {
        return nullptr;
    }
    // One tone colours the whole box: a 12 percent fill and a 60 percent border. The text uses the
    // variant from AppTokens::readable() instead of the raw tone.
    const QColor tone = QColor::fromRgba(m_statusIsError ? kGeneratorErrorColor
                                                         : kGeneratorSuccessColor);
    const QColor text = AppTokens::readable(tone);
    auto* box = new SurfaceBox([tone] {
        QColor fill = tone;
        fill.setAlphaF(0.12);
        QColor border = tone;
        border.setAlphaF(0.6);
        return SurfaceBox::outlined(fill, border, 1, 8);
    });
    box->setObjectName(QStringLiteral("generatorStatusBox"));
    auto* inside = new QVBoxLayout(box);
    inside->setContentsMargins(12, 10, 12, 10);
    auto* label = generatorText(*m_status, AppTextTheme::Role::BodySmall, "generatorStatus");
    label->setColor(text);
    inside->addWidget(label);
    // The outer widget only adds 8 pixels on the left and right, outside the box's border.
    auto* holder = new QWidget;
    auto* margin = new QVBoxLayout(holder);
    margin->setContentsMargins(8, 0, 8, 0);
    margin->addWidget(box);
    return holder;
}

QWidget* StaticSiteGeneratorScreen::buildSiteCard() {
    return generatorCard(QStringLiteral("Site Seçimi"), "generatorSiteCard", [this](QVBoxLayout* c) {
        if (m_loadingSites) {
            c->addWidget(generatorSpinner());
            return;
        }
        auto* field = new AppDropdownField(QStringLiteral("Site"));
        QComboBox* choices = field->comboBox();
        choices->setObjectName(QStringLiteral("generatorSiteChoice"));
        for (const SiteConfig& site : m_sites) {
            // The id travels as item data, so the choice is found by id and two sites with the
            // same name remain distinct.
            choices->addItem(generatorSiteLabel(site), site.id.value_or(QString()));
        }
        // Index -1 shows no selection. It results when nothing is chosen and also when findData()
        // does not find the chosen id in the current list.
        choices->setCurrentIndex(
            m_chosen ? choices->findData(m_chosen->id.value_or(QString())) : -1);
        // activated comes only from the user, so setting the index while the body is built does
        // not choose a site again.
        connect(choices, &QComboBox::activated, this, [this, choices](int index) {
            // Read now and captured as text, because the combo box may already be deleted when the
            // timer fires.
            const QString id = choices->itemData(index).toString();
            // After this returns: the choice goes with the body it sits in.
            QTimer::singleShot(0, this, [this, id] { chooseSite(id); });
        });
        c->addWidget(field);
    });
}

QWidget* StaticSiteGeneratorScreen::buildBuildAllCard() {
    return generatorCard(
        QStringLiteral("Tüm Siteleri Derle"), "generatorBuildAllCard", [this](QVBoxLayout* c) {
            c->addWidget(generatorText(QStringLiteral("Tüm aktif siteleri yeniden oluşturur ve "
                                                      "yayınlar."),
                                       AppTextTheme::Role::BodyMedium));
            // The flag is shared with the single-site card, so a build started from either one
            // shows a spinner in both.
            if (m_building) {
                c->addWidget(generatorSpinner());
                return;
            }
            auto* button = new AppPrimaryButton(QStringLiteral("Tümünü Derle"),
                                                AppIcons::glyph(u"rocket_launch"),
                                                [this] { return generateAllSites(); }, true);
            button->setObjectName(QStringLiteral("generateAllButton"));
            c->addWidget(button);
        });
}

QWidget* StaticSiteGeneratorScreen::buildBuildOneCard() {
    return generatorCard(
        QStringLiteral("Seçili Siteyi Derle"), "generatorBuildOneCard", [this](QVBoxLayout* c) {
            c->addWidget(generatorText(QStringLiteral("Seçilen siteyi yeniden oluşturur ve "
                                                      "yayınlar."),
                                       AppTextTheme::Role::BodyMedium));
            if (m_building) {
                c->addWidget(generatorSpinner());
                return;
            }
            // Offered even when no site is chosen; generateSite() then answers with the error
            // status instead of a request.
            auto* button = new AppPrimaryButton(QStringLiteral("Siteyi Derle"),
                                                std::optional<char32_t>(AppIcons::kBuild),
                                                [this] { return generateSite(); }, true);
            button->setObjectName(QStringLiteral("generateSiteButton"));
            c->addWidget(button);
        });
}

QWidget* StaticSiteGeneratorScreen::buildUploadCard() {
    return generatorCard(
        QStringLiteral("Dosya Yükle"), "generatorUploadCard", [this](QVBoxLayout* c) {
            c->addWidget(generatorText(QStringLiteral("Seçilen siteye statik dosya (CSS, JS, "
                                                      "resim vb.) yükler."),
                                       AppTextTheme::Role::BodyMedium));
            // The names and the spinner take the button's place, so a second upload cannot be
            // started from here while one is running.
            if (m_uploading) {
                for (const PickedFile& file : m_picked) {
                    c->addWidget(generatorText(QStringLiteral("• ") + file.name,
                                               AppTextTheme::Role::BodySmall, "pickedFileLine"));
                }
                c->addWidget(generatorSpinner());
                return;
            }
            auto* button = new AppPrimaryButton(QStringLiteral("Dosya Seç ve Yükle"),
                                                AppIcons::glyph(u"upload_file"),
                                                [this] { return pickAndUploadFiles(); }, true);
            button->setObjectName(QStringLiteral("uploadFilesButton"));
            c->addWidget(button);
        });
}

QWidget* StaticSiteGeneratorScreen::buildImagesCard() {
    return generatorCard(
        QStringLiteral("Görsel Listesi"), "generatorImagesCard", [this](QVBoxLayout* c) {
            // While a request runs the earlier pictures are not drawn either, though m_images
            // still holds them; they return if the request fails.
            if (m_listingImages) {
                c->addWidget(generatorSpinner());
                return;
            }
            auto* button = new AppSecondaryButton(QStringLiteral("Görselleri Listele"),
                                                  AppIcons::glyph(u"image"),
                                                  [this] { return listImages(); });
            button->setObjectName(QStringLiteral("listImagesButton"));
            c->addWidget(button);
            // Adds nothing when the list is empty, which is the state before the first request and
            // after a newly chosen site.
            for (const QString& image : m_images) {
                c->addWidget(generatorText(QStringLiteral("• ") + image,
                                           AppTextTheme::Role::BodySmall, "imageLine"));
            }
        });
}
