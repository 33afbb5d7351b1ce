#pragma once

#include <QString>

struct User;

// The user list's filters: each one that holds text after trimming must be
// found, ignoring case, in its part of the user.
struct UserFilter {
    QString name;      // in "first last"
    QString username;  // in the username
    QString email;     // in the e-mail

    bool isActive() const;
    bool passes(const User& user) const;
};
