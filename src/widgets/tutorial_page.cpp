/*
 * Shows one tutorial step as a column of icon circle, title and text inside a scroll area. The
 * circle works out its colour at each paint, and renews its shadow when the palette changes. The
 * page reports the height its content needs at a given width, from which SwipePageView takes the
 * tallest, while a small minimum size lets the page be squeezed and scroll instead.
 */
#include "widgets/tutorial_page.h"

#include "config/app_colors.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/animations/glitch_text.h"
#include "widgets/elided_label.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/theme_events.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {

constexpr int kPageIconFadeMs = 420;

// The step's icon in its glowing circle, in the step's colour (the readable
// accent of the theme shown when the step has none).
class TutorialIconCircle : public QWidget {
public:
    // Without a colour the circle keeps the empty optional, not the accent of the moment, so that
    // it can follow the theme later.
    TutorialIconCircle(char32_t glyph, std::optional<QColor> color)
        : m_glyph(glyph), m_color(std::move(color)) {
        setFixedSize(TutorialPage::kCircle, TutorialPage::kCircle);
        DepthEffect* effect = DepthEffect::of(this);
        // Half the side, 48 for a circle of 96, so the shadow's corners round off into a circle as
        // well.
        effect->setShadowRadius(TutorialPage::kCircle / 2.0);
        applyShadow();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = this->color();
        const QRectF box = rect();
        // The gradient's radius is the circle's own, so the fill is strongest in the middle and
        // reaches its faintest exactly at the rim.
        QRadialGradient fill(box.center(), box.width() / 2);
        fill.setColorAt(0, AppColors::withOpacity(color, 0.32));
        fill.setColorAt(1, AppColors::withOpacity(color, 0.06));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(box);
        QRectF icon(0, 0, TutorialPage::kIconSize, TutorialPage::kIconSize);
        icon.moveCenter(box.center());
        // The fill uses the colour as it is; the glyph's goes through AppTokens::readable with the
        // contrast meant for graphics.
        IconGlyphPainter::paint(painter, icon, m_glyph,
                                AppTokens::readable(color, AppTokens::kGraphicContrast));
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (isPaletteChange(event)) {
            // Repainting alone would not do: paintEvent asks for the colour anew, but the shadow
            // was handed to the effect as a finished value.
            applyShadow();
            update();
        }
    }

private:
    QColor color() const { return m_color.value_or(AppTokens::accentReadable()); }
    void applyShadow() {
        DepthEffect::of(this)->setShadows(
            {BoxShadow{AppColors::withOpacity(color(), 0.35), QPointF(), 28, -4}});
    }

    char32_t m_glyph;
    std::optional<QColor> m_color;
};

}  // namespace

TutorialPage::TutorialPage(const TutorialStep& step, QWidget* parent)
    : QScrollArea(parent), m_step(step) {
    setObjectName(QStringLiteral("tutorialPage"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page lies on the dialog's panel.
    setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 8, 24, 16);
    column->setSpacing(0);

    m_circle = new TutorialIconCircle(step.icon, step.color);
    DigitalFadeIn::attach(m_circle, kPageIconFadeMs);
    column->addWidget(m_circle, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    m_title =
        new GlitchText(step.title, AppTextStyle::toned(appFont(18, 700), AppTextTone::Primary));
    m_title->setObjectName(QStringLiteral("tutorial-title-") + step.title);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(8);

    m_body = new ElidedLabel(step.body,
                             AppTextStyle::toned(appFont(15), AppTextTone::Secondary, 1.5), 0);
    m_body->setAlignment(Qt::AlignHCenter);
    m_body->setObjectName(QStringLiteral("tutorialBody"));
    column->addWidget(m_body);
    // Takes the spare height when the page is taller than its content, as beside a longer step, so
    // the icon and texts stay together at the top.
    column->addStretch(1);
    // The scroll area takes ownership of the content here. The content's layout is already in
    // place, as QScrollArea expects when it is given a widget.
    setWidget(content);
}

// Asks the content's layout, margins included, because wrapped texts grow taller as the width
// shrinks. It relies on the widget and layout made in the constructor.
int TutorialPage::heightForWidth(int width) const {
    return widget()->layout()->totalHeightForWidth(width);
}

QSize TutorialPage::sizeHint() const {
    // 480 is also TutorialDialog::kMaxWidth, so the hint gives the height at the panel's greatest
    // width.
    return QSize(480, heightForWidth(480));
}

QSize TutorialPage::minimumSizeHint() const {
    // Kept far below the content's height on purpose of scrolling: a larger minimum would stop a
    // low window from shrinking the page.
    return QSize(120, 80);
}
