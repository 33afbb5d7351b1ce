#pragma once

#include <functional>

class QObject;
class QTimer;

// A timer that runs `rebuild` once on the next turn of the event loop however
// often it is started before: a list rebuilt at once could delete the chip or
// button whose signal asked for it.
QTimer* makeAuditRebuildTimer(QObject* owner, std::function<void()> rebuild);
