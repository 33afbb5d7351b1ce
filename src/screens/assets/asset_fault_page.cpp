/*
 * Shows reported asset faults as a filtered list of cards and holds the form that reports or edits
 * one. Both filters live in the controller, and changing either one reloads the list. The form's
 * values live in text controllers and in m_asset, m_priority and m_estimated. fillForm loads them
 * from a fault, buildForm lays widgets over them, and applyForm writes them back into the fault
 * that is sent. Status change, AI requeue and deletion bypass the form and go from a card to the
 * controller. Steps that wait for a dialog or the server hold a MountGuard and test it before
 * touching the page again.
 */
#include "screens/assets/asset_fault_page.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "screens/sales/barcode_scanner_screen.h"
#include "services/assets/asset_authz.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_navigator.h"
#include "widgets/app_new_button.h"
#include "widgets/app_page_route.h"
#include "widgets/app_secondary_button.h"
#include "widgets/assets/asset_fault_card.h"
#include "widgets/assets/asset_fault_look.h"
#include "widgets/assets/asset_fault_status_dialog.h"
#include "widgets/assets/fault_option_tile.h"
#include "widgets/choice_chip_row.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/counted_text_area.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/suggestion_field.h"
#include "widgets/text_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

// A free function, so the constructor can call it for the base class before the page's own members
// exist. An icon name that gives no glyph falls back to code 0.
RecordPageTexts assetFaultPageTexts() {
    RecordPageTexts texts{
        .title = QStringLiteral("Arıza Yönetimi"),
        .newButton = QStringLiteral("Yeni Arıza Bildir"),
        .createTitle = QStringLiteral("Arıza Bildir"),
        .updateTitle = QStringLiteral("Arıza Kaydını Düzenle"),
        .deleteTitle = QStringLiteral("Kaydı Sil"),
        .tutorial =
            {
                {AppIcons::glyph(u"build").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekranda demirbaşlar için bildirilen arızaları yönetirsiniz. "
                                "Liste üzerindeki kartlardan kayıtları görüntüleyebilir, "
                                "düzenleyebilir veya silebilirsiniz. Sağ üstteki yenile butonu "
                                "listeyi sunucudan tekrar çeker."),
                 std::nullopt},
                {AppIcons::glyph(u"report").value_or(0), QStringLiteral("Yeni Arıza Bildir"),
                 QStringLiteral("\"Yeni Arıza Bildir\" ile bir demirbaş seçip önceliğini (Düşük, "
                                "Orta, Yüksek, Acil) belirleyerek arıza tanımı girebilirsiniz; "
                                "kaynak, departman, tip, tahmini çözüm tarihi ve dış servis "
                                "firması gibi ek bilgileri de kaydedebilirsiniz."),
                 QColor::fromRgba(AppColors::kAmber)},
                {AppIcons::glyph(u"checklist").value_or(0), QStringLiteral("Durum Güncelleme"),
                 QStringLiteral("\"Durumu Güncelle\" ile arızanın durumunu (Beklemede, Devam "
                                "Ediyor, Çözüldü, İptal Edildi), çözüm tarihini ve teknik notunu "
                                "güncelleyebilirsiniz."),
                 QColor::fromRgba(AppColors::kSuccess)},
            },
        .emptyMessage = QStringLiteral("Arıza kaydı bulunamadı."),
    };
    texts.createButton = QStringLiteral("Arıza Bildir");
    texts.updateButton = QStringLiteral("Güncelle");
    // The page tells each outcome in its own words (submitRecord).
    texts.successMessage = std::nullopt;
    texts.noRecordMessage = std::nullopt;
    return texts;
}

// Built once and returned by reference. The first of each pair is the value that goes into the
// controller's status filter, the second the label on the chip.
const QList<QPair<QString, QString>>& faultFilterChips() {
    static const QList<QPair<QString, QString>> chips{
        {QStringLiteral("ACTIVE"), QStringLiteral("Aktif")},
        {QStringLiteral("PENDING"), QStringLiteral("Beklemede")},
        {QStringLiteral("IN_PROGRESS"), QStringLiteral("Devam Ediyor")},
        {QStringLiteral("RESOLVED"), QStringLiteral("Çözüldü")},
        {QStringLiteral("CANCELLED"), QStringLiteral("İptal Edildi")},
        {QStringLiteral("ALL"), QStringLiteral("Tümü")},
    };
    return chips;
}

