/*
 * Shows the invoices as cards and runs the three things a user can do with them: create one, ask
 * for a portal draft, and save one as XML. load() fetches invoices, contacts and exchange rates
 * side by side, then rebuild() recreates the cards from the controllers and m_rates. Two flags
 * decide which card buttons are enabled, the controller's isSyncing and the screen's own
 * m_exporting, and each is applied both to existing buttons and to newly built ones. The
 * coroutines check a MountGuard after waiting, before they touch the screen again.
 */
#include "screens/finance/invoice_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

#include "config/app_icons.h"
#include "config/app_text_style.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/admin/business_controller.h"
#include "controllers/finance/invoice_contact_controller.h"
#include "controllers/finance/invoice_controller.h"
#include "platform/file_dialogs.h"
#include "services/finance/ubl_tr_invoice_xml.h"
#include "util/decimal.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/server_file_name.h"
#include "util/session_context.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/app_card.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_new_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/finance/finance_glyphs.h"
#include "widgets/finance/invoice_form_sheet.h"
#include "widgets/pill_label.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

const QString kInvoiceNoRight = QStringLiteral("Bu işlem için finans düzenleme yetkiniz yok.");

QList<TutorialStep> invoiceHelp() {
    return {
        {AppIcons::kHelpOutline, QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekranda oluşturulan faturaları görüntüler, yeni fatura "
                        "oluşturabilirsiniz. Yenile düğmesi fatura listesini tazeler."),
         std::nullopt},
        {AppIcons::kAdd, QStringLiteral("Fatura Oluştur"),
         QStringLiteral("'Fatura Oluştur' butonuyla açılan formda kayıtlı bir müşteri seçip "
                        "tarih, para birimi, açıklama, opsiyonel fatura no ve kalemleri "
                        "(ürün/hizmet, adet, birim fiyat, KDV %) girerek fatura kaydedersiniz. "
                        "Müşteri listesi boşsa önce Fatura Alıcıları ekranından müşteri "
                        "eklemeniz istenir."),
         std::nullopt},
        {AppIcons::kCheckCircleOutline, QStringLiteral("Durum Etiketleri"),
         QStringLiteral("Her fatura satırında senkronizasyon durumu (Taslak/Gönderildi/Başarısız) "
                        "etiketi görünür. Döviz cinsinden faturalarda tutarın altında TCMB günlük "
                        "kuruyla hesaplanan yaklaşık TL karşılığı gösterilir."),
         std::nullopt},
        {AppIcons::kCloudUpload, QStringLiteral("GİB e-Arşiv Taslağı"),
         QStringLiteral("Bulut simgesine tıklayarak faturanın GİB e-Arşiv Portal'da taslağını "
                        "oluşturabilirsiniz (kurum için e-Arşiv bağlantısı kurulu olmalıdır). "
                        "Taslağın resmî onayı GİB portalında size aittir."),
         std::nullopt},
        {FinanceGlyphs::kDownload, QStringLiteral("UBL-TR XML İndir"),
         QStringLiteral("İndirme simgesiyle faturayı GİB e-Arşiv standardındaki UBL-TR XML "
                        "formatında bilgisayarınıza kaydedebilirsiniz; bunun için önce İşletme "
                        "Yönetimi ekranından işletmenizin Vergi/T.C. Kimlik No, Ünvan ve Adres "
                        "bilgilerini girmeniz gerekir. Velkora resmi bir entegratör değildir; "
                        "üretilen XML bir taslaktır — yasal geçerliliği için GİB Portalları "
                        "üzerinden onaylanması kullanıcının sorumluluğundadır."),
         std::nullopt},
    };
}

struct InvoiceStatusLook {
    QString text;
    QColor color;
};

// Draft is the fallback: an invoice without a status equals neither constant, and so does a status
// with an unknown value, so both get the grey label.
InvoiceStatusLook invoiceStatusLook(const std::optional<QString>& status) {
    if (status == QLatin1String(Invoice::kSynced)) {
        return {QStringLiteral("Gönderildi"), QColor(0x43, 0xA0, 0x47)};
    }
    if (status == QLatin1String(Invoice::kFailed)) {
        return {QStringLiteral("Başarısız"), QColor(0xE5, 0x39, 0x35)};
    }
    return {QStringLiteral("Taslak"), QColor(0x9E, 0x9E, 0x9E)};
}

// An invoice without a total is shown with the amount 0 instead of an empty text.
QString invoiceAmountText(const Invoice& invoice) {
    return TurkishFormat::moneyOrPlain(invoice.totalAmount.value_or(0.0),
                                       TurkishFormat::currencySign(invoice.currency));
}

