/*
 * Drives the list, form and terminal actions for the time-clock devices on top of RecordCrudPage,
 * which is given the texts, the controller and the overridden build, fill and apply hooks. The
 * header writes search and status straight into the controller and asks it for a new grid; each
 * card's callbacks lead back into methods here. Form values live in the text controllers: fillForm
 * loads them from a record, the validators check them, applyForm writes them back. Terminal
 * actions are coroutines that may outlive the screen, so those that touch it after an await test a
 * MountGuard first. AI results come back through requeueAi and applyAnalysis into the open form.
 */
#include "screens/personnel/pdks_device_screen.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "services/core/session_corporations.h"
#include "util/mount_guard.h"
#include "widgets/ai_reanalysis.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_button.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/dialog_host.h"
#include "widgets/personnel/pdks_device_card.h"
#include "widgets/personnel/pdks_device_user_views.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shared by both validators below, so a blank port and a blank name give the same message.
const QString kDeviceRequired = QStringLiteral("Zorunlu alan");

// The help text quotes the label of newButton word for word, so the two must be changed together.
// Glyphs looked up by name fall back to 0 when the lookup finds none, which leaves the help entry
// in place with its text.
RecordPageTexts devicePageTexts() {
    const QString quote = QStringLiteral("\"");
    return {
        .title = QStringLiteral("PDKS Cihaz Yönetimi"),
        .newButton = QStringLiteral("Yeni Cihaz Ekle"),
        .createTitle = QStringLiteral("Yeni Cihaz"),
        .updateTitle = QStringLiteral("Cihazı Güncelle"),
        .deleteTitle = QStringLiteral("Cihazı Sil"),
        .deleteWarning =
            QStringLiteral("Bu cihazı silmek istediğinize emin misiniz? Bu işlem geri alınamaz."),
        .tutorial =
            {
                {AppIcons::kHelpOutline, QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekranda işletmenize bağlı fiziksel PDKS (Personel Devam "
                                "Kontrol Sistemi) cihazlarını yönetirsiniz. Her cihaz kartında "
                                "düzenleme, silme ve cihaza özel işlemler için hızlı erişim "
                                "bulunur."),
                 std::nullopt},
                {AppIcons::kEdit, QStringLiteral("Cihaz Ekleme / Düzenleme"),
                 quote + QStringLiteral("Yeni Cihaz Ekle") + quote +
                     QStringLiteral(" ile cihaz adı, seri no, IP adresi, port, marka ve model "
                                    "bilgilerini girerek bir cihaz tanımlayabilirsiniz. Ayrıca "
                                    "bir AI açıklaması ekleyerek cihazın yapay zeka tarafından "
                                    "analiz edilmesini sağlayabilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"people_alt").value_or(0), QStringLiteral("Kullanıcı Yönetimi"),
                 QStringLiteral("Cihaz kartındaki kullanıcı yönetimi ile cihazdaki "
                                "kullanıcıların adını değiştirebilir, yetkisini "
                                "(yönetici/kullanıcı) değiştirebilir, etkinliğini açıp "
                                "kapatabilir veya kullanıcıyı cihazdan tamamen "
                                "silebilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"monitor_heart").value_or(0), QStringLiteral("Cihaz Durumu ve Bakım"),
                 QStringLiteral("Durum penceresinde kullanıcı sayısı, log sayısı, parmak "
                                "izi/yüz/kart kayıt sayıları ve firmware bilgisi görüntülenir. "
                                "Saat senkronizasyonu ile cihaz saatini sunucu saatiyle "
                                "eşitleyebilir, cihazı uzaktan yeniden başlatabilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"cloud_upload").value_or(0), QStringLiteral("Veri Toplama ve Silme"),
                 quote + QStringLiteral("Topla") + quote +
                     QStringLiteral(" butonuyla cihazdaki giriş/çıkış kayıtları sunucuya "
                                    "çekilir. Kayıt silme ve log temizleme işlemleri geri "
                                    "alınamaz, bu yüzden her ikisi de bir onay penceresiyle "
                                    "teyit istenir."),
                 std::nullopt},
            },
        // A save returns to the list without a bar, a delete with one; a
        // delete that gives nothing back stays without a word.
        .successMessage = std::nullopt,
        .deleteSuccessMessage = QStringLiteral("İşlem başarılı."),
        .failureMessage = QStringLiteral("Cihaz kaydedilemedi."),
        .noRecordMessage = std::nullopt,
    };
}

// A validator answers nullopt for a good value and the message to show for a bad one. The text is
// trimmed for the test alone, so "   " counts as blank while " A1 " passes and keeps its spaces.
FieldValidator deviceRequiredText() {
    return [](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) {
            return kDeviceRequired;
        }
        return std::nullopt;
    };
}

// A network port: a whole number from 1 to 65535.
std::optional<int64_t> devicePortOf(const QString& text) {
    // toLongLong clears the flag for anything but a complete number in range of the type, so "80a"
    // and "" are refused there, while "0" and "70000" parse and are refused by the bounds. " 8080
    // " gives 8080 because of the trim.
    bool whole = false;
    const qlonglong port = text.trimmed().toLongLong(&whole);
    if (!whole || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

// Blank is tested before the number, or an empty field would be told to enter a valid number
// instead of being called required. The range rule is left to devicePortOf, which applyForm uses
// too, so a text accepted here is also one that can be stored.
FieldValidator devicePortValidator() {
    return [](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) {
            return kDeviceRequired;
        }
        if (!devicePortOf(text)) {
            return QStringLiteral("Geçerli bir sayı giriniz");
        }
        return std::nullopt;
    };
}

// The name as the confirmation questions show it: in double quotes, with a stand-by label for a
// terminal that has no name at all. An empty but present name stays empty between the quotes.
QString quotedDeviceName(const PdksDevice& device) {
    return u'"' + device.deviceName.value_or(QStringLiteral("İsimsiz Cihaz")) + u'"';
}

// A named coroutine with its arguments by value: they are kept in its own frame for as long as the
// request runs. Were the calling lambda itself the coroutine, its captures would live in the
// lambda object and could be gone after the first suspension.
QCoro::Task<std::optional<PdksDevice>> fetchAnalysedDevice(PdksDeviceService* service, QString id) {
    std::optional<PdksDevice> device = co_await service->getById(std::move(id));
    co_return device;
}

}  // namespace

// The wording and look of one question, passed whole to confirm(). The callers fill it by
// position, and the first three fields share a type, so swapping them would still compile and put
// the texts in the wrong places.
struct PdksDeviceScreen::Confirmation {
    QString title;
    QString message;
    QString button;
    char32_t glyph;
    QRgb color;
    AppButton::Variant variant;
};

// Delegates to the constructor below, so both ways of creating the screen share one set-up;
// passing the two collaborators explicitly avoids the registry lookup for them.
PdksDeviceScreen::PdksDeviceScreen(QWidget* parent)
    : PdksDeviceScreen(Registry::global().find<PdksDeviceController>(),
                       Registry::global().find<SessionCorporations>(), parent) {}

// The base is constructed before the members, which is why formText() can already be called in the
// initializer list. The controller and session are held by reference and must outlive the screen.
// The analysis helper gets a callback into requeueAi, so a request from the form takes the same
// path as one from a card.
PdksDeviceScreen::PdksDeviceScreen(PdksDeviceController& controller, SessionCorporations& session,
                                   QWidget* parent)
    : RecordCrudPage(controller, devicePageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages,
                                       .addButtonAfterHeader = true},
                     parent)
    , m_controller(controller)
    , m_session(session)
    , m_name(formText())
    , m_serial(formText())
    , m_address(formText())
    , m_port(formText())
    , m_brand(formText())
    , m_model(formText())
    , m_aiContext(formText())
    , m_formAnalysis([this](QString id) { requeueAi(std::move(id)); }) {
    setObjectName(QStringLiteral("pdksDeviceScreen"));
}

// Nullopt means that the device names no business or that the session's list does not hold it; a
// business found without a name gets a label instead. The id is tested first because two empty
// optionals compare equal, and a missing id must not count as a match.
std::optional<QString> PdksDeviceScreen::businessName(const std::optional<QString>& id) const {
    for (const Business& business : m_session.observedBusinesses().items()) {
        if (id && business.id == id) {
            return business.name.value_or(QStringLiteral("İsimsiz İşletme"));
        }
    }
    return std::nullopt;
}

// The lasting state is kept outside the widgets: the search text and status in the controller, the
// open or closed details in m_detailedFilters. A header built anew therefore reads them back and
// looks as the last one did.
QWidget* PdksDeviceScreen::buildListHeader() {
    auto* bar = new QWidget;
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("deviceSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Cihaz adı veya seri no ile ara..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(glyphIcon(AppIcons::kSearch, 18, AppTokens::textSecondary()),
                        QLineEdit::LeadingPosition);
    // Set before textChanged is connected, so restoring the text does not write it back into the
    // controller.
    m_search->setText(m_controller.searchText());
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller.searchText.set(text); });
    // The handler above merely stores what is typed; Enter, like the refresh button, calls grid()
    // to ask for the list.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_controller.grid(this); });
    row->addWidget(m_search, 1);
    // Created without a handler or a tooltip, since both depend on the details box built further
    // down; setOnPressed and showDetails supply them.
    auto* toggle = new AppIconAction(
        AppIcons::glyphOrSearch(u"tune"),
        [] { return AppTokens::accentReadable(); }, {}, QString());
    toggle->setObjectName(QStringLiteral("detailedFiltersToggle"));
    row->addWidget(toggle);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::accentReadable(); },
        [this] { m_controller.grid(this); }, QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("filterRefresh"));
    row->addWidget(refresh);
    column->addLayout(row);

    // Built with the bar, shown only while the detailed filters are asked for.
    auto* detailsBox = new QWidget;
    detailsBox->setObjectName(QStringLiteral("detailedFilters"));
    auto* detailsColumn = new QVBoxLayout(detailsBox);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    detailsColumn->addWidget(new AppDivider(8));
    {
        auto* details = new QHBoxLayout;
        details->setSpacing(12);
        auto* status = new AppDropdownField(QStringLiteral("Durum"));
        status->setObjectName(QStringLiteral("deviceStatusFilter"));
        QComboBox* choices = status->comboBox();
        // This entry carries no data on purpose: its invalid QVariant is what the handler below
        // reads as "no status filter", as distinct from a stored false.
        choices->addItem(QStringLiteral("Tümü"));
        choices->addItem(QStringLiteral("Aktif"), true);
        choices->addItem(QStringLiteral("Pasif"), false);
        const std::optional<bool> active = m_controller.activeFilter();
        // The indexes follow the order of the addItem calls: no filter is 0, true is 1, false is
        // 2. A new or moved entry needs this line changed too.
        choices->setCurrentIndex(!active ? 0 : *active ? 1 : 2);
        // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so
        // setting the index from code does not start a request. For "Pasif" the data is a valid
        // false, so the filter becomes false rather than empty.
        connect(choices, &QComboBox::activated, this, [this, choices](int index) {
            const QVariant value = choices->itemData(index);
            m_controller.activeFilter.set(value.isValid() ? std::optional<bool>(value.toBool())
                                                          : std::nullopt);
            m_controller.grid(this);
        });
        details->addWidget(status, 1);
        auto* clear = new AppButton(AppButton::Variant::Danger, QStringLiteral("Temizle"),
                                    std::nullopt, [this] {
                                        // The field is held in a QPointer, which turns null when
                                        // the widget is destroyed. Clearing a field that has text
                                        // also empties the controller's search text through
                                        // textChanged, before resetFilters runs.
                                        if (m_search) {
                                            m_search->clear();
                                        }
                                        m_controller.resetFilters(this);
                                    });
        clear->setObjectName(QStringLiteral("clearFiltersButton"));
        details->addWidget(clear, 0, Qt::AlignBottom);
        detailsColumn->addLayout(details);
    }
    column->addWidget(detailsBox);
    // One place sets both the visibility and the tooltip from m_detailedFilters, so the two cannot
    // disagree. It is copied into the button's handler, hence the captured pointers instead of
    // references to locals.
    const auto showDetails = [this, toggle, detailsBox] {
        detailsBox->setVisible(m_detailedFilters);
        toggle->setToolTip(m_detailedFilters ? QStringLiteral("Filtreleri Gizle")
                                             : QStringLiteral("Detaylı Filtreler"));
    };
    toggle->setOnPressed([this, showDetails] {
        m_detailedFilters = !m_detailedFilters;
        showDetails();
    });
    // Applies the remembered state at once; without this call the box would follow its default
    // visibility and the button would have no tooltip until the first press.
    showDetails();
    return new AppFilterBar(bar, QMargins(0, 0, 0, 4));
}

