/*
 * Builds box names from a base, a scope marker and an outside id, refusing a bad id before it is
 * joined. The result is lowered to match the file name, which fileStem works out for any name.
 */
#include "util/boxes/box_names.h"

#include "util/boxes/box_catalog.h"

// Quotes at most 80 characters, since a refused id can be of any length.
UnsafeBoxIdError::UnsafeBoxIdError(const QString& id)
    : std::invalid_argument("refused as part of a box name: \"" + id.left(80).toStdString() +
                            "\"") {}

bool BoxNames::isSafeId(const QString& id) {
    if (id.isEmpty() || id.size() > kMaxIdLength) {
        return false;
    }
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        // Compares plain ASCII ranges, because a general letter test would also accept characters
        // such as "é"; dots and slashes fail too, so an id cannot add a folder or an extension.
        const bool safe = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                          (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
        if (!safe) {
            return false;
        }
    }
    return true;
}

namespace {

QString boxNamesScoped(const QString& base, const char* scope, const QString& id) {
    if (!BoxNames::isSafeId(id)) {
        throw UnsafeBoxIdError(id);
    }
    // The store's own spelling: names are lower-case.
    return (base + QLatin1String(scope) + id).toLower();
}

}  // namespace

QString BoxNames::userScoped(const QString& base, const QString& userId) {
    return boxNamesScoped(base, BoxCatalog::kUserScope, userId);
}

QString BoxNames::businessScoped(const QString& base, const QString& businessId) {
    return boxNamesScoped(base, BoxCatalog::kBusinessScope, businessId);
}

QString BoxNames::errorsBoxNameFor(const QString& journalBoxName) {
    QString name = journalBoxName;
    const qsizetype at = name.indexOf(QLatin1String(BoxCatalog::kJournal));
    if (at >= 0) {
        name.replace(at, qsizetype(qstrlen(BoxCatalog::kJournal)),
                     QLatin1String(BoxCatalog::kErrors));
    }
    return name;
}

std::string BoxNames::fileStem(const QString& name) {
    std::string stem = name.toStdString();
    for (char& c : stem) {
        // Lowers ASCII letters only, so the bytes of a multi-byte UTF-8 character stay as they
        // are.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return stem;
}