// Why an export failed, as the user reads it.
QString invoiceExportErrorText(const std::exception_ptr& error) {
    // Rethrowing is the way to get at the type behind an exception_ptr. The order of the handlers
    // matters: std::invalid_argument derives from std::exception, so the general handler placed
    // first would swallow it and the prefix would never appear.
    try {
        std::rethrow_exception(error);
    } catch (const std::invalid_argument& argument) {
        return QStringLiteral("Invalid argument(s): ") + QString::fromUtf8(argument.what());
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Bilinmeyen hata");
    }
}

}  // namespace

InvoiceScreen::InvoiceScreen(QWidget* parent)
    : QWidget(parent),
      m_invoices(Registry::global().find<InvoiceController>()),
      m_contacts(Registry::global().find<InvoiceContactController>()) {
    setObjectName(QStringLiteral("invoiceScreen"));
    m_pages = new QStackedWidget;
    // The loader has to become page 0 and the scrolling list page 1, because rebuild() selects
    // them by index.
    m_pages->addWidget(new AppLoader);
    auto* column = new QWidget;
    m_list = new QVBoxLayout(column);
    m_list->setContentsMargins(16, 8, 16, 24);
    m_list->setSpacing(10);
    auto* scroll = makeTransparentScroll(suitableWidthColumn(column));
    PullToRefresh* pull = PullToRefresh::attach(scroll);
    InvoiceController* invoices = &m_invoices;
    // Pulling down reloads the invoices alone. The refresh action in the bar goes through load(),
    // which also fetches the contacts and the exchange rates.
    connect(pull, &PullToRefresh::refreshRequested, this, [this, invoices] { invoices->grid(this); });
    m_pages->addWidget(scroll);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Faturalar"), m_pages);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { load(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("invoiceRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Faturalar Ekranı Yardımı"), invoiceHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    m_invoices.records.subscribe(this, [this] { rebuild(); });
    // Switches the existing cloud buttons in place, found by object name, so the start or end of a
    // sync does not by itself need the cards rebuilt. The name must stay equal to the one set in
    // invoiceCard().
    m_invoices.isSyncing.subscribe(this, [this] {
        for (auto* cloud : findChildren<AppIconAction*>(QStringLiteral("invoiceSyncButton"))) {
            cloud->setEnabled(!m_invoices.isSyncing.get());
        }
    });
    // Shows the loader, as m_loading is still true. A records change that arrives before load()
    // ends also rebuilds, but leaves the loader page in front.
    rebuild();
    load();
}

// An invoice without a currency is treated like a lira invoice and gets no second line. For a
// total of 100 and a selling rate of 54.123 the product is 5412.3, which is then formatted behind
// the approximation sign.
std::optional<QString> InvoiceScreen::tlEquivalent(const Invoice& invoice, const TcmbRates& rates) {
    if (!invoice.currency || *invoice.currency == u"TRY" || !invoice.totalAmount) {
        return std::nullopt;
    }
    const auto rate = rates.find(*invoice.currency);
    // The currency may be absent from the table, or listed without a selling rate. Both are tested
    // before the rate is read, since reading either would be undefined.
    if (rate == rates.end() || !rate->second.forexSelling) {
        return std::nullopt;
    }
    const double lira = decimalProduct(*invoice.totalAmount, *rate->second.forexSelling);
    return QStringLiteral("≈ ") + TurkishFormat::moneyOrPlain(lira);
}

// The fallbacks are nested: the number if there is one, else the id, else an empty text, for which
// the last argument supplies the base name.
QString InvoiceScreen::suggestedFileName(const Invoice& invoice) {
    return ServerFileName::make(invoice.invoiceNumber.value_or(invoice.id.value_or(QString())),
                                QStringLiteral("xml"), QStringLiteral("fatura"));
}

// Fetches the three sources and draws once they have all arrived, so the cards get their lira
// amounts together with the rest.
QCoro::Task<> InvoiceScreen::load() {
    MountGuard guard(this);
    QWidget* context = this;
    InvoiceController& invoices = m_invoices;
    InvoiceContactController& contacts = m_contacts;
    // Started together; each runs while the others wait.
    QCoro::Task<> invoiceLoad = invoices.grid(context);
    QCoro::Task<> contactLoad = contacts.loadContacts(context);
    QCoro::Task<TcmbRates> rateLoad = m_currency.fetchTodayRates();
    // The tasks are already running, so the order of these waits does not add up their times: with
    // 1, 2 and 3 seconds the whole takes about 3, not 6.
    co_await std::move(invoiceLoad);
    co_await std::move(contactLoad);
    TcmbRates rates = co_await std::move(rateLoad);
    // Tested after the last wait, as the screen can disappear during any of the three. The rates
    // are stored before rebuild(), because invoiceCard() reads m_rates while it builds the lira
    // line.
    if (guard) {
        m_rates = std::move(rates);
        m_loading = false;
        rebuild();
    }
}

