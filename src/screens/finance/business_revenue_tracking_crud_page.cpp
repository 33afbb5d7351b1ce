/*
 * Runs a page of income and expense entries: a filterable list with a duplicate check and an Excel
 * export, and a form that can be filled from a photographed receipt or an invoice file.
 * RecordCrudPage drives the two faces and this class supplies their parts. Filters live in the
 * controller: a handler sets a value there and calls grid(). For the form, fillForm() loads a
 * record into text controllers and members, buildForm() makes widgets showing them, and
 * applyForm() writes them back. Coroutines that touch the page after an await hold a MountGuard
 * and test it first, since the page may be gone.
 */
#include "screens/finance/business_revenue_tracking_crud_page.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "platform/file_dialogs.h"
#include "platform/image_picker.h"
#include "platform/text_recognizer.h"
#include "services/finance/finance_authz.h"
#include "services/finance/receipt_text_parser.h"
#include "services/finance/ubl_invoice_parser.h"
#include "services/media/media_service.h"
#include "util/image_resize.h"
#include "util/mount_guard.h"
#include "util/number_text.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_secondary_button.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/finance/business_revenue_tracking_card.h"
#include "widgets/finance/duplicate_warnings_card.h"
#include "widgets/media/media_image.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

namespace {

// dayError() and applyForm() parse the date field with this format, so it has to agree with what
// DateField::dayText() writes there. "05.03.2024" is 5 March.
const QString kLedgerDayFormat = QStringLiteral("dd.MM.yyyy");
const QString kPastDayRefused =
    QStringLiteral("Geçmiş tarihli kayıt girme yetkiniz yok; bugün veya sonraki bir gün seçin.");

// Designated initialisers must follow the order in which RecordPageTexts declares its members, or
// the code does not compile. An icon name that is not found falls back to glyph 0.
RecordPageTexts ledgerPageTexts() {
    const auto icon = [](const char16_t* name) { return AppIcons::glyph(name).value_or(0); };
    return {
        .title = QStringLiteral("Finans Kayıt Yönetimi"),
        .newButton = QStringLiteral("Yeni Finans Kaydı"),
        .createTitle = QStringLiteral("Yeni Finans Hareketi Kaydı"),
        .updateTitle = QStringLiteral("Finans Hareketi Güncelle"),
        .deleteTitle = QStringLiteral("Finans Hareketi Silme Onayı"),
        .deleteWarning = QStringLiteral(
            "Bu finans hareketini silmek istediğinizden emin misiniz? Bu işlem geri alınamaz."),
        .tutorial =
            {
                {icon(u"receipt_long"), QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekranda işletmenizin gelir ve gider hareketlerini "
                                "kaydedersiniz. \"Yeni Finans Kaydı\" ile işlem tarihi, tipi "
                                "(Gelir/Gider), tutar ve açıklama girerek yeni bir hareket "
                                "ekleyebilirsiniz; Gider seçildiğinde hareketi bir gider "
                                "kategorisine bağlayabilirsiniz."),
                 std::nullopt},
                {icon(u"photo_camera"), QStringLiteral("Fiş/Fatura Tarama"),
                 QStringLiteral("Gider için \"Fiş/Fatura Tara\" ile fişin fotoğrafını çekerek "
                                "firma adı, tutar ve açıklama alanlarının otomatik "
                                "doldurulmasını sağlayabilirsiniz. Bu okuma en iyi çabayla "
                                "yapılır; kaydetmeden önce alanları kontrol edip gerekirse "
                                "düzeltmeniz gerekir."),
                 std::nullopt},
                {icon(u"upload_file"), QStringLiteral("Fatura Dosyası Yükleme"),
                 QStringLiteral("Elinizde gerçek bir e-Arşiv/e-Fatura belgesi (XML veya PDF) "
                                "varsa \"Fatura Dosyası Yükle\" ile seçip aynı alanları otomatik "
                                "doldurabilirsiniz. XML seçildiğinde okuma kesindir; PDF içinde "
                                "gömülü fatura verisi bulunamazsa okuma yine en iyi çaba ile "
                                "yapılır — her durumda kaydetmeden önce kontrol edin."),
                 std::nullopt},
                {icon(u"filter_alt"), QStringLiteral("Filtreleme ve Bildirim Saati"),
                 QStringLiteral("Filtre çubuğundan açıklamada arama yapabilir, detaylı "
                                "filtreleri açarak işlem tipine, gider kategorisine ve tarih "
                                "aralığına göre listeyi daraltabilir, \"Temizle\" ile filtreleri "
                                "sıfırlayabilirsiniz. Gelir hareketleri için, işletmeye tanımlı "
                                "bildirim saatlerinden birini seçerek kaydın saatini otomatik "
                                "belirleyebilirsiniz."),
                 std::nullopt},
                {icon(u"rule_folder"), QStringLiteral("Mükerrer Kontrolü ve Excel Aktarımı"),
                 QStringLiteral("\"Mükerrer Kontrolü Yap\" seçili tarih aralığında "
                                "(filtrelemediyseniz son 30 gün) aynı tutar ve firma adına sahip "
                                "Gider kayıtlarını tespit edip listeler; bu sadece bir öneridir, "
                                "hiçbir kayıt otomatik silinmez. \"Excel'e Aktar\" seçili "
                                "aralıktaki kayıtları okunaklı bir Excel dosyası olarak indirir; "
                                "bu, GİB Defter-Beyan Sistemi'nin resmi doğrulanmış bir formatı "
                                "DEĞİLDİR, kullanmadan önce muhasebecinizle teyit edin."),
                 QColor::fromRgba(AppColors::kTeal)},
            },
    };
}

// A missing value is sent as a JSON null and the condition is not left out, so a request made
// without a selected corporation still carries its "corporationId" filter.
FilterParam ledgerPageFilter(const char* property, const std::optional<QString>& value) {
    return {property, "equal", {value ? Json(value->toStdString()) : Json(nullptr)}};
}

QString ledgerRangeText(const LedgerDateRange& range) {
    return DateField::dayText(DateField::dayOf(range.start)) + QStringLiteral(" - ") +
           DateField::dayText(DateField::dayOf(range.end));
}

