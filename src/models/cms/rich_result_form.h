// The rich-result data of a post (a schema.org object kept as JSON text) and
// the fields through which each rich-result type edits it. Widget-free: the
// dialog builds its form from these fields and saves through them.
#pragma once

#include "util/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace rich_result {

using Choices = QList<QPair<QString, QString>>;  // key, label

// The rich-result types a post can carry, with the names users read.
const Choices &types();
// The name of a type; a key not in types() comes back as it is.
QString typeLabel(const QString &typeKey);

const Choices &businessTypes();
const Choices &applicationCategories();

struct Field {
    enum class Kind { Text, NestedText, Choice, ProfileList, Note, Divider, Heading };
    Kind kind = Kind::Text;
    QString parent{};  // nested text: the object's key
    QString key{};
    QString label{};  // the text of a note or heading
    const Choices *choices = nullptr;
    QString defaultKey{};
    QString message{};  // a choice's error while nothing is chosen
    QString hint{};
};

// The form of a type in order; empty for a type without one (ARTICLE too).
QList<Field> fieldsOf(const QString &typeKey);

// The data to edit: the initial text's object, or an empty one (with a
// console line) when the text is no JSON object.
Json readInitial(const QString &initialJson);

// Puts an empty object under each nested field's parent that holds nothing.
void prepare(Json &data, const QList<Field> &fields);

// What a field shows: a value in its text form, empty when absent.
QString textOf(const Json &data, const Field &field);
// The stored key of a choice when it is in the table, its default when the
// stored value is not, nothing when none is stored.
QString initialChoice(const Json &data, const Field &field);

// Writes one field's text (a choice: its key) into the data.
void save(Json &data, const Field &field, const QString &text);
// Removes an `aggregateRating` whose values are all absent or blank.
void dropEmptyOptionalObjects(Json &data);

}  // namespace rich_result
