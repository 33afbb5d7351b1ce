// The prompt parameters of a report template, read from its XML each time a
// report is asked for; nothing of them is stored.
#pragma once

#include <QString>

#include <optional>
#include <vector>

struct JrxmlParameter {
    QString name;
    // As the template writes it; "java.lang.String" when it names none.
    QString className;
    std::optional<QString> description;

    bool operator==(const JrxmlParameter& other) const = default;
};

// How a parameter is asked for, by its class name.
enum class JrxmlParameterKind { YesNo, Date, Number, Text };

JrxmlParameterKind jrxmlParameterKind(const QString& className);

// The Turkish title of a parameter the templates commonly ask for
// ("startDate" "Başlangıç Tarihi", "onlyApproved" "Yalnızca Onaylananlar");
// any other name as it is. The name stays the filter's key.
QString jrxmlParameterLabel(const QString& name);

// Every "parameter" element at any depth, in document order, less the
// engine's own parameters and those not meant for prompting. A missing,
// blank or unreadable text gives none, never a part. The template comes
// from outside: a DTD is never loaded, and a text that declares an external
// entity or leaves one unexpanded counts as unreadable.
std::vector<JrxmlParameter> parseJrxmlParameters(const std::optional<QString>& text);
