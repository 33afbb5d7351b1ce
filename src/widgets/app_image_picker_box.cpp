/*
 * Shows a form's picture, or an add-photo sign when there is none, and optionally reacts to taps.
 * The image is a child widget laid over the box, while the background, glow, ink and border are
 * painted by the box itself. The URL is fixed at construction, so a new picture needs a new box.
 */
#include "widgets/app_image_picker_box.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/animations/hover_lift.h"
#include "widgets/animations/press_scale.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/ink_response.h"
#include "widgets/network_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {

constexpr int kAddPhotoSize = 40;
constexpr qreal kPickerPressScale = 0.97;

}  // namespace

AppImagePickerBox::AppImagePickerBox(const std::optional<QString>& imageUrl,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_url(imageUrl), m_onTap(std::move(onTap)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (hasImage()) {
        m_image = new NetworkImage;
        m_image->setCornerRadius(kRadius);
        // Lets presses pass through the picture to the box, where the tap, lift and shrink are
        // attached.
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QVBoxLayout(this);
        // Children paint over their parent, so one pixel is left free for the border.
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_image);
        m_image->setUrl(*m_url);
    }
    // Without an action none of the effects are attached, and the ink pointer stays null.
    if (m_onTap) {
        m_ink = InkResponse::attachTap(this, QColor::fromRgba(AppColors::kAccentCyan), m_onTap);
        HoverLift::attach(this, HoverLiftOptions{0, 2, std::nullopt, kRadius, true});
        PressScale::attach(this, kPickerPressScale);
    }
}

bool AppImagePickerBox::hasImage() const {
    // An empty URL counts as no picture, the same as an absent one.
    return m_url && !m_url->isEmpty();
}

void AppImagePickerBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(path, AppTokens::raisedBg());
    const QColor accent = AppTokens::accentReadable();
    if (!hasImage()) {
        // The glow reaches the nearer edges: a box 300 by 150 gets a radius of 75.
        QRadialGradient glow(box.center(), std::min(box.width(), box.height()) / 2);
        glow.setColorAt(0, AppColors::withOpacity(accent, 0.08));
        glow.setColorAt(1, Qt::transparent);
        painter.fillPath(path, glow);
        QRectF icon(0, 0, kAddPhotoSize, kAddPhotoSize);
        icon.moveCenter(box.center());
        IconGlyphPainter::paint(painter, icon, AppIcons::kAddAPhoto,
                                AppColors::withOpacity(accent, 0.55));
    }
    // Drawn after the background and before the border, so the ink tints the fill but not the
    // outline.
    if (m_ink) {
        m_ink->paint(painter, path);
    }
    const QColor border = hasImage() ? AppTokens::border() : AppColors::withOpacity(accent, 0.3);
    QPainterPath edge;
    // Half a pixel in, the one-pixel stroke falls on whole pixels and is not cut at the widget's
    // edge.
    edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
}
