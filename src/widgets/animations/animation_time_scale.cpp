/*
 * Keeps the factor in one static variable that starts at 1 and is read afresh by each call;
 * negative factors become 0.
 */
#include "widgets/animations/animation_time_scale.h"

#include <algorithm>
#include <cmath>

namespace {

double& scaleValue() {
    static double scale = 1.0;
    return scale;
}

}  // namespace

double AnimationTimeScale::value() {
    return scaleValue();
}

void AnimationTimeScale::set(double scale) {
    scaleValue() = std::max(0.0, scale);
}

int AnimationTimeScale::scaled(int ms) {
    // Rounds to the nearest millisecond: 15 ms at a factor of 0.5 gives 8.
    return int(std::lround(std::max(0, ms) * scaleValue()));
}
