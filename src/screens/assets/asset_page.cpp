/*
 * Shows the selected business's equipment as cards under status chips, with a form for adding,
 * editing and deleting, plus spreadsheet download and upload. List data comes through the
 * controller: a chip sets its status filter and load() runs the query again. For the form,
 * fillForm copies an asset into the text controllers, m_status and m_picture, the build methods
 * draw from those, and applyForm copies them back before sending. The session's selected business
 * decides which actions are offered and which business a saved asset carries. Coroutines that
 * touch the page after a wait check a MountGuard first.
 */
#include "screens/assets/asset_page.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "platform/file_dialogs.h"
#include "services/assets/asset_authz.h"
#include "services/core/session_corporations.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/app_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/assets/asset_card.h"
#include "widgets/assets/asset_status.h"
#include "widgets/choice_chip_row.h"
#include "widgets/media/media_image.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The filter chips, in their order: every status but the two the server sets.
const QList<QString>& chipStatuses() {
    // Built once, on the first call, and shared by later ones. The "all" entry is put in first, so
    // its chip leads the row.
    static const QList<QString> statuses = [] {
        QList<QString> all{AssetController::kAllStatuses};
        all.append(Asset::kSettableStatuses);
        return all;
    }();
    return statuses;
}

// The "all" entry is a filter value and not a status of an asset, so it gets its label here
// instead of from AssetStatus.
QString chipLabel(const QString& status) {
    return status == AssetController::kAllStatuses ? QStringLiteral("Tümü")
                                                   : AssetStatus::label(status);
}

// An icon name without a glyph falls back to 0, so a missing icon costs the picture and not the
// page.
RecordPageTexts assetPageTexts() {
    return {
        .title = QStringLiteral("Ekipmanlar"),
        .newButton = QStringLiteral("Yeni Ekipman Ekle"),
        .createTitle = QStringLiteral("Yeni Ekipman"),
        .updateTitle = QStringLiteral("Ekipman Güncelle"),
        .deleteTitle = QStringLiteral("Ekipmanı Sil"),
        .tutorial =
            {
                {AppIcons::glyph(u"handyman").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekranda işletmenizin demirbaş/ekipman envanterini "
                                "yönetirsiniz. Üstteki filtre çubuğuyla ekipmanları duruma göre "
                                "(Aktif, Servis Dışı, Arızalı, Bakımda, Tamirde, Hurda, Emekli) "
                                "filtreleyebilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"add").value_or(0), QStringLiteral("Yeni Ekipman Ekle"),
                 QStringLiteral("\"Yeni Ekipman Ekle\" ile ad, marka, model, seri no, demirbaş "
                                "etiketi ve bağlı olduğu işletmeyi girerek yeni kayıt "
                                "oluşturabilirsiniz."),
                 QColor::fromRgba(AppColors::kSuccess)},
                {AppIcons::glyph(u"assignment").value_or(0), QStringLiteral("Zimmet ve Arıza"),
                 QStringLiteral("Her kart ekipmanın durumunu, işletmesini, seri numarasını ve "
                                "barkodunu gösterir; kayıt ve durum kartın düzenleme işlemiyle "
                                "güncellenir."),
                 QColor::fromRgba(AppColors::kAmber)},
                {AppIcons::glyph(u"table_chart").value_or(0),
                 QStringLiteral("Excel ile Toplu İşlem"),
                 QStringLiteral("\"Excel Şablonu İndir\" ve \"Excel'den Yükle\" ile envanteri "
                                "toplu olarak indirip yükleyebilirsiniz."),
                 QColor::fromRgba(AppColors::kTeal)},
            },
        .emptyMessage = QStringLiteral("Kayıtlı ekipman bulunamadı."),
        .deleteButton = QStringLiteral("Sil"),
    };
}

}  // namespace

AssetPage::AssetPage(QWidget* parent)
    : AssetPage(Registry::global().find<AssetController>(),
                Registry::global().find<SessionCorporations>(), parent) {}

