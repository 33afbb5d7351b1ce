#pragma once

#include "widgets/app_card.h"

// Card options with their own padding (and margin), the rest as usual.
inline AppCardOptions paddedCardOptions(const QMargins& padding,
                                        const QMargins& margin = AppCardOptions().margin) {
    AppCardOptions options;
    options.padding = padding;
    options.margin = margin;
    return options;
}
