/*
 * Builds the labels, columns and sample widgets that gallery pages are put together from. The
 * layout helpers return widgets without a parent, or add to a column the caller already has, so
 * ownership passes to whoever places them. Colours and decorations are handed over as functions
 * and called on every paint, which lets a sample follow the theme without being rebuilt. What is
 * set once, such as a style sheet, goes through followTheme() instead.
 */
#include "gallery_parts.h"

#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/apply_text_style.h"
#include "widgets/box_decoration_painter.h"
#include "widgets/theme_events.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Space in pixels left on each side of a decoration sample, as shadows painted beyond the widget's
// edge would be cut off.
constexpr int kShadowRoom = 28;

}  // namespace

namespace GalleryParts {

QLabel* styledLabel(const QString& text, const AppTextStyle& style) {
    auto* label = new QLabel(text);
    applyTextStyle(label, style);
    return label;
}

QWidget* captioned(QWidget* content, const QString& text, int room) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    // The bottom margin stays 0 because the caption sits there, so the room is given above and at
    // the sides.
    layout->setContentsMargins(room, room, room, 0);
    layout->setSpacing(6);
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addWidget(caption(text), 0, Qt::AlignHCenter);
    return box;
}

QWidget* page(const QString& title, QVBoxLayout** column) {
    auto* root = new QWidget;
    root->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(12);
    AppTextStyle heading = AppTextStyles::sectionHeading().withPixelSize(22);
    layout->addWidget(styledLabel(title, heading));
    *column = layout;
    return root;
}

QVBoxLayout* section(QVBoxLayout* column, const QString& title) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    // QString::toUpper() ignores the locale, so a small "i" becomes "I" and not the dotted Turkish
    // capital.
    layout->addWidget(styledLabel(title.toUpper(), AppTextStyles::sectionHeading()));
    column->addWidget(box);
    return layout;
}

QWidget* caption(const QString& text) {
    return styledLabel(text, AppTextStyles::bodySm());
}

namespace {

// Owned by the widget it watches, so the filter and the function it holds end together with that
// widget.
class ThemeFollower : public QObject {
public:
    ThemeFollower(QWidget* widget, std::function<void()> apply)
        : QObject(widget), m_apply(std::move(apply)), m_dark(isDarkNow()) {
        widget->installEventFilter(this);
        m_apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A style sheet given here changes the palette too: only a new mode counts.
        if (isPaletteChange(event) && isDarkNow() != m_dark) {
            // The new mode is stored before the call, since applying a style sheet can raise
            // another palette change; with the old value still in place that event would call the
            // function again from within itself.
            m_dark = isDarkNow();
            m_apply();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_apply;
    bool m_dark;
};

}  // namespace

void followTheme(QWidget* widget, std::function<void()> apply) {
    new ThemeFollower(widget, std::move(apply));
}

}  // namespace GalleryParts

ColorSwatch::ColorSwatch(const QString& name, std::function<QColor()> color, QWidget* parent)
    : QWidget(parent), m_name(name), m_color(std::move(color)) {
    setMinimumSize(sizeHint());
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 keeps the outline's pen inside the widget.
    const QRectF chip(1, 1, width() - 2, 44);
    // A checkerboard shows how translucent a colour is.
    p.save();
    p.setClipRect(chip);
    for (int y = 0; y < 44; y += 8) {
        for (int x = 0; x < width(); x += 8) {
            // Squares alternate with the sum of their column and row: (8, 0) gives 1 and is grey,
            // (8, 8) gives 2 and is white.
            p.fillRect(QRect(x, y, 8, 8),
                       ((x + y) / 8) % 2 ? QColor(128, 128, 128, 60) : QColor(255, 255, 255, 30));
        }
    }
    // The clip is lifted before the outline is drawn, as it would cut off the outer half of the
    // pen.
    p.restore();
    p.setPen(QPen(AppTokens::border(), 1));
    const QColor color = m_color();
    p.setBrush(color);
    p.drawRoundedRect(chip, 6, 6);
    p.setPen(AppTokens::textPrimary());
    p.setFont(AppTextStyles::labelValue().font);
    p.drawText(QRectF(0, 50, width(), 18), Qt::AlignLeft | Qt::AlignVCenter, m_name);
    p.setPen(AppTokens::textSecondary());
    p.setFont(AppTextStyles::bodySm().font);
    // The value reads alpha first, padded to eight digits: black at alpha 0x0A gives "#0A000000".
    const QString value = QStringLiteral("#%1").arg(color.rgba(), 8, 16, QLatin1Char('0'));
    p.drawText(QRectF(0, 68, width(), 16), Qt::AlignLeft | Qt::AlignVCenter, value.toUpper());
}

DecorationSample::DecorationSample(std::function<BoxDecoration()> decoration, const QString& label,
                                   QSize box, QWidget* parent)
    : QWidget(parent), m_decoration(std::move(decoration)), m_label(label), m_box(box) {
    setMinimumSize(sizeHint());
}

QSize DecorationSample::sizeHint() const {
    // A box of 100 by 40 asks for 156 by 96, which is 28 more on each side.
    return m_box + QSize(2 * kShadowRoom, 2 * kShadowRoom);
}

void DecorationSample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF box(QPointF(kShadowRoom, kShadowRoom), QSizeF(m_box));
    BoxDecorationPainter::paint(p, box, m_decoration());
    p.setPen(AppTokens::textSecondary());
    p.setFont(AppTextStyles::bodySm().font);
    p.drawText(box, Qt::AlignCenter, m_label);
}