// Recreates the whole column, including the create button and the closing stretch, because
// clearLayout() empties the layout they sit in.
void InvoiceScreen::rebuild() {
    m_pages->setCurrentIndex(m_loading ? 0 : 1);
    clearLayout(m_list);
    // Read on each rebuild and passed on to the cards, so the create button and the cloud buttons
    // of one pass follow the same answer.
    const bool canEdit = canEditInvoices();
    if (canEdit) {
        auto* create = new AppNewButton([this] { return handleCreate(); },
                                        QStringLiteral("Fatura Oluştur"));
        create->setObjectName(QStringLiteral("invoiceCreateButton"));
        DigitalFadeIn::attach(create);
        m_list->addWidget(create);
    }
    for (const Invoice& invoice : m_invoices.invoices().items()) {
        m_list->addWidget(invoiceCard(invoice, canEdit));
    }
    // Takes up the remaining height, so a short list stays at the top instead of spreading over
    // the page.
    m_list->addStretch(1);
}

// Builds one card from the invoice as it is now. Nothing in the card follows later changes of the
// record; a new state appears with the next rebuild().
QWidget* InvoiceScreen::invoiceCard(const Invoice& invoice, bool canEdit) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Falls back from the contact's name to its id, and to an empty title when the invoice has
    // neither.
    auto* title = new ElidedLabel(invoice.contactName.value_or(invoice.contactId.value_or(QString())),
                                  AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("invoiceTitle"));
    texts->addWidget(title);
    const QString day = invoice.issueDate ? TurkishFormat::date(*invoice.issueDate) : QString();
    auto* amount =
        new ElidedLabel(day + u" · " + invoiceAmountText(invoice), AppTextStyles::bodySm(), 1);
    amount->setObjectName(QStringLiteral("invoiceAmount"));
    texts->addWidget(amount);
    if (const std::optional<QString> lira = tlEquivalent(invoice, m_rates)) {
        auto* equivalent = new ElidedLabel(*lira, AppTextStyles::caption(), 1);
        equivalent->setObjectName(QStringLiteral("invoiceLira"));
        texts->addWidget(equivalent);
    }
    line->addLayout(texts, 1);

    const InvoiceStatusLook look = invoiceStatusLook(invoice.syncStatus);
    auto* pill = new PillLabel(
        look.text, PillLabel::Look::tinted(look.color, appFont(11, 600), 0.15, 0.0, 12,
                                           QMargins(8, 3, 8, 3)));
    pill->setObjectName(QStringLiteral("invoiceStatus"));
    line->addWidget(pill, 0, Qt::AlignVCenter);

    const QString id = invoice.id.value_or(QString());
    // A synced invoice gets no cloud button. One without a status differs from the constant too,
    // so it is offered like a draft, and so is a failed one, which can be sent again.
    if (canEdit && invoice.syncStatus != QLatin1String(Invoice::kSynced)) {
        InvoiceController* invoices = &m_invoices;
        // The id is copied into the callback. The invoice parameter is a reference to a list entry
        // that may be gone by the time the button is pressed.
        auto* cloud = new AppIconAction(
            AppIcons::kCloudUpload, [] { return AppTokens::accentReadable(); },
            [this, invoices, id] { invoices->syncToGibPortal(this, id); },
            QStringLiteral("GİB e-Arşiv taslağı oluştur"));
        cloud->setObjectName(QStringLiteral("invoiceSyncButton"));
        // The isSyncing subscription reaches only the buttons present when it runs, so a card
        // built during a sync has to take the state over here.
        cloud->setEnabled(!m_invoices.isSyncing.get());
        line->addWidget(cloud, 0, Qt::AlignVCenter);
    }
    // The callback holds its own copy of the invoice, so a click exports the record this card
    // displays even if the list has been replaced meanwhile.
    auto* download = new AppIconAction(
        FinanceGlyphs::kDownload, [] { return AppTokens::textPrimary(); },
        [this, invoice] { exportUblXml(invoice); }, QStringLiteral("GİB UBL-TR XML İndir"));
    download->setObjectName(QStringLiteral("invoiceDownloadButton"));
    download->setEnabled(!m_exporting);
    line->addWidget(download, 0, Qt::AlignVCenter);

    auto* card = new AppCard(row);
    card->setObjectName(QStringLiteral("invoiceCard"));
    return card;
}

