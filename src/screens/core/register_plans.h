#pragma once

#include "widgets/core/plan_info.h"

#include <QList>

// The three service plans the registration screen describes; information
// only, they change nothing.
QList<PlanInfo> registerPlans();
