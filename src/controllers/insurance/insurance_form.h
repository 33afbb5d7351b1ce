// The form of the field-driven record pages, without widgets: the fields'
// definitions, the values and editor texts of one opening, and what each
// field kind shows, checks and writes. InsuranceCrudPage binds it to the
// record-page kit.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "controllers/core/page_mode.h"
#include "util/json.h"

enum class InsuranceFieldKind { Text, Multiline, Number, Date, Choice, File, Password, Markdown };

struct InsuranceChoice {
    QString value;
    QString label;
};

struct InsuranceField {
    InsuranceField() = default;
    InsuranceField(QString fieldKey, QString fieldLabel, InsuranceFieldKind fieldKind,
                   bool isRequired = false)
        : key(std::move(fieldKey))
        , label(std::move(fieldLabel))
        , kind(fieldKind)
        , required(isRequired) {}

    QString key;  // the record's JSON key
    QString label;
    InsuranceFieldKind kind = InsuranceFieldKind::Text;
    bool required = false;
    // A choice field's entries, asked anew at every build.
    std::function<QList<InsuranceChoice>()> options{};
    // A choice field offers "—" first, standing for no value.
    bool allowEmpty = false;
    // Text and multiline fields stop taking input at this length.
    std::optional<int> maxLength{};

    // Choice and file fields have no text editor.
    bool hasEditor() const;
    // The label, with " *" when required (never for a file field).
    QString shownLabel() const;
};

class InsuranceForm {
public:
    static inline const QString kRequired = QStringLiteral("Zorunlu alan");
    static inline const QString kNotANumber = QStringLiteral("Geçerli bir sayı girin");
    static inline const QString kEmptyChoice = QStringLiteral("—");
    static inline const QString kUploading = QStringLiteral("Yükleniyor…");
    static inline const QString kNoDocument = QStringLiteral("Belge eklenmedi");
    static inline const QString kStoredDocument =
        QStringLiteral("Dosya Kütüphanesi'nde kayıtlı belge");

    InsuranceForm(std::vector<InsuranceField> fields, Json defaults);

    const std::vector<InsuranceField>& fields() const { return m_fields; }
    const InsuranceField* field(const QString& key) const;

    // Opens a create form: the defaults with `extra` laid over them.
    void openCreate(const Json& extra = Json::object());
    // Opens an update or delete form on the record's JSON.
    void openRecord(PageMode mode, const Json& record);
    // Forgets the opening: values, editor texts (passwords with them), shown passwords.
    void close();

    PageMode mode() const { return m_mode; }
    // The form's values by JSON key; editor texts enter them at collect().
    const Json& values() const { return m_values; }

    QString editorText(const QString& key) const;
    void setEditorText(const QString& key, const QString& text);

    // The entries of a choice field, "—" first when it allows none.
    QList<InsuranceChoice> entries(const QString& key) const;
    // The entry shown as selected: the stored value when an entry has it.
    std::optional<QString> chosen(const QString& key) const;
    void choose(const QString& key, const std::optional<QString>& value);

    // Where the date picker starts: the field's date, else today.
    QDate pickStart(const QString& key) const;
    void pickDate(const QString& key, const QDate& day);

    std::optional<QString> fileId(const QString& key) const;
    QString fileCaption(const QString& key) const;
    void attachFile(const QString& key, const QString& fileId, const QString& fileName);
    void removeFile(const QString& key);
    // Names of stored files (id to name); kept for the page's whole life.
    void rememberFileNames(const QHash<QString, QString>& names);
    std::optional<QString> uploadingKey() const { return m_uploading; }
    void setUploading(const std::optional<QString>& key) { m_uploading = key; }

    bool isPasswordShown(const QString& key) const { return m_shownPasswords.contains(key); }
    void togglePassword(const QString& key);

    // The field's message on submit, or none.
    std::optional<QString> check(const QString& key) const;
    // Every field's check; true when all pass.
    bool checkAll() const;
    // Writes the editor texts into the values (dates keep theirs) and gives them.
    const Json& collect();

    // Lays the answer of an autofill over the fields that are still empty,
    // in the answer's order; unknown keys and nulls are left out. The number
    // of fields filled.
    int autofill(const Json& answer);
    static QString autofillMessage(int filled);

    // The text form of a JSON value as an editor shows it ("1500.0" for a
    // number field's 1500).
    static QString valueText(const Json& value, InsuranceFieldKind kind);
    static QString dayText(const QDate& day);

private:
    void open(PageMode mode, Json opening);
    bool hasValue(const InsuranceField& field) const;

    std::vector<InsuranceField> m_fields;
    Json m_defaults;
    PageMode m_mode = PageMode::List;
    Json m_values = Json::object();
    QHash<QString, QString> m_texts;
    QHash<QString, QString> m_fileNames;
    QSet<QString> m_shownPasswords;
    std::optional<QString> m_uploading;
};