// The base class is constructed before the members, which is why formText() can already be called
// in the initializer list. The picture gets a callback rather than a flag, so it sees the page
// mode of the moment it asks: true while a form is open, false on the list.
AssetPage::AssetPage(AssetController& controller, SessionCorporations& businesses,
                     QWidget* parent)
    : RecordCrudPage(controller, assetPageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages}, parent)
    , m_controller(controller)
    , m_businesses(businesses)
    , m_name(formText())
    , m_brand(formText())
    , m_model(formText())
    , m_serialNumber(formText())
    , m_assetTag(formText())
    , m_picture(this, [this] { return pageMode() != PageMode::List; }) {
    setObjectName(QStringLiteral("assetPage"));
    m_controller.isImporting.subscribe(this, [this](bool importing) {
        // The button exists only once a header has been built for someone who may edit; an import
        // state arriving before that has nothing to update.
        if (m_importButton) {
            m_importButton->setText(importing ? QStringLiteral("Yükleniyor...")
                                              : QStringLiteral("Excel'den Yükle"));
            m_importButton->setEnabled(!importing);
        }
    });
}

// Keeps two cases apart: no id or an unknown business gives nullopt, while a known business with
// an empty name gives the "unnamed" text. buildBusinessField relies on this to show its own text
// for an unknown one.
std::optional<QString> AssetPage::businessName(const std::optional<QString>& id) const {
    const std::optional<QString> name = id ? m_businesses.businessName(*id) : std::nullopt;
    return name && name->isEmpty() ? QStringLiteral("İsimsiz İşletme") : name;
}

QCoro::Task<> AssetPage::load() {
    MountGuard guard(this);
    setBusy(true);
    co_await m_controller.grid(this);
    // The page may have been destroyed while the query ran; touching it without this test would
    // use freed memory.
    if (guard) {
        setBusy(false);
    }
}

QCoro::Task<> AssetPage::applyFilter(QString status) {
    // Choosing the active chip again sends no query.
    if (status == m_controller.statusFilter()) {
        co_return;
    }
    // Set before load(), which takes no status of its own and leaves the filter to the controller.
    m_controller.statusFilter.set(std::move(status));
    co_await load();
}

QWidget* AssetPage::buildListHeader() {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The spreadsheet buttons need the same right as adding an asset; the chips are there for
    // everyone.
    if (offersCreate()) {
        column->addWidget(buildWorkbookButtons());
    }
    column->addWidget(buildFilterChips());
    return header;
}

QWidget* AssetPage::buildWorkbookButtons() {
    auto* download = new AppSecondaryButton(QStringLiteral("Excel Şablonu İndir"),
                                            AppIcons::glyph(u"file_download"),
                                            [this] { return downloadTemplate(); });
    download->setObjectName(QStringLiteral("assetTemplateButton"));
    // The header can be built while an import is running, so the button takes its first text and
    // state from the controller. Later changes reach it through the constructor's subscription.
    const bool importing = m_controller.isImporting();
    auto* upload = new AppPrimaryButton(
        importing ? QStringLiteral("Yükleniyor...") : QStringLiteral("Excel'den Yükle"),
        AppIcons::glyph(u"file_upload"), [this] { return pickAndUploadExcel(); });
    upload->setObjectName(QStringLiteral("assetImportButton"));
    upload->setEnabled(!importing);
    // Hands the button to that subscription; without this it would keep the state it was built
    // with.
    m_importButton = upload;
    QWidget* pair = recordSideBySide(download, upload);
    pair->layout()->setContentsMargins(8, 0, 8, 0);
    return pair;
}

QWidget* AssetPage::buildFilterChips() {
    QList<QPair<QString, QString>> choices;
    for (const QString& status : chipStatuses()) {
        choices.append({status, chipLabel(status)});
    }
    // The current status is read through a callback, so the row can ask again after a change. The
    // task from applyFilter is dropped on purpose: a QCoro task starts at once and runs on without
    // an owner.
    QScrollArea* chips = makeChoiceChipRow(
        choices, [this] { return m_controller.statusFilter(); },
        [this](const QString& status) { applyFilter(status); }, QStringLiteral("assetFilter_"),
        QStringLiteral("assetFilterScroll"));
    return new AppFilterBar(chips, QMargins(0, 0, 0, 4));
}