// "Vinç (SN-1)": the name ("—" without one) and the serial number when there is one.
QString faultAssetEntry(const Asset& asset) {
    // A missing name and an empty one are treated alike, so both end as the dash.
    const QString name = asset.name.value_or(QString());
    QString entry = name.isEmpty() ? QStringLiteral("—") : name;
    if (asset.serialNumber && !asset.serialNumber->isEmpty()) {
        entry += QStringLiteral(" (") + *asset.serialNumber + QStringLiteral(")");
    }
    return entry;
}

// The words between two thin rules.
QWidget* faultSectionTitle(const QString& text) {
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(10);
    // Both rules have stretch 1 and the label 0, so the spare width is split evenly and the words
    // stay in the middle.
    row->addWidget(new AppDivider, 1, Qt::AlignVCenter);
    auto* label = new ElidedLabel(text, AppTextStyles::labelKey(), 1);
    label->setObjectName(QStringLiteral("faultSectionTitle"));
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addWidget(new AppDivider, 1, Qt::AlignVCenter);
    return title;
}

}  // namespace

AssetFaultPage::AssetFaultPage(QWidget* parent)
    : AssetFaultPage(Registry::global().find<AssetFaultController>(),
                     Registry::global().find<AssetController>(), parent) {}

// Both controllers are kept as references, so they must outlive the page. The same fault
// controller also goes to the base class, which runs the general create, edit and delete flow on
// it.
AssetFaultPage::AssetFaultPage(AssetFaultController& controller, AssetController& assets,
                               QWidget* parent)
    : RecordCrudPage(controller, assetFaultPageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages}, parent)
    , m_controller(controller)
    , m_assets(assets)
    , m_description(formText())
    , m_source(formText())
    , m_department(formText())
    , m_type(formText())
    , m_note(formText())
    , m_aiContext(formText())
    , m_company(formText())
    , m_estimatedText(formText()) {
    setObjectName(QStringLiteral("assetFaultPage"));
    // The status filter and the mode stay as the controller holds them.
    m_controller.assetFilter.set(std::nullopt);
}

// Asks for the asset grid beside the faults, because the asset filter and the form's asset box
// both list what the asset controller holds.
QCoro::Task<> AssetFaultPage::loadBesideFirstList() {
    co_await m_assets.grid(this);
}

// The status is taken by value: a coroutine's parameters live in its own frame, while a reference
// could dangle once it suspends. Choosing the status already in force does nothing, so it costs no
// reload.
QCoro::Task<> AssetFaultPage::applyStatusFilter(QString status) {
    if (status == m_controller.statusFilter()) {
        co_return;
    }
    // The string is moved away here, so the comparison above has to come first.
    m_controller.statusFilter.set(std::move(status));
    co_await reload();
}

// No id means the faults of all assets. As with the status, an unchanged choice ends before any
// reload.
QCoro::Task<> AssetFaultPage::applyAssetFilter(std::optional<QString> assetId) {
    if (assetId == m_controller.assetFilter()) {
        co_return;
    }
    m_controller.assetFilter.set(std::move(assetId));
    co_await reload();
}

QWidget* AssetFaultPage::buildListHeader() {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* filters = new QWidget;
    auto* filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    filterColumn->setSpacing(8);
    // The row reads the current status through a function instead of a copy, so it follows the
    // controller. The task from applyStatusFilter is dropped on purpose: a QCoro task starts at
    // once and runs on without being awaited.
    filterColumn->addWidget(makeChoiceChipRow(
        faultFilterChips(), [this] { return m_controller.statusFilter(); },
        [this](const QString& status) { applyStatusFilter(status); },
        QStringLiteral("faultFilter_"), QStringLiteral("faultFilterScroll")));
    filterColumn->addWidget(buildAssetFilter());
    column->addWidget(new AppFilterBar(filters, QMargins(0, 0, 0, 4)));

    // The right to edit is read while the header is being built; without it the button for a new
    // fault is not created at all.
    if (AssetAuthz::canEdit(sessionBusinessId())) {
        auto* add = new AppNewButton([this] { openCreate(); }, texts().newButton);
        add->button()->setObjectName(QStringLiteral("newRecordButton"));
        column->addWidget(add);
    }
    return header;
}

