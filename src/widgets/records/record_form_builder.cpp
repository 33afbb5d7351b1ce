/*
 * Makes the checks for form texts and appends a record form's parts to its column, top to bottom
 * in call order. Delete mode locks the text inputs and the AI panel, while widgets handed to `add`
 * go in as they are. Both `aiPanel` forms end in the one taking options, so the panel's locking is
 * decided in one place.
 */
#include "widgets/records/record_form_builder.h"

#include "widgets/ai_info_panel.h"
#include "widgets/app_form_field.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

FieldValidator notEmpty(QString message) {
    // The message moves into the returned check, which can so outlive this call; none as its
    // result means the text passed.
    return [message = std::move(message)](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) {
            return message;
        }
        return std::nullopt;
    };
}

FieldValidator notBlank(QString message) {
    return [message = std::move(message)](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) {
            return message;
        }
        return std::nullopt;
    };
}

std::optional<QString> recordTextOrNone(const TextController* text) {
    // "  Ali Can " gives "Ali Can" and "   " gives none; spaces between words stay.
    const QString trimmed = text->text().trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QWidget* recordSideBySide(QWidget* left, QWidget* right) {
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Boxes level at the top, also while one of the two shows a message under it.
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
    return pair;
}

AppFormField* RecordFormBuilder::text(TextController* text, const QString& label,
                                      FieldValidator validator, int maxLines,
                                      const QString& hint) {
    AppFormFieldOptions options;
    options.readOnly = isDeleting();
    options.maxLines = maxLines;
    options.validator = std::move(validator);
    options.hint = hint;
    auto* field = new AppFormField(text, label, options);
    m_column->addWidget(field);
    return field;
}

AiInfoPanel* RecordFormBuilder::aiPanel(TextController* context,
                                        const std::optional<QString>& description,
                                        const std::optional<QString>& comment,
                                        const std::optional<bool>& processed) {
    // Here nothing is added to the column, so a caller must expect null in delete mode.
    if (isDeleting() && !AiInfoPanel::isPresent(comment)) {
        return nullptr;
    }
    AiInfoPanelOptions options;
    options.aiDescription = description;
    options.aiComment = comment;
    options.aiProcessed = processed;
    return aiPanel(context, std::move(options));
}

AiInfoPanel* RecordFormBuilder::aiPanel(TextController* context, AiInfoPanelOptions options) {
    // Whatever the caller set for these two is overwritten; in delete mode the panel gets no
    // controller, so it cannot write into `context`.
    options.editable = !isDeleting();
    options.descriptionController = isDeleting() ? nullptr : context;
    auto* panel = new AiInfoPanel(options);
    panel->setObjectName(QStringLiteral("formAiPanel"));
    m_column->addWidget(panel);
    return panel;
}

void RecordFormBuilder::add(QWidget* widget) {
    m_column->addWidget(widget);
}
