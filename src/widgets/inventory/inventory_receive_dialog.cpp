/*
 * Builds the delivery form, checks the typed amount against what was sent and hands the answer to
 * a waiting coroutine. Every text change runs refreshBackOrder(), which reads the field again and
 * shows the back order box only for a short delivery. complete() validates, writes the result and
 * then dismisses. The result lives in a shared pointer held by both the dialog and ask(), so it
 * can be read after the dialog has closed.
 */
#include "widgets/inventory/inventory_receive_dialog.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "util/decimal.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/inventory_numbers.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

InventoryReceiveDialog::InventoryReceiveDialog(InventoryRequest request, QWidget* parent)
    : AdminDialog(QStringLiteral("Ürün Teslim Alma"), kWidth, false, parent)
    , m_request(std::move(request))
    , m_result(std::make_shared<std::optional<InventoryReceiveResult>>()) {
    setObjectName(QStringLiteral("inventoryReceiveDialog"));
    auto* name = new ElidedLabel(m_request.itemName.value_or(QString()),
                                 AppTextStyles::cardTitle(), 2);
    name->setObjectName(QStringLiteral("receiveItem"));
    content()->addWidget(name);
    auto* sentLine = new ElidedLabel(QStringLiteral("Gönderilen Miktar: ") +
                                         InventoryNumbers::upToTwo(sent()) +
                                         QStringLiteral(" Adet"),
                                     AppTextStyles::bodyMd(), 1);
    sentLine->setObjectName(QStringLiteral("receiveSent"));
    content()->addWidget(sentLine);

    AppFormFieldOptions numeric;
    numeric.keyboardType = Qt::ImhFormattedNumbersOnly;
    m_quantity = new AppFormField(nullptr, QStringLiteral("Fiili Teslim Alınan Miktar"), numeric);
    m_quantity->setObjectName(QStringLiteral("receiveQuantity"));
    // Opens unrounded so that accepting the amount as it stands passes the check against sent():
    // at two decimals 1.256 would open as 1,26 and be refused as too much. Without an approved
    // amount the field stays empty and sent() is 0.
    if (m_request.approvedQuantity) {
        m_quantity->setText(InventoryNumbers::exact(*m_request.approvedQuantity));
    }
    if (QLineEdit* line = m_quantity->lineEdit()) {
        line->setPlaceholderText(QStringLiteral("Elinize kaç adet ulaştı?"));
        // Connected after setText() because the slot uses m_backOrder, which is not created until
        // further down and holds no valid pointer yet.
        connect(line, &QLineEdit::textChanged, this, [this] { refreshBackOrder(); });
    }
    content()->addWidget(m_quantity);
    AppFormFieldOptions twoLines;
    twoLines.maxLines = 2;
    m_note = new AppFormField(nullptr, QStringLiteral("Açıklama (opsiyonel)"), twoLines);
    m_note->setObjectName(QStringLiteral("receiveNote"));
    content()->addWidget(m_note);
    m_backOrder = new QCheckBox;
    m_backOrder->setObjectName(QStringLiteral("receiveBackOrder"));
    m_backOrder->setChecked(true);
    m_backOrder->setStyleSheet(QStringLiteral("QCheckBox { color: #FF6D00; font-size: 12px; }"));
    content()->addWidget(m_backOrder);
    // Gives the box its opening state, as the prefilled text was set before the signal was
    // connected.
    refreshBackOrder();

    auto* cancel = new AppButton(AppButton::Variant::Secondary, QStringLiteral("İptal"),
                                 std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("receiveCancel"));
    auto* done = new AppButton(AppButton::Variant::Success, QStringLiteral("Teslimatı Tamamla"),
                               std::nullopt, [this] { complete(); });
    done->setObjectName(QStringLiteral("receiveComplete"));
    actions()->addWidget(cancel);
    actions()->addWidget(done);
    // Waits for the next turn of the event loop before taking the focus. Passing `this` as context
    // drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (QWidget* editor = m_quantity->editor()) {
            editor->setFocus();
        }
    });
}

std::optional<double> InventoryReceiveDialog::entered() const {
    return InventoryNumbers::read(m_quantity->text());
}

void InventoryReceiveDialog::refreshBackOrder() {
    const std::optional<double> amount = entered();
    // With 10 sent, 7,6 is short and the box offers 2,4; 10 or unreadable text hides it.
    const bool short_ = amount && *amount < sent();
    if (short_) {
        // The amount the back order will ask for, exactly: whole for counted
        // items, the fraction only where one was sent or typed (kilograms).
        m_backOrder->setText(QStringLiteral("Eksik ") + InventoryNumbers::exact(missing(*amount)) +
                             QStringLiteral(" adet için otomatik yeni talep oluştur"));
    }
    m_backOrder->setVisible(short_);
    relayout();
}

double InventoryReceiveDialog::missing(double received) const {
    // Goes through the decimal helper because plain doubles leave residue: 0.3 - 0.1 gives
    // 0.19999999999999998.
    return decimalSum(sent(), -received);
}

void InventoryReceiveDialog::complete() {
    // A second press after closing must not overwrite the result or dismiss again.
    if (isDismissed()) {
        return;
    }
    const std::optional<double> amount = entered();
    // Zero is accepted: nothing arrived, and the whole sent amount can go to a back order.
    if (!amount || *amount < 0) {
        showCustomSnackBar(this, QStringLiteral("Lütfen geçerli bir miktar girin."), true);
        return;
    }
    if (*amount > sent()) {
        showCustomSnackBar(this, QStringLiteral("Gönderilen miktardan fazla teslim alamazsınız."),
                           true);
        return;
    }
    // The box keeps its tick while hidden, so the result compares the amounts once more: 10
    // received of 10 asks for no back order even though the box is checked.
    const QString note = m_note->text().trimmed();
    *m_result = InventoryReceiveResult{
        .receivedQuantity = *amount,
        .note = note.isEmpty() ? std::nullopt : std::optional<QString>(note),
        .createBackOrder = m_backOrder->isChecked() && *amount < sent(),
    };
    // The result has to be written before this call, since ask() reads it as soon as the dialog
    // closes.
    dismiss(true);
}

QCoro::Task<std::optional<InventoryReceiveResult>> InventoryReceiveDialog::ask(
    QWidget* context, InventoryReceiveDialog* dialog) {
    // The pointer is copied before the wait so that nothing is read through `dialog` afterwards,
    // when it may be gone. Cancelling leaves the optional empty.
    auto result = dialog->m_result;
    co_await DialogHost::open(context, dialog);
    co_return *result;
}