QWidget* AssetFaultPage::buildAssetFilter() {
    auto* field = new AppDropdownField(QStringLiteral("Demirbaş"));
    field->setObjectName(QStringLiteral("faultAssetFilter"));
    QComboBox* choices = field->comboBox();
    // The first entry carries an empty id, which the handler below turns into "no filter".
    choices->addItem(QStringLiteral("Tüm demirbaşlar"), QString());
    for (const Asset& asset : m_assets.assets().items()) {
        // An asset without an id is left out, since its empty data could not be told from the "all
        // assets" entry.
        if (asset.id) {
            choices->addItem(faultAssetEntry(asset), *asset.id);
        }
    }
    const std::optional<QString>& filter = m_controller.assetFilter();
    // The row is found by id, not by position in the asset list, because skipped assets shift the
    // rows. With assets "a" and "b" listed, a filter on "b" gives row 2. An id that is not listed
    // gives -1 and shows row 0.
    const int shown = filter ? choices->findData(*filter) : 0;
    choices->setCurrentIndex(shown < 0 ? 0 : shown);
    // The activated signal comes only from the user's own choice, not from setCurrentIndex, so
    // showing the current filter does not start a reload.
    connect(choices, &QComboBox::activated, this, [this, choices](int index) {
        const QString id = choices->itemData(index).toString();
        applyAssetFilter(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    return field;
}

// Decides which actions a card gets from the rights for the session's business and from the fault
// itself. Status change, removal and requeue also need an id, since the record is addressed by it.
QWidget* AssetFaultPage::buildCard(const AssetFault& fault) {
    const std::optional<QString> business = sessionBusinessId();
    const bool mayEdit = AssetAuthz::canEdit(business);
    const bool mayDelete = AssetAuthz::canDelete(business);
    // Only a waiting or running fault can have its status changed from the card. A fault with no
    // status equals neither value, so it counts as not open.
    const bool open = fault.status == QLatin1String("PENDING") ||
                      fault.status == QLatin1String("IN_PROGRESS");
    AssetFaultCard::Actions actions;
    if (mayEdit && fault.id && open) {
        // The handlers receive the fault by reference but pass it to coroutines that take it by
        // value, so the copy survives even if the card is rebuilt meanwhile.
        actions.updateStatus = [this](const AssetFault& f) { showStatusDialog(f); };
    }
    actions.edit = listedAction(mayEdit, PageMode::Update);
    if (mayDelete && fault.id) {
        actions.remove = [this](const AssetFault& f) { confirmDelete(f); };
    }
    if (mayEdit && fault.id) {
        actions.requeueAi = [this](const AssetFault& f) { requeueAi(f); };
    }
    return new AssetFaultCard(fault, std::move(actions));
}

// Lets the user change status, date and note in a dialog, sends the result as an ordinary update
// and reloads the list if it was accepted. The loaded form plays no part in it.
QCoro::Task<> AssetFaultPage::showStatusDialog(AssetFault fault) {
    MountGuard guard(this);
    auto* dialog = new AssetFaultStatusDialog(fault);
    // Read while the dialog is there: it goes once it is closed.
    auto chosen = std::make_shared<std::optional<AssetFault>>();
    // The answer is shared between this handler and the waiting coroutine, so neither depends on
    // the other's lifetime. It is filled only when the dialog closes with true; a cancelled dialog
    // gives an answer that reads as false and leaves it empty.
    connect(dialog, &OverlayDialog::dismissed, this, [dialog, chosen](const QVariant& answer) {
        if (answer.toBool()) {
            *chosen = dialog->updatedFault();
        }
    });
    co_await DialogHost::open(this, dialog);
    // The guard is tested before anything else, since the page may be gone by the time the dialog
    // closes.
    if (!guard || !*chosen) {
        co_return;
    }
    const std::optional<AssetFault> sent = co_await m_controller.updateRecord(**chosen);
    if (!guard) {
        co_return;
    }
    if (sent) {
        showCustomSnackBar(this, QStringLiteral("Arıza durumu güncellendi."));
        // Only an accepted update reloads; after a failure the list stays as it was.
        co_await reload();
    } else {
        showCustomSnackBar(this, QStringLiteral("İşlem başarısız."), true);
    }
}

// Sends the fault back through the ordinary update just as the card handed it over; nothing in it
// is changed here. The outcome is told in a message and the list is not reloaded.
QCoro::Task<> AssetFaultPage::requeueAi(AssetFault fault) {
    MountGuard guard(this);
    const std::optional<AssetFault> sent = co_await m_controller.updateRecord(std::move(fault));
    if (!guard) {
        co_return;
    }
    if (sent) {
        showCustomSnackBar(this, QStringLiteral("AI yorumu yeniden kuyruğa alındı."));
    } else {
        showCustomSnackBar(this, QStringLiteral("AI kuyruğuna gönderilemedi."), true);
    }
}

QCoro::Task<> AssetFaultPage::confirmDelete(AssetFault fault) {
    MountGuard guard(this);
    // A fault without an asset, or whose asset has no name, is called "Bu kayıt" in the question,
    // so the quotes are never empty.
    const QString name = fault.asset && fault.asset->name && !fault.asset->name->isEmpty()
                             ? *fault.asset->name
                             : QStringLiteral("Bu kayıt");
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Kaydı Sil"),
        u'"' + name + QStringLiteral("\" arıza kaydını silmek istediğinizden emin misiniz?"),
        QStringLiteral("İptal"), QStringLiteral("Sil"), 420, nullptr, AppButton::Variant::Danger);
    dialog->setObjectName(QStringLiteral("faultDeleteDialog"));
    dialog->setTitleIcon(AppIcons::kDelete, [] { return QColor::fromRgba(AppColors::kDanger); });
    const bool confirmed = co_await ConfirmDialog::ask(this, dialog);
    // The id is tested again before it is dereferenced, so the method does not rely on buildCard
    // having offered removal only for faults with an id.
    if (!guard || !confirmed || !fault.id) {
        co_return;
    }
    const bool deleted = co_await m_controller.deleteRecord(this, *fault.id);
    // Only a completed deletion is announced from here.
    if (guard && deleted) {
        showCustomSnackBar(this, QStringLiteral("Kayıt silindi."));
    }
}

// A new report must not inherit the fault edited before it, so the controller's editing fault is
// cleared before the base class opens the form.
void AssetFaultPage::startCreate() {
    m_controller.editingFault.set(std::nullopt);
    RecordCrudPage::startCreate();
}

QCoro::Task<bool> AssetFaultPage::loadListedForEdit(AssetFault fault, PageMode mode) {
    // The controller gets its copy first, because the next line moves the fault away. It keeps
    // that copy until formClosed or startCreate clears it.
    m_controller.editingFault.set(fault);
    co_return co_await RecordCrudPage::loadListedForEdit(std::move(fault), mode);
}

// Runs the same way whether or not the form was saved, so the flag is ignored.
void AssetFaultPage::formClosed(bool) {
    m_controller.editingFault.set(std::nullopt);
}

// Copies a stored fault into the form's values, with absent texts becoming empty ones. Only
// m_asset is set for the asset; the box shows it once buildAssetChoice or chooseAsset calls
// refreshAssetChoice.
void AssetFaultPage::fillForm(const AssetFault& fault) {
    m_description->setText(fault.issueDescription.value_or(QString()));
    m_note->setText(fault.technicianNote.value_or(QString()));
    m_aiContext->setText(fault.aiDescription.value_or(QString()));
    m_company->setText(fault.externalServiceCompany.value_or(QString()));
    m_source->setText(fault.source.value_or(QString()));
    m_department->setText(fault.department.value_or(QString()));
    m_type->setText(fault.type.value_or(QString()));
    // A fault stored without a priority opens as MEDIUM, and saving the form then writes that
    // value.
    m_priority = fault.priority.value_or(QStringLiteral("MEDIUM"));
    m_asset = fault.asset;
    setEstimated(fault.resolutionDate);
}

// The one place that changes the estimated date, so that the date and the text shown for it stay
// in step. The text is worked out from the member because the argument has already been moved
// from.
void AssetFaultPage::setEstimated(std::optional<DateTime> date) {
    m_estimated = std::move(date);
    m_estimatedText->setText(m_estimated ? DateField::dayText(DateField::dayOf(*m_estimated))
                                         : QStringLiteral("Seçiniz..."));
}

// Builds fresh widgets over values that live outside them, so building the form again loses
// nothing typed. Of the plain texts only the description is validated here; the required asset is
// checked in readyToSubmit.
void AssetFaultPage::buildForm(RecordFormBuilder& form) {
    form.add(buildAssetChoice());
    form.add(buildPriorityTiles());
    form.text(m_description, QStringLiteral("Arıza Tanımı *"),
              notBlank(QStringLiteral("Arıza tanımı zorunludur.")), 4,
              QStringLiteral("Arızayı kısaca açıklayın..."));
    form.add(faultSectionTitle(QStringLiteral("Rapor Bilgileri")));

    auto* source = new SuggestionField(m_source, QStringLiteral("Kaynak"),
                                       QStringLiteral("SERVIS, SORUNLU..."));
    source->setObjectName(QStringLiteral("faultSource"));
    auto* department = new SuggestionField(m_department, QStringLiteral("Departman"),
                                           QStringLiteral("Makineler, Softplay..."));
    department->setObjectName(QStringLiteral("faultDepartment"));
    auto* type = new SuggestionField(m_type, QStringLiteral("Tip"), QStringLiteral("Bakım, Arıza..."));
    type->setObjectName(QStringLiteral("faultType"));
    // Fills the field with the suggestions known now, then again whenever the controller's list
    // changes, so suggestions that arrive after the form is open still appear.
    const auto follow = [](SuggestionField* field, const Rx<QStringList>& values) {
        field->setSuggestions(values());
        values.subscribe(field, [field](const QStringList& now) { field->setSuggestions(now); });
    };
    follow(source, m_controller.sourceSuggestions);
    follow(department, m_controller.departmentSuggestions);
    follow(type, m_controller.typeSuggestions);
    form.add(source);
    form.add(recordSideBySide(department, type));

    setEstimated(m_estimated);  // a page opened again in a form mode shows "Seçiniz..." too
    auto* date = new DateField(m_estimatedText, QStringLiteral("Tahmini Çözüm Tarihi"), true);
    date->setObjectName(QStringLiteral("faultEstimatedDate"));
    connect(date, &DateField::pickRequested, this, [this] { pickEstimatedDate(); });
    form.add(date);

    form.text(m_note, QStringLiteral("Teknik Yardım / Not (opsiyonel)"), {}, 3,
              QStringLiteral("Yapılan işlem, değiştirilen parça vb."));
    form.add(buildAiContext());
    form.text(m_company, QStringLiteral("Dış Servis Firması (opsiyonel)"), {}, 1,
              QStringLiteral("Eğer dış servise veriliyorsa firma adı"));
}

// The drop-down of assets with the barcode button beside it; both end in m_asset, which is what
// gets saved.
QWidget* AssetFaultPage::buildAssetChoice() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* field = new AppDropdownField(QStringLiteral("Demirbaş *"));
    field->setObjectName(QStringLiteral("faultAssetChoice"));
    QComboBox* choices = field->comboBox();
    choices->setPlaceholderText(QStringLiteral("Demirbaş seçin..."));
    // Every asset is added, in list order and even without an id, so that a row number equals the
    // asset's position in the list. The handler below and refreshAssetChoice both count on this.
    for (const Asset& asset : m_assets.assets().items()) {
        choices->addItem(faultAssetEntry(asset), asset.id.value_or(QString()));
    }
    connect(choices, &QComboBox::activated, this, [this](int index) {
        const auto& listed = m_assets.assets().items();
        // The list is read anew at the moment of choosing and may have changed since the box was
        // filled, so the row is checked against its present size.
        if (index >= 0 && size_t(index) < listed.size()) {
            m_asset = listed.at(size_t(index));
        }
    });
    m_assetChoice = choices;
    // Has to follow the assignment above, as refreshAssetChoice works on the stored box.
    refreshAssetChoice();
    layout->addWidget(field, 1);
    auto* scan = new AppSecondaryButton(QStringLiteral("Barkod Tara"),
                                        AppIcons::glyph(u"qr_code_scanner"),
                                        [this] { return scanBarcode(); });
    scan->setObjectName(QStringLiteral("faultScanButton"));
    layout->addWidget(AppFormField::levelWithBox(scan), 0, Qt::AlignTop);
    return row;
}

// Makes the box show m_asset, never the other way round. It returns at once when there is no box.
void AssetFaultPage::refreshAssetChoice() {
    if (!m_assetChoice) {
        return;
    }
    // Assets are the same asset by id; one not listed shows the hint and stays chosen.
    int index = -1;
    if (m_asset) {
        const auto& listed = m_assets.assets().items();
        for (size_t i = 0; i < listed.size(); ++i) {
            if (listed.at(i) == *m_asset) {
                index = int(i);
                break;
            }
        }
    }
    // With -1 the box has no selection and shows its placeholder. Setting the index in code does
    // not emit activated, so m_asset is not overwritten.
    m_assetChoice->setCurrentIndex(index);
}

// Used when the asset comes from somewhere other than the box, such as a scanned code; it sets the
// value and then brings the box into line.
void AssetFaultPage::chooseAsset(std::optional<Asset> asset) {
    m_asset = std::move(asset);
    refreshAssetChoice();
}

QWidget* AssetFaultPage::buildPriorityTiles() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("faultPriorities"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(6);
    column->addWidget(new ElidedLabel(QStringLiteral("Öncelik"), AppTextStyles::labelKey(), 1));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The form can be built more than once, so tiles from an earlier build are dropped before new
    // ones are gathered.
    m_priorityTiles.clear();
    for (const AssetFaultLook::Option& option : AssetFaultLook::priorities()) {
        // A copy for the two lambdas below, which run long after this loop has ended.
        const QString value = option.value;
        auto* tile = new FaultOptionTile(
            option.icon, option.label, [value] { return AssetFaultLook::priorityColor(value); },
            true);
        tile->setObjectName(QStringLiteral("faultPriority_") + value);
        tile->setChecked(value == m_priority);
        connect(tile, &QAbstractButton::clicked, this, [this, value] { choosePriority(value); });
        m_priorityTiles.append(tile);
        row->addWidget(tile, 1);
    }
    column->addLayout(row);
    return box;
}

// Exactly the tile whose object name ends in the chosen value is checked: for MEDIUM that is
// faultPriority_MEDIUM. Setting the state on all tiles also checks the chosen one again if a
// second click had switched it off. The name prefix must match the one given in
// buildPriorityTiles.
void AssetFaultPage::choosePriority(const QString& priority) {
    m_priority = priority;
    for (const QPointer<FaultOptionTile>& tile : m_priorityTiles) {
        // The pointers become null when a tile is destroyed, so tiles of a closed form are passed
        // over.
        if (tile) {
            tile->setChecked(tile->objectName() == QStringLiteral("faultPriority_") + priority);
        }
    }
}

QWidget* AssetFaultPage::buildAiContext() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(6);
    column->addWidget(
        new ElidedLabel(QStringLiteral("AI Bağlamı (opsiyonel)"), AppTextStyles::labelKey(), 1));
    // The length limit is the one defined by the AI panel, so the two cannot drift apart.
    auto* area = new CountedTextArea(m_aiContext, 2, AiInfoPanel::kDescriptionMaxLength,
                                     QStringLiteral("Analiz için ek bilgi: ortam, son bakım vb."));
    area->setObjectName(QStringLiteral("faultAiContext"));
    column->addWidget(area);
    return box;
}

