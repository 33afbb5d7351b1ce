#pragma once

#include <QString>
#include <QStringList>

// Who may see a stored file or a server download's result.
namespace MediaVisibility {

inline const QString kPrivate = QStringLiteral("PRIVATE");
inline const QString kBusiness = QStringLiteral("BUSINESS");
inline const QString kCorporation = QStringLiteral("CORPORATION");
inline const QString kPublic = QStringLiteral("PUBLIC");

// The four values in the order they are offered.
QStringList all();
// The value as users read it; a value outside the four unchanged.
QString label(const QString& value);

}  // namespace MediaVisibility
