// Scoped box names. Ids become part of file names, and they come from outside
// (the identity token's subject, the server's business ids), so only ids of a
// safe alphabet and length are accepted.
#pragma once

#include <QString>

#include <stdexcept>

class UnsafeBoxIdError : public std::invalid_argument {
public:
    explicit UnsafeBoxIdError(const QString& id);
};

class BoxNames {
public:
    static constexpr int kMaxIdLength = 64;

    // 1 to 64 characters of A-Z, a-z, 0-9, "-" and "_".
    static bool isSafeId(const QString& id);

    // base + "__u_" + id, base + "__b_" + id, lower-cased as the store spells
    // them; throw UnsafeBoxIdError for an unsafe id.
    static QString userScoped(const QString& base, const QString& userId);
    static QString businessScoped(const QString& base, const QString& businessId);

    // The name with its first "sync_journal" replaced by "sync_errors".
    static QString errorsBoxNameFor(const QString& journalBoxName);

    // The store's own spelling of a name (its file name without extension).
    static std::string fileStem(const QString& name);
};
