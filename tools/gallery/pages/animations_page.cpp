// The motion vocabulary as still frames: the named curves, entries from each
// direction, a staggered list part-way through its cascade, hover and press,
// the scrambling title, the counting number and the page transitions.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "config/app_curves.h"
#include "config/app_depth.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/animations/animated_count_text.h"
#include "widgets/animations/glitch_text.h"
#include "widgets/animations/hover_lift.h"
#include "widgets/animations/press_scale.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/app_page_route.h"
#include "widgets/box_decoration_painter.h"
#include "widgets/oskendale_page_route.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A small card painted as a raised surface, with a title.
class SampleCard : public QWidget {
public:
    // The fixed size keeps layouts from stretching the card, so frames placed side by side stay
    // comparable.
    SampleCard(const QString& title, QSize size) : m_title(title) { setFixedSize(size); }

protected:
    // Both texts share one inset rectangle and differ only in alignment, title at the top and
    // second line at the bottom. A 120 by 54 card leaves them 96 by 34, so a much lower card would
    // make them overlap.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        BoxDecorationPainter::paintBody(p, QRectF(rect()), AppDepth::surface(1, 8));
        p.setPen(AppTokens::textPrimary());
        p.setFont(AppTextStyles::cardTitle().font);
        p.drawText(QRectF(rect()).adjusted(12, 10, -12, -10), Qt::AlignLeft | Qt::AlignTop,
                   m_title);
        p.setPen(AppTokens::textSecondary());
        p.setFont(AppTextStyles::bodySm().font);
        p.drawText(QRectF(rect()).adjusted(12, 10, -12, -10), Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("Beklemede değil"));
    }

private:
    QString m_title;
};