// An hour's own label wins unless it is empty. Otherwise both parts are padded to two digits and a
// missing one counts as 0: hour 9 with minute 5 gives "09:05", and hour 9 alone gives "09:00".
QString revenueHourLabel(const BusinessRevenueHour& hour) {
    if (hour.label && !hour.label->isEmpty()) {
        return *hour.label;
    }
    return QStringLiteral("%1:%2")
        .arg(hour.hour.value_or(0), 2, 10, QLatin1Char('0'))
        .arg(hour.minute.value_or(0), 2, 10, QLatin1Char('0'));
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

}  // namespace

BusinessRevenueTrackingCrudPage::BusinessRevenueTrackingCrudPage(QWidget* parent)
    : BusinessRevenueTrackingCrudPage(Registry::global().find<BusinessRevenueTrackingController>(),
                                      Registry::global().find<ExpenseCategoryService>(),
                                      Registry::global().find<BusinessRevenueHourService>(),
                                      parent) {}

// Keeps references to the controller and the two services and owns none of them, so they must
// outlive the page.
BusinessRevenueTrackingCrudPage::BusinessRevenueTrackingCrudPage(
    BusinessRevenueTrackingController& controller, ExpenseCategoryService& categories,
    BusinessRevenueHourService& hours, QWidget* parent)
    : RecordCrudPage(controller, ledgerPageTexts(),
                     RecordPageOptions{.addButtonAfterHeader = true, .opensLoadingInForm = true},
                     parent)
    , m_ledger(controller)
    , m_categoryService(categories)
    , m_hourService(hours)
    , m_description(formText())
    , m_vendor(formText())
    , m_dateText(formText())
    , m_amount(formText()) {
    setObjectName(QStringLiteral("businessRevenueTrackingCrudPage"));
    // The controller may already hold a range when the page is made, so the text of the range
    // field is derived from it here.
    if (const auto& range = m_ledger.dateRange.get()) {
        m_rangeText = ledgerRangeText(*range);
    }
    if (pageMode() == PageMode::Create) {
        // Opened again on its create form: the form starts as a new entry's,
        // at today.
        fillForm(blankRecord());
    }
    // A category applies to expenses, so its filter is switched off while the type filter is
    // income. It stays usable for expenses and for no type filter at all. The field is null until
    // the filter bar has been built.
    m_ledger.typeFilter.subscribe(this, [this] {
        if (m_categoryFilterField) {
            m_categoryFilterField->setEnabled(m_ledger.typeFilter.get() != kIncome);
        }
    });
}

// Returns the message for the first rule that is broken, or none. "1,2,3" fails on its second
// comma, and ",5" and "5," on a comma at the edge. The number reader is asked last, so the
// messages about commas take precedence over the general one.
std::optional<QString> BusinessRevenueTrackingCrudPage::amountError(const QString& text) {
    if (text.isEmpty()) {
        return QStringLiteral("Lütfen bir tutar giriniz");
    }
    if (text.count(u',') > 1) {
        return QStringLiteral("Lütfen sadece bir virgül kullanın");
    }
    if (text.startsWith(u',') || text.endsWith(u',')) {
        return QStringLiteral("Geçersiz tutar formatı");
    }
    if (!NumberText::readTurkish(text)) {
        return QStringLiteral("Lütfen geçerli bir sayı girin");
    }
    return std::nullopt;
}

// Applies the field's own checks first, so a text the form refuses never turns into an amount.
std::optional<double> BusinessRevenueTrackingCrudPage::amountValue(const QString& text) {
    if (amountError(text)) {
        return std::nullopt;
    }
    return NumberText::readTurkish(text);
}

// Cuts at the last dot only: "fis.2024.png" gives "fis.2024". A name without a dot comes back
// whole, and ".png" gives an empty text.
QString BusinessRevenueTrackingCrudPage::fileNameBase(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The range for the duplicate check and the export: the filter's, or the last 30 days when none is
// set. The step back is made on the calendar, so the start keeps the present time of day: 15 March
// 2024 at 14:20 gives 14 February 2024 at 14:20.
LedgerDateRange BusinessRevenueTrackingCrudPage::effectiveRange() const {
    if (const auto& range = m_ledger.dateRange.get()) {
        return *range;
    }
    const DateTime now = DateTime::now().toLocal();
    const QDate back = QDate(now.year(), now.month(), now.day()).addDays(-30);
    const DateTime start = DateTime::local(back.year(), back.month(), back.day(), now.hour(),
                                           now.minute(), now.second(), now.millisecond());
    return {start, now};
}

// Gives nothing both when no session context is registered and when no business is selected, so
// callers need not tell the two apart.
std::optional<QString> BusinessRevenueTrackingCrudPage::businessId() const {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedBusinessId() : std::nullopt;
}

// The cards, the date field of the form and the button for new entries all ask this method, which
// keeps their answers in agreement. The date counts only as past or not past.
bool BusinessRevenueTrackingCrudPage::canEdit(const std::optional<DateTime>& date) const {
    return FinanceAuthz::canEditRevenueTracking(businessId(), FinanceAuthz::isPast(date));
}

// Gives a message only for a real day that the user may not write to. An empty or unreadable text
// passes here, and applyForm() then leaves the entry without a date.
std::optional<QString> BusinessRevenueTrackingCrudPage::dayError(const QString& dayText) const {
    const QDate day = QDate::fromString(dayText, kLedgerDayFormat);
    // The rule of the cards' "Güncelle": an entry before today is not the
    // Editor's to write.
    if (day.isValid() && !canEdit(DateField::midnightOf(day))) {
        return kPastDayRefused;
    }
    return std::nullopt;
}

bool BusinessRevenueTrackingCrudPage::canDelete() const {
    return FinanceAuthz::canManage(businessId());
}

// A new entry has no date yet, so the right to create is asked without one; the chosen day is
// judged later by dayError().
bool BusinessRevenueTrackingCrudPage::offersCreate() const {
    return canEdit(std::nullopt);
}

// Fetches the categories and then the business's hours, which the cards, the filter bar and the
// form use. The flag is set at the very end, after which further calls return at once.
QCoro::Task<> BusinessRevenueTrackingCrudPage::loadListExtras() {
    if (m_extrasLoaded) {
        co_return;
    }
    MountGuard guard(this);
    const auto* session = Registry::global().tryFind<SessionContext>();
    const std::optional<QString> corporation =
        session ? session->selectedCorporationId() : std::nullopt;
    const std::optional<QString> business = businessId();
    RequestGrid categoryRequest{
        .filters = std::vector<FilterParam>{FilterParam::notPassive(),
                                            ledgerPageFilter("corporationId", corporation)},
        .page = 0,
        .pageSize = 1000,
        .sortField = "name",
        .sortOrder = 1};
    // The answer goes into a local first. The member may be written only once the guard has shown
    // that the page still exists, and the same holds for the hours below.
    std::vector<ExpenseCategory> categories;
    try {
        categories = co_await m_categoryService.grid(std::move(categoryRequest));
    } catch (...) {
        // The list still shows; a card then names its category "Diğer".
    }
    if (!guard) {
        co_return;
    }
    m_categories = std::move(categories);
    std::vector<BusinessRevenueHour> hours;
    // Without a business there are no hours to offer.
    if (business) {
        RequestGrid hourRequest{.filters = std::vector<FilterParam>{
                                    FilterParam::notPassive(),
                                    ledgerPageFilter("corporationId", corporation),
                                    ledgerPageFilter("businessId", business)},
                                .page = 0,
                                .pageSize = 1000,
                                .sortField = "hour",
                                .sortOrder = 1};
        try {
            hours = co_await m_hourService.grid(std::move(hourRequest));
        } catch (...) {
        }
        if (!guard) {
            co_return;
        }
    }
    m_hours = std::move(hours);
    m_extrasLoaded = true;
    // buildCard() hands m_categories to each card, so rows made before the categories arrived have
    // to be refreshed.
    refreshListRows();
}

// ---- list face -------------------------------------------------------------

QWidget* BusinessRevenueTrackingCrudPage::buildListHeader() {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildFilterBar());
    // The card is given the controller's group list itself, the same one that checkDuplicates()
    // examines after its query.
    column->addWidget(new DuplicateWarningsCard(m_ledger.duplicateGroups));
    column->addWidget(buildDuplicateButtons());
    return header;
}

