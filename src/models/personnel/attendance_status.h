// The compliance codes the server gives an employee-day, turned into words and
// colour. Codes match exactly and case-sensitively; the client never makes one.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace AttendanceStatus {

// The Turkish label; another code comes back unchanged, an absent one absent.
std::optional<QString> label(const std::optional<QString>& code);
// The upper-case badge text; an absent code gives "BELİRSİZ", another present
// code (the empty text included) comes back unchanged.
QString badge(const std::optional<QString>& code);
// The code's colour; another or an absent code gives a neutral grey of the
// theme active at the moment of the call.
QColor color(const std::optional<QString>& code);
// Only LATE and LATE_AND_EARLY_EXIT count as late.
bool isLate(const std::optional<QString>& code);

}  // namespace AttendanceStatus
