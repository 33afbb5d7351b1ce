/*
 * Builds a dialog with one form field and turns the way it closes into an optional string. The
 * cancel button dismisses it without a value, while the add button goes through accept(), and
 * ask() waits on DialogHost for whichever result arrives.
 */
#include "widgets/cms/text_prompt_dialog.h"

#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/dialog_host.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TextPromptDialog::TextPromptDialog(const QString& title, const QString& hint, int lines,
                                   QWidget* parent)
    : AdminDialog(title, 520, false, parent) {
    setObjectName(QStringLiteral("textPromptDialog"));
    AppFormFieldOptions options;
    options.maxLines = lines;
    m_field = new AppFormField(nullptr, hint, options);
    m_field->setObjectName(QStringLiteral("textPromptField"));
    content()->addWidget(m_field);
    auto* cancel = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt,
                                          [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("textPromptCancel"));
    m_add = new AppPrimaryButton(QStringLiteral("Ekle"), std::nullopt, [this] { accept(); });
    m_add->setObjectName(QStringLiteral("textPromptAdd"));
    actions()->addWidget(cancel);
    actions()->addWidget(m_add);
}

void TextPromptDialog::accept() {
    const QString text = m_field->text().trimmed();
    // The test runs on the trimmed text: "  a " closes the dialog with "a", while "   " does
    // nothing and leaves the field as it was.
    if (!text.isEmpty()) {
        dismiss(text);
    }
}

QCoro::Task<std::optional<QString>> TextPromptDialog::ask(QWidget* context,
                                                          TextPromptDialog* dialog) {
    const QVariant answer = co_await DialogHost::open(context, dialog);
    // The variant's type decides, not its content, so a close that carries no string becomes
    // nullopt and never an empty answer.
    if (answer.typeId() != QMetaType::QString) {
        co_return std::nullopt;
    }
    co_return answer.toString();
}
