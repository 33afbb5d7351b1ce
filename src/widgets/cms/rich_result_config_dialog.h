#pragma once

#include "models/cms/rich_result_form.h"
#include "widgets/admin/admin_dialog.h"

#include <QCoroTask>

#include <optional>

class AppDropdownField;
class AppFormField;

// Edits a post's rich-result data through the form of its type and returns
// the object as JSON text on "Kaydet"; keys no field shows travel unchanged.
class RichResultConfigDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 520;

    RichResultConfigDialog(const QString& typeKey, const QString& initialJson, QWidget* parent = nullptr);

    // The edited object as JSON text, or none when closed without saving.
    static QCoro::Task<std::optional<QString>> show(QWidget* context, QString typeKey, QString initialJson);

    // The form's input widgets in form order (fields without input are left out).
    QList<QWidget*> inputs() const;
    const Json& data() const { return m_data; }

    void save();

private:
    struct Bound {
        rich_result::Field field;
        AppFormField* text = nullptr;
        AppDropdownField* choice = nullptr;
    };

    QWidget* build(const rich_result::Field& field);
    QString choiceKey(const Bound& bound) const;

    Json m_data;
    QList<Bound> m_bound;
};
