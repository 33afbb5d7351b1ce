/*
 * Keeps the message of a field's last check and the label that shows it. showError stores the
 * message and starts a new layout through the subclass's placeChildren; errorRoom and
 * placeErrorUnder give the subclass the message's height and place, both measured at errorWidth so
 * that they agree.
 */
#include "widgets/validated_field.h"

#include <algorithm>

#include "config/app_colors.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/app_form_field.h"
#include "widgets/core/themed_label.h"

namespace {

// The hidden label a field shows its message in: 12 px, in the danger colour's
// readable tone.
ElidedLabel* makeFieldErrorLabel(QWidget* parent) {
    auto* label = new ThemedLabel(
        QString(),
        [] {
            return AppTextStyle{appFont(12), AppTokens::readable(QColor::fromRgba(AppColors::kDanger)),
                                std::nullopt};
        },
        0, parent);
    label->setObjectName(QStringLiteral("fieldError"));
    label->hide();
    return label;
}

}  // namespace

// The label is a child of the field's widget, which deletes it.
ValidatedField::ValidatedField(QWidget* field)
    : m_field(field), m_errorLabel(makeFieldErrorLabel(field)) {}

bool ValidatedField::showError(const std::optional<QString>& message) {
    // Stored before the layout calls below, because errorRoom and placeErrorUnder go by
    // m_errorText, not by the label's visibility.
    m_errorText = message;
    m_errorLabel->setText(message.value_or(QString()));
    m_errorLabel->setVisible(message.has_value());
    // Tells the surrounding layout that the size hint may have changed; the children are then
    // placed at once, as no resize need follow.
    m_field->updateGeometry();
    placeChildren();
    m_field->update();
    errorChanged();
    return !message;
}

int ValidatedField::errorWidth() const {
    // At least 1, so a field narrower than its two paddings does not give the label a zero or
    // negative width.
    return std::max(1, m_field->width() - 2 * AppFormField::kPaddingH);
}

int ValidatedField::errorRoom() const {
    return m_errorText ? AppFormField::kErrorGap + m_errorLabel->heightForWidth(errorWidth()) : 0;
}

void ValidatedField::placeErrorUnder(int boxBottom) const {
    if (m_errorText) {
        const int w = errorWidth();
        m_errorLabel->setGeometry(AppFormField::kPaddingH, boxBottom + AppFormField::kErrorGap, w,
                                  m_errorLabel->heightForWidth(w));
    }
}
