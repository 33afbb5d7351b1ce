/*
 * Builds a tile around a value widget of one of two types, an AnimatedCountText for a numeric
 * value or an ElidedLabel for a text, and tells them apart by cast wherever it matters. The
 * value's final text decides both the least width offered to layouts and the font size, which is
 * fitted again on a resize or a new number. applyColor() hands colour and font size to the
 * children, so a change to m_color or m_valueSize has to end there. The panel, outline and bubble
 * are drawn by paintEvent() beneath the child widgets.
 */
#include "widgets/app_metric_card.h"

#include "config/app_colors.h"
#include "config/app_depth.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/animations/animated_count_text.h"
#include "widgets/animations/hover_lift.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/apply_text_style.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"
#include "widgets/shadow_painter.h"
#include "widgets/theme_events.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kValueSize = 22;
constexpr int kSmallestValueSize = 13;
constexpr int kPadding = 16;

AppTextStyle metricValueStyle(const QColor& color, int size = kValueSize) {
    return {appFont(size, 700), color, std::nullopt};
}

}  // namespace

AppMetricCard::AppMetricCard(const QString& label, const QString& value, const QColor& color,
                             char32_t icon, AppMetricCardOptions options, QWidget* parent)
    : QWidget(parent), m_color(color), m_valueSize(kValueSize) {
    m_bubble = new QWidget;
    m_bubble->setFixedSize(kBubble, kBubble);
    auto* bubbleLayout = new QVBoxLayout(m_bubble);
    bubbleLayout->setContentsMargins(7, 7, 7, 7);
    m_glyph = new GlyphView(icon, 22, color);
    bubbleLayout->addWidget(m_glyph);

    if (options.numericValue) {
        auto* count = new AnimatedCountText(*options.numericValue, metricValueStyle(color),
                                            options.formatter);
        count->setAlignment(Qt::AlignCenter);
        // Only the counting label is watched; eventFilter() gives it back its fitted size.
        count->installEventFilter(this);
        m_value = count;
    } else {
        auto* text = new ElidedLabel(value, metricValueStyle(color), 1);
        text->setAlignment(Qt::AlignHCenter);
        m_value = text;
    }
    // The text is read back from m_value, so this has to come after the value widget is set.
    m_leastValueWidth = leastValueWidth();
    m_value->setObjectName(QStringLiteral("metricValue"));
    auto* caption = new ElidedLabel(label, AppTextStyles::caption().withWeight(500), 0);
    caption->setAlignment(Qt::AlignHCenter);
    caption->setObjectName(QStringLiteral("metricLabel"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addWidget(m_bubble, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_value);
    column->addSpacing(2);
    column->addWidget(caption);
    if (options.width) {
        setFixedWidth(*options.width);
    }
    setSizePolicy(options.width ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                  QSizePolicy::Maximum);
    HoverLift::attach(this, HoverLiftOptions{1, 3, color, kRadius, true});
    RevealIn::staggered(this, options.index, 0.94);
    // The children were built with the raw colour; this replaces it with the readable tone.
    applyColor();
}

void AppMetricCard::setColor(const QColor& color) {
    m_color = color;
    applyColor();
}

void AppMetricCard::setColorSource(std::function<QColor()> source) {
    // The source is asked at once here and again in changeEvent(). An empty function leaves the
    // present colour in place and ends the following of the theme.
    m_colorSource = std::move(source);
    if (m_colorSource) {
        setColor(m_colorSource());
    }
}

void AppMetricCard::applyColor() {
    // The value is bold and 22 high: large text, as an icon, needs 3:1.
    const QColor ink = AppTokens::readable(m_color, AppTokens::kGraphicContrast);
    m_glyph->setColor(ink);
    if (auto* count = qobject_cast<AnimatedCountText*>(m_value)) {
        // A label's palette is reset with the style sheet after a switch.
        applyTextStyle(count, metricValueStyle(ink, m_valueSize), [this] {
            // Worked out from m_color on each call, not captured as a colour, so a later
            // setColor() is taken into account.
            return AppTokens::readable(m_color, AppTokens::kGraphicContrast);
        });
    } else {
        static_cast<ElidedLabel*>(m_value)->setTextStyle(metricValueStyle(ink, m_valueSize));
    }
    update();
}

void AppMetricCard::setNumericValue(double value) {
    auto* count = qobject_cast<AnimatedCountText*>(m_value);
    if (!count) {
        return;
    }
    count->setValue(value);
    // The order matters: the new target text is set first, then measured, then the layout is told
    // to ask for the minimum again, and last the font is fitted to the present width.
    m_leastValueWidth = leastValueWidth();
    updateGeometry();
    fitValue();
}

// For a count this is the text it ends on, so the fitted size does not change while the digits
// run.
QString AppMetricCard::wholeValue() const {
    if (auto* count = qobject_cast<AnimatedCountText*>(m_value)) {
        return count->targetText();
    }
    return static_cast<ElidedLabel*>(m_value)->text();
}

// Steps down from 22 one pixel at a time until the text fits. In a tile 160 wide the room is 160 -
// 32 = 128: a text measuring 132 at 22 and 126 at 21 gets 21. At 13 the search stops, whether the
// text fits or not.
int AppMetricCard::fittingValueSize() const {
    const int room = width() - 2 * kPadding;
    const QString whole = wholeValue();
    int size = kValueSize;
    while (size > kSmallestValueSize &&
           QFontMetricsF(appFont(size, 700)).horizontalAdvance(whole) > room) {
        --size;
    }
    return size;
}

void AppMetricCard::fitValue() {
    const int size = fittingValueSize();
    // Most resizes leave the size as it is, and the children are then not restyled.
    if (size != m_valueSize) {
        m_valueSize = size;
        applyColor();
    }
}

int AppMetricCard::leastValueWidth() const {
    return int(std::ceil(
        QFontMetricsF(appFont(kSmallestValueSize, 700)).horizontalAdvance(wholeValue())));
}

QSize AppMetricCard::minimumSizeHint() const {
    const QSize least = QWidget::minimumSizeHint();
    // A value 50 wide at the smallest size asks for 50 + 2 * 16 = 82, unless the layout's own
    // minimum is larger.
    return QSize(std::max(least.width(), m_leastValueWidth + 2 * kPadding), least.height());
}

void AppMetricCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitValue();
}

void AppMetricCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        // The source is asked before the colour is applied, so the children get the new theme's
        // colour. Without a source m_color stays, but its readable tone is still worked out again.
        if (m_colorSource) {
            m_color = m_colorSource();
        }
        applyColor();
    }
}

