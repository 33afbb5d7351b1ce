#pragma once

#include <QCoroTask>

#include "models/core/user.h"

class QWidget;

// Lets the administrator choose the corporations `user` belongs to among the
// session's corporations, then sends the removals and additions. Memberships
// in corporations the session does not hold are neither shown nor changed.
// True when a change was applied and every call accepted; false when it was
// cancelled, `parent` went away or a call was refused (the controller shows
// its message).
QCoro::Task<bool> showUserCorporationsDialog(QWidget* parent, const User& user);
