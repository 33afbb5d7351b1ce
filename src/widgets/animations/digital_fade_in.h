#pragma once

#include "widgets/animations/reveal_in.h"

// A plain entry: no delay, from below over 14, no scaling, over the given
// time (screens use 340 ms, the tutorial's picture 420 ms).
class DigitalFadeIn {
public:
    static RevealIn* attach(QWidget* view, int durationMs = 340) {
        return RevealIn::attach(view, RevealOptions{0, durationMs, RevealFrom::Up, 14, 1.0});
    }
};
