/*
 * Turns a variant into a style property, icon colours and, for raised variants, an animated
 * shadow. Mouse, press, enabled and hide changes lead to refreshElevation, which starts a mix from
 * the previous elevation to the new one; each step of that mix runs applyShadows. The icon has its
 * own path: refreshIcon shows a progress circle while m_spin exists, and otherwise the glyph, if
 * there is one. Clicks go through the busy guard, which owns the action.
 */
#include "widgets/app_button.h"

#include "config/action_button_style.h"
#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/app_metrics.h"
#include "config/app_style_sheet.h"
#include "config/app_tokens.h"
#include "widgets/animations/animation_controller.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/animations/implicit_tween.h"
#include "widgets/busy_guard.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/orbit_loader.h"
#include "widgets/theme_events.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmapCache>

namespace {

constexpr int kElevationMs = 200;

// Null means the constructor sets no variant property, which leaves Primary with the style sheet's
// plain button look.
const char* variantProperty(AppButton::Variant variant) {
    switch (variant) {
        case AppButton::Variant::Primary:
            return nullptr;
        case AppButton::Variant::Secondary:
            return AppStyleSheet::kOutlined;
        case AppButton::Variant::Danger:
            return AppStyleSheet::kDanger;
        case AppButton::Variant::Warning:
            return AppStyleSheet::kWarning;
        case AppButton::Variant::Success:
            return AppStyleSheet::kSuccess;
        case AppButton::Variant::Collect:
            return AppStyleSheet::kCollect;
    }
    return nullptr;
}

// Secondary shares Primary's style here only to complete the switch: foreground() and elevation()
// deal with it before calling, and applyShadows() stops early because it has no mix.
ActionButtonStyle raisedStyle(AppButton::Variant variant) {
    switch (variant) {
        case AppButton::Variant::Danger:
            return negativeButtonStyle();
        case AppButton::Variant::Warning:
            return warningButtonStyle();
        case AppButton::Variant::Success:
            return positiveButtonStyle();
        case AppButton::Variant::Collect:
            return collectButtonStyle();
        case AppButton::Variant::Primary:
        case AppButton::Variant::Secondary:
            break;
    }
    return buttonStyle();
}

// The shadow of a raised button at an elevation, in the button's colour.
BoxShadows elevationShadows(int elevation, const QColor& color) {
    // An elevation of zero or less gives an empty list. At elevation 2 the shadow is offset by 1.5
    // downwards and its third value is 4.5.
    if (elevation <= 0) {
        return {};
    }
    const qreal e = elevation;
    return {BoxShadow{color, QPointF(0, 0.75 * e), 1.5 * e + 1.5, 0}};
}

// Shared by every button showing the same glyph: a list of cards repeats the
// same few icons, and drawing one is slow (the icon font's shaping).
QPixmap glyphPixmap(char32_t glyph, int size, const QColor& color, qreal dpr) {
    // The key must name everything that changes the pixels. With the colour in it, a theme change
    // leads to a new entry instead of a pixmap in the old colour.
    const QString key =
        u"appButtonGlyph/%1/%2/%3/%4"_qs.arg(uint(glyph)).arg(size).arg(color.rgba()).arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    // Size 14 at ratio 2 gives 28 by 28 device pixels, still painted in 14 by 14 logical
    // coordinates.
    pixmap = QPixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is shared with the cache.
        QPainter painter(&pixmap);
        IconGlyphPainter::paint(painter, QRectF(0, 0, size, size), glyph, color);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// One frame of the progress circle at `progress`.
QPixmap progressPixmap(double progress, int size, const QColor& color, qreal dpr) {
    // Drawn anew on each call: progress keeps changing, so caching would fill the shared pixmap
    // cache with single frames.
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    OrbitLoader::paint(painter, QSizeF(size, size), progress, color);
    return pixmap;
}

}  // namespace

AppButton::AppButton(Variant variant, const QString& label, std::optional<char32_t> icon,
                     ButtonAction onPressed, QWidget* parent)
    : QPushButton(label, parent), m_variant(variant), m_glyph(icon) {
    if (const char* property = variantProperty(variant)) {
        setProperty(AppStyleSheet::kVariantProperty, QString::fromLatin1(property));
    }
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The button keeps its natural size unless it is made to fill a row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setIconSize(QSize(kIconSize, kIconSize));
    refreshIcon();
    if (isRaised()) {
        // Only raised buttons get a mix. A null m_mix is what makes refreshElevation and
        // applyShadows do nothing for the outlined variant.
        m_mix = new ImplicitTween(1.0, kElevationMs, this);
        connect(m_mix, &ImplicitTween::valueChanged, this, &AppButton::applyShadows);
        DepthEffect::of(this)->setShadowRadius(AppMetrics::kButtonRadius);
    }
    connect(this, &QPushButton::pressed, this, &AppButton::refreshElevation);
    connect(this, &QPushButton::released, this, &AppButton::refreshElevation);
    m_guard = BusyGuard::attach(this, std::move(onPressed));
    if (m_mix) {
        // The first state is shown without a transition.
        m_fromElevation = m_toElevation = elevation();
        m_mix->jumpTo(1.0);
    }
}

bool AppButton::isBusy() const {
    return m_guard->isBusy();
}

void AppButton::setOnPressed(ButtonAction onPressed) {
    m_guard->setAction(std::move(onPressed));
}

QColor AppButton::foreground(Variant variant) {
    if (variant == Variant::Secondary) {
        return AppTokens::accentReadable();
    }
    return raisedStyle(variant).foreground;
}

// The icon size and the drawn pixmap must change together, or Qt would fit a pixmap of the old
// size into the new space. The size is part of ShownGlyph, so refreshIcon does not skip the
// redraw.
void AppButton::setGlyphSize(int size) {
    m_glyphSize = size;
    setIconSize(QSize(size, size));
    refreshIcon();
}

int AppButton::elevation() const {
    if (!isRaised()) {
        return 0;
    }
    return raisedStyle(m_variant).elevation(isEnabled(), isDown(), m_hovered);
}

bool AppButton::event(QEvent* event) {
    const bool result = QPushButton::event(event);
    switch (event->type()) {
        // Qt can report one entry as both Enter and HoverEnter; the second finds the same target
        // elevation and changes nothing.
        case QEvent::Enter:
        case QEvent::HoverEnter:
            m_hovered = true;
            refreshElevation();
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        // Hiding counts as leaving. A button hidden under the mouse could otherwise keep m_hovered
        // set and come back raised.
        case QEvent::Hide:
            m_hovered = false;
            refreshElevation();
            break;
        default:
            break;
    }
    return result;
}

void AppButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        refreshElevation();
    } else if (isPaletteChange(event)) {
        // Both depend on theme colours. The shadows are set again at the current mix value, so a
        // running transition carries on.
        refreshIcon();
        applyShadows();
    }
}

