// How a widget with an effect is drawn: inside an ancestor that is moving (a
// button in a card that lifts, a dialog panel that grows in), and at rest in
// a scroll area, where only its part in view is painted.

#include "config/app_depth.h"
#include "design_test_fixture.h"
#include "widgets/animations/depth_effect.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A row of its own colour that counts how often it is painted.
class CountedRow : public QWidget {
public:
    explicit CountedRow(int index) : m_color(QColor::fromHsv((index * 37) % 360, 200, 220)) {
        setFixedHeight(30);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), m_color);
    }

private:
    QColor m_color;
};

// A tall card with shadows (40 rows, 1200 high) in a 200-high scroll area.
struct TallCard {
    QWidget window;
    QScrollArea* scroll = new QScrollArea(&window);
    QWidget* content = new QWidget;
    QWidget* card = new QWidget;
    QList<CountedRow*> rows;

    TallCard() {
        window.resize(300, 220);
        scroll->setGeometry(10, 10, 280, 200);
        scroll->setWidgetResizable(true);
        auto* page = new QVBoxLayout(content);
        page->setContentsMargins(24, 24, 24, 24);  // room for the shadows
        page->addWidget(card);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int i = 0; i < 40; ++i) {
            rows.append(new CountedRow(i));
            column->addWidget(rows.last());
        }
        scroll->setWidget(content);
        DepthEffect::of(card)->setShadows(AppDepth::shadows(2));
    }

    void show() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.repaint();
    }
    // What the window shows: its backing store.
    QImage shown() const { return window.screen()->grabWindow(window.winId()).toImage(); }
    // The card's part in view, in the window's coordinates.
    QRect cardInView() const {
        const QRect viewport(scroll->viewport()->mapTo(&window, QPoint()),
                             scroll->viewport()->size());
        return QRect(card->mapTo(&window, QPoint()), card->size()) & viewport;
    }
};

}  // namespace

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

// In motion a card is drawn through its picture: taken once, not again for
// each frame of the motion, and again after any change inside the card.
TEST_F(NestedEffectTest, AMovingCardKeepsItsPictureUntilSomethingInsideChanges) {
    QWidget window;
    window.resize(300, 200);
    auto* card = new QWidget(&window);
    card->setGeometry(50, 50, 200, 100);
    auto* row = new CountedRow(0);
    row->setParent(card);
    row->setGeometry(10, 10, 100, 30);
    DepthEffect* effect = DepthEffect::of(card);
    effect->setShadows(AppDepth::shadows(2));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto rowTopAt = [&window](int x) {
        const QImage picture = window.grab().toImage();
        for (int y = 0; y < picture.height(); ++y) {
            if (picture.pixel(x, y) == QColor::fromHsv(0, 200, 220).rgb()) {
                return y;
            }
        }
        return -1;
    };

    effect->setFrame(DepthEffect::Channel::Reveal, MotionFrame{1.0, QPointF(0, 20), 1.0});
    window.repaint();
    const int paints = row->paints;
    for (int dy = 18; dy >= 10; dy -= 2) {
        effect->setFrame(DepthEffect::Channel::Reveal, MotionFrame{1.0, QPointF(0, dy), 1.0});
        window.repaint();
    }
    EXPECT_EQ(row->paints, paints) << "the frames of the motion reuse the picture";
    EXPECT_EQ(rowTopAt(100), 50 + 10 + 10) << "drawn where the motion puts it";

    row->update();
    window.repaint();
    EXPECT_EQ(row->paints, paints + 1) << "a change inside is drawn into a fresh picture";
    card->resize(220, 100);
    window.repaint();
    EXPECT_EQ(row->paints, paints + 2);
}

TEST_F(NestedEffectTest, ACardAtRestPaintsOnlyItsRowsInView) {
    TallCard tall;
    tall.show();
    EXPECT_GT(tall.rows[0]->paints, 0);
    for (int i = 10; i < 40; ++i) {
        EXPECT_EQ(tall.rows[i]->paints, 0) << "row " << i;
    }

    // A change in a row draws the card again, still not its rows out of view.
    tall.rows[1]->paints = 0;
    tall.rows[1]->repaint();
    EXPECT_GT(tall.rows[1]->paints, 0);
    for (int i = 10; i < 40; ++i) {
        EXPECT_EQ(tall.rows[i]->paints, 0) << "row " << i;
    }

    // Scrolled to its middle: the rows now in view, not the ones left above.
    tall.scroll->verticalScrollBar()->setValue(600);
    tall.window.repaint();
    EXPECT_GT(tall.rows[20]->paints, 0);
    EXPECT_EQ(tall.rows[39]->paints, 0);
}

TEST_F(NestedEffectTest, ACardAtRestShowsWhatItShowsWithoutAnEffect) {
    // Also inside an ancestor whose own effect is at rest, scrolled to a row's
    // middle.
    for (const bool restingAncestor : {false, true}) {
        SCOPED_TRACE(restingAncestor ? "resting ancestor" : "alone");
        TallCard tall;
        if (restingAncestor) {
            DepthEffect::of(tall.content)->setShadows(AppDepth::shadows(1));
        }
        tall.show();
        tall.scroll->verticalScrollBar()->setValue(515);
        tall.window.repaint();
        const QImage withEffect = tall.shown();
        const QImage grabbed = tall.window.grab().toImage();

        tall.card->setGraphicsEffect(nullptr);
        tall.content->setGraphicsEffect(nullptr);
        tall.window.repaint();
        const QImage plain = tall.shown();

        const QRect inView = tall.cardInView();
        ASSERT_FALSE(inView.isEmpty());
        EXPECT_EQ(withEffect.copy(inView), plain.copy(inView));
        EXPECT_EQ(grabbed.copy(inView).convertToFormat(plain.format()), plain.copy(inView));
    }
}

namespace {

// Counts the resize events it is sent.
class ResizeCounter : public QWidget {
public:
    using QWidget::QWidget;
    int resizes = 0;

protected:
    void resizeEvent(QResizeEvent* event) override {
        ++resizes;
        QWidget::resizeEvent(event);
    }
};

}  // namespace

// Painting a card at rest touches nothing else of the window: a widget not
// shown yet, resized elsewhere, gets its resize when it shows, not at each
// paint of a card (which walked every widget of the window, hundreds of
// cards' worth on a long list).
TEST_F(NestedEffectTest, ACardAtRestPaintsWithoutReachingTheRestOfTheWindow) {
    TallCard tall;
    tall.show();
    auto* pending = new ResizeCounter(&tall.window);
    pending->resize(50, 50);  // not shown: the event waits
    ASSERT_EQ(pending->resizes, 0);

    tall.rows[1]->paints = 0;
    tall.rows[1]->repaint();
    ASSERT_GT(tall.rows[1]->paints, 0);
    EXPECT_EQ(pending->resizes, 0);
    pending->show();
    EXPECT_EQ(pending->resizes, 1);
}
