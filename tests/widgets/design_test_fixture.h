#pragma once

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "config/theme_resolver.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/animations/depth_effect.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>

// Names a parameterised case after its row's `name`.
struct RowName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& row) const {
        return row.param.name;
    }
};

// The motion a widget is drawn with now (none without an effect).
inline MotionFrame drawnFrame(const QWidget* widget) {
    const DepthEffect* effect = DepthEffect::find(widget);
    return effect ? effect->frame() : MotionFrame{};
}

// Every test starts dark, with animations in real time, and leaves the
// application that way.
class DesignTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        resetThemeResolver();
        AnimationTimeScale::set(1.0);
        installAppTheme(getAppTheme());
        QCoreApplication::processEvents();
    }
};
