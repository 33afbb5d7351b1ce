/*
 * Draws a small pill with a text label and a cross button. Pressing the cross only runs the
 * callback given at construction; the chip neither hides nor deletes itself, so the owner has to
 * take it out.
 */
#include "widgets/admin/removable_chip.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_metrics.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

RemovableChip::RemovableChip(const QString& label, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_label(label) {
    setObjectName(QStringLiteral("selectionChip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 2, 2);
    row->setSpacing(2);
    // The chip theme's label: 12, the primary text colour, centred.
    auto* text = new ElidedLabel(label, AppTextStyle::toned(appFont(12), AppTextTone::Primary), 1);
    text->setAlignment(Qt::AlignCenter);
    row->addWidget(text);
    m_remove = new GlyphButton(AppIcons::kClose, 14, AppTokens::textSecondary());
    // The colour passed above is the one at construction; the source can be asked again after a
    // theme change.
    m_remove->setColorSource([] { return AppTokens::textSecondary(); });
    m_remove->setPadding(4);
    m_remove->setToolTip(QStringLiteral("Kaldır"));
    // The callback is run without a check, so it must not be empty.
    connect(m_remove, &QAbstractButton::clicked, this,
            [onRemove = std::move(onRemove)] { onRemove(); });
    row->addWidget(m_remove);
}

void RemovableChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AppTokens::accentReadable();
    QPainterPath path;
    // Half a pixel inwards keeps the 1-pixel outline inside the widget; the radius of half the
    // height makes the ends round.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                        height() / 2.0);
    painter.fillPath(path, AppColors::withOpacity(accent, 0.12));
    painter.setPen(QPen(AppColors::withOpacity(accent, 0.45), 1));
    painter.drawPath(path);
}