void AppButton::setWorking(bool working) {
    // Without this check a second call with true would replace m_spin and leave the first
    // controller running as a child.
    if (working == isWorking()) {
        return;
    }
    if (working) {
        m_spin = new AnimationController(OrbitLoader::kCycleMs, this);
        connect(m_spin, &AnimationController::valueChanged, this, &AppButton::refreshIcon);
        m_spin->repeatWhileShown(this);
    } else {
        delete m_spin;
        // Must be null before refreshIcon runs, since that pointer decides between circle and
        // glyph.
        m_spin = nullptr;
    }
    refreshIcon();
}

void AppButton::refreshIcon() {
    if (m_spin) {
        QIcon icon;
        // Pixmaps for ratios 1 and 2 let QIcon pick a sharp one for the screen. The Disabled ones
        // are given explicitly, so the style does not derive its own greyed version.
        for (const qreal dpr : {1.0, 2.0}) {
            icon.addPixmap(progressPixmap(m_spin->value(), m_glyphSize, foreground(m_variant), dpr),
                           QIcon::Normal);
            icon.addPixmap(progressPixmap(m_spin->value(), m_glyphSize,
                                          AppColors::withOpacity(AppTokens::textPrimary(), 0.38),
                                          dpr),
                           QIcon::Disabled);
        }
        setIcon(icon);
        // Forgets the glyph shown before. Otherwise, when work ends, `wanted` would equal it, the
        // early return would be taken and the last progress frame would stay on the button.
        m_shownGlyph.reset();
        return;
    }
    if (!m_glyph) {
        setIcon(QIcon());
        m_shownGlyph.reset();
        return;
    }
    // Every move into another parent tells of a palette change; most leave
    // the colours as they were.
    const ShownGlyph wanted{*m_glyph, m_glyphSize, foreground(m_variant).rgba(),
                            AppColors::withOpacity(AppTokens::textPrimary(), 0.38).rgba()};
    if (m_shownGlyph == wanted) {
        return;
    }
    m_shownGlyph = wanted;
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(glyphPixmap(wanted.glyph, wanted.size, QColor::fromRgba(wanted.normal), dpr),
                       QIcon::Normal);
        icon.addPixmap(
            glyphPixmap(wanted.glyph, wanted.size, QColor::fromRgba(wanted.disabled), dpr),
            QIcon::Disabled);
    }
    setIcon(icon);
}

void AppButton::refreshElevation() {
    if (!m_mix) {
        return;
    }
    const int target = elevation();
    // Compares with the target, not the value on screen, so repeated events during a transition do
    // not restart it.
    if (target == m_toElevation) {
        return;
    }
    m_fromElevation = m_toElevation;
    m_toElevation = target;
    // The mix rests at 1 after a run, so it has to go back to 0 before it can run to 1 again.
    m_mix->jumpTo(0.0);
    m_mix->animateTo(1.0, AppCurves::easeOutCubic());
}

void AppButton::applyShadows() {
    if (!m_mix) {
        return;
    }
    // Read on each call, so a new theme's shadow colour is picked up without a change of
    // elevation.
    const QColor color = raisedStyle(m_variant).shadowColor;
    DepthEffect::of(this)->setShadows(elevationShadows(m_fromElevation, color),
                                      elevationShadows(m_toElevation, color), m_mix->value());
}
