#pragma once

#include "widgets/overlay_dialog.h"

class AppButton;

// A question before something is removed for good: the red delete-forever
// symbol and the title, the message, and "İptal" (answers no) beside the
// red "Kaldır" (answers yes). Closing it any other way answers no.
class ConfirmRemoveDialog : public OverlayDialog {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 440;

    ConfirmRemoveDialog(const QString& title, const QString& message, QWidget* parent = nullptr);

    AppButton* cancelButton() const { return m_cancel; }
    AppButton* confirmButton() const { return m_confirm; }

    // A dialog's result read as the answer: yes only for "Kaldır".
    static bool isYes(const QVariant& result) { return result.toBool(); }

private:
    AppButton* m_cancel;
    AppButton* m_confirm;
};
