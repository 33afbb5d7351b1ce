/*
 * Wraps a primary AppButton in a widget whose layout margins keep the space around it clear, and
 * sets the button's size, glyph and font.
 */
#include "widgets/app_new_button.h"

#include "config/app_icons.h"
#include "widgets/app_button.h"

#include <QVBoxLayout>

AppNewButton::AppNewButton(ButtonAction onPressed, const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_button(
          new AppButton(AppButton::Variant::Primary, label, AppIcons::kAdd, std::move(onPressed))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(m_button);
    m_button->setObjectName(QStringLiteral("appNewButton"));
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With the margins the whole widget needs at least 8 + 40 + 8 = 56.
    m_button->setMinimumHeight(kMinHeight);
    m_button->setGlyphSize(18);
    m_button->setStyleSheet(QStringLiteral("QPushButton { font-size: 15px; font-weight: 700; }"));
}