// The edit and remove handlers return the result of openListed to the card; the others return
// nothing, so the card cannot wait for them. The coroutines they start run on without their task
// handle, as QCoro tasks start at once and are not cancelled when the handle is dropped. Each
// handler takes its own copy of the device.
QWidget* PdksDeviceScreen::buildCard(const PdksDevice& device) {
    PdksDeviceCardActions actions{
        .edit = [this](PdksDevice d) { return openListed(std::move(d), PageMode::Update); },
        .remove = [this](PdksDevice d) { return openListed(std::move(d), PageMode::Delete); },
        .collect =
            [this](PdksDevice d) { m_controller.collect(this, d.id.value_or(QString())); },
        .users = [this](PdksDevice d) { openUserManagement(d); },
        .status = [this](PdksDevice d) { showStatusDialog(std::move(d)); },
        .syncTime = [this](PdksDevice d) { confirmSyncTime(std::move(d)); },
        .restart = [this](PdksDevice d) { confirmRestart(std::move(d)); },
        .clearLogs = [this](PdksDevice d) { confirmClearLogs(std::move(d)); },
        .refreshAi = {},
    };
    // The re-analysis needs an id, so a device without one keeps the empty callback. The id is
    // copied out because the reference to the device does not outlast this call.
    if (device.id) {
        const QString id = *device.id;
        actions.refreshAi = [this, id] { requeueAi(id); };
    }
    return new PdksDeviceCard(device, businessName(device.businessId), actions);
}