bool AssetPage::offersCreate() const {
    return AssetAuthz::canEdit(sessionBusinessId());
}

// A missing name leaves an empty pair of quotes in the question instead of failing.
QString AssetPage::deleteWarning() const {
    const QString name = current() ? current()->name.value_or(QString()) : QString();
    return QStringLiteral("\"") + name +
           QStringLiteral("\" ekipmanını silmek istediğinize emin misiniz?");
}

// The business shown is the asset's own, but the rights to edit and delete are judged for the
// session's selected business.
QWidget* AssetPage::buildCard(const Asset& asset) {
    const std::optional<QString> business = sessionBusinessId();
    return new AssetCard(asset, businessName(asset.businessId),
                         listedAction(AssetAuthz::canEdit(business), PageMode::Update),
                         listedAction(AssetAuthz::canDelete(business), PageMode::Delete));
}

void AssetPage::buildForm(RecordFormBuilder& form) {
    form.text(m_name, QStringLiteral("Ekipman Adı *"), notBlank(QStringLiteral("Zorunlu alan")));
    AppFormFieldOptions options;
    // The fields constructed directly below take their read-only state from these options, so the
    // delete form shows them without letting them change. That form is also shorter: name, serial
    // number and asset tag, enough to recognise the asset.
    options.readOnly = form.isDeleting();
    if (!form.isDeleting()) {
        form.add(m_picture.buildBox(QStringLiteral("assetPictureBox"),
                                    MediaImage::kLargePreviewHeight));
        form.add(buildBusinessField());
        form.add(recordSideBySide(new AppFormField(m_brand, QStringLiteral("Marka"), options),
                                  new AppFormField(m_model, QStringLiteral("Model"), options)));
        form.add(buildStatusChoice());
    }
    form.add(recordSideBySide(
        new AppFormField(m_serialNumber, QStringLiteral("Seri No"), options),
        new AppFormField(m_assetTag, QStringLiteral("Demirbaş Etiketi"), options)));
}

QWidget* AssetPage::buildBusinessField() {
    // An asset belongs to the selected business (its box, its journal and the
    // request's headers are that business's): the field shows that business
    // and offers no other.
    AppFormFieldOptions options;
    options.readOnly = true;
    options.validator = notEmpty(QStringLiteral("Lütfen bir işletme seçin"));
    // No text controller is attached because applyForm takes the business from the session and not
    // from this text. With no business selected the text stays empty, which is what the validator
    // rejects; a business without a known name still gets a filled field.
    auto* field = new AppFormField(nullptr, QStringLiteral("Bağlı Olduğu İşletme *"), options);
    field->setObjectName(QStringLiteral("assetBusiness"));
    if (const std::optional<QString> business = sessionBusinessId()) {
        field->setText(businessName(business).value_or(QStringLiteral("Bilinmeyen İşletme")));
    }
    return field;
}

// Each entry shows the label and carries the raw status as its data. m_status is read once, while
// the field is built, so it must be set beforehand: a later fillForm would not move the selection.
QWidget* AssetPage::buildStatusChoice() {
    auto* field = new AppDropdownField(QStringLiteral("Durum"));
    field->setObjectName(QStringLiteral("assetStatusChoice"));
    QComboBox* choices = field->comboBox();
    for (const QString& status : Asset::kSettableStatuses) {
        choices->addItem(AssetStatus::label(status), status);
    }
    if (!Asset::kSettableStatuses.contains(m_status)) {
        // Set by the server (sold, reserved): shown, and kept as it is.
        choices->addItem(AssetStatus::label(m_status), m_status);
        // A disabled box emits no activated signal, so m_status stays as it was and applyForm
        // writes the same status back.
        choices->setEnabled(false);
    }
    choices->setCurrentIndex(choices->findData(m_status));
    // activated fires for the user's choice and not for setCurrentIndex, so preselecting above
    // does not run this handler.
    connect(choices, &QComboBox::activated, this, [this, choices](int index) {
        const QString chosen = choices->itemData(index).toString();
        m_status = chosen.isEmpty() ? QStringLiteral("ACTIVE") : chosen;
    });
    return field;
}

