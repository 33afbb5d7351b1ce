/*
 * Holds the state of an insurance record's form between opening and submit. A form is opened from
 * defaults or from a record, which fills m_values with the JSON and m_texts with what the editors
 * show. Typed text stays in m_texts until collect converts it into m_values, while choices, files
 * and picked dates are written to m_values at once. check judges the fields by these two stores,
 * and autofill adds values only where a field is still empty. Run checkAll before collect, because
 * collect turns an unreadable number into null without a word.
 */
#include "controllers/insurance/insurance_form.h"

#include <cmath>

#include "models/insurance/insurance_values.h"
#include "util/date_time.h"
#include "util/json_error.h"
#include "util/number_text.h"
#include "util/turkish_format.h"

namespace {

// An unreadable date becomes none: open then shows an empty editor, pickStart falls back to today
// and autofill skips the value.
std::optional<QDate> insuranceDateOf(const Json& value) {
    try {
        return parseInsuranceDate(value);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

}  // namespace

// Fields without an editor have no entry in m_texts; their state is in m_values alone.
bool InsuranceField::hasEditor() const {
    return kind != InsuranceFieldKind::Choice && kind != InsuranceFieldKind::File;
}

// A required file gets no star, in line with check, which never demands a file.
QString InsuranceField::shownLabel() const {
    return required && kind != InsuranceFieldKind::File ? label + QStringLiteral(" *") : label;
}

// Anything but an object is replaced by an empty one, so openCreate can set keys on it.
InsuranceForm::InsuranceForm(std::vector<InsuranceField> fields, Json defaults)
    : m_fields(std::move(fields))
    , m_defaults(defaults.is_object() ? std::move(defaults) : Json::object()) {}

// The pointer leads into m_fields and is null for an unknown key, which callers have to test.
const InsuranceField* InsuranceForm::field(const QString& key) const {
    for (const InsuranceField& candidate : m_fields) {
        if (candidate.key == key) {
            return &candidate;
        }
    }
    return nullptr;
}

void InsuranceForm::openCreate(const Json& extra) {
    Json opening = m_defaults;
    if (extra.is_object()) {
        // A key in extra wins over the default, even with a null value. Only the copy changes, so
        // the next create starts from the same defaults.
        for (const auto& [key, value] : extra.items()) {
            opening[key] = value;
        }
    }
    open(PageMode::Create, std::move(opening));
}

void InsuranceForm::openRecord(PageMode mode, const Json& record) {
    open(mode, record.is_object() ? record : Json::object());
}

// Resets what belonged to the record shown before, then derives the editor texts from the new one.
// m_fileNames is kept, as its names are stored by file id and not by field.
void InsuranceForm::open(PageMode mode, Json opening) {
    m_mode = mode;
    m_uploading.reset();
    m_shownPasswords.clear();
    m_texts.clear();
    for (const InsuranceField& field : m_fields) {
        if (!field.hasEditor()) {
            continue;
        }
        const std::string key = field.key.toStdString();
        if (field.kind == InsuranceFieldKind::Password) {
            // A stored password is never shown again: left empty it stays as it is.
            opening.erase(key);
            continue;
        }
        const auto found = opening.find(key);
        if (found == opening.end() || found->is_null()) {
            continue;
        }
        if (field.kind == InsuranceFieldKind::Date) {
            const std::optional<QDate> day = insuranceDateOf(*found);
            // An unreadable date shows as empty but stays in the values, and collect skips dates,
            // so it is submitted unchanged unless another day is picked.
            if (day) {
                m_texts.insert(field.key, dayText(*day));
            }
            continue;
        }
        m_texts.insert(field.key, valueText(*found, field.kind));
    }
    // The whole object is kept, including keys that have no field, so they come back out of
    // collect.
    m_values = std::move(opening);
}

void InsuranceForm::close() {
    m_mode = PageMode::List;
    m_values = Json::object();
    m_texts.clear();
    m_shownPasswords.clear();
    m_uploading.reset();
}

QString InsuranceForm::editorText(const QString& key) const {
    return m_texts.value(key);
}

// Changes only the shown text; m_values keeps its old content until collect runs.
void InsuranceForm::setEditorText(const QString& key, const QString& text) {
    if (text.isEmpty()) {
        m_texts.remove(key);
    } else {
        m_texts.insert(key, text);
    }
}

QList<InsuranceChoice> InsuranceForm::entries(const QString& key) const {
    QList<InsuranceChoice> list;
    const InsuranceField* choice = field(key);
    if (!choice) {
        return list;
    }
    if (choice->allowEmpty) {
        list.append({QString(), kEmptyChoice});
    }
    if (choice->options) {
        list.append(choice->options());
    }
    return list;
}

// Answers a stored value only while the options offer it. If "a7" is stored and the options are
// "a1" and "a2", the result is none and a required field fails its check, although m_values still
// holds "a7".
std::optional<QString> InsuranceForm::chosen(const QString& key) const {
    const auto found = m_values.find(key.toStdString());
    if (found == m_values.end() || !found->is_string()) {
        return std::nullopt;
    }
    const QString value = QString::fromStdString(found->get<std::string>());
    const InsuranceField* choice = field(key);
    if (!choice || !choice->options) {
        return std::nullopt;
    }
    for (const InsuranceChoice& entry : choice->options()) {
        if (entry.value == value) {
            return value;
        }
    }
    return std::nullopt;
}

void InsuranceForm::choose(const QString& key, const std::optional<QString>& value) {
    // Clearing a choice stores null and keeps the key, so the submitted object says that the field
    // was emptied.
    m_values[key.toStdString()] = value ? Json(value->toStdString()) : Json(nullptr);
}

QDate InsuranceForm::pickStart(const QString& key) const {
    const auto found = m_values.find(key.toStdString());
    if (found != m_values.end()) {
        if (const std::optional<QDate> day = insuranceDateOf(*found)) {
            return *day;
        }
    }
    const DateTime now = DateTime::now().toLocal();
    return QDate(now.year(), now.month(), now.day());
}

// Writes both stores, since the editor shows the text but collect takes a date only from m_values.
void InsuranceForm::pickDate(const QString& key, const QDate& day) {
    m_values[key.toStdString()] = formatInsuranceDate(day).value_or(QString()).toStdString();
    m_texts.insert(key, dayText(day));
}

std::optional<QString> InsuranceForm::fileId(const QString& key) const {
    const auto found = m_values.find(key.toStdString());
    if (found == m_values.end() || !found->is_string() || found->get<std::string>().empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
}

QString InsuranceForm::fileCaption(const QString& key) const {
    // A running upload goes before a file already stored in the same field.
    if (m_uploading == key) {
        return kUploading;
    }
    const std::optional<QString> id = fileId(key);
    if (!id) {
        return kNoDocument;
    }
    return m_fileNames.value(*id, kStoredDocument);
}

void InsuranceForm::attachFile(const QString& key, const QString& fileId,
                               const QString& fileName) {
    m_values[key.toStdString()] = fileId.toStdString();
    // Stored by file id, so the name is found again when a record with this file is reopened.
    m_fileNames.insert(fileId, fileName);
}

void InsuranceForm::removeFile(const QString& key) {
    m_values[key.toStdString()] = nullptr;
}

void InsuranceForm::rememberFileNames(const QHash<QString, QString>& names) {
    for (auto it = names.begin(); it != names.end(); ++it) {
        m_fileNames.insert(it.key(), it.value());
    }
}

void InsuranceForm::togglePassword(const QString& key) {
    // remove answers false when the key was not in the set, that is when the password was hidden;
    // only then is it inserted.
    if (!m_shownPasswords.remove(key)) {
        m_shownPasswords.insert(key);
    }
}

// No value means the field passes, and so does an unknown key. The text kinds, numbers, dates and
// passwords are judged by the editor text, choices by chosen.
std::optional<QString> InsuranceForm::check(const QString& key) const {
    const InsuranceField* checked = field(key);
    if (!checked) {
        return std::nullopt;
    }
    const QString text = editorText(key);
    switch (checked->kind) {
        case InsuranceFieldKind::Text:
        case InsuranceFieldKind::Multiline:
        case InsuranceFieldKind::Markdown:
            if (checked->required && text.trimmed().isEmpty()) {
                return kRequired;
            }
            return std::nullopt;
        case InsuranceFieldKind::Number: {
            const QString trimmed = text.trimmed();
            // Emptiness is settled before parsing, so an optional number left blank is not
            // reported as unreadable.
            if (trimmed.isEmpty()) {
                return checked->required ? std::optional(kRequired) : std::nullopt;
            }
            if (!NumberText::readTurkish(trimmed)) {
                return kNotANumber;
            }
            return std::nullopt;
        }
        case InsuranceFieldKind::Date:
            if (checked->required && text.isEmpty()) {
                return kRequired;
            }
            return std::nullopt;
        case InsuranceFieldKind::Choice:
            if (checked->required && !chosen(key)) {
                return kRequired;
            }
            return std::nullopt;
        case InsuranceFieldKind::File:
            return std::nullopt;
        case InsuranceFieldKind::Password:
            // Required only on creation: open drops a stored password, so an empty editor in
            // another mode means that it is unchanged.
            if (checked->required && m_mode == PageMode::Create && text.isEmpty()) {
                return kRequired;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

bool InsuranceForm::checkAll() const {
    bool passed = true;
    for (const InsuranceField& checked : m_fields) {
        // check answers with a message when a field fails, so a single message turns the result to
        // false for good.
        passed = !check(checked.key) && passed;
    }
    return passed;
}

// Converts the editor texts in place and returns m_values itself, so a caller who needs the result
// after the form is closed or reopened has to copy it.
const Json& InsuranceForm::collect() {
    for (const InsuranceField& written : m_fields) {
        if (!written.hasEditor() || written.kind == InsuranceFieldKind::Date) {
            continue;
        }
        const std::string key = written.key.toStdString();
        if (written.kind == InsuranceFieldKind::Password) {
            // A password is kept exactly as typed: spaces may be part of it.
            const QString typed = editorText(written.key);
            m_values[key] = typed.isEmpty() ? Json(nullptr) : Json(typed.toStdString());
            continue;
        }
        const QString trimmed = editorText(written.key).trimmed();
        if (trimmed.isEmpty()) {
            // An emptied editor has to overwrite the value the record was opened with, otherwise
            // the old one would be submitted.
            m_values[key] = nullptr;
        } else if (written.kind == InsuranceFieldKind::Number) {
            const std::optional<double> amount = NumberText::readTurkish(trimmed);
            m_values[key] = amount ? Json(*amount) : Json(nullptr);
        } else {
            m_values[key] = trimmed.toStdString();
        }
    }
    return m_values;
}

bool InsuranceForm::hasValue(const InsuranceField& filled) const {
    // What the user typed counts before it reaches the values at submit.
    if (filled.hasEditor()) {
        // A stored date that could not be read has no text, so it counts as empty and autofill may
        // replace it.
        return !editorText(filled.key).trimmed().isEmpty();
    }
    const auto found = m_values.find(filled.key.toStdString());
    if (found == m_values.end() || found->is_null()) {
        return false;
    }
    // Numbers and booleans count as filled even when they are 0 or false; only a blank string does
    // not.
    return !found->is_string() ||
           !QString::fromStdString(found->get<std::string>()).trimmed().isEmpty();
}

// Returns how many fields were filled. With one value for an empty field, one for a field the user
// has typed in and one under an unknown key, the answer is 1 and the typed text stays.
int InsuranceForm::autofill(const Json& answer) {
    if (!answer.is_object()) {
        return 0;
    }
    int filled = 0;
    for (const auto& [name, value] : answer.items()) {
        const InsuranceField* target = field(QString::fromStdString(name));
        if (!target || value.is_null() || hasValue(*target)) {
            continue;
        }
        if (target->kind == InsuranceFieldKind::Date) {
            // A date the form cannot read would show as nothing.
            const std::optional<QDate> day = insuranceDateOf(value);
            if (!day) {
                continue;
            }
            m_texts.insert(target->key, dayText(*day));
        } else if (target->hasEditor()) {
            m_texts.insert(target->key, valueText(value, target->kind));
        }
        // Needed for choices, files and dates, which collect does not read from the texts; for the
        // other kinds collect later replaces it with the converted text.
        m_values[name] = value;
        ++filled;
    }
    return filled;
}

QString InsuranceForm::autofillMessage(int filled) {
    if (filled == 0) {
        return QStringLiteral("PDF'ten alan okunamadı; bilgileri elle girin.");
    }
    return QString::number(filled) + QStringLiteral(" alan PDF'ten dolduruldu, lütfen kontrol edin.");
}

QString InsuranceForm::valueText(const Json& value, InsuranceFieldKind kind) {
    if (value.is_null()) {
        return QString();
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_number()) {
        // The field's kind matters for whole numbers: 6250 reads "6.250,00" in a number field but
        // stays "6250" in a text field, where it may be a code or a year. A fraction is formatted
        // in both.
        const bool real = value.is_number_float() || kind == InsuranceFieldKind::Number;
        if (!real) {
            return QString::fromStdString(value.dump());
        }
        const double number = value.get<double>();
        // Amounts read as the lists show them ("6.250,00"), and read back by readTurkish.
        return TurkishFormat::numberUpToOrPlain(number, 6, 2);
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    }
    // Arrays and objects end up here and are shown as their JSON text.
    return QString::fromStdString(value.dump());
}

QString InsuranceForm::dayText(const QDate& day) {
    return TurkishFormat::date(day);
}
