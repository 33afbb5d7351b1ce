#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <functional>

#include "controllers/core/page_mode.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class QWidget;

// The state every record page follows, whatever its record type: whether a
// list load runs, which face the page shows, and the list itself (through
// `subscribeRecords`). Controllers live for the whole process, so a page
// opened again finds the mode it was left in, within its scope: when the
// scope ends the list is emptied and the mode is the list again.
class RecordControllerBase : public ScopedState {
public:
    explicit RecordControllerBase(StateScope scope) : ScopedState(scope) {}

    Rx<bool> isLoading{false};
    Rx<PageMode> pageMode{PageMode::List};

    // Loads the list; never raises. A failure is shown over `context` while it
    // is still there, and the list keeps its content.
    virtual QCoro::Task<> grid(QWidget* context) = 0;
    virtual size_t recordCount() const = 0;
    // Calls `onChange` whenever the list is replaced, while `receiver` lives.
    virtual QMetaObject::Connection subscribeRecords(QObject* receiver,
                                                     std::function<void()> onChange) const = 0;
};
