/*
 * Matches a user against three filters that must all hold, each a case-blind substring search in
 * which a blank filter accepts everything.
 */
#include "widgets/admin/user_filter.h"

#include "models/core/user.h"

namespace {

bool userFilterHolds(const QString& filter, const QString& value) {
    const QString wanted = filter.trimmed().toLower();
    return wanted.isEmpty() || value.toLower().contains(wanted);
}

}  // namespace

bool UserFilter::isActive() const {
    return !name.trimmed().isEmpty() || !username.trimmed().isEmpty() || !email.trimmed().isEmpty();
}

bool UserFilter::passes(const User& user) const {
    // Joined so that one filter can span both names: "b c" finds first "Ab", last "Cd".
    const QString joined =
        user.name.value_or(QString()) + QLatin1Char(' ') + user.lastName.value_or(QString());
    const QString fullName = joined.trimmed();
    return userFilterHolds(name, fullName) &&
           userFilterHolds(username, user.username.value_or(QString())) &&
           userFilterHolds(email, user.email.value_or(QString()));
}
