// The software-project records: a project, its environments and dependencies
// with their access data, its history and its questions. Passwords are
// write-only: the server answers only whether one is stored (hasPassword).
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "models/insurance/insurance_model.h"

// Passes itself to the base as the template argument, which lets the shared base reach this
// class's kFields. The other records here are built the same way: the table names each key with
// its kind, and the accessors ask the base for a value by key.
class SoftwareProject : public InsuranceRecord<SoftwareProject> {
public:
    // A key is spelled here and again in its accessor, so a renamed one has to change in both
    // places.
    static constexpr InsuranceFieldDef kFields[] = {
        {"name", InsuranceValueKind::Text},
        {"description", InsuranceValueKind::Text},
        {"status", InsuranceValueKind::Text},
    };

    std::optional<QString> name() const { return text("name"); }
    std::optional<QString> description() const { return text("description"); }
    // The raw code, or none; ProjectStatus::label takes this result as it is and turns it into the
    // shown text.
    std::optional<QString> status() const { return text("status"); }
};

// Holds the state codes and their label, with no data of its own.
class ProjectStatus {
public:
    // label never compares with this code: whatever is not archived counts as active, so a new
    // state would be shown as "Aktif" until label learns it.
    static inline const QString kActive = QStringLiteral("AKTIF");
    static inline const QString kArchived = QStringLiteral("ARSIV");

    // "Arşiv" for "ARSIV", "Aktif" for anything else (none included).
    static QString label(const std::optional<QString>& status);
};

// Belongs to a project through projectId, which is a plain text and not a pointer to a
// SoftwareProject.
class ProjectEnvironment : public InsuranceRecord<ProjectEnvironment> {
public:
    // The password has the kind Secret instead of Text and gets no accessor below, so forms can
    // show only that one is stored.
    static constexpr InsuranceFieldDef kFields[] = {
        {"projectId", InsuranceValueKind::Text}, {"name", InsuranceValueKind::Text},
        {"url", InsuranceValueKind::Text},       {"username", InsuranceValueKind::Text},
        {"description", InsuranceValueKind::Text}, {"password", InsuranceValueKind::Secret},
        {"hasPassword", InsuranceValueKind::Flag},
    };

    std::optional<QString> projectId() const { return text("projectId"); }
    std::optional<QString> name() const { return text("name"); }
    std::optional<QString> url() const { return text("url"); }
    std::optional<QString> username() const { return text("username"); }
    std::optional<QString> description() const { return text("description"); }
    // A plain bool, unlike the optional texts, so a caller cannot tell "none stored" from a flag
    // that was not sent.
    bool hasPassword() const { return flag("hasPassword"); }
};

// Refers to a project and to an environment by separate ids, and either may be none.
class ProjectDependency : public InsuranceRecord<ProjectDependency> {
public:
    static constexpr InsuranceFieldDef kFields[] = {
        {"projectId", InsuranceValueKind::Text},     {"environmentId", InsuranceValueKind::Text},
        {"type", InsuranceValueKind::Text},          {"name", InsuranceValueKind::Text},
        {"address", InsuranceValueKind::Text},       {"username", InsuranceValueKind::Text},
        {"description", InsuranceValueKind::Text},   {"password", InsuranceValueKind::Secret},
        {"hasPassword", InsuranceValueKind::Flag},
    };

    std::optional<QString> projectId() const { return text("projectId"); }
    std::optional<QString> environmentId() const { return text("environmentId"); }
    // A code from ProjectDependencyType::all(), or one this client does not know; labelOf accepts
    // both, and none as well.
    std::optional<QString> type() const { return text("type"); }
    std::optional<QString> name() const { return text("name"); }
    std::optional<QString> address() const { return text("address"); }
    std::optional<QString> username() const { return text("username"); }
    std::optional<QString> description() const { return text("description"); }
    bool hasPassword() const { return flag("hasPassword"); }
};

// Pairs the code kept in a dependency's "type" with the text shown for it. Only the code belongs
// in a record, since labelOf searches by code and a label would not be found.
struct ProjectDependencyType {
    QString code;
    QString label;

    // The ten types, in the order the form offers them.
    static const QList<ProjectDependencyType>& all();
    // The type's label; the code itself for an unknown type, "-" for none.
    static QString labelOf(const std::optional<QString>& code);
};

class ProjectHistoryEntry : public InsuranceRecord<ProjectHistoryEntry> {
public:
    static constexpr InsuranceFieldDef kFields[] = {
        {"projectId", InsuranceValueKind::Text},
        {"entryDate", InsuranceValueKind::Date},
        {"content", InsuranceValueKind::Text},
    };

    std::optional<QString> projectId() const { return text("projectId"); }
    // A calendar day without a time of day, so entries of the same day cannot be put in order by
    // this value alone.
    std::optional<QDate> entryDate() const { return date("entryDate"); }
    std::optional<QString> content() const { return text("content"); }
};

// A question and its answer are separate optional texts, so a question can stand without an
// answer.
class ProjectFaq : public InsuranceRecord<ProjectFaq> {
public:
    static constexpr InsuranceFieldDef kFields[] = {
        {"projectId", InsuranceValueKind::Text},
        {"question", InsuranceValueKind::Text},
        {"answer", InsuranceValueKind::Text},
    };

    std::optional<QString> projectId() const { return text("projectId"); }
    std::optional<QString> question() const { return text("question"); }
    std::optional<QString> answer() const { return text("answer"); }
};
