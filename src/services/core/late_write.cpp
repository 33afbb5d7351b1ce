/*
 * Ties a write's late answer to its journaled command: make hands out the handler, arm marks the
 * command as in flight, and settle ends that state once the outcome is in.
 */
#include "services/core/late_write.h"

#include "services/core/command_journal.h"
#include "services/core/delivery_answer.h"
#include "services/core/writes_in_flight.h"
#include "util/boxes/quorv_registry.h"
#include "util/console.h"
#include "util/registry.h"

// The handler shares ownership, so the object lives until the late answer even if the caller lets
// go of it.
std::pair<std::shared_ptr<LateWrite>, LateHandler<HResponse>> LateWrite::make(
    DeliveryAnswer::Expect expect) {
    auto late = std::make_shared<LateWrite>();
    late->m_expect = expect;
    LateHandler<HResponse> handler = [late](LateOutcome<HResponse> outcome) {
        late->settle(std::move(outcome));
    };
    return {late, std::move(handler)};
}

void LateWrite::arm(QueuedCommandRef ref, Reconcile reconcile) {
    // Must come before the move, which empties ref.
    WritesInFlight::instance().begin(ref);
    m_ref = std::move(ref);
    m_reconcile = std::move(reconcile);
}

void LateWrite::armInFlightOnly(QueuedCommandRef ref) {
    arm(std::move(ref), {});
    m_dropsCommand = false;
}

void LateWrite::settle(LateOutcome<HResponse> outcome) {
    if (!m_ref) {
        return;  // not journaled: nothing waits for this answer
    }
    const bool foreign = outcome.value && DeliveryAnswer::isForeign(*outcome.value, m_expect);
    if (foreign) {
        AppConsole::line(DeliveryAnswer::keptLine(*outcome.value));
    }
    // Narrower than the replay's rule: a late 201 or 204 leaves the command in the journal.
    if (m_dropsCommand && outcome.value && outcome.value->statusCode == 200 && !foreign) {
        try {
            if (m_reconcile) {
                m_reconcile(*outcome.value);
            }
        } catch (const std::exception&) {
            // The server has the write; the box is refilled by the next read.
        }
        if (auto* registry = Registry::global().tryFind<QuorvRegistry>()) {
            try {
                CommandJournal(*registry).removeIfSame(*m_ref);
            } catch (const std::exception&) {
                // A closed journal keeps nothing to remove.
            }
        }
    }
    // Comes last, so that a sendCommand waiting for this write finds the command already removed
    // and does not send it again.
    WritesInFlight::instance().end(*m_ref);
}