// Opens the scanner as a page on the enclosing navigator and waits for its result. Without a
// navigator around the page nothing happens.
QCoro::Task<> AssetFaultPage::scanBarcode() {
    AppNavigator* navigator = enclosingNavigator(this);
    if (!navigator) {
        co_return;
    }
    MountGuard guard(this);
    const QVariant scanned = co_await navigator->push(new AppPageRoute(new BarcodeScannerScreen));
    // A scanner left without a result gives an empty string, which ends the flow without a
    // message.
    const QString code = scanned.toString();
    if (!guard || code.isEmpty()) {
        co_return;
    }
    co_await chooseByCode(code);
}

// Looks the code up through the asset controller, not in the rows of the box. An unknown code
// shows an error and leaves the earlier choice in place; a match replaces it, even if that asset
// is not among the listed ones.
QCoro::Task<> AssetFaultPage::chooseByCode(QString code) {
    MountGuard guard(this);
    const std::optional<Asset> found = co_await m_assets.findByBarcode(std::move(code));
    if (!guard) {
        co_return;
    }
    if (!found) {
        showCustomSnackBar(this, QStringLiteral("Barkod ile eşleşen demirbaş bulunamadı."), true);
        co_return;
    }
    chooseAsset(found);
}

// The dates on offer are counted from today, with the same limits as the status dialog, while the
// picker starts on the date already chosen or on today. Closing it without a pick keeps the
// earlier date.
QCoro::Task<> AssetFaultPage::pickEstimatedDate() {
    MountGuard guard(this);
    const QDate today = QDate::currentDate();
    const QDate initial = m_estimated ? DateField::dayOf(*m_estimated) : today;
    const std::optional<QDate> picked = co_await DatePickerDialog::pick(
        this, initial, today.addDays(-AssetFaultStatusDialog::kDaysBack),
        today.addDays(AssetFaultStatusDialog::kDaysAhead));
    if (guard && picked) {
        // Only the day matters, so it is stored as that day's midnight.
        setEstimated(DateField::midnightOf(*picked));
    }
}

