#pragma once

#include <QCoroTask>

#include <functional>

// A tab's reload, handed to the audit page when the tab starts.
using AuditRefresh = std::function<QCoro::Task<>()>;
using AuditRegisterRefresh = std::function<void(AuditRefresh)>;