// Every field is overwritten, with empty text where the asset has no value, so nothing from an
// earlier form remains. An asset without a status is shown as ACTIVE and, once saved, carries it.
void AssetPage::fillForm(const Asset& asset) {
    m_name->setText(asset.name.value_or(QString()));
    m_brand->setText(asset.brand.value_or(QString()));
    m_model->setText(asset.model.value_or(QString()));
    m_serialNumber->setText(asset.serialNumber.value_or(QString()));
    m_assetTag->setText(asset.assetTag.value_or(QString()));
    m_status = asset.status.value_or(QStringLiteral("ACTIVE"));
    m_picture.reset(asset.imageMediaFileId);
}

// The reverse of fillForm. Asset fields not assigned here keep the values they came with.
void AssetPage::applyForm(Asset& asset) {
    asset.name = m_name->text().trimmed();
    asset.brand = recordTextOrNone(m_brand);
    asset.model = recordTextOrNone(m_model);
    asset.serialNumber = recordTextOrNone(m_serialNumber);
    asset.assetTag = recordTextOrNone(m_assetTag);
    asset.status = m_status;
    asset.imageMediaFileId = m_picture.mediaFileId();
    // The business the form shows.
    asset.corporationId = sessionCorporationId();
    asset.businessId = sessionBusinessId();
}

// Turns a std::exception from the base's submit into false, so the caller sees a failed save as a
// plain answer. The await has to stand inside the try, since a task's exception is rethrown there.
QCoro::Task<bool> AssetPage::submitRecord(PageMode mode) {
    bool saved = false;
    try {
        QCoro::Task<bool> sending = RecordCrudPage::submitRecord(mode);
        saved = co_await sending;
    } catch (const std::exception&) {
        saved = false;
    }
    co_return saved;
}

QCoro::Task<> AssetPage::pickAndUploadImage() {
    co_await m_picture.pickAndUpload();
}

QCoro::Task<> AssetPage::downloadTemplate() {
    MountGuard guard(this);
    try {
        const DownloadedFile workbook = co_await m_controller.downloadTemplate();
        // Checked after the download and again after the dialog, as the page can close during
        // either wait.
        if (!guard) {
            co_return;
        }
        FileDialogOptions options;
        options.title = QStringLiteral("Excel Şablonunu Kaydet");
        options.suggestedName = QStringLiteral("demirbas_excel.xlsx");
        options.nameFilters = {QStringLiteral("Excel (*.xlsx)")};
        const std::optional<QString> target =
            co_await FileDialogs::saveDownload(options, workbook);
        // No target means nothing was saved, so the flow ends without a message.
        if (!target || !guard) {
            co_return;
        }
        showCustomSnackBar(this, QStringLiteral("Şablon kaydedildi."));
    } catch (...) {
        if (guard) {
            // std::current_exception() holds the error only inside the handler, so it is passed on
            // here.
            showApiError(this, std::current_exception(), QStringLiteral("Şablon indirilemedi."));
        }
    }
}

QCoro::Task<> AssetPage::pickAndUploadExcel() {
    MountGuard guard(this);
    FileDialogOptions options;
    options.title = QStringLiteral("Excel Dosyası Seç");
    options.nameFilters = {QStringLiteral("Excel (*.xlsx)")};
    const QStringList picked = co_await FileDialogs::current().openFiles(options);
    // A cancelled dialog gives no usable path. Only the first picked file is imported.
    if (!guard || picked.isEmpty() || picked.front().isEmpty()) {
        co_return;
    }
    QString path = picked.front();
    // Taken before path is moved from below; "/tmp/liste.xlsx" gives "liste.xlsx".
    QString name = QFileInfo(path).fileName();
    QWidget* context = this;
    // The page is not used after this wait, so no further guard test is needed; the button follows
    // isImporting by itself.
    co_await m_controller.importExcel(std::move(path), std::move(name), context);
}
