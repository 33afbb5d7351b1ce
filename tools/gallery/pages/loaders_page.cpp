// The loaders: the orbit loader through one turn, the standard loading
// placeholder, the animated application icon at several moments and the
// pulsing glow at its two extremes.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "config/app_colors.h"
#include "config/app_depth.h"
#include "config/app_tokens.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/app_loader.h"
#include "widgets/orbit_loader.h"
#include "widgets/pulse_glow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using GalleryParts::captioned;

// Shows still frames of the loader side by side, each set to a fixed progress, so one turn can be
// judged without waiting for it.
void addOrbit(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Orbit loader (one 1.5 s turn)"));
    auto* row = new QHBoxLayout;
    row->setSpacing(28);
    for (int i = 0; i < 8; ++i) {
        // Steps of an eighth run from 0 to 0.875. A full 1.0 is left out, as it ends the turn
        // where 0 begins it. Three decimals show each eighth exactly, such as 0.125.
        const double t = i / 8.0;
        auto* loader = new OrbitLoader;
        loader->showProgress(t);
        row->addWidget(captioned(loader, QStringLiteral("t = %1").arg(t, 0, 'f', 3)));
    }
    auto* big = new OrbitLoader(88);
    big->showProgress(0.3);
    row->addWidget(captioned(big, QStringLiteral("size 88, t = 0.3")));
    row->addStretch();
    s->addLayout(row);

    auto* frame = new QLabel;
    // The size has to be fixed before the placeholder is placed, because its geometry is copied
    // from the frame's rectangle and no layout adjusts it later.
    frame->setFixedSize(360, 150);
    frame->setAutoFillBackground(false);
    auto* placeholder = new AppLoader(frame);
    placeholder->setGeometry(frame->rect());
    placeholder->loader()->showProgress(0.6);
    // The colour is read inside the callback, so each run takes the current border colour rather
    // than one stored when the page was built.
    GalleryParts::followTheme(frame, [frame] {
        frame->setStyleSheet(QStringLiteral("QLabel { border: 1px dashed %1; border-radius: 8px; }")
                                 .arg(AppTokens::border().name()));
    });
    s->addWidget(captioned(frame, QStringLiteral("AppLoader in a 360 × 150 area")), 0,
                 Qt::AlignLeft);
}

void addDesktopIcon(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Animated application icon"));
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // Each entry pairs one set of four phases with its caption, so a new moment needs only a new
    // row here.
    const struct {
        AnimatedDesktopIcon::Phases phases;
        const char* label;
    } moments[] = {
        {{0.0, 0.0, 0.0, 0.0}, "rest: low, glint before the screen"},
        {{0.5, 0.5, 0.35, 0.25}, "rising, glint entering, steam"},
        {{1.0, 1.0, 0.6, 0.5}, "highest, brightest glow"},
        {{0.5, 0.3, 0.85, 0.8}, "sinking, glint leaving"},
    };
    for (const auto& moment : moments) {
        auto* icon = new AnimatedDesktopIcon(128);
        icon->showPhases(moment.phases);
        row->addWidget(captioned(icon, QString::fromLatin1(moment.label)));
    }
    auto* small = new AnimatedDesktopIcon(64);
    small->showPhases({0.5, 0.5, 0.45, 0.3});
    // Aligned to the bottom, so that icons of 64, 128 and 240 pixels don't float at different
    // heights in the row.
    row->addWidget(captioned(small, QStringLiteral("size 64")), 0, Qt::AlignBottom);
    auto* large = new AnimatedDesktopIcon(240);
    large->showPhases({0.5, 0.8, 0.45, 0.2});
    row->addWidget(captioned(large, QStringLiteral("size 240")), 0, Qt::AlignBottom);
    row->addStretch();
    s->addLayout(row);
}

QWidget* glowChild() {
    auto* tile = new QLabel(QStringLiteral("PulseGlow"));
    tile->setAlignment(Qt::AlignCenter);
    tile->setFixedSize(150, 110);
    GalleryParts::followTheme(tile, [tile] {
        tile->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: 16px; color: %2; }")
                .arg(AppTokens::cardBg().name(), AppTokens::textSecondary().name()));
    });
    return tile;
}

// Shows two colours at both ends of the pulse, four tiles in all. Each glow gets a tile of its own
// from glowChild.
void addGlow(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Pulse glow (0.3 to 0.8)"));
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    const QColor colors[] = {QColor::fromRgba(AppColors::kAccentCyan),
                             QColor::fromRgba(AppColors::kAccentViolet)};
    for (const QColor& color : colors) {
        for (const double value : {0.0, 1.0}) {
            QWidget* tile = glowChild();
            PulseGlow* glow = PulseGlow::attach(tile, color);
            glow->showValue(value);
            // The intensity is read back after showValue, so the caption gives what the glow
            // really uses and not the 0 or 1 passed in.
            row->addWidget(
                captioned(tile, QStringLiteral("intensity %1").arg(glow->intensity()), 36));
        }
    }
    row->addStretch();
    s->addLayout(row);
}

QWidget* buildLoadersPage() {
    QVBoxLayout* column = nullptr;
    // The page hands back its column through the second argument, so this call has to come before
    // the sections are added.
    QWidget* page = GalleryParts::page(QStringLiteral("Loaders and glow"), &column);
    addOrbit(column);
    addDesktopIcon(column);
    addGlow(column);
    // The stretch goes last and takes up the spare height, which keeps the sections together at
    // the top.
    column->addStretch();
    return page;
}

// No check is given here, as the page loads no data and is complete once it is built.
const GalleryRegistration kLoadersPage{
    {QStringLiteral("loaders"), QStringLiteral("Loaders"), &buildLoadersPage, QSize(1480, 1100)}};

}  // namespace
