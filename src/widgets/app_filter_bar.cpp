/*
 * Puts the controls into a raised panel and attaches a reveal animation to the whole bar. The
 * caller's margin lies outside the panel, the fixed padding inside it.
 */
#include "widgets/app_filter_bar.h"

#include "config/app_depth.h"
#include "config/app_tokens.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/surface_box.h"

#include <QVBoxLayout>

AppFilterBar::AppFilterBar(QWidget* child, const QMargins& margin, QWidget* parent)
    : QWidget(parent), m_child(child) {
    m_surface = new SurfaceBox(
        [] { return AppDepth::surface(2, 12, std::nullopt, 1.0, AppTokens::cardBg()); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(margin);
    outer->addWidget(m_surface);
    auto* inner = new QVBoxLayout(m_surface);
    inner->setContentsMargins(12, 12, 12, 12);
    // A null child leaves the panel empty, with just its padding.
    if (child) {
        inner->addWidget(child);
    }
    RevealIn::attach(this, RevealOptions{0, 340, RevealFrom::Down, 8, 1.0});
}
