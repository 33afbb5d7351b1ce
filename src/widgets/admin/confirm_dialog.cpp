/*
 * Asks a yes-or-no question: the two buttons close the dialog with false or true, and ask() opens
 * it, waits and reduces the result to a plain bool.
 */
#include "widgets/admin/confirm_dialog.h"

#include "config/app_text_styles.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(const QString& title, const QString& text, const QString& cancelLabel,
                             const QString& confirmLabel, int width, QWidget* parent,
                             AppButton::Variant confirmVariant)
    : AdminDialog(title, width, false, parent) {
    setObjectName(QStringLiteral("confirmDialog"));
    m_text = new ElidedLabel(text, AppTextStyles::bodyMd(), 0);
    m_text->setObjectName(QStringLiteral("confirmText"));
    content()->addWidget(m_text);
    m_cancel = new AppSecondaryButton(cancelLabel, std::nullopt, [this] { dismiss(false); });
    m_cancel->setObjectName(QStringLiteral("confirmCancel"));
    // The primary variant has its own class, the others go through the general button; either way
    // accepting closes with true.
    m_confirm =
        confirmVariant == AppButton::Variant::Primary
            ? new AppPrimaryButton(confirmLabel, std::nullopt, [this] { dismiss(true); })
            : new AppButton(confirmVariant, confirmLabel, std::nullopt, [this] { dismiss(true); });
    m_confirm->setObjectName(QStringLiteral("confirmAccept"));
    actions()->addWidget(m_cancel);
    actions()->addWidget(m_confirm);
}

QCoro::Task<bool> ConfirmDialog::ask(QWidget* context, ConfirmDialog* dialog) {
    const QVariant answer = co_await DialogHost::open(context, dialog);
    // The type is checked first because toBool() converts other values as well: a string "true"
    // would count as yes. A dialog closed without a value gives false.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}
