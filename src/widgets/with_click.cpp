/*
 * Wraps a handler in a lambda that owns it; calling an empty one would throw
 * std::bad_function_call.
 */
#include "widgets/with_click.h"

#include "services/core/sound_service.h"

std::function<void()> withClick(std::function<void()> handler) {
    if (!handler) {
        return {};
    }
    return [h = std::move(handler)] {
        SoundService::click();
        h();
    };
}
