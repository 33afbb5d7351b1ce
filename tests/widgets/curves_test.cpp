// The named curves against their cubic Béziers, solved here independently.

#include "config/app_curves.h"
#include "design_test_fixture.h"

#include <cmath>

namespace {

// The two inner control points; the end points are fixed at (0, 0) and (1, 1).
struct Bezier {
    double x1, y1, x2, y2;

    // One coordinate at t. The end point 0 adds nothing and the end point 1 adds the bare t³. For
    // the x of easeInOut at t = 0.5: 0.375 · 0.42 + 0.375 · 0.58 + 0.125 = 0.5.
    static double at(double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    }
    // y for x by bisection on t (x grows with t for every curve here).
    double y(double x) const {
        double lo = 0, hi = 1;
        // Sixty halvings narrow the interval to less than 1e-18, so the error of this solver is
        // negligible beside the 2e-3 allowed in the test.
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            (at(x1, x2, mid) < x ? lo : hi) = mid;
        }
        return at(y1, y2, (lo + hi) / 2);
    }
};

struct CurveRow {
    const char* name;
    // A getter and not the curve itself, so no curve is fetched while the static table is being
    // built.
    const QEasingCurve& (*curve)();
    Bezier bezier;
};

void PrintTo(const CurveRow& row, std::ostream* out) {
    *out << row.name;
}

const CurveRow kCurves[] = {
    {"easeOutCubic", &AppCurves::easeOutCubic, {0.215, 0.61, 0.355, 1.0}},
    {"easeOutQuint", &AppCurves::easeOutQuint, {0.23, 1.0, 0.32, 1.0}},
    {"easeInCubic", &AppCurves::easeInCubic, {0.55, 0.055, 0.675, 0.19}},
    {"easeOutBack", &AppCurves::easeOutBack, {0.175, 0.885, 0.32, 1.275}},
    {"easeInOut", &AppCurves::easeInOut, {0.42, 0.0, 0.58, 1.0}},
};

class CurveTable : public DesignTest, public ::testing::WithParamInterface<CurveRow> {};

}  // namespace

TEST_P(CurveTable, FollowsItsBezierFromZeroToOne) {
    const CurveRow& row = GetParam();
    const QEasingCurve& curve = row.curve();
    EXPECT_NEAR(curve.valueForProgress(0), 0, 1e-6);
    EXPECT_NEAR(curve.valueForProgress(1), 1, 1e-6);
    for (const double x : {0.1, 0.25, 0.5, 0.75, 0.9}) {
        EXPECT_NEAR(curve.valueForProgress(x), row.bezier.y(x), 2e-3) << row.name << " at " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(NamedCurves, CurveTable, ::testing::ValuesIn(kCurves), RowName());

TEST_F(DesignTest, CurvesHaveTheirCharacter) {
    // Ease-out curves are mostly done half-way, ease-in barely started,
    // ease-in-out symmetric, and ease-out-back overshoots before settling.
    EXPECT_NEAR(AppCurves::easeOutCubic().valueForProgress(0.5), 0.884, 0.01);
    EXPECT_GT(AppCurves::easeOutQuint().valueForProgress(0.5), 0.95);
    EXPECT_LT(AppCurves::easeInCubic().valueForProgress(0.5), 0.16);
    EXPECT_NEAR(AppCurves::easeInOut().valueForProgress(0.5), 0.5, 1e-3);
    double peak = 0;
    // The highest point is not known in advance, so 101 evenly spaced samples are searched. A
    // curve that stays below its target would peak at about 1.
    for (int i = 0; i <= 100; ++i) {
        peak = std::max(peak, AppCurves::easeOutBack().valueForProgress(i / 100.0));
    }
    EXPECT_GT(peak, 1.05);
}
