// What the box registry and the journal replay need of the session beyond
// SessionContext: whose boxes are open and which businesses the user has. The
// session service implements it and is registered under this type as well.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class SessionScope {
public:
    virtual ~SessionScope() = default;

    // The signed-in user's id; nothing when nobody is signed in.
    virtual std::optional<QString> currentUserId() const = 0;
    // The ids of the user's businesses that have one, in the session's order.
    virtual QStringList businessIds() const = 0;
};
