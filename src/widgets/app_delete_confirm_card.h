#pragma once

#include "widgets/button_action.h"

#include <QWidget>

class AppButton;

// The confirmation shown in place of a record before it is deleted: the
// title and the warning centred, then "İptal" and "Silmeyi Onayla" at the
// right (both with the busy guard).
class AppDeleteConfirmCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kRadius = 20;
    static constexpr QRgb kMessageColor = 0xFFF44336;

    AppDeleteConfirmCard(const QString& title, const QString& message, ButtonAction onCancel,
                         ButtonAction onConfirm, int width = 420, QWidget* parent = nullptr);

    AppButton* cancelButton() const { return m_cancel; }
    AppButton* confirmButton() const { return m_confirm; }

private:
    AppButton* m_cancel;
    AppButton* m_confirm;
};
