#pragma once

// One factor applied to the duration of every animation of the interface.
// 1 is real time, 2 twice as slow; 0 runs every animation instantly (tests
// and screenshots): one-shot animations jump to their end, repeating ones
// hold still at their current value.
class AnimationTimeScale {
public:
    static double value();
    static void set(double scale);
    static bool isInstant() { return value() <= 0; }
    // `ms` stretched by the factor, never negative.
    static int scaled(int ms);
};
