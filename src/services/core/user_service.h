#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "models/core/user.h"
#include "services/core/entity_service_base.h"

// Users of the administration, kept in the user's encrypted "users" box; a
// member of the family with the resource's own answers:
// - the list is one GET of the first 1000 (another status raises ApiException;
//   without the server the box's first 1000, unfiltered);
// - a create is answered with the new id as plain text, an update and a delete
//   with nothing to read (a delete's result is the answer's text);
// - updates carry the id in the path;
// - a late create moves the boxed user to the server's id, other late answers
//   only drop their command.
// Passwords travel in journaled commands (encrypted) but never into the box.
class UserService : public EntityServiceBase {
public:
    static constexpr int kListSize = 1000;

    UserService();

    QCoro::Task<std::vector<User>> grid();
    QCoro::Task<std::optional<User>> getById(QString id);
    QCoro::Task<std::optional<User>> post(User user);
    QCoro::Task<std::optional<User>> put(User user);
    // The answer's text (possibly empty), or the id when the delete was
    // journaled; nothing when it could not be sent and the box did not hold it.
    QCoro::Task<std::optional<QString>> deleteById(QString id);

    static RecordForms userForms();

private:
    WritePlan createPlan() const;
    WritePlan updatePlan(const QString& id) const;
    DeletePlan deletePlan() const;
};