// Tests m_asset and not the box, so an asset that is chosen but not listed still passes.
QCoro::Task<bool> AssetFaultPage::readyToSubmit(PageMode) {
    if (!m_asset) {
        showCustomSnackBar(this, QStringLiteral("Lütfen bir demirbaş seçin."), true);
        co_return false;
    }
    co_return true;
}

void AssetFaultPage::applyForm(AssetFault& fault) {
    // `fault` is a copy of the stored one in edit mode: only what the form
    // holds is laid over it.
    fault.status = fault.status.value_or(QStringLiteral("PENDING"));
    // Corporation and business are taken from the current session on each save, replacing what the
    // stored fault held.
    fault.corporationId = sessionCorporationId();
    fault.businessId = sessionBusinessId();
    fault.asset = m_asset;
    // The description is stored as trimmed text, as the form requires it; the optional texts below
    // go through recordTextOrNone instead.
    fault.issueDescription = m_description->text().trimmed();
    fault.priority = m_priority;
    fault.source = recordTextOrNone(m_source);
    fault.department = recordTextOrNone(m_department);
    fault.type = recordTextOrNone(m_type);
    fault.technicianNote = recordTextOrNone(m_note);
    fault.aiDescription = recordTextOrNone(m_aiContext);
    fault.externalServiceCompany = recordTextOrNone(m_company);
    // Without an estimated date in the form, the fault keeps whatever resolution date it already
    // had.
    if (m_estimated) {
        fault.resolutionDate = m_estimated;
    }
}

// Wraps the base class's submit to tell the outcome in this page's own words and to turn an
// exception into a plain failure.
QCoro::Task<bool> AssetFaultPage::submitRecord(PageMode mode) {
    MountGuard guard(this);
    bool saved = false;
    try {
        QCoro::Task<bool> sending = RecordCrudPage::submitRecord(mode);
        // Awaited inside the try block, because an exception thrown while sending surfaces here
        // and not at the call above.
        saved = co_await sending;
    } catch (const std::exception&) {
        saved = false;
    }
    // The message needs the page, but the result does not: it is returned even if the page has
    // gone. A failed create, for example, shows "Arıza bildirilemedi." as an error and returns
    // false.
    if (guard) {
        const bool creating = mode == PageMode::Create;
        const QString message =
            saved ? (creating ? QStringLiteral("Arıza başarıyla bildirildi.")
                              : QStringLiteral("Arıza kaydı güncellendi."))
                  : (creating ? QStringLiteral("Arıza bildirilemedi.")
                              : QStringLiteral("Güncelleme başarısız."));
        showCustomSnackBar(this, message, !saved);
    }
    co_return saved;
}
