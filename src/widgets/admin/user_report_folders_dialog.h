#pragma once

#include <QCoroTask>

#include <vector>

#include "models/core/user.h"
#include "models/report/report_folder.h"

class QWidget;

// Lets the administrator choose `user`'s role on each of `folders` (starting
// from the roles the user holds) and applies them. Tells the outcome in a
// message bar over `parent`. True when the roles were applied and every
// change accepted.
QCoro::Task<bool> showUserReportFoldersDialog(QWidget* parent, const User& user,
                                              std::vector<ReportFolder> folders);
