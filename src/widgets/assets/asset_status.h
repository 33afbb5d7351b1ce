#pragma once

#include <QColor>
#include <QString>

#include <optional>

// How an asset's status is named and coloured on the cards, the filter chips
// and the form. An unknown status shows as itself, none as "—", both grey.
namespace AssetStatus {

QString label(const std::optional<QString>& status);
// The grey of unknown states follows the theme at the moment of the call.
QColor color(const std::optional<QString>& status);

}  // namespace AssetStatus