bool AppMetricCard::eventFilter(QObject* watched, QEvent* event) {
    // A repolish (a theme switch) gives a label back the font it had when it
    // was first polished: the value keeps the size fitted to the card since.
    if (watched == m_value && event->type() == QEvent::FontChange &&
        m_value->font().pixelSize() != m_valueSize) {
        // The size check above keeps this from looping: once the label has the fitted size, a
        // further FontChange finds the two equal.
        applyColor();
    }
    return QWidget::eventFilter(watched, event);
}

QString AppMetricCard::shownValue() const {
    if (auto* count = qobject_cast<AnimatedCountText*>(m_value)) {
        // During a count this is the number reached so far, where wholeValue() gives the final
        // one.
        return count->text();
    }
    return static_cast<ElidedLabel*>(m_value)->text();
}

void AppMetricCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDarkNow();
    const QColor card = AppTokens::cardBg();
    const QColor top =
        dark ? AppColors::blend(card, AppColors::withOpacity(Qt::white, 0.04)) : card;
    const QColor bottom =
        AppColors::blend(card, AppColors::withOpacity(m_color, dark ? 0.14 : 0.08));
    // Inset by half the 1.5 pen width, so the outline lies wholly inside the widget and is not
    // clipped.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillPath(path, fill);
    painter.setPen(QPen(AppColors::withOpacity(m_color, 0.45), 1.5));
    painter.drawPath(path);

    // The bubble is a direct child, so its geometry is already in the card's coordinates. The card
    // paints the glow and disc here, and the glyph is drawn over them as a child.
    const QRectF bubble = m_bubble->geometry();
    ShadowPainter::paint(painter, bubble, kBubble / 2.0, AppDepth::glow(m_color, 0.28), true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withOpacity(m_color, 0.14));
    painter.drawEllipse(bubble);
}