// A plot of an easing curve over one unit square.
class CurvePlot : public QWidget {
public:
    // Takes any function from progress to value, so easing curves and the switcher's opacity
    // functions can be plotted alike.
    CurvePlot(std::function<qreal(qreal)> curve, const QString& name)
        : m_curve(std::move(curve)), m_name(name) {
        setFixedSize(150, 132);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The plot spans x 10 to 140 and y 22 to 112, leaving the strip above for the name.
        const QRectF box(10, 22, 130, 90);
        p.setPen(QPen(AppTokens::border(), 1));
        p.drawRect(box);
        QPainterPath path;
        // Samples 101 points, so both ends, 0 and 1, are included.
        for (int i = 0; i <= 100; ++i) {
            const qreal x = i / 100.0;
            // Widget y grows downwards, so the value is subtracted from the bottom: 0 lands on y
            // 112 and 1 on y 22. Nothing clips to the box, so a curve that overshoots to 1.1 is
            // drawn above it, at y 13.
            const QPointF point(box.left() + x * box.width(),
                                box.bottom() - m_curve(x) * box.height());
            // The first point has to be a move; a line there would start from the path's default
            // position at the origin.
            i == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        p.setPen(QPen(AppTokens::accentReadable(), 2));
        p.drawPath(path);
        p.setPen(AppTokens::textSecondary());
        p.setFont(AppTextStyles::bodySm().font);
        p.drawText(QRectF(0, 0, width(), 18), Qt::AlignCenter, m_name);
    }

private:
    std::function<qreal(qreal)> m_curve;
    QString m_name;
};

// A miniature page drawn as a route would draw it at one frame.
class RouteFrame : public QWidget {
public:
    // The flag only picks the label and its colour; the position, scale and opacity come from the
    // frame, which is stored by value.
    RouteFrame(const PageFrame& frame, bool covered) : m_frame(frame), m_covered(covered) {
        setFixedSize(150, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF area(QPointF(0, 0), QSizeF(size()));
        // Drawn before the painter is transformed, so the dashed outline marks where the page
        // comes to rest.
        p.setPen(QPen(AppTokens::border(), 1, Qt::DashLine));
        p.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
        const QPointF c = area.center();
        // These three calls scale about the centre instead of the top left corner, and their order
        // matters. With scale 0.5, no offset and the centre at (75, 50), the corner (0, 0) lands
        // at (37.5, 25). The offset is applied outside the scale, so it is not shrunk with the
        // page.
        p.translate(c + m_frame.offset);
        p.scale(m_frame.scale, m_frame.scale);
        p.translate(-c);
        // Set after the outline is drawn, so only the miniature page fades.
        p.setOpacity(m_frame.opacity);
        BoxDecorationPainter::paintBody(p, area.adjusted(6, 6, -6, -6), AppDepth::surface(0, 8));
        p.setPen(m_covered ? AppTokens::textSecondary() : AppTokens::accentReadable());
        p.setFont(AppTextStyles::labelValue().font);
        p.drawText(area, Qt::AlignCenter,
                   m_covered ? QStringLiteral("alttaki") : QStringLiteral("yeni sayfa"));
    }

private:
    PageFrame m_frame;
    bool m_covered;
};

using GalleryParts::captioned;

// Plots the shared easing curves first, then the two opacity functions of the screen switcher, all
// in one row.
void addCurves(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Named curves"));
    auto* row = new QHBoxLayout;
    const struct {
        const QEasingCurve* curve;
        const char* name;
    } curves[] = {
        {&AppCurves::easeOutCubic(), "ease-out-cubic"},
        {&AppCurves::easeOutQuint(), "ease-out-quint"},
        {&AppCurves::easeInCubic(), "ease-in-cubic"},
        {&AppCurves::easeOutBack(), "ease-out-back"},
        {&AppCurves::easeInOut(), "ease-in-out"},
    };
    for (const auto& entry : curves) {
        // Copies the pointer for the lambda to keep. The plot calls it when painting, long after
        // this function and its table are gone, so capturing the entry by reference would dangle.
        // The curve objects behind the AppCurves references must outlive the plots.
        const QEasingCurve* curve = entry.curve;
        row->addWidget(new CurvePlot([curve](qreal x) { return curve->valueForProgress(x); },
                                     QString::fromLatin1(entry.name)));
    }
    row->addWidget(new CurvePlot(&ScreenSwitcher::incomingOpacity, QStringLiteral("switch in")));
    row->addWidget(new CurvePlot(&ScreenSwitcher::outgoingOpacity, QStringLiteral("switch out")));
    row->addStretch();
    s->addLayout(row);
}

// Lays out a grid with one row per kind of entry and one column per moment, each cell with a card
// and a reveal of its own.
void addEntries(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Entries (frames at t)"));
    const struct {
        RevealOptions options;
        const char* name;
    } kinds[] = {
        {{0, 340, RevealFrom::Up, 14, 1.0}, "up 14"},
        {{0, 340, RevealFrom::Down, 8, 1.0}, "down 8"},
        {{0, 340, RevealFrom::Left, 14, 1.0}, "left 14"},
        {{0, 340, RevealFrom::Up, 14, 0.92}, "up, from 0.92"},
        {{0, 340, RevealFrom::None, 14, 1.0}, "fade only"},
    };
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    const double moments[] = {0.0, 0.1, 0.25, 0.5, 1.0};
    for (int r = 0; r < int(std::size(kinds)); ++r) {
        grid->addWidget(GalleryParts::caption(QString::fromLatin1(kinds[r].name)), r, 0);
        for (int c = 0; c < int(std::size(moments)); ++c) {
            auto* card = new SampleCard(QStringLiteral("Kart"), QSize(120, 54));
            // Puts the reveal at a given progress instead of letting time pass, so the picture
            // does not depend on when it is taken.
            RevealIn::attach(card, kinds[r].options)->showFrameAt(moments[c]);
            // Column 0 holds the row's name, so the frames start at column 1.
            grid->addWidget(captioned(card, QStringLiteral("t = %1").arg(moments[c]), 14), r,
                            c + 1);
        }
    }
    // Five moments fill columns 1 to 5; the empty column 6 takes the spare width and keeps the
    // frames together.
    grid->setColumnStretch(int(std::size(moments)) + 1, 1);
    s->addLayout(grid);
}

// Works out by hand how far each row's entry would be at one common instant, then freezes it
// there.
void addStagger(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(
        column,
        QStringLiteral("Staggered list, 250 ms after it appeared (rows 10 and 11 at once)"));
    auto* list = new QWidget;
    auto* layout = new QGridLayout(list);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    constexpr int kElapsedMs = 250;
    for (int i = 0; i < 12; ++i) {
        auto* row = new SampleCard(QStringLiteral("Satır %1").arg(i), QSize(180, 54));
        // Twelve cards in two rows of six: card 7 goes to row 1, column 1.
        layout->addWidget(row, i / 6, i % 6);
        // A null result means the card got no reveal; it is then left as it is, fully drawn.
        if (RevealIn* reveal = StaggeredListItem::apply(row, i)) {
            // Time since the row's own start, as a share of a 340 ms entry. A row delayed by 100
            // ms is at 150 / 340, about 0.44; one delayed by 300 ms gives a negative value, which
            // the clamp turns into 0, not yet started. The 340 has to match the entry's real
            // duration.
            const double t = (kElapsedMs - RevealIn::staggerDelayMs(i)) / 340.0;
            reveal->showFrameAt(std::clamp(t, 0.0, 1.0));
        }
    }
    s->addWidget(list, 0, Qt::AlignLeft);
}

// The hover states are set directly on the effect, without a mouse, while the press states come
// from real mouse events sent later.
void addInteraction(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Hover lift and press scale"));
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* rest = new SampleCard(QStringLiteral("Dinlenme"), QSize(170, 90));
    // Attached but never hovered, so this card shows the resting level for comparison.
    HoverLift::attach(rest);
    auto* hovered = new SampleCard(QStringLiteral("Fare üstünde"), QSize(170, 90));
    HoverLift::attach(hovered)->setHovered(true);
    auto* accent = new SampleCard(QStringLiteral("Mor vurgu"), QSize(170, 90));
    HoverLift::attach(accent, {1, 3, QColor(0xFF7C4DFF), 8, true})->setHovered(true);
    auto* pressed = new SampleCard(QStringLiteral("Basılı 0.97"), QSize(170, 90));
    PressScale::attach(pressed, 0.97);
    auto* icon = new SampleCard(QStringLiteral("Basılı 0.88"), QSize(170, 90));
    PressScale::attach(icon, 0.88);
    row->addWidget(captioned(rest, QStringLiteral("level 1"), 36));
    row->addWidget(captioned(hovered, QStringLiteral("level 3, lifted"), 36));
    row->addWidget(captioned(accent, QStringLiteral("level 3, violet accent"), 36));
    row->addWidget(captioned(pressed, QStringLiteral("pressed card"), 36));
    row->addWidget(captioned(icon, QStringLiteral("pressed icon action"), 36));
    row->addStretch();
    s->addLayout(row);
    // Presses arrive once the cards are on screen.
    for (QWidget* target : {pressed, icon}) {
        // Queued on the target, so it runs when the event loop next turns, and it is dropped if
        // the card is deleted first. The pointer is captured by value because the loop variable is
        // gone by then.
        QMetaObject::invokeMethod(
            target,
            [target] {
                // sendEvent delivers before it returns, so the event may live on the stack. No
                // release follows, which leaves the cards pressed for the picture.
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
            },
            Qt::QueuedConnection);
    }
}

// Draws the title's scrambled steps and the counter's intermediate values as plain labels, and
// ends each column with the real widget.
void addTexts(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Scrambled title and counter"));
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    const QString title = QStringLiteral("KULLANICI YÖNETİMİ");
    // The fixed seed gives the same letters on every run, so pictures can be compared. One
    // generator serves all the ticks; an extra draw in between would change the later lines.
    QRandomGenerator random(42);
    auto* frames = new QVBoxLayout;
    frames->setSpacing(2);
    // Starts at 1 because the label shows the time at which the tick falls, not 0.
    for (int tick = 1; tick <= GlitchText::kScrambledTicks; ++tick) {
        auto* label = new QLabel(QStringLiteral("%1  %2")
                                     .arg(tick * GlitchText::kTickMs)
                                     .arg(GlitchText::scrambled(title, random)));
        label->setFont(AppTextStyles::sectionHeading().font);
        frames->addWidget(label);
    }
    // The 350 is a literal, not computed from kTickMs and kScrambledTicks, so it must be edited by
    // hand if those change.
    frames->addWidget(
        new GlitchText(QStringLiteral("350  ") + title, AppTextStyles::sectionHeading()));
    row->addLayout(frames);
    row->addSpacing(40);
    auto* counts = new QVBoxLayout;
    counts->setSpacing(2);
    for (const double t : {0.05, 0.15, 0.3, 0.6}) {
        // Eases the progress first and then scales the target, whereas the label below uses the
        // raw progress over 520 ms: 0.05 reads 26 ms and 0.6 reads 312 ms.
        const double shown = 1234.6 * AppCurves::easeOutQuint().valueForProgress(t);
        auto* label = new QLabel(QStringLiteral("%1 ms  %2")
                                     .arg(int(t * 520))
                                     .arg(AnimatedCountText::defaultText(shown)));
        label->setFont(AppTextStyles::cardTitle().font);
        counts->addWidget(label);
    }
    counts->addWidget(new AnimatedCountText(1234.6, AppTextStyles::cardTitle().withPixelSize(22)));
    row->addLayout(counts);
    row->addStretch();
    s->addLayout(row);
}

// Asks the routes for their frames without navigating anywhere: each frame is computed here and
// handed to a RouteFrame to paint.
void addRoutes(QVBoxLayout* column) {
    QVBoxLayout* s =
        GalleryParts::section(column, QStringLiteral("Page transitions (frames at t)"));
    AppPageRoute theme(nullptr);
    OskendalePageRoute oskendale(nullptr);
    // Must equal the fixed size of RouteFrame, since the frames are computed for this size and
    // painted at that one.
    const QSizeF page(150, 100);
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    const double moments[] = {0.05, 0.15, 0.3, 0.6, 1.0};
    const struct {
        const char* name;
        // The lambdas hold references to the routes and the page size. That works because they are
        // called only in the loop below, while those locals still exist.
        std::function<PageFrame(double)> frame;
        bool covered;
    } rows[] = {
        {"theme route entering", [&](double t) { return theme.enteringFrame(t, page); }, false},
        {"theme route covered", [&](double t) { return theme.coveredFrame(t, page); }, true},
        {"result route entering", [&](double t) { return oskendale.enteringFrame(t, page); },
         false},
    };
    for (int r = 0; r < int(std::size(rows)); ++r) {
        grid->addWidget(GalleryParts::caption(QString::fromLatin1(rows[r].name)), r, 0);
        for (int c = 0; c < int(std::size(moments)); ++c) {
            // The route is evaluated now and its result copied into the widget, so painting later
            // does not need the route.
            grid->addWidget(captioned(new RouteFrame(rows[r].frame(moments[c]), rows[r].covered),
                                      QStringLiteral("t = %1").arg(moments[c]), 8),
                            r, c + 1);
        }
    }
    grid->setColumnStretch(int(std::size(moments)) + 1, 1);
    s->addLayout(grid);
}

// The sections appear in the order of these calls. GalleryParts::page has to come first because it
// sets the column they all add to, and the stretch comes last to gather them at the top.
QWidget* buildAnimationsPage() {
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Motion"), &column);
    addCurves(column);
    addEntries(column);
    addStagger(column);
    addInteraction(column);
    addTexts(column);
    addRoutes(column);
    column->addStretch();
    return page;
}

// No readiness check is given: the frames are fixed during the build, and the queued presses need
// only a turn of the event loop, which settleGallery provides.
const GalleryRegistration kAnimationsPage{{QStringLiteral("animations"), QStringLiteral("Animations"),
                                 &buildAnimationsPage, QSize(1300, 1900)}};

}  // namespace
