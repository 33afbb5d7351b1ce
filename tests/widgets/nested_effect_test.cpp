// A widget with an effect of its own inside an ancestor that is moving (a
// button in a card that lifts, a dialog panel that grows in).

#include "config/app_depth.h"
#include "design_test_fixture.h"
#include "widgets/animations/depth_effect.h"

#include <QImage>
#include <QVBoxLayout>

class NestedEffectTest : public DesignTest {};

TEST_F(NestedEffectTest, AnInnerEffectIsDrawnWhereItsMovingAncestorPutsIt) {
    QWidget window;
    window.resize(300, 200);
    window.setStyleSheet(QStringLiteral("QWidget#nestedInner { background: #FF0000; }"));
    auto* outer = new QWidget(&window);
    outer->setGeometry(50, 50, 200, 100);
    auto* inner = new QWidget(outer);
    inner->setObjectName(QStringLiteral("nestedInner"));
    inner->setAttribute(Qt::WA_StyledBackground);
    inner->setGeometry(20, 20, 60, 40);
    DepthEffect::of(inner)->setShadows(AppDepth::shadows(1));
    DepthEffect::of(outer)->setFrame(DepthEffect::Channel::Hover,
                                     MotionFrame{1.0, QPointF(0, -30), 1.0});
    window.show();
    const QImage picture = window.grab().toImage();
    const auto isRed = [&picture](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    // Moved up by 30 with its ancestor: (50 + 20 .. 80, 50 + 20 - 30 .. 40).
    EXPECT_TRUE(isRed(100, 60));
    EXPECT_FALSE(isRed(100, 95));  // where it would be without the move
}
