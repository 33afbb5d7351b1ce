/*
 * Shows one of two stacked children, a ring or a coloured glyph, or hides itself, according to a
 * state set from outside. The constructor goes through setState too, so a new mark starts hidden.
 */
#include "widgets/admin/username_check_mark.h"

#include "config/app_icons.h"
#include "widgets/glyph_view.h"
#include "widgets/orbit_loader.h"

#include <QStackedLayout>

namespace {

constexpr QRgb kUsernameFreeColor = 0xFF2E7D32;
constexpr QRgb kUsernameTakenColor = 0xFFD32F2F;

}  // namespace

UsernameCheckMark::UsernameCheckMark(QWidget* parent)
    : QWidget(parent)
    , m_ring(new OrbitLoader(kSize))
    , m_glyph(new GlyphView(AppIcons::kCheckCircle, kSize, QColor::fromRgba(kUsernameFreeColor))) {
    setObjectName(QStringLiteral("usernameCheckMark"));
    setFixedSize(kSize, kSize);
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_ring);
    stack->addWidget(m_glyph);
    // Must follow the stack's creation, since setState uses layout() without a check.
    setState(State::None);
}

void UsernameCheckMark::setState(State state) {
    m_state = state;
    m_ring->setVisible(state == State::Checking);
    m_glyph->setVisible(state == State::Free || state == State::Taken);
    if (state == State::Free) {
        m_glyph->setGlyph(AppIcons::kCheckCircle);
        m_glyph->setColor(QColor::fromRgba(kUsernameFreeColor));
    } else if (state == State::Taken) {
        m_glyph->setGlyph(AppIcons::kCancel);
        m_glyph->setColor(QColor::fromRgba(kUsernameTakenColor));
    }
    auto* stack = static_cast<QStackedLayout*>(layout());
    // For None the glyph becomes current with whatever icon it last had; it stays unseen because
    // the whole widget is hidden next.
    stack->setCurrentWidget(state == State::Checking ? static_cast<QWidget*>(m_ring) : m_glyph);
    setVisible(state != State::None);
}