// Each control takes its starting value from the controller or from a member, so a bar that is
// built again shows the filters in force and keeps the details open or closed as they were.
QWidget* BusinessRevenueTrackingCrudPage::buildFilterBar() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(8);
    auto* search = new AppFormField(nullptr, QStringLiteral("Açıklamada ara..."));
    search->setObjectName(QStringLiteral("ledgerSearch"));
    // The stored text is set before the signal is connected, so it is not written straight back.
    // Typing then only updates the filter; the query waits for Return or the refresh button.
    search->setText(m_ledger.descriptionFilter.get());
    connect(search->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ledger.descriptionFilter.set(text); });
    connect(search->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_ledger.grid(this); });
    firstRow->addWidget(search, 1);

    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("ledgerFilterDetails"));
    const auto secondary = [] { return AppTokens::textSecondary(); };
    auto* showDetails = new AppIconAction(AppIcons::glyph(u"filter_alt").value_or(0), secondary,
                                          {}, QStringLiteral("Detaylı Filtreler"));
    showDetails->setObjectName(QStringLiteral("ledgerShowFilters"));
    auto* hideDetails = new AppIconAction(AppIcons::glyph(u"filter_alt_off").value_or(0),
                                          secondary, {}, QStringLiteral("Filtreleri Gizle"));
    hideDetails->setObjectName(QStringLiteral("ledgerHideFilters"));
    // Both buttons hold a copy of the handler, and it refers to widgets that can be destroyed
    // separately from the page. Weak pointers let it notice that.
    const QPointer<QWidget> detailsRef(details);
    const QPointer<QWidget> showRef(showDetails);
    const QPointer<QWidget> hideRef(hideDetails);
    // Exactly one of the two buttons is visible at a time: the one that leads to the other state.
    const auto toggle = [this, detailsRef, showRef, hideRef] {
        m_detailsShown = !m_detailsShown;
        if (detailsRef && showRef && hideRef) {
            detailsRef->setVisible(m_detailsShown);
            showRef->setVisible(!m_detailsShown);
            hideRef->setVisible(m_detailsShown);
        }
    };
    showDetails->setOnPressed(toggle);
    hideDetails->setOnPressed(toggle);
    firstRow->addWidget(showDetails, 0, Qt::AlignTop);
    firstRow->addWidget(hideDetails, 0, Qt::AlignTop);
    auto* refresh = new AppIconAction(AppIcons::kRefresh, secondary, [this] { m_ledger.grid(this); },
                                      QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("ledgerFilterRefresh"));
    firstRow->addWidget(refresh, 0, Qt::AlignTop);
    column->addLayout(firstRow);

    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(8);
    detailColumn->addWidget(new AppDivider(1));
    auto* choices = new QHBoxLayout;
    choices->setSpacing(12);
    auto* type = new AppDropdownField(QStringLiteral("İşlem Tipi"));
    type->setObjectName(QStringLiteral("ledgerTypeFilter"));
    type->comboBox()->addItems({QStringLiteral("Tümü"), kIncome, kExpense});
    const std::optional<QString>& shownType = m_ledger.typeFilter.get();
    // The index has to match the order of the entries above: 0 for no filter, 1 for income and 2
    // for expense.
    type->comboBox()->setCurrentIndex(!shownType ? 0 : *shownType == kIncome ? 1 : 2);
    // QComboBox emits activated only for a choice made by the user. Code that calls
    // setCurrentIndex(), such as clearFilters(), therefore starts no query through this
    // connection.
    connect(type->comboBox(), &QComboBox::activated, this,
            [this](int index) { chooseTypeFilter(index); });
    choices->addWidget(type, 1);
    auto* category = new AppDropdownField(QStringLiteral("Gider Kategorisi"));
    category->setObjectName(QStringLiteral("ledgerCategoryFilter"));
    // A corporation may have hundreds of categories, each one line: measured
    // by the first, the list is not laid out item by item whenever it is
    // restyled.
    if (auto* list = qobject_cast<QListView*>(category->comboBox()->view())) {
        list->setUniformItemSizes(true);
    }
    category->comboBox()->addItem(QStringLiteral("Tüm Kategoriler"));
    // Entry 0 means all categories, and it stays selected when the filter is empty or its id is
    // not among those loaded.
    int shownCategory = 0;
    for (const ExpenseCategory& listed : m_categories) {
        category->comboBox()->addItem(listed.name.value_or(QString()), listed.id.value_or(QString()));
        // The first test matters: two empty optionals compare equal, so without it a listed
        // category that has no id would match an empty filter.
        if (listed.id && listed.id == m_ledger.categoryFilter.get()) {
            shownCategory = category->comboBox()->count() - 1;
        }
    }
    category->comboBox()->setCurrentIndex(shownCategory);
    category->setEnabled(m_ledger.typeFilter.get() != kIncome);
    connect(category->comboBox(), &QComboBox::activated, this,
            [this](int index) { chooseCategoryFilter(index); });
    m_categoryFilterField = category;
    choices->addWidget(category, 1);
    detailColumn->addLayout(choices);

    auto* rangeRow = new QHBoxLayout;
    rangeRow->setSpacing(12);
    // The controller belongs to the details widget and goes with it. Its object name is how
    // showRangeText() finds it again.
    auto* rangeText = new TextController(m_rangeText, details);
    rangeText->setObjectName(QStringLiteral("ledgerRangeText"));
    auto* range = new DateField(rangeText, QStringLiteral("Tarih Aralığı"), true);
    range->setObjectName(QStringLiteral("ledgerRange"));
    connect(range, &DateField::pickRequested, this, [this] { pickRange(); });
    rangeRow->addWidget(range, 1);
    auto* clear = new AppDangerButton(QStringLiteral("Temizle"),
                                      AppIcons::glyph(u"clear_all"), [this] { clearFilters(); });
    clear->setObjectName(QStringLiteral("ledgerClearFilters"));
    rangeRow->addWidget(clear, 0, Qt::AlignTop);
    detailColumn->addLayout(rangeRow);
    column->addWidget(details);

    // Visibility is set after the layouts have given these widgets a parent. Calling
    // setVisible(true) on a widget without one would open it as a window of its own.
    details->setVisible(m_detailsShown);
    showDetails->setVisible(!m_detailsShown);
    hideDetails->setVisible(m_detailsShown);
    return new AppFilterBar(content);
}

