#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "services/core/delivery_answer.h"
#include "services/core/queued_command_ref.h"
#include "util/deadline.h"
#include "util/http/h_response.h"

// The answer of a write that came after its deadline. Once the write has been
// journaled the command counts as in flight (the replay leaves it alone); a
// late 200 lets the service reconcile its box and then drops the command, but
// only while the journal still holds that same command. Any other outcome
// leaves the command to the replay.
class LateWrite {
public:
    using Reconcile = std::function<void(const HResponse& answer)>;

    // The handler to give awaitWithDeadline before it is known whether the
    // deadline will pass.
    // A late success whose body is not `expect` delivers nothing either.
    static std::pair<std::shared_ptr<LateWrite>, LateHandler<HResponse>> make(
        DeliveryAnswer::Expect expect = DeliveryAnswer::Expect::JsonBody);

    // The write was journaled as `ref`; `reconcile` runs on a late 200.
    void arm(QueuedCommandRef ref, Reconcile reconcile);
    // The write was journaled as `ref`, and its late answer changes nothing:
    // the command only counts as in flight until that answer is in.
    void armInFlightOnly(QueuedCommandRef ref);

private:
    void settle(LateOutcome<HResponse> outcome);

    DeliveryAnswer::Expect m_expect = DeliveryAnswer::Expect::JsonBody;
    std::optional<QueuedCommandRef> m_ref;
    Reconcile m_reconcile;
    bool m_dropsCommand = true;
};
