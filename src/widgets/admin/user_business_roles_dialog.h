#pragma once

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <vector>

#include "models/core/business.h"
#include "models/core/user.h"

class BusinessService;
class QWidget;

// How a retry of the business list waits; the application clock by default.
using BusinessListWait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

// The businesses that are not passive, by name, from the server only: up to
// three tries whatever the failure, 600 ms after the first and 1200 ms after
// the second; the third failure is raised.
QCoro::Task<std::vector<Business>> fetchBusinessesStrict(BusinessService& service,
                                                         BusinessListWait wait = {});

// Loads the businesses, lets the administrator choose `user`'s module roles
// in each, and applies them. Tells the outcome in a message bar over
// `parent`. True when the roles were applied and every change accepted.
QCoro::Task<bool> showUserBusinessRolesDialog(QWidget* parent, const User& user,
                                              BusinessListWait wait = {});