// Captions and enabled states come from the running flags, so a row rebuilt in the middle of a
// check or an export still shows it as busy. The stored pointers move to the new buttons, which
// the setters then update when the work ends.
QWidget* BusinessRevenueTrackingCrudPage::buildDuplicateButtons() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(12);
    auto* check = new AppSecondaryButton(
        m_checking ? QStringLiteral("Kontrol Ediliyor...") : QStringLiteral("Mükerrer Kontrolü Yap"),
        AppIcons::kSearch, [this] { return checkDuplicates(); });
    check->setObjectName(QStringLiteral("ledgerDuplicateCheck"));
    check->setEnabled(!m_checking);
    m_checkButton = check;
    auto* exportButton = new AppSecondaryButton(
        m_exporting ? QStringLiteral("Aktarılıyor...") : QStringLiteral("Excel'e Aktar"),
        AppIcons::glyph(u"download"), [this] { return exportExcel(); });
    exportButton->setObjectName(QStringLiteral("ledgerExport"));
    exportButton->setEnabled(!m_exporting);
    m_exportButton = exportButton;
    layout->addWidget(check, 1);
    layout->addWidget(exportButton, 1);
    return row;
}

// Maps the entry to the filter value. Anything but expense also drops the category filter, so
// choosing "Tümü" resets it too. The values are all set before the single query at the end.
void BusinessRevenueTrackingCrudPage::chooseTypeFilter(int index) {
    const std::optional<QString> type =
        index == 1 ? std::optional(kIncome) : index == 2 ? std::optional(kExpense) : std::nullopt;
    m_ledger.typeFilter.set(type);
    if (type != kExpense) {
        m_ledger.categoryFilter.set(std::nullopt);
        if (m_categoryFilterField) {
            m_categoryFilterField->comboBox()->setCurrentIndex(0);
        }
    }
    m_ledger.grid(this);
}

// Entry 0 is "all categories" and clears the filter; the others carry their id as item data,
// filled in by buildFilterBar().
void BusinessRevenueTrackingCrudPage::chooseCategoryFilter(int index) {
    const std::optional<QString> id =
        index <= 0 || !m_categoryFilterField
            ? std::nullopt
            : std::optional(m_categoryFilterField->comboBox()->itemData(index).toString());
    m_ledger.categoryFilter.set(id);
    m_ledger.grid(this);
}

// Puts the widgets back first and leaves the controller's own values to resetFilters(), called
// last. Setting a dropdown's index from code does not emit activated, so the resets do not run the
// filter handlers one after another.
void BusinessRevenueTrackingCrudPage::clearFilters() {
    m_rangeText.clear();
    for (auto* search : findChildren<AppFormField*>(QStringLiteral("ledgerSearch"))) {
        // With its signals blocked, the line edit does not pass the empty text on to
        // descriptionFilter, which is reset together with the other filters below.
        const QSignalBlocker quiet(search->lineEdit());
        search->setText(QString());
    }
    showRangeText();
    for (auto* type : findChildren<AppDropdownField*>(QStringLiteral("ledgerTypeFilter"))) {
        type->comboBox()->setCurrentIndex(0);
    }
    if (m_categoryFilterField) {
        m_categoryFilterField->comboBox()->setCurrentIndex(0);
        m_categoryFilterField->setEnabled(true);
    }
    m_ledger.resetFilters(this);
}

// Finds the text by object name, so nothing happens when no filter bar exists.
void BusinessRevenueTrackingCrudPage::showRangeText() {
    for (auto* text : findChildren<TextController*>(QStringLiteral("ledgerRangeText"))) {
        text->setText(m_rangeText);
    }
}

