/*
 * Collects the data of a new invoice in a sheet and hands the finished record to a save callback.
 * The constructor builds the fixed fields and one item row; rows are then added and removed
 * through m_rows, which holds pointers to the fields of each row. submit() reads the widgets
 * directly, so they are the only store of the typed values apart from the date, which lives in
 * m_date. Changes to the rows and to the window size both end in placeSheet(), which keeps the
 * panel at the bottom.
 */
#include "widgets/finance/invoice_form_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/mount_guard.h"
#include "util/turkish_format.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_new_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/core/app_text_button.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/finance/finance_glyphs.h"
#include "widgets/glyph_button.h"
#include "widgets/sheet_panel.h"
#include "widgets/snack_bars.h"

namespace {

constexpr int kInvoiceSheetWidth = 720;
const QString kInvoiceBadNumber = QStringLiteral("Lütfen geçerli bir sayı girin");

// No validator is attached here; the text is checked when submit() passes it to readNumber().
AppFormField* itemNumberField(const QString& label, const QString& initial, const char* name) {
    AppFormFieldOptions options;
    options.keyboardType = Qt::ImhFormattedNumbersOnly;
    auto* field = new AppFormField(nullptr, label, options);
    field->setText(initial);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

}  // namespace

// Only the comma is translated, and grouping marks are not removed. "12,5" becomes "12.5" and
// gives 12.5, while "1.234,5" becomes "1.234.5" and gives none.
std::optional<double> InvoiceFormSheet::readNumber(const QString& text, double fallback) {
    QString plain = text.trimmed();
    if (plain.isEmpty()) {
        return fallback;
    }
    plain.replace(u',', u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

InvoiceFormSheet::InvoiceFormSheet(std::vector<InvoiceContact> contacts, Save save, QWidget* parent)
    : OverlayDialog(parent), m_contacts(std::move(contacts)), m_save(std::move(save)),
      m_date(DateTime::now().toQDateTime().date()) {
    setObjectName(QStringLiteral("invoiceFormSheet"));
    m_sheet = new SheetPanel;
    auto* column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(20, 24, 20, 16);
    column->setSpacing(10);
    column->addWidget(new ElidedLabel(QStringLiteral("Yeni Fatura"), AppTextStyles::cardTitle(), 1));

    m_contact = new AppDropdownField(QStringLiteral("Müşteri"));
    m_contact->setObjectName(QStringLiteral("invoiceContactField"));
    for (const InvoiceContact& contact : m_contacts) {
        m_contact->comboBox()->addItem(contact.name.value_or(QString()));
    }
    // The combo box entries have the same order as m_contacts, so submit() can use the current
    // index to find the contact. With no contacts the index is -1, and submit() then returns
    // without saving.
    m_contact->comboBox()->setCurrentIndex(m_contacts.empty() ? -1 : 0);
    column->addWidget(m_contact);

    m_dateButton = new AppTextButton(QString(), [this] { pickDate(); });
    m_dateButton->setObjectName(QStringLiteral("invoiceDateButton"));
    column->addWidget(m_dateButton, 0, Qt::AlignLeft);
    // Called only once the button exists, because it writes the date into the button's text.
    setInvoiceDate(m_date);

    m_description = new AppFormField(nullptr, QStringLiteral("Açıklama"));
    m_description->setObjectName(QStringLiteral("invoiceDescriptionField"));
    column->addWidget(m_description);

    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    m_currency = new AppDropdownField(QStringLiteral("Para Birimi"));
    m_currency->setObjectName(QStringLiteral("invoiceCurrencyField"));
    m_currency->comboBox()->addItems({u"TRY"_qs, u"USD"_qs, u"EUR"_qs, u"GBP"_qs});
    pair->addWidget(m_currency, 1);
    m_number = new AppFormField(nullptr, QStringLiteral("Fatura No (opsiyonel)"));
    m_number->setObjectName(QStringLiteral("invoiceNumberField"));
    pair->addWidget(m_number, 1);
    column->addLayout(pair);

    column->addWidget(new ElidedLabel(QStringLiteral("Kalemler"), AppTextStyles::labelKey(), 1));
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(4);
    column->addLayout(m_rowsLayout);
    // The sheet starts with one row, the minimum that removeItemRow() keeps. m_sheet and
    // m_rowsLayout must be set by now, since addItemRow() uses both.
    addItemRow();
    auto* addRow = new AppTextButton(QStringLiteral("+ Kalem Ekle"), [this] { addItemRow(); });
    addRow->setObjectName(QStringLiteral("invoiceAddRowButton"));
    column->addWidget(addRow, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("invoiceCancelButton"));
    buttons->addWidget(cancel);
    auto* saveButton = new AppNewButton([this] { return submit(); }, QStringLiteral("Kaydet"));
    saveButton->setObjectName(QStringLiteral("invoiceSaveButton"));
    buttons->addWidget(saveButton);
    column->addLayout(buttons);

    setPanel(m_sheet);
    // The width is capped but shrinks with the window: a window of 1000 gives 720, one of 500
    // gives 500.
    setPanelWidthRule([](int windowWidth) { return std::min(windowWidth, kInvoiceSheetWidth); });
}

void InvoiceFormSheet::setInvoiceDate(QDate date) {
    m_date = date;
    m_dateButton->setText(QStringLiteral("Fatura Tarihi: ") + TurkishFormat::date(date));
}

// The sheet can be destroyed while the picker is open, so the guard is tested before any member is
// touched again. A cancelled picker gives no date and leaves the old one in place.
QCoro::Task<> InvoiceFormSheet::pickDate() {
    MountGuard guard(this);
    QWidget* context = this;
    QDate initial = m_date;
    QDate first(2020, 1, 1);
    QDate last(2100, 1, 1);
    const std::optional<QDate> picked = co_await DatePickerDialog::pick(context, initial, first, last);
    if (guard && picked) {
        setInvoiceDate(*picked);
    }
}

void InvoiceFormSheet::addItemRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("invoiceItemRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The fields are created without a parent; adding them to the row's layout makes them children
    // of the row, so deleting the row frees them all. The starting numbers 1, 0 and 20 match the
    // fallbacks in submit(), so a cleared field counts as its starting value.
    ItemRow item{row, new AppFormField(nullptr, QStringLiteral("Ürün/Hizmet")),
                 itemNumberField(QStringLiteral("Adet"), u"1"_qs, "itemQuantityField"),
                 itemNumberField(QStringLiteral("Birim Fiyat"), u"0"_qs, "itemUnitPriceField"),
                 itemNumberField(QStringLiteral("KDV %"), u"20"_qs, "itemVatRateField"), nullptr};
    item.product->setObjectName(QStringLiteral("itemProductField"));
    line->addWidget(item.product, 3);
    line->addWidget(item.quantity, 1);
    line->addWidget(item.unitPrice, 1);
    line->addWidget(item.vatRate, 1);
    auto* remove = new GlyphButton(AppIcons::kRemoveCircleOutline, 20, AppTokens::textSecondary());
    remove->setColorSource([] { return AppTokens::textSecondary(); });
    remove->setObjectName(QStringLiteral("itemRemoveButton"));
    remove->setToolTip(QStringLiteral("Kalemi Sil"));
    // The row pointer identifies the entry, as an index would go stale once an earlier row is
    // removed.
    connect(remove, &QAbstractButton::clicked, this, [this, row] { removeItemRow(row); });
    line->addWidget(remove, 0, Qt::AlignTop);
    item.remove = remove;
    m_rows.append(item);
    m_rowsLayout->addWidget(row);
    // Every button is refreshed, not just the new one: the second row makes the first row
    // removable.
    refreshRemoveButtons();
    placeSheet();
}

void InvoiceFormSheet::removeItemRow(QWidget* row) {
    // The last row stays even if this is called directly and not through its disabled button.
    if (m_rows.size() <= 1) {
        return;
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].row == row) {
            m_rows.removeAt(i);
            // The call usually comes from a button inside this very row, so the row must survive
            // until the click has been handled. Hiding it takes it out of the layout's size at
            // once, which placeSheet() needs to measure the remaining rows.
            row->deleteLater();
            row->hide();
            break;
        }
    }
    refreshRemoveButtons();
    placeSheet();
}

void InvoiceFormSheet::refreshRemoveButtons() {
    for (const ItemRow& item : m_rows) {
        item.remove->setEnabled(m_rows.size() > 1);
    }
}

QCoro::Task<> InvoiceFormSheet::submit() {
    const int chosen = m_contact->comboBox()->currentIndex();
    // The index is checked against m_contacts because it is used to subscript that vector further
    // down.
    if (chosen < 0 || chosen >= int(m_contacts.size()) || m_rows.isEmpty()) {
        co_return;
    }
    std::vector<InvoiceItem> items;
    for (const ItemRow& row : m_rows) {
        const QString product = row.product->text().trimmed();
        // A row without a product is skipped before its numbers are read, so an unreadable number
        // there does not stop the save.
        if (product.isEmpty()) {
            continue;
        }
        const std::optional<double> quantity = readNumber(row.quantity->text(), 1);
        const std::optional<double> unitPrice = readNumber(row.unitPrice->text(), 0);
        const std::optional<double> vatRate = readNumber(row.vatRate->text(), 20);
        // One unreadable number ends the whole submit before anything is handed over, and the
        // sheet keeps all its input.
        if (!quantity || !unitPrice || !vatRate) {
            showCustomSnackBar(this, kInvoiceBadNumber, true);
            co_return;
        }
        InvoiceItem item = InvoiceItem::create();
        item.productName = product;
        item.quantity = *quantity;
        item.unitPrice = *unitPrice;
        item.vatRate = *vatRate;
        items.push_back(std::move(item));
    }
    const InvoiceContact& contact = m_contacts[size_t(chosen)];
    Invoice invoice = Invoice::create();
    invoice.contactId = contact.id;
    invoice.contactName = contact.name;
    invoice.issueDate = DateTime::local(m_date.year(), m_date.month(), m_date.day());
    invoice.currency = m_currency->comboBox()->currentText();
    const QString number = m_number->text().trimmed();
    // A blank number is stored as none and not as an empty string.
    invoice.invoiceNumber = number.isEmpty() ? std::nullopt : std::optional<QString>(number);
    invoice.description = m_description->text().trimmed();
    invoice.items = std::move(items);

    MountGuard guard(this);
    QCoro::Task<std::optional<Invoice>> saving = m_save(std::move(invoice));
    const std::optional<Invoice> saved = co_await std::move(saving);
    // An empty result leaves the sheet open with its contents. The guard is tested first, as the
    // sheet may have been destroyed while the save was running.
    if (guard && saved) {
        dismiss(true);
    }
}

void InvoiceFormSheet::resizeEvent(QResizeEvent* event) {
    // The top inset depends on the window's height, so it is worked out again on every resize,
    // before the base class handles the event.
    placeSheet();
    OverlayDialog::resizeEvent(event);
}

void InvoiceFormSheet::placeSheet() {
    // A sheet: the panel stands on the window's bottom edge.
    const int tall = m_sheet->sizeHint().height();
    // The space left above the panel becomes the top inset: a window 900 high and a panel of 600
    // give 300. A panel taller than the window gives 0 instead of a negative inset.
    setInsets(QMargins(0, std::max(0, height() - tall), 0, 0));
}
