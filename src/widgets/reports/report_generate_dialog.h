#pragma once

#include "widgets/admin/admin_dialog.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaType>

#include <optional>
#include <vector>

#include "util/json.h"
#include "util/reports/jrxml_parameters.h"

class AppButton;
class AppForm;
class AppFormField;
class ElidedLabel;
class QCheckBox;
class QComboBox;
class TextController;
class ThemedGlyph;

// What the user asked for: the output format and the filter object as
// compact JSON text, none when it holds nothing.
struct ReportGenerateChoice {
    QString format;
    std::optional<QString> filterJson;

    bool operator==(const ReportGenerateChoice& other) const = default;
};

Q_DECLARE_METATYPE(ReportGenerateChoice)

// "Rapor Oluştur": the output format, one input per prompt parameter of the
// template and a free JSON filter. Inputs are held by parameter name, so two
// parameters of one name share their value.
class ReportGenerateDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 480;

    explicit ReportGenerateDialog(const std::optional<QString>& jrxmlContent,
                                  QWidget* parent = nullptr);

    static const QStringList& formats();
    // The choice, or none when the dialog was cancelled or dismissed.
    static QCoro::Task<std::optional<ReportGenerateChoice>> ask(QWidget* context,
                                                                std::optional<QString> jrxml);

    // A number field's value: an integer (optional sign and decimal digits,
    // or "0x" and hex digits; never octal) or a finite decimal number.
    static std::optional<Json> readNumber(const QString& text);

    // "Oluştur": runs every check and closes with the choice when all pass.
    void confirm();
    // The filter as the inputs give it now; the checks must have passed.
    std::optional<QString> filterJson() const;

    const std::vector<JrxmlParameter>& parameters() const { return m_params; }
    QString format() const;
    QComboBox* formatBox() const { return m_formatBox; }
    bool isJsonShown() const;
    void setJsonShown(bool shown);
    QWidget* jsonToggle() const { return m_jsonToggle; }
    AppFormField* jsonField() const { return m_jsonField; }
    TextController* jsonText() const { return m_jsonText; }
    // The shared text of a parameter that is no yes/no one.
    TextController* textOf(const QString& name) const { return m_texts.value(name); }
    // The inputs of a parameter, in order: fields, or check boxes.
    QList<QWidget*> inputsOf(const QString& name) const { return m_inputs.value(name); }
    void setChecked(const QString& name, bool checked);
    void setDate(const QString& name, const QDate& day);
    AppButton* createButton() const { return m_create; }

private:
    QWidget* buildParamField(const JrxmlParameter& parameter);
    QCoro::Task<> pickDate(QString name);
    void showFormat();

    std::vector<JrxmlParameter> m_params;
    QHash<QString, TextController*> m_texts;
    QHash<QString, bool> m_checked;
    QHash<QString, QDate> m_dates;
    QHash<QString, QList<QWidget*>> m_inputs;
    AppForm* m_form = nullptr;
    QComboBox* m_formatBox = nullptr;
    QWidget* m_jsonToggle = nullptr;
    ThemedGlyph* m_jsonArrow = nullptr;
    AppFormField* m_jsonField = nullptr;
    TextController* m_jsonText = nullptr;
    AppButton* m_create = nullptr;
};