// Opens on the range in force, or on today as both ends. Days from 1 January 2000 to 1 January of
// next year can be picked; during 2024 that limit is 1 January 2025. Cancelling leaves the filter
// untouched.
QCoro::Task<> BusinessRevenueTrackingCrudPage::pickRange() {
    MountGuard guard(this);
    const QDate today = DateField::dayOf(DateTime::now());
    DateRange initial{today, today};
    if (const auto& range = m_ledger.dateRange.get()) {
        initial = {DateField::dayOf(range->start), DateField::dayOf(range->end)};
    }
    const QDate first(2000, 1, 1);
    const QDate last(today.year() + 1, 1, 1);
    QWidget* context = this;
    const std::optional<DateRange> picked =
        co_await DateRangePickerDialog::pick(context, initial, first, last);
    if (!guard || !picked) {
        co_return;
    }
    const LedgerDateRange chosen{DateField::midnightOf(picked->start),
                                 DateField::midnightOf(picked->end)};
    m_ledger.dateRange.set(chosen);
    // The text is kept in a member beside the controller's range, because a rebuilt filter bar
    // starts from it.
    m_rangeText = ledgerRangeText(chosen);
    showRangeText();
    m_ledger.grid(this);
}

// The flag is stored even when there is no button at the moment, since buildDuplicateButtons()
// reads it. setExporting() works the same way for the export.
void BusinessRevenueTrackingCrudPage::setChecking(bool running) {
    m_checking = running;
    if (m_checkButton) {
        m_checkButton->setText(running ? QStringLiteral("Kontrol Ediliyor...")
                                       : QStringLiteral("Mükerrer Kontrolü Yap"));
        m_checkButton->setEnabled(!running);
    }
}

void BusinessRevenueTrackingCrudPage::setExporting(bool running) {
    m_exporting = running;
    if (m_exportButton) {
        m_exportButton->setText(running ? QStringLiteral("Aktarılıyor...")
                                        : QStringLiteral("Excel'e Aktar"));
        m_exportButton->setEnabled(!running);
    }
}

// Runs the query over effectiveRange(), with the button disabled meanwhile so that a second check
// cannot be started from it. Groups that were found need no message, as the warnings card in the
// header lists them.
QCoro::Task<> BusinessRevenueTrackingCrudPage::checkDuplicates() {
    MountGuard guard(this);
    setChecking(true);
    const LedgerDateRange range = effectiveRange();
    const DateTime start = range.start;
    const DateTime end = range.end;
    const bool answered = co_await m_ledger.fetchPotentialDuplicates(start, end);
    if (!guard) {
        co_return;
    }
    // Released before the answer is examined, so the button becomes usable again after a failed
    // query as well.
    setChecking(false);
    if (!answered) {
        // A failed query is not "no duplicates".
        showCustomSnackBar(this, QStringLiteral("Mükerrer kontrolü yapılamadı."), true);
    } else if (m_ledger.duplicateGroups.items().empty()) {
        showCustomSnackBar(this,
                           QStringLiteral("Seçili aralıkta potansiyel mükerrer kayıt bulunamadı."));
    }
}

// Fetches the workbook, then asks where to put it, then writes it. The guard is tested after both
// awaits, because the save dialog can stay open for a long time.
QCoro::Task<> BusinessRevenueTrackingCrudPage::exportExcel() {
    MountGuard guard(this);
    setExporting(true);
    const LedgerDateRange range = effectiveRange();
    const DateTime start = range.start;
    const DateTime end = range.end;
    // There are two ways to fail: the call returns nothing, or it throws. The exception is kept
    // here so that both run through the same guard test, button reset and message; in the first
    // case it stays null.
    std::optional<DownloadedFile> workbook;
    std::exception_ptr refused;
    try {
        workbook = co_await m_ledger.exportToExcel(start, end);
    } catch (...) {
        refused = std::current_exception();  // an answer that is no workbook
    }
    if (!guard) {
        co_return;
    }
    // The export itself is over at this point, so its button is released before the file dialog
    // opens.
    setExporting(false);
    if (!workbook) {
        showApiError(this, refused, QStringLiteral("Excel dosyası oluşturulamadı."));
        co_return;
    }
    FileDialogOptions options;
    options.title = QStringLiteral("Gelir-Gider Excel");
    options.suggestedName = QStringLiteral("gider-raporu.xlsx");
    options.nameFilters = {QStringLiteral("Excel (*.xlsx)")};
    const std::optional<QString> path = co_await FileDialogs::current().saveFile(options);
    // No path means the dialog was cancelled; the workbook is then dropped without a message.
    if (!guard || !path) {
        co_return;
    }
    if (!workbook->saveAs(*path)) {
        showCustomSnackBar(this, QStringLiteral("Excel dosyası kaydedilemedi: ") + *path, true);
        co_return;
    }
    showCustomSnackBar(this, QStringLiteral("Excel dosyası kaydedildi: ") + *path);
}

// Takes the record by value, so the coroutine has its own copy and does not depend on the card's
// record while it waits. A record without an id has nothing to requeue.
QCoro::Task<> BusinessRevenueTrackingCrudPage::requeueAi(BusinessRevenueTracking record) {
    if (!record.id) {
        co_return;
    }
    MountGuard guard(this);
    BusinessRevenueTrackingController& ledger = m_ledger;
    QString id = *record.id;
    try {
        co_await ledger.requeueAi(std::move(id));
    } catch (...) {
        // The page may also be gone when the call fails, so the guard is tested before the message
        // here as well.
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("AI kuyruğuna gönderilemedi."));
        }
        co_return;
    }
    if (guard) {
        showCustomSnackBar(
            this, QStringLiteral("AI yorumu yeniden kuyruğa alındı. Birkaç dakika sonra yenileyin."));
    }
}

