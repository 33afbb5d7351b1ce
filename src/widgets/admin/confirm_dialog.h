#pragma once

#include "widgets/admin/admin_dialog.h"
#include "widgets/app_button.h"

#include <QCoroTask>

class ElidedLabel;

// A question with two answers: the cancelling button first, then the one
// that goes ahead. Its result is true only for the second; closing it any
// other way counts as no. An icon may stand before the title (setTitleIcon).
class ConfirmDialog : public AdminDialog {
    Q_OBJECT

public:
    ConfirmDialog(const QString& title, const QString& text, const QString& cancelLabel,
                  const QString& confirmLabel, int width = 420, QWidget* parent = nullptr,
                  AppButton::Variant confirmVariant = AppButton::Variant::Primary);

    ElidedLabel* textLabel() const { return m_text; }
    AppButton* cancelButton() const { return m_cancel; }
    AppButton* confirmButton() const { return m_confirm; }

    // Shows it over `context`'s window and answers whether it was confirmed.
    static QCoro::Task<bool> ask(QWidget* context, ConfirmDialog* dialog);

private:
    ElidedLabel* m_text;
    AppButton* m_cancel;
    AppButton* m_confirm;
};
