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

namespace {

QStringList* nestedEffectMessages = nullptr;

void keepNestedEffectMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (nestedEffectMessages) {
        nestedEffectMessages->append(message);
    }
}

}  // namespace

// A widget squeezed to nothing (a collapsed row, a list not laid out yet) is
// still drawn for its shadows' reach; it must not try to take a picture of
// nothing, which fills the console with painter failures.
TEST_F(NestedEffectTest, AWidgetOfNoSizeDrawsQuietly) {
    for (const QSize size : {QSize(0, 0), QSize(80, 0), QSize(0, 40)}) {
        QWidget window;
        window.resize(300, 200);
        auto* squeezed = new QWidget(&window);
        squeezed->setGeometry(QRect(QPoint(40, 40), size));
        DepthEffect::of(squeezed)->setShadows(AppDepth::shadows(2));
        DepthEffect::of(squeezed)->setFrame(DepthEffect::Channel::Reveal,
                                            MotionFrame{0.5, QPointF(0, 8), 0.9});
        window.show();
        QStringList messages;
        nestedEffectMessages = &messages;
        const QtMessageHandler previous = qInstallMessageHandler(keepNestedEffectMessage);
        window.grab();
        qInstallMessageHandler(previous);
        nestedEffectMessages = nullptr;
        EXPECT_EQ(messages.filter(QStringLiteral("QPainter")), QStringList())
            << size.width() << "x" << size.height();
        EXPECT_EQ(messages.filter(QStringLiteral("render")), QStringList());
    }
}