// An action that is not permitted is passed to the card as an empty function. Editing depends on
// the entry's date, while deleting depends only on the right to manage the business.
QWidget* BusinessRevenueTrackingCrudPage::buildCard(const BusinessRevenueTracking& record) {
    BusinessRevenueTrackingCard::Action edit;
    BusinessRevenueTrackingCard::Action remove;
    BusinessRevenueTrackingCard::Action requeue;
    if (canEdit(record.date)) {
        edit = [this](const BusinessRevenueTracking& r) {
            return openRecord(r.id.value_or(QString()), PageMode::Update);
        };
        // Requeueing needs the right to edit and also a description with more than spaces in it.
        if (record.description && !record.description->trimmed().isEmpty()) {
            requeue = [this](const BusinessRevenueTracking& r) { return requeueAi(r); };
        }
    }
    if (canDelete()) {
        remove = [this](const BusinessRevenueTracking& r) {
            return openRecord(r.id.value_or(QString()), PageMode::Delete);
        };
    }
    return new BusinessRevenueTrackingCard(record, std::move(edit), std::move(remove),
                                           std::move(requeue), m_categories);
}

// ---- form face -------------------------------------------------------------

void BusinessRevenueTrackingCrudPage::fillForm(const BusinessRevenueTracking& record) {
    // Loads a record into the controllers and members from which buildForm() makes its widgets.
    // Missing texts and a missing amount become empty fields, and a missing type counts as income.
    m_description->setText(record.description.value_or(QString()));
    m_vendor->setText(record.vendorName.value_or(QString()));
    m_type = record.type.value_or(kIncome);
    // The id is adopted only when a loaded category has it, as the dropdown can show no other;
    // failing that, its first entry stands. Testing the record's id first keeps an entry without a
    // category from matching a category without an id.
    m_categoryId.reset();
    for (const ExpenseCategory& category : m_categories) {
        if (record.expenseCategoryId && category.id == record.expenseCategoryId) {
            m_categoryId = category.id;
            break;
        }
    }
    // The full date is kept beside the day, because the field shows only the day and applyForm()
    // needs the original time. A record without a date shows today, with m_recordDate left empty.
    m_recordDate = record.date;
    m_day = DateField::dayOf(record.date.value_or(DateTime::now()));
    m_dateText->setText(DateField::dayText(m_day));
    m_amount->setText(record.amount ? ledgerAmountText(*record.amount) : QString());
    m_imageId = record.imageMediaFileId;
}

// Returns the members to the state of an empty form. fillForm() does not touch m_hourIndex, so
// without the reset here the hour picked for one entry would carry over to the next.
void BusinessRevenueTrackingCrudPage::dropCurrent() {
    RecordCrudPage::dropCurrent();
    m_type = kIncome;
    m_categoryId.reset();
    m_hourIndex.reset();
    m_recordDate.reset();
    m_imageId.reset();
    m_day = QDate();
}

// Makes the form from the values that fillForm() left. When deleting, the inputs are disabled or
// read-only, and the scan and import buttons, the picture and the vendor field are not made at
// all. The parts for both types are always created, and showTypeParts() decides which are seen.
void BusinessRevenueTrackingCrudPage::buildForm(RecordFormBuilder& form) {
    const bool deleting = form.isDeleting();
    auto* date = new DateField(m_dateText, QStringLiteral("İşlem Tarihi"), !deleting,
                               [this](const QString& text) { return dayError(text); });
    date->setObjectName(QStringLiteral("ledgerDate"));
    connect(date, &DateField::pickRequested, this, [this] { pickFormDay(); });
    form.add(date);

    auto* type = new AppDropdownField(QStringLiteral("İşlem Tipi"));
    type->setObjectName(QStringLiteral("ledgerType"));
    type->comboBox()->addItems({kIncome, kExpense});
    type->comboBox()->setCurrentIndex(m_type == kExpense ? 1 : 0);
    type->setEnabled(!deleting);
    connect(type->comboBox(), &QComboBox::activated, this, [this](int index) {
        chooseType(index == 1 ? kExpense : kIncome);
    });
    form.add(type);

    auto* expense = new QWidget;
    expense->setObjectName(QStringLiteral("ledgerExpenseParts"));
    auto* expenseColumn = new QVBoxLayout(expense);
    expenseColumn->setContentsMargins(0, 0, 0, 0);
    expenseColumn->setSpacing(8);
    if (!deleting) {
        // Caption and state come from m_scanning, so a form rebuilt during a scan shows it as
        // running; the import button does the same with m_reading.
        auto* scan = new AppSecondaryButton(
            m_scanning ? QStringLiteral("Taranıyor...") : QStringLiteral("Fiş/Fatura Tara"),
            AppIcons::glyph(u"photo_camera"), [this] { return scanReceipt(); });
        scan->setObjectName(QStringLiteral("ledgerScan"));
        scan->setEnabled(!m_scanning);
        m_scanButton = scan;
        expenseColumn->addWidget(scan);
        auto* importButton = new AppSecondaryButton(
            m_reading ? QStringLiteral("Okunuyor...")
                      : QStringLiteral("Fatura Dosyası Yükle (XML/PDF)"),
            AppIcons::glyph(u"upload_file"), [this] { return importInvoiceFile(); });
        importButton->setObjectName(QStringLiteral("ledgerImport"));
        importButton->setEnabled(!m_reading);
        m_importButton = importButton;
        expenseColumn->addWidget(importButton);
        auto* picture = new MediaImage(m_imageId, MediaImage::kPreviewHeight);
        picture->setObjectName(QStringLiteral("ledgerPicture"));
        // Hidden while the entry has no picture. scanReceipt() shows it through m_picture once an
        // upload has given an id.
        picture->setVisible(m_imageId.has_value());
        m_picture = picture;
        expenseColumn->addWidget(picture);
        AppFormFieldOptions vendorOptions;
        auto* vendor = new AppFormField(m_vendor, QStringLiteral("Firma Adı"), vendorOptions);
        expenseColumn->addWidget(vendor);
    }
    auto* category = new AppDropdownField(QStringLiteral("Gider Kategorisi"));
    category->setObjectName(QStringLiteral("ledgerCategory"));
    category->comboBox()->addItem(QStringLiteral("Diğer/Belirtilmemiş"));
    for (const ExpenseCategory& listed : m_categories) {
        category->comboBox()->addItem(
            QStringLiteral("Kategori: ") + listed.name.value_or(QStringLiteral("?")),
            listed.id.value_or(QString()));
        // The entry just added is the last one, hence count() - 1. Because of the leading
        // "Diğer/Belirtilmemiş", the first category sits at index 1.
        if (m_categoryId && listed.id == m_categoryId) {
            category->comboBox()->setCurrentIndex(category->comboBox()->count() - 1);
        }
    }
    category->setEnabled(!deleting);
    connect(category->comboBox(), &QComboBox::activated, this,
            [this, combo = QPointer<QComboBox>(category->comboBox())](int index) {
                if (combo) {
                    m_categoryId = index <= 0 ? std::nullopt
                                              : std::optional(combo->itemData(index).toString());
                }
            });
    expenseColumn->addWidget(category);
    m_expenseParts = expense;
    form.add(expense);

    AppFormFieldOptions descriptionOptions;
    descriptionOptions.readOnly = deleting;
    form.add(new AppFormField(m_description, QStringLiteral("Açıklama"), descriptionOptions));

    AppFormFieldOptions amountOptions;
    amountOptions.readOnly = deleting;
    amountOptions.keyboardType = Qt::ImhFormattedNumbersOnly;
    amountOptions.validator = [](const QString& text) { return amountError(text); };
    auto* amount = new AppFormField(m_amount, QStringLiteral("Tutar"), amountOptions);
    // Limits typing to digits, commas and dots, so letters and a minus sign cannot be entered. It
    // says nothing about their order: "1,,2" can be typed and is refused by amountError().
    amount->lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9,.]*")), amount->lineEdit()));
    form.add(amount);

    auto* hourPart = new QWidget;
    hourPart->setObjectName(QStringLiteral("ledgerHourPart"));
    auto* hourColumn = new QVBoxLayout(hourPart);
    hourColumn->setContentsMargins(0, 0, 0, 0);
    if (!m_hours.empty()) {
        auto* hour = new AppDropdownField(QStringLiteral("Bildirim Saati Seçin"));
        hour->setObjectName(QStringLiteral("ledgerHour"));
        for (const BusinessRevenueHour& listed : m_hours) {
            hour->comboBox()->addItem(revenueHourLabel(listed));
        }
        // An index of -1 leaves the dropdown without a selection, so an hour is applied only after
        // the user has picked one.
        hour->comboBox()->setCurrentIndex(m_hourIndex.value_or(-1));
        hour->setEnabled(!deleting);
        connect(hour->comboBox(), &QComboBox::activated, this, [this](int index) {
            m_hourIndex = index < 0 ? std::nullopt : std::optional(index);
        });
        hourColumn->addWidget(hour);
    }
    m_hourPart = hourPart;
    form.add(hourPart);
    // Has to come last, since it works on the parts stored in m_expenseParts and m_hourPart just
    // above.
    showTypeParts();
}

