#pragma once

#include "controllers/core/page_mode.h"
#include "widgets/field_validator.h"

#include <QString>

#include <optional>

class AiInfoPanel;
struct AiInfoPanelOptions;
class AppFormField;
class QVBoxLayout;
class QWidget;
class TextController;

// "message" when the text is empty; white space counts as text.
FieldValidator notEmpty(QString message);
// "message" when the text is empty or only white space.
FieldValidator notBlank(QString message);

// The trimmed text; none when nothing is left.
std::optional<QString> recordTextOrNone(const TextController* text);
// Two inputs in one row, each taking half of it, their boxes level.
QWidget* recordSideBySide(QWidget* left, QWidget* right);

// Puts a record page's inputs into its form, in order. In delete mode every
// input is read-only.
class RecordFormBuilder {
public:
    RecordFormBuilder(QVBoxLayout* column, PageMode mode) : m_column(column), m_mode(mode) {}

    PageMode mode() const { return m_mode; }
    bool isDeleting() const { return m_mode == PageMode::Delete; }

    // A labelled text input bound to `text`, checked by `validator` on submit,
    // with `hint` as its example while it is empty.
    AppFormField* text(TextController* text, const QString& label, FieldValidator validator = {},
                       int maxLines = 1, const QString& hint = {});
    // The record's AI panel: its context editable in `context`, except in
    // delete mode, where the panel is read-only and shown only when the record
    // has an AI comment. Returns the panel, or none when it is not shown.
    AiInfoPanel* aiPanel(TextController* context, const std::optional<QString>& description,
                         const std::optional<QString>& comment,
                         const std::optional<bool>& processed);
    // The AI panel as given, its context editable in `context` except in
    // delete mode, where it is read-only.
    AiInfoPanel* aiPanel(TextController* context, AiInfoPanelOptions options);
    // Any other part of the form.
    void add(QWidget* widget);

private:
    QVBoxLayout* m_column;
    PageMode m_mode;
};