// The fields are bound to text controllers that belong to the screen, not to the form, so fillForm
// and applyForm work without touching the widgets. Name, serial, address and port carry
// validators; brand and model are optional.
void PdksDeviceScreen::buildForm(RecordFormBuilder& form) {
    const PageMode mode = form.mode();
    form.text(m_name, QStringLiteral("Cihaz Adı"), deviceRequiredText())
        ->setObjectName(QStringLiteral("deviceNameField"));
    form.text(m_serial, QStringLiteral("Seri No"), deviceRequiredText())
        ->setObjectName(QStringLiteral("serialField"));
    form.text(m_address, QStringLiteral("IP Adresi"), deviceRequiredText())
        ->setObjectName(QStringLiteral("addressField"));
    AppFormField* port = form.text(m_port, QStringLiteral("Port"), devicePortValidator());
    port->setObjectName(QStringLiteral("portField"));
    if (QLineEdit* line = port->lineEdit()) {
        // Just a hint for on-screen keyboards: letters can still arrive from a hardware keyboard
        // or by pasting, and the validator is what refuses them.
        line->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    form.text(m_brand, QStringLiteral("Marka"))->setObjectName(QStringLiteral("brandField"));
    form.text(m_model, QStringLiteral("Model"))->setObjectName(QStringLiteral("modelField"));

    // With no current record, an empty device stands in, so the panel options can be worked out in
    // the same way for a new terminal.
    const PdksDevice shown = current().value_or(PdksDevice());
    const AiInfoPanelOptions ai = m_formAnalysis.options(mode, shown);
    AiInfoPanel* panel = nullptr;
    // A delete form gets the panel only when there is an AI comment to show; create and update
    // forms get it in any case.
    if (!form.isDeleting() || ai.aiComment) {
        panel = form.aiPanel(m_aiContext, ai);
    }
    // Called even without a panel: the null tells the helper that this form has none, so it is not
    // left with one from an earlier form.
    m_formAnalysis.setPanel(panel);
}

// The analysis state is reset first, so what arrived for the record shown before is not carried
// over to this one. Missing values become empty texts; a missing port is shown as blank and not as
// 0.
void PdksDeviceScreen::fillForm(const PdksDevice& device) {
    m_formAnalysis.reset();
    m_name->setText(device.deviceName.value_or(QString()));
    m_serial->setText(device.serialNo.value_or(QString()));
    m_address->setText(device.ipAddress.value_or(QString()));
    m_port->setText(device.port ? QString::number(*device.port) : QString());
    m_brand->setText(device.brand.value_or(QString()));
    m_model->setText(device.model.value_or(QString()));
    m_aiContext->setText(device.aiDescription.value_or(QString()));
}

// Works on the record passed in, so fields without a control here keep their values unless they
// are set below. The helper's analysis goes in first, and the form's own values are written over
// it.
void PdksDeviceScreen::applyForm(PdksDevice& device) {
    m_formAnalysis.applyTo(device);
    device.deviceName = m_name->text();
    device.serialNo = m_serial->text();
    device.ipAddress = m_address->text();
    // Yields nullopt for a text that is no port, the same rule the validator applies.
    device.port = devicePortOf(m_port->text());
    device.brand = m_brand->text();
    device.model = m_model->text();
    // A context of spaces alone is stored as none and leaves aiProcessed as it was. Any other
    // text, changed or not, marks the record as not yet processed, and this must follow applyTo
    // for the flag to stand.
    const QString context = m_aiContext->text().trimmed();
    device.aiDescription = context.isEmpty() ? std::nullopt : std::optional<QString>(context);
    if (device.aiDescription) {
        device.aiProcessed = false;
    }
    // tryFind allows for a registry without a session context; both ids are then cleared.
    // Otherwise the record takes the corporation and business selected at the moment of saving,
    // whatever it held before.
    const auto* session = Registry::global().tryFind<SessionContext>();
    device.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    device.businessId = session ? session->selectedBusinessId() : std::nullopt;
    // The form has no control for it: a terminal saved here is in use.
    device.active = true;
}

// Shared by the three questions below; gives true when the user agrees. The question is taken by
// value because the coroutine still needs it after the caller's variable may be gone.
QCoro::Task<bool> PdksDeviceScreen::confirm(Confirmation confirmation) {
    auto* dialog = new ConfirmDialog(confirmation.title, confirmation.message,
                                     QStringLiteral("İptal"), confirmation.button, 420, nullptr,
                                     confirmation.variant);
    // Copied out so that the icon callback holds a plain value and not a reference into this
    // coroutine's frame. The readable shade is worked out whenever the callback is called, not
    // fixed here.
    const QRgb color = confirmation.color;
    dialog->setTitleIcon(confirmation.glyph,
                         [color] { return AppTokens::readable(QColor::fromRgba(color)); });
    QCoro::Task<bool> asking = ConfirmDialog::ask(this, dialog);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

// The device is taken by value because it is read again after the dialog, when the card that
// passed it may no longer exist.
QCoro::Task<> PdksDeviceScreen::confirmClearLogs(PdksDevice device) {
    MountGuard guard(this);
    Confirmation question{
        QStringLiteral("Cihaz Kayıtlarını Sil"),
        QStringLiteral("UYARI: ") + quotedDeviceName(device) +
            QStringLiteral(" üzerindeki tüm giriş/çıkış kayıtları kalıcı olarak silinecek. Bu "
                           "işlem geri alınamaz!"),
        QStringLiteral("Evet, Sil"), AppIcons::kDeleteForever, PdksColors::kRed,
        AppButton::Variant::Danger};
    QCoro::Task<bool> asking = confirm(std::move(question));
    const bool confirmed = co_await std::move(asking);
    // The guard comes first: if the screen was destroyed while the dialog was open, m_controller
    // may no longer be reached through it. A refusal ends here too, with nothing sent.
    if (!guard || !confirmed) {
        co_return;
    }
    QString id = device.id.value_or(QString());
    QCoro::Task<bool> clearing = m_controller.clearLogs(this, std::move(id));
    co_await std::move(clearing);
}

// Follows the same steps as confirmClearLogs: ask, test the guard, then act with the device's id,
// or an empty text where it has none.
QCoro::Task<> PdksDeviceScreen::confirmRestart(PdksDevice device) {
    MountGuard guard(this);
    Confirmation question{
        QStringLiteral("Cihazı Yeniden Başlat"),
        quotedDeviceName(device) +
            QStringLiteral(" cihazı yeniden başlatılacak. Devam etmek istiyor musunuz?"),
        QStringLiteral("Yeniden Başlat"), AppIcons::glyph(u"refresh").value_or(AppIcons::kRefresh),
        PdksColors::kOrange, AppButton::Variant::Warning};
    QCoro::Task<bool> asking = confirm(std::move(question));
    const bool confirmed = co_await std::move(asking);
    if (!guard || !confirmed) {
        co_return;
    }
    QString id = device.id.value_or(QString());
    QCoro::Task<bool> restarting = m_controller.restartDevice(this, std::move(id));
    co_await std::move(restarting);
}

// The question carries the success colours because setting the clock deletes nothing; the guard
// and the refusal are handled as in the other two.
QCoro::Task<> PdksDeviceScreen::confirmSyncTime(PdksDevice device) {
    MountGuard guard(this);
    Confirmation question{
        QStringLiteral("Saati Senkronize Et"),
        quotedDeviceName(device) + QStringLiteral(" cihazının saati sunucu saatiyle eşitlenecek."),
        QStringLiteral("Senkronize Et"), AppIcons::glyph(u"schedule").value_or(AppIcons::kRefresh),
        PdksColors::kGreen, AppButton::Variant::Success};
    QCoro::Task<bool> asking = confirm(std::move(question));
    const bool confirmed = co_await std::move(asking);
    if (!guard || !confirmed) {
        co_return;
    }
    QString id = device.id.value_or(QString());
    QCoro::Task<bool> syncing = m_controller.syncTime(this, std::move(id));
    co_await std::move(syncing);
}

// The status is loaded first and the dialog opened afterwards, so the dialog reads the
// controller's state once the load has ended. The load returns no result to test; the guard
// decides whether there is still a screen to open the dialog on.
QCoro::Task<> PdksDeviceScreen::showStatusDialog(PdksDevice device) {
    MountGuard guard(this);
    QString id = device.id.value_or(QString());
    QCoro::Task<> loading = m_controller.loadStatus(this, std::move(id));
    co_await std::move(loading);
    if (!guard) {
        co_return;
    }
    DialogHost::of(this)->show(new DeviceStatusDialog(m_controller, device));
}

// The sheet exists before the controller is called, because it is passed as the first argument
// where the other actions pass the screen. It is shown without waiting for the users to load.
void PdksDeviceScreen::openUserManagement(const PdksDevice& device) {
    auto* sheet = new DeviceUserManagementSheet(m_controller, device);
    m_controller.openUserManagement(sheet, device);
    DialogHost::of(this)->show(sheet);
}

// Reached from a card's button and from the form's panel alike. An empty id ends it before any
// request is made.
QCoro::Task<> PdksDeviceScreen::requeueAi(QString id) {
    if (id.isEmpty()) {
        co_return;
    }
    // The two request steps capture these pointers instead of the screen; applying the result is
    // the step that goes through it. Nothing of the screen is used after the final await, so no
    // guard is needed here.
    PdksDeviceController* controller = &m_controller;
    PdksDeviceService* service = &m_controller.deviceService();
    QCoro::Task<> reanalysis = AiReanalysis::requeueAndWait<PdksDevice>(
        this, [controller, id] { return controller->reanalyze(id); },
        [service, id] { return fetchAnalysedDevice(service, id); },
        [this](const PdksDevice& analysed) { applyAnalysis(analysed); });
    co_await std::move(reanalysis);
}

// Called when the result comes in, which may be long after the request. The page mode and current
// record are therefore read at that moment, as the user may have opened another form since.
void PdksDeviceScreen::applyAnalysis(const PdksDevice& analysed) {
    // Shown in the open form's panel and carried into the record it sends.
    m_formAnalysis.arrived(m_controller.records, m_controller.pageMode(), current(), analysed);
}