void BusinessRevenueTrackingCrudPage::chooseType(const QString& type) {
    m_type = type;
    showTypeParts();
}

// Brings the visible parts in line with m_type: vendor, category and scanning for an expense, the
// notification hour for income if the business has hours.
void BusinessRevenueTrackingCrudPage::showTypeParts() {
    if (m_expenseParts) {
        m_expenseParts->setVisible(m_type == kExpense);
    }
    if (m_hourPart) {
        m_hourPart->setVisible(m_type != kExpense && !m_hours.empty());
    }
    // The type can also be changed from code, when applyParsed() switches to expense, so the
    // dropdown is set here too. This emits no activated signal and therefore does not lead back
    // into chooseType().
    for (auto* type : findChildren<AppDropdownField*>(QStringLiteral("ledgerType"))) {
        type->comboBox()->setCurrentIndex(m_type == kExpense ? 1 : 0);
    }
}

// Opens on the day last set, or on today when m_day is invalid, as it is after dropCurrent().
// applyForm() reads the text and not m_day, so both have to be updated together.
QCoro::Task<> BusinessRevenueTrackingCrudPage::pickFormDay() {
    MountGuard guard(this);
    const QDate initial = m_day.isValid() ? m_day : DateField::dayOf(DateTime::now());
    const QDate first(2000, 1, 1);
    const QDate last(2100, 1, 1);
    QWidget* context = this;
    const std::optional<QDate> picked =
        co_await DatePickerDialog::pick(context, initial, first, last);
    if (!guard || !picked) {
        co_return;
    }
    m_day = *picked;
    m_dateText->setText(DateField::dayText(m_day));
}

// Writes the form's values back into the record. An empty vendor is stored as missing, whereas an
// empty description is stored as an empty text.
void BusinessRevenueTrackingCrudPage::applyForm(BusinessRevenueTracking& record) {
    record.description = m_description->text();
    const QString vendor = m_vendor->text();
    record.vendorName = vendor.isEmpty() ? std::nullopt : std::optional(vendor);
    record.type = m_type;
    record.expenseCategoryId = m_categoryId;
    const QDate day = m_dateText->text().isEmpty()
                          ? QDate()
                          : QDate::fromString(m_dateText->text(), kLedgerDayFormat);
    // The time of day has three sources, tried in order: the chosen hour for income, the time the
    // entry already had, then midnight. For 05.03.2024 with the hour 21:30 chosen, the date is 5
    // March at 21:30; with no hour chosen, an entry held at 14:20 stays at 14:20 on that day. The
    // index is compared with the list's size because at() throws beyond its end.
    if (!day.isValid()) {
        record.date.reset();
    } else if (m_type == kIncome && m_hourIndex && *m_hourIndex < int(m_hours.size())) {
        const BusinessRevenueHour& hour = m_hours.at(size_t(*m_hourIndex));
        record.date = DateTime::local(day.year(), day.month(), day.day(), hour.hour.value_or(0),
                                      hour.minute.value_or(0));
    } else if (m_recordDate) {
        // Only the day comes from the field; the entry keeps its time of day.
        const DateTime held = m_recordDate->toLocal();
        record.date = DateTime::local(day.year(), day.month(), day.day(), held.hour(),
                                      held.minute(), held.second(), held.millisecond());
    } else {
        record.date = DateField::midnightOf(day);
    }
    record.amount = amountValue(m_amount->text());
    record.imageMediaFileId = m_imageId;
}

