#pragma once

#include "widgets/admin/admin_dialog.h"

#include <QCoroTask>

#include <optional>

class AppFormField;
class AppButton;

// Asks for one text: "İptal" closes it with nothing, "Ekle" with the text
// trimmed; a blank text keeps it open.
class TextPromptDialog : public AdminDialog {
    Q_OBJECT

public:
    TextPromptDialog(const QString& title, const QString& hint, int lines,
                     QWidget* parent = nullptr);

    AppFormField* field() const { return m_field; }
    AppButton* addButton() const { return m_add; }
    void accept();

    // The trimmed text, none when cancelled or closed.
    static QCoro::Task<std::optional<QString>> ask(QWidget* context, TextPromptDialog* dialog);

private:
    AppFormField* m_field;
    AppButton* m_add;
};
