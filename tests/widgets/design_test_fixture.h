#pragma once

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "config/theme_resolver.h"
#include "widgets/animations/animation_time_scale.h"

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
