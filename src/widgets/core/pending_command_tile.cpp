/*
 * Builds a card with one row: a painted position circle, three stacked texts, a badge and two
 * buttons. Everything shown comes from the Content given at construction, and there is no setter,
 * so a changed position or summary needs a new tile. The two callbacks are handed to the buttons,
 * and the tile does not act on the queue itself. Theme colours are read at paint time or through
 * style functions, apart from those passed as plain values.
 */
#include "widgets/core/pending_command_tile.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/app_card.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "config/app_icons.h"
#include "widgets/core/themed_label.h"
#include "widgets/glyph_button.h"
#include "widgets/theme_events.h"
#include "widgets/with_click.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kTilePositionSize = 28;

// The command's place in the sending order.
class PendingPositionCircle : public QWidget {
public:
    explicit PendingPositionCircle(int position) : m_text(QString::number(position)) {
        setFixedSize(kTilePositionSize, kTilePositionSize);
        setObjectName(QStringLiteral("pendingPosition"));
        // The number is painted rather than held in a label, so assistive tools learn it from this
        // name.
        setAccessibleName(m_text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppTokens::accentReadable();
        painter.setPen(QPen(AppColors::withOpacity(accent, 0.5), 1));
        painter.setBrush(AppColors::withOpacity(accent, 0.12));
        // The half-pixel inset keeps the 1-pixel ring whole: it runs from 0.5 to 27.5 in the
        // 28-pixel square.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        AppTextStyle style = AppTextStyles::labelValue().withColor(accent).withWeight(700);
        // Replaces the size that came with the text style; weight and colour were set on the copy
        // above, so the shared style is unchanged.
        style.font.setPixelSize(12);
        painter.setFont(style.font);
        painter.setPen(style.color);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

    // A repaint is enough on a theme switch, because paintEvent() reads the accent each time and
    // stores no colour.
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (isPaletteChange(event)) {
            update();
        }
    }

private:
    QString m_text;
};

// The returned widget has no parent yet; the caller must put it in a layout, which takes it over.
QWidget* pendingTileTexts(const PendingCommandTile::Content& content) {
    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Styles go in as functions, not values, so a colour or font is looked up when the label asks
    // for it and not fixed while the tile is being built.
    auto* label = new ThemedLabel(
        content.label, [] { return AppTextStyles::cardTitle().withWeight(700); }, 1);
    label->setObjectName(QStringLiteral("pendingLabel"));
    auto* summary = new ThemedLabel(content.summary, &AppTextStyles::bodySm, 1);
    summary->setObjectName(QStringLiteral("pendingSummary"));
    auto* time = new ThemedLabel(
        content.timestamp,
        [] { return AppTextStyles::caption().withColor(AppTokens::textSecondary()); }, 1);
    time->setObjectName(QStringLiteral("pendingTimestamp"));
    column->addWidget(label);
    column->addWidget(summary);
    column->addWidget(time);
    return texts;
}

}  // namespace

// Both callbacks are moved from, so the body must not use them again after handing them on. The
// same holds for content: the row below reads m_content.
PendingCommandTile::PendingCommandTile(Content content, ButtonAction onSend,
                                       std::function<void()> onDiscard, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_send(
          new AppSecondaryButton(QStringLiteral("Gönder"), AppIcons::kSend, std::move(onSend)))
    , m_discard(new GlyphButton(AppIcons::kDelete, 22, QColor::fromRgba(AppColors::kDanger))) {
    setObjectName(QStringLiteral("pendingTile"));
    m_send->setObjectName(QStringLiteral("pendingSend"));
    m_discard->setObjectName(QStringLiteral("pendingDiscard"));
    m_discard->setToolTip(QStringLiteral("Kuyruktan Kaldır"));
    connect(m_discard, &QAbstractButton::clicked, this, withClick(std::move(onDiscard)));

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new PendingPositionCircle(m_content.position), 0, Qt::AlignVCenter);
    // Only the texts have a stretch factor, so they take the spare width while circle, badge and
    // buttons keep to their own sizes at the right and left.
    layout->addWidget(pendingTileTexts(m_content), 1);
    auto* badge = new AppTagBadge(m_content.badge, m_content.badgeColor);
    badge->setObjectName(QStringLiteral("pendingBadge"));
    layout->addWidget(badge, 0, Qt::AlignVCenter);
    layout->addWidget(m_send, 0, Qt::AlignVCenter);
    layout->addWidget(m_discard, 0, Qt::AlignVCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    AppCardOptions card;
    // No margin here or in the outer layout, so the space between tiles is left to whoever stacks
    // them.
    card.margin = QMargins(0, 0, 0, 0);
    outer->addWidget(new AppCard(row, card));
}
