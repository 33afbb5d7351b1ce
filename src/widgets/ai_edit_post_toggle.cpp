/*
 * A switch row with an explanation under it, drawn partly by child widgets and partly in
 * paintEvent. A flip of the switch stores the value, refreshes the look and calls the callback;
 * setValue does the same without the callback. refresh() derives the label colour, the explanation
 * and the painted icon from m_value, so it runs after a change of value or palette.
 */
#include "widgets/ai_edit_post_toggle.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_style.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/app_switch.h"
#include "widgets/elided_label.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/theme_events.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kToggleGlyph = 16;

QColor violet() {
    return QColor::fromRgba(AppColors::kAccentViolet);
}

}  // namespace

AiEditPostToggle::AiEditPostToggle(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_onChanged(std::move(onChanged))
    , m_iconSlot(new QWidget)
    , m_label(new ElidedLabel(QStringLiteral("AI İçeriği Düzenlesin"),
                              AppTextStyles::bodyMd().withWeight(600), 1))
    , m_switch(new AppSwitch(value))
    , m_explanation(new ElidedLabel(QString(), AppTextStyles::bodySm(), 0)) {
    setObjectName(QStringLiteral("aiEditPostToggle"));
    // This empty widget only reserves the icon's place in the row; paintEvent draws into its
    // geometry.
    m_iconSlot->setFixedSize(kIconBox, kIconBox);
    m_label->setObjectName(QStringLiteral("aiEditPostLabel"));
    m_switch->setObjectName(QStringLiteral("aiEditPostSwitch"));
    m_switch->setThumbColor(violet());
    m_switch->setTrackOutlineColor(AppColors::withOpacity(violet(), 0.35));
    m_switch->setEnabled(bool(m_onChanged));
    m_explanation->setObjectName(QStringLiteral("aiEditPostExplanation"));

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_iconSlot, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    column->addLayout(row);
    column->addWidget(m_explanation);

    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) {
        // Stored before the callback runs, so a callback that reads value() sees the new state,
        // and one that calls setValue with it returns at once.
        m_value = on;
        refresh();
        if (m_onChanged) {
            m_onChanged(on);
        }
    });
    refresh();
}

QString AiEditPostToggle::explanationFor(bool on) {
    return on ? QStringLiteral(
                    "AI başlığı, meta açıklamayı ve içeriği SEO kurallarına göre YENİDEN YAZACAK.")
              : QStringLiteral(
                    "AI yalnızca kısa bir SEO meta-açıklaması ve tavsiye yorumu üretecek.");
}

void AiEditPostToggle::setValue(bool value) {
    if (value == m_value) {
        return;
    }
    m_value = value;
    // Without the block, setChecked would reach the toggled handler and report a change made by
    // code as if the user had made it.
    const QSignalBlocker block(m_switch);
    m_switch->setChecked(value);
    refresh();
}

void AiEditPostToggle::refresh() {
    m_label->setColor(m_value ? AppTokens::readable(violet()) : AppTokens::textPrimary());
    m_explanation->setText(explanationFor(m_value));
    // The icon box belongs to no child that would repaint itself, so the widget asks for its own
    // repaint.
    update();
}

void AiEditPostToggle::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        refresh();
    }
}

QRectF AiEditPostToggle::iconBox() const {
    return m_iconSlot->geometry();
}

void AiEditPostToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = iconBox();
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    painter.fillPath(path,
                     m_value ? AppColors::withOpacity(violet(), 0.15) : AppTokens::raisedBg());
    QRectF glyph(0, 0, kToggleGlyph, kToggleGlyph);
    // A 16 px glyph centred in the 28 px box leaves 6 px on each side.
    glyph.moveCenter(box.center());
    IconGlyphPainter::paint(painter, glyph, m_value ? AppIcons::kAutoFixHigh : AppIcons::kSearch,
                            m_value ? AppTokens::readable(violet(), AppTokens::kGraphicContrast)
                                    : AppTokens::textSecondary());
}
