/*
 * Lists the invoice recipients held by the contact controller and lets users with edit rights add
 * one through a dialog. A stacked widget holds the loader at index 0 and the scrolling list at
 * index 1, and rebuild() picks between them from m_loading. The controller owns the data: load()
 * asks it to fetch, addContact() hands it a new record, and a subscription to its records triggers
 * rebuild(). Both coroutines take a MountGuard before waiting, because the screen can be closed
 * while a request or the dialog is still open.
 */
#include "screens/finance/invoice_contacts_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/finance/invoice_contact_controller.h"
#include "controllers/finance/invoice_controller.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/app_card.h"
#include "widgets/app_form_field.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/core/app_text_button.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/finance/invoice_contact_dialog.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

const QString kContactNoRight = QStringLiteral("Bu işlem için finans düzenleme yetkiniz yok.");

}  // namespace

InvoiceContactsScreen::InvoiceContactsScreen(QWidget* parent)
    : QWidget(parent), m_controller(Registry::global().find<InvoiceContactController>()) {
    setObjectName(QStringLiteral("invoiceContactsScreen"));
    // The order of the two addWidget calls on m_pages matters: rebuild() switches by index, so the
    // loader has to be added before the body.
    m_pages = new QStackedWidget;
    m_pages->addWidget(new AppLoader);

    auto* section = new QWidget;
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(new ElidedLabel(QStringLiteral("Müşteriler"), AppTextStyles::cardTitle(), 1),
                      1);
    // The right is read once, while the header is built. addContact() tests it again when it runs,
    // so a right that has changed since then is still respected.
    if (canEditInvoices()) {
        auto* add = new AppTextButton(QStringLiteral("+ Müşteri Ekle"), [this] { addContact(); });
        add->setObjectName(QStringLiteral("contactAddButton"));
        header->addWidget(add);
        m_addButton = add;
    }
    sectionLayout->addLayout(header);
    auto* rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    sectionLayout->addWidget(rows);
    auto* card = new AppCard(section);
    card->setObjectName(QStringLiteral("contactsSection"));

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 8, 16, 24);
    columnLayout->addWidget(card);
    columnLayout->addStretch(1);
    auto* body = makeTransparentScroll(suitableWidthColumn(column));
    DigitalFadeIn::attach(body);
    m_pages->addWidget(body);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Fatura Alıcıları"), m_pages);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { load(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("contactsRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(
        QStringLiteral("Fatura Alıcıları Yardımı"),
        {{AppIcons::kHelpOutline, QStringLiteral("Müşteriler"),
          QStringLiteral("'Müşteri Ekle' ile fatura kesilecek kişi veya firmayı (ad, vergi no, "
                         "IBAN, e-posta) tanımlarsınız. Faturalar ekranındaki müşteri seçimi ve "
                         "GİB e-Arşiv taslağındaki alıcı bilgisi bu listeden beslenir."),
          std::nullopt}}));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // Subscribed before the first load, so a change in the records redraws the rows without load()
    // or addContact() having to pass them on.
    m_controller.records.subscribe(this, [this] { rebuild(); });
    // m_loading is still true here, so this first pass shows the loader page until load()
    // finishes.
    rebuild();
    load();
}

// The tax number takes precedence: with both values given only the number is shown, and with
// neither the line is empty.
QString InvoiceContactsScreen::subtitleOf(const std::optional<QString>& taxNumber,
                                          const std::optional<QString>& email) {
    if (taxNumber) {
        return *taxNumber;
    }
    return email.value_or(QString());
}

// The controller reference and the context are taken before the wait, and members are touched
// again only after the guard confirms the screen still exists. m_loading is never set back to
// true, so a later refresh keeps the current rows visible instead of returning to the loader.
QCoro::Task<> InvoiceContactsScreen::load() {
    MountGuard guard(this);
    InvoiceContactController& controller = m_controller;
    QWidget* context = this;
    co_await controller.loadContacts(context);
    if (guard) {
        m_loading = false;
        rebuild();
    }
}

// Throws the old rows away and builds new ones from the controller's present list, so it can be
// called at any time and in any number.
void InvoiceContactsScreen::rebuild() {
    m_pages->setCurrentIndex(m_loading ? 0 : 1);
    clearLayout(m_rows);
    if (m_controller.contacts().isEmpty()) {
        auto* none = new ElidedLabel(QStringLiteral("Henüz müşteri eklenmedi."),
                                     AppTextStyles::bodySm(), 2);
        none->setObjectName(QStringLiteral("contactsEmpty"));
        m_rows->addWidget(none);
        return;
    }
    for (const InvoiceContact& contact : m_controller.contacts().items()) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("contactRow"));
        auto* texts = new QVBoxLayout(row);
        texts->setContentsMargins(4, 6, 4, 6);
        texts->setSpacing(2);
        auto* title =
            new ElidedLabel(contact.name.value_or(QString()), AppTextStyles::bodyMd(), 1);
        title->setObjectName(QStringLiteral("contactTitle"));
        texts->addWidget(title);
        auto* subtitle = new ElidedLabel(subtitleOf(contact.taxNumber, contact.email),
                                         AppTextStyles::bodySm(), 1);
        subtitle->setObjectName(QStringLiteral("contactSubtitle"));
        texts->addWidget(subtitle);
        m_rows->addWidget(row);
    }
}

QCoro::Task<> InvoiceContactsScreen::addContact() {
    if (!canEditInvoices()) {
        showCustomSnackBar(this, kContactNoRight, true);
        co_return;
    }
    MountGuard guard(this);
    auto* dialog = new InvoiceContactDialog;
    // Read as the dialog closes: it is deleted afterwards.
    struct Typed {
        QString name, taxNumber, iban, email;
    };
    // Shared by the slot below and this coroutine, so the typed values outlive the dialog they
    // were read from.
    auto typed = std::make_shared<Typed>();
    QObject::connect(dialog, &OverlayDialog::dismissed, dialog, [typed, dialog](const QVariant&) {
        typed->name = dialog->nameField()->text().trimmed();
        typed->taxNumber = dialog->taxNumberField()->text().trimmed();
        typed->iban = dialog->ibanField()->text().trimmed();
        typed->email = dialog->emailField()->text().trimmed();
    });
    QWidget* context = this;
    const QVariant answer = co_await DialogHost::open(context, dialog);
    // The guard is tested first because the screen may be gone. The name is the one required
    // field, and since it was trimmed, a name of three spaces counts as empty and nothing is
    // saved.
    if (!guard || !answer.toBool() || typed->name.isEmpty()) {
        co_return;
    }
    InvoiceContact contact = InvoiceContact::create();
    contact.name = typed->name;
    contact.taxNumber = typed->taxNumber;
    // A blank IBAN is stored as no value rather than as an empty string.
    contact.iban = typed->iban.isEmpty() ? std::nullopt : std::optional<QString>(typed->iban);
    contact.email = typed->email;
    InvoiceContactController& controller = m_controller;
    const std::optional<InvoiceContact> saved = co_await controller.addContact(context, contact);
    // Without a returned contact no success message appears. The rows are not redrawn here; that
    // is left to the records subscription.
    if (saved && guard) {
        showCustomSnackBar(this, QStringLiteral("Müşteri eklendi."));
    }
}