// Keeps the flag and the visible buttons in step. The loop covers cards already on the screen,
// while the flag is read by invoiceCard() for cards that a rebuild creates during the export.
void InvoiceScreen::setExporting(bool exporting) {
    m_exporting = exporting;
    for (auto* download : findChildren<AppIconAction*>(QStringLiteral("invoiceDownloadButton"))) {
        download->setEnabled(!exporting);
    }
}

QCoro::Task<> InvoiceScreen::handleCreate() {
    // Tested again although rebuild() hides the button without the right, because this method is
    // public and the right may have changed since the last rebuild.
    if (!canEditInvoices()) {
        showCustomSnackBar(this, kInvoiceNoRight, true);
        co_return;
    }
    // The form picks its customer from this list, so with an empty list it is not opened and the
    // user is told to add a customer first.
    if (m_contacts.contacts().isEmpty()) {
        showCustomSnackBar(
            this,
            QStringLiteral("Fatura oluşturmadan önce Fatura Alıcıları ekranından bir müşteri ekleyin."),
            true);
        co_return;
    }
    MountGuard guard(this);
    InvoiceController* invoices = &m_invoices;
    // The sheet keeps this callback and calls it later. The tracked pointer turns null if the
    // screen is destroyed, and the controller is captured by its own address so that the callback
    // does not have to go through this.
    QPointer<QWidget> page(this);
    InvoiceFormSheet::Save save = [invoices, page](Invoice invoice) {
        return invoices->saveRecord(page.data(), std::move(invoice));
    };
    auto* sheet = new InvoiceFormSheet(m_contacts.contacts().items(), std::move(save));
    QWidget* context = this;
    const QVariant saved = co_await DialogHost::open(context, sheet);
    // The sheet's answer must convert to true; closing it with no answer or with false ends here
    // without a reload or a message.
    if (!guard || !saved.toBool()) {
        co_return;
    }
    co_await load();
    // load() waited as well, so the guard is needed a second time before the message is shown.
    if (guard) {
        showCustomSnackBar(this, QStringLiteral("Fatura oluşturuldu."));
    }
}

// The invoice is taken by value, because the coroutine runs on after the caller's copy may have
// been destroyed along with its card.
QCoro::Task<> InvoiceScreen::exportUblXml(Invoice invoice) {
    MountGuard guard(this);
    // Set before the first wait, so the download buttons are already disabled when control returns
    // to the event loop and a second click cannot start another export.
    setExporting(true);
    try {
        // Three cases leave business empty: no business in the session, no registered controller,
        // and a lookup without a result. They all end in the same error further down.
        const std::optional<QString> businessId = sessionBusinessId();
        std::optional<Business> business;
        if (businessId) {
            if (auto* businesses = Registry::global().tryFind<BusinessController>()) {
                QString id = *businessId;
                business = co_await businesses->getById(id);
            }
        }
        if (!guard) {
            co_return;
        }
        // Thrown to reach the handler at the end, which enables the buttons again and shows the
        // text. The guard was tested just before, so a closed screen leaves quietly instead.
        if (!business) {
            throw std::invalid_argument("İşletme bilgisi okunamadı.");
        }
        std::optional<InvoiceContact> contact;
        for (const InvoiceContact& listed : m_contacts.contacts().items()) {
            // The first test matters because two empty optionals compare equal: without it, a
            // contact without an id would match an invoice without a contact.
            if (listed.id && listed.id == invoice.contactId) {
                contact = listed;
                break;
            }
        }
        // Built before the file dialog opens, so an invoice that cannot be turned into XML reports
        // its error before the user has chosen a place for it. The contact may still be empty here
        // if none matched.
        const QByteArray document = generateUblTrInvoiceXml(contact, invoice, *business).toUtf8();
        FileDialogOptions options;
        options.title = QStringLiteral("UBL-TR Fatura XML");
        options.suggestedName = suggestedFileName(invoice);
        options.nameFilters = {QStringLiteral("XML (*.xml)")};
        const std::optional<QString> path = co_await FileDialogs::saveBytes(options, document);
        if (!guard) {
            co_return;
        }
        // The buttons come back whether or not a path was returned. Without a path there is
        // neither a success nor an error message.
        setExporting(false);
        if (path) {
            showCustomSnackBar(this, QStringLiteral("UBL-TR XML kaydedildi: ") + *path);
        }
    } catch (...) {
        // An error that arrives after the screen is gone is dropped, since there are no buttons
        // left to enable and no place for the message.
        if (guard) {
            setExporting(false);
            showCustomSnackBar(this,
                               QStringLiteral("XML üretilemedi: ") +
                                   invoiceExportErrorText(std::current_exception()),
                               true);
        }
    }
}