// Takes over what was recognised. A value that was not found leaves its field as the user had it,
// while one that was found replaces what was typed. The type becomes expense even for an empty
// result.
void BusinessRevenueTrackingCrudPage::applyParsed(const ReceiptOcrResult& result) {
    chooseType(kExpense);
    if (result.vendorName()) {
        m_vendor->setText(*result.vendorName());
    }
    if (result.amount()) {
        m_amount->setText(ledgerAmountText(*result.amount()));
    }
    if (result.description()) {
        m_description->setText(*result.description());
    }
}

// Stores the state for a form built later and updates the present button if there is one;
// setReading() does the same for the import.
void BusinessRevenueTrackingCrudPage::setScanning(bool running) {
    m_scanning = running;
    if (m_scanButton) {
        m_scanButton->setText(running ? QStringLiteral("Taranıyor...")
                                      : QStringLiteral("Fiş/Fatura Tara"));
        m_scanButton->setEnabled(!running);
    }
}

void BusinessRevenueTrackingCrudPage::setReading(bool running) {
    m_reading = running;
    if (m_importButton) {
        m_importButton->setText(running ? QStringLiteral("Okunuyor...")
                                        : QStringLiteral("Fatura Dosyası Yükle (XML/PDF)"));
        m_importButton->setEnabled(!running);
    }
}

// Picks a photo, reads its text, uploads a smaller copy and then fills the form. The page is not
// touched between setScanning(true) and the end of the upload, so a single guard test after these
// awaits is enough.
QCoro::Task<> BusinessRevenueTrackingCrudPage::scanReceipt() {
    MountGuard guard(this);
    std::optional<PickedImage> picked;
    try {
        QWidget* parent = this;
        picked = co_await ImagePicker::current().pickImage(parent);
    } catch (const std::exception& error) {
        if (guard) {
            showCustomSnackBar(this, QStringLiteral("Fiş taranamadı: ") + errorText(error), true);
        }
        co_return;
    }
    // An empty result means the picker was cancelled. The button turns busy only after this, so a
    // cancelled pick needs no reset.
    if (!guard || !picked) {
        co_return;
    }
    setScanning(true);
    ReceiptOcrResult parsed;
    std::optional<MediaFile> uploaded;
    // Recognition and upload share one try block: if the upload throws, the recognised text is not
    // applied either. An upload that returns nothing is milder, as the fields are still filled and
    // the message about the photo comes at the end.
    try {
        const QImage image = QImage::fromData(picked->bytes);
        const QString text = co_await TextRecognizer::current().recognize(image);
        parsed = parseReceiptText(text);
        QByteArray original = picked->bytes;
        // Recognition used the full picture; only the uploaded copy is reduced. It is a JPEG
        // whatever the source was, so "fis.png" is uploaded as "fis.jpg".
        QByteArray shrunk = co_await resizeImageToJpegBytes(original);
        QString name = fileNameBase(picked->fileName) + QStringLiteral(".jpg");
        MediaService media;
        uploaded = co_await media.uploadBytes(shrunk, name);
    } catch (const std::exception& error) {
        if (guard) {
            setScanning(false);
            showCustomSnackBar(this, QStringLiteral("Fiş taranamadı: ") + errorText(error), true);
        }
        co_return;
    }
    if (!guard) {
        co_return;
    }
    applyParsed(parsed);
    // The id is what applyForm() stores in the record. Without one the entry keeps the picture it
    // had before.
    if (uploaded && uploaded->id) {
        m_imageId = uploaded->id;
        if (m_picture) {
            m_picture->setMediaFileId(m_imageId);
            m_picture->setVisible(true);
        }
    }
    setScanning(false);
    if (!uploaded) {
        showCustomSnackBar(this, QStringLiteral("Fiş fotoğrafı yüklenemedi."), true);
    }
}

// Chooses the reader by the file's ending, ignoring case, so "FATURA.XML" counts as XML. Anything
// else goes to the controller's PDF reader, which may find nothing. Exceptions are not caught here
// and reach importInvoiceFile().
QCoro::Task<std::optional<ReceiptOcrResult>> BusinessRevenueTrackingCrudPage::readInvoice(
    QString path, QString name) {
    if (name.toLower().endsWith(QStringLiteral(".xml"))) {
        // Off the UI thread, and no larger than XmlDocument reads.
        QCoro::Task<ReceiptOcrResult> reading = readUblInvoiceFile(std::move(path));
        ReceiptOcrResult read = co_await std::move(reading);
        co_return read;
    }
    std::optional<ReceiptOcrResult> found = co_await m_ledger.parsePdfInvoice(path, name);
    co_return found;
}

// Reads one invoice file into the form; if several are selected, only the first is used. The
// button is released on failure as well as on success.
QCoro::Task<> BusinessRevenueTrackingCrudPage::importInvoiceFile() {
    MountGuard guard(this);
    FileDialogOptions options;
    options.title = QStringLiteral("Fatura Dosyası");
    // Each ending is listed in both cases because file dialogs on some platforms compare names
    // case-sensitively.
    options.nameFilters = {QStringLiteral("Fatura (*.xml *.XML *.pdf *.PDF)")};
    const QStringList chosen = co_await FileDialogs::current().openFiles(options);
    if (!guard || chosen.isEmpty() || chosen.first().isEmpty()) {
        co_return;
    }
    const QString path = chosen.first();
    const QString name = QFileInfo(path).fileName();
    setReading(true);
    std::optional<ReceiptOcrResult> found;
    try {
        QString filePath = path;
        QString fileName = name;
        found = co_await readInvoice(filePath, fileName);
    } catch (const std::exception& error) {
        if (guard) {
            setReading(false);
            showCustomSnackBar(this, QStringLiteral("Fatura dosyası okunamadı: ") + errorText(error),
                               true);
        }
        co_return;
    }
    if (!guard) {
        co_return;
    }
    // A reader that found nothing is treated like an empty result, so applyParsed() still switches
    // the form to expense and shows the fields to be filled in by hand.
    const ReceiptOcrResult result = found.value_or(ReceiptOcrResult());
    applyParsed(result);
    setReading(false);
    // Either a vendor or an amount is enough to count as read. A result with just a description
    // still asks the user to fill in the rest.
    if (!result.vendorName() && !result.amount()) {
        showCustomSnackBar(this, QStringLiteral("Faturadan alan çıkarılamadı, lütfen elle doldurun."),
                           true);
    }
}
