// The inputs of a field-driven record form, bound to its InsuranceForm: one
// control per field in a RecordFormBuilder, the date picker, PDF attachment
// with its upload to the file library, and autofill from the attached file.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "controllers/insurance/insurance_form.h"
#include "util/json.h"

class RecordFormBuilder;
class TextController;
class QWidget;

// Reads the local file just attached: field values by key, or none.
using InsuranceAutofill =
    std::function<QCoro::Task<std::optional<Json>>(QString filePath, QString fileName)>;

class InsuranceFormView : public QObject {
    Q_OBJECT

public:
    static inline const QString kUploadFailed = QStringLiteral("Dosya yüklenemedi.");
    static inline const QString kUnreadableFile = QStringLiteral("Dosya okunamadı.");
    static inline const QString kPasswordKept =
        QStringLiteral("Boş bırakılırsa mevcut şifre değişmez");
    static inline const QString kMarkdownHint = QStringLiteral("Markdown desteklenir");

    // `page` shows the messages and dialogs; `refresh` builds the form again.
    InsuranceFormView(QWidget* page, std::vector<InsuranceField> fields, Json defaults,
                      InsuranceAutofill autofill, std::function<void()> refresh);

    InsuranceForm& form() { return m_form; }
    const InsuranceForm& form() const { return m_form; }

    void openCreate(const Json& extra);
    void openRecord(PageMode mode, const Json& record);
    // Empties the values and every editor (passwords included).
    void close();

    // One control per field, in order.
    void build(RecordFormBuilder& builder);

    QCoro::Task<> pickDate(QString key);
    QCoro::Task<> attachFile(QString key);
    QCoro::Task<> runAutofill(QString filePath, QString fileName);

private:
    void syncEditors();
    void buildText(RecordFormBuilder& builder, const InsuranceField& field);
    void buildDate(RecordFormBuilder& builder, const InsuranceField& field);
    void buildChoice(RecordFormBuilder& builder, const InsuranceField& field);
    void buildFile(RecordFormBuilder& builder, const InsuranceField& field);
    void buildPassword(RecordFormBuilder& builder, const InsuranceField& field);

    QPointer<QWidget> m_page;
    InsuranceForm m_form;
    InsuranceAutofill m_autofill;
    std::function<void()> m_refresh;
    QHash<QString, TextController*> m_editors;
    bool m_syncing = false;
    // Counts the openings: an answer that comes back after the form was
    // closed or opened on another record is dropped.
    quint64 m_opening = 0;
};
