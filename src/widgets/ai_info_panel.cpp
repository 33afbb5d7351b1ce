/*
 * Builds a panel once from its options: a header with title, optional requeue button and chip,
 * then a body whose sections depend on which options are filled. A change of content is not
 * applied in place; redrawn() makes a new panel, puts it into the same layout slot and retires the
 * old one. The panel paints the frame and the header tint itself, behind its children, so
 * paintEvent and the constructor's margins have to agree.
 */
#include "widgets/ai_info_panel.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/ai_edit_post_toggle.h"
#include "widgets/ai_status_chip.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"
#include "widgets/counted_text_area.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/glyph_view.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QColor successColor() {
    return QColor::fromRgba(AppColors::kSuccess);
}

QColor cyanColor() {
    return QColor::fromRgba(AppColors::kAccentCyan);
}

// The thin rule between the panel's parts.
QWidget* panelRule() {
    auto* rule = new SurfaceBox([] {
        BoxDecoration d;
        d.color = AppColors::withOpacity(isDarkNow() ? Qt::white : Qt::black, 0.06);
        return d;
    });
    rule->setFixedHeight(1);
    return rule;
}

AppTextStyle panelLabelStyle() {
    return AppTextStyles::bodySm().withWeight(600);
}

}  // namespace

AiInfoPanel::AiInfoPanel(AiInfoPanelOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("aiInfoPanel"));
    auto* outer = new QVBoxLayout(this);
    // The 12 px above the frame are blank space inside the widget; paintEvent starts its box below
    // them.
    outer->setContentsMargins(0, 12, 0, 0);
    outer->setSpacing(0);
    auto* frame = new QWidget;
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    // One pixel on each side keeps the children off the painted border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    m_header = buildHeader();
    column->addWidget(m_header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->setSpacing(6);
    buildBody(body);
    column->addLayout(body);
}

bool AiInfoPanel::isPresent(const std::optional<QString>& text) {
    // Trimming only decides presence: "  " counts as absent, while a text that passes is shown as
    // it came.
    return text && !text->trimmed().isEmpty();
}

AiInfoPanel* AiInfoPanel::redrawn(AiInfoPanelOptions values) {
    QLayout* holder = parentWidget() ? parentWidget()->layout() : nullptr;
    if (!holder) {
        return nullptr;
    }
    // Whatever editing fields the caller passed are overwritten, so the new panel stays bound to
    // the controller that holds the typed text.
    values.editable = m_options.editable;
    values.descriptionController = m_options.descriptionController;
    auto* panel = new AiInfoPanel(std::move(values));
    panel->setObjectName(objectName());
    QLayoutItem* replaced = holder->replaceWidget(this, panel);
    // Null means that the parent's layout does not hold this panel. The new one then still has no
    // parent, so it must be deleted here.
    if (!replaced) {
        delete panel;
        return nullptr;
    }
    // replaceWidget hands the old layout item to the caller; deleting it frees the item, not this
    // widget.
    delete replaced;
    hide();
    // Deferred because redrawn() may be running inside a signal of this panel's own button; hide()
    // takes the panel off the screen until then.
    deleteLater();
    return panel;
}

QString AiInfoPanel::title() const {
    return isProcessed() ? QStringLiteral("AI Analizi Tamamlandı")
                         : QStringLiteral("AI Entegrasyonu");
}

QWidget* AiInfoPanel::buildHeader() {
    const bool processed = isProcessed();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("aiHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    // Until the analysis has run the header takes the theme's accent.
    const auto color = [processed] {
        return processed ? AppTokens::readable(successColor()) : AppTokens::accentReadable();
    };
    auto* robot = new ThemedGlyph(AppIcons::kSmartToy, 18, color);
    robot->setObjectName(QStringLiteral("aiRobot"));
    robot->setOutlined(!processed);
    row->addWidget(robot, 0, Qt::AlignVCenter);
    const auto titleStyle = [color] {
        AppTextStyle style = AppTextStyles::bodySm().withWeight(600).withColor(color());
        style.font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        return style;
    };
    m_title = new ThemedLabel(title(), titleStyle, 1);
    m_title->setObjectName(QStringLiteral("aiTitle"));
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    // Without a callback no button is made and requeueButton() stays null.
    if (m_options.onRequeue) {
        m_requeue = new GlyphButton(AppIcons::kRefresh, 18, AppTokens::textSecondary());
        m_requeue->setColorSource([] { return AppTokens::textSecondary(); });
        m_requeue->setObjectName(QStringLiteral("aiRequeue"));
        m_requeue->setPadding(4);
        m_requeue->setToolTip(QStringLiteral("AI yorumunu yeniden kuyruğa gönder"));
        connect(m_requeue, &QAbstractButton::clicked, this, [this] {
            // Called through a copy, which keeps the callable alive even if the panel and its
            // options are destroyed while it runs.
            const std::function<void()> requeue = m_options.onRequeue;
            requeue();
        });
        row->addWidget(m_requeue, 0, Qt::AlignVCenter);
    }
    m_chip = new AiStatusChip(processed);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    return header;
}

void AiInfoPanel::buildBody(QVBoxLayout* body) {
    addDescription(body);
    const bool hasComment = isPresent(m_options.aiComment);
    if (hasComment) {
        addComment(body);
    }
    if (m_options.showEditPostToggle) {
        // The gap separates the rule from the text or editor above it. With no comment, no
        // description and no editing, the rule opens the body and needs none.
        if (hasComment || isPresent(m_options.aiDescription) || m_options.editable) {
            body->addSpacing(12);
        }
        body->addWidget(panelRule());
        // An unset editPost starts the switch off.
        m_toggle =
            new AiEditPostToggle(m_options.editPost.value_or(false), m_options.onEditPostChanged);
        body->addWidget(m_toggle);
    }
}

void AiInfoPanel::addDescription(QVBoxLayout* body) {
    // Editing needs both the flag and a controller; with the flag alone the description is shown
    // read-only, if there is one.
    if (m_options.editable && m_options.descriptionController) {
        body->addWidget(new ElidedLabel(QStringLiteral("AI Açıklaması (AI'ya verilecek bağlam):"),
                                        panelLabelStyle(), 0));
        m_editor = new CountedTextArea(
            m_options.descriptionController, 3, kDescriptionMaxLength,
            QStringLiteral("AI'nın bu kaydı analiz ederken kullanması için ek bağlam girin…"));
        body->addWidget(m_editor);
    } else if (isPresent(m_options.aiDescription)) {
        body->addWidget(new ElidedLabel(QStringLiteral("AI Bağlamı:"), panelLabelStyle(), 1));
        AppTextStyle style = AppTextStyles::bodyMd();
        style.lineHeight = 1.5;
        m_description = new ElidedLabel(*m_options.aiDescription, style, 0);
        m_description->setObjectName(QStringLiteral("aiDescription"));
        body->addWidget(m_description);
    }
}

void AiInfoPanel::addComment(QVBoxLayout* body) {
    body->addWidget(panelRule());
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(
        new ThemedGlyph(AppIcons::kComment, 16, [] { return AppTokens::textSecondary(); }));
    heading->addWidget(new ElidedLabel(QStringLiteral("AI Yorumu:"), panelLabelStyle(), 1), 1);
    body->addLayout(heading);

    auto* box = new SurfaceBox([] {
        BoxDecoration d;
        d.color = AppTokens::cardBg();
        d.radius = 6;
        return d;
    });
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(10, 10, 10, 10);
    AppTextStyle style = AppTextStyles::bodyMd();
    style.lineHeight = 1.55;
    // Dereferenced without a check: buildBody calls this method only when the comment is present.
    m_comment = new ElidedLabel(*m_options.aiComment, style, 0);
    m_comment->setObjectName(QStringLiteral("aiComment"));
    inner->addWidget(m_comment);
    body->addWidget(box);
}

void AiInfoPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool processed = isProcessed();
    const bool dark = isDarkNow();
    // The top offset is the outer layout's 12 px margin plus half a pixel. The halves put the 1 px
    // border on pixel centres, which keeps its straight edges sharp. In a 200 × 100 panel the box
    // runs from (0.5, 12.5) to (199.5, 99.5).
    const QRectF box = QRectF(rect()).adjusted(0.5, 12.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(path, dark ? AppColors::withOpacity(0xFF0D1117, 0.6)
                                : AppColors::withOpacity(0xFFF0FFF4, 0.8));
    // The header strip, tinted by the state.
    const QRectF strip(box.left(), box.top(), box.width(), m_header->height() + 1);
    // The clip rounds the strip's top corners to the box. It is lifted again before the border is
    // drawn, because half of the pen's width lies outside the path and would be cut away.
    painter.save();
    painter.setClipPath(path);
    // The header starts at y = 13, from the 12 px margin and the 1 px inset. At a height of 36 it
    // ends at 49, and the strip, from 12.5 to 49.5, covers it fully.
    painter.fillRect(strip, processed ? AppColors::withOpacity(successColor(), 0.12)
                                      : AppColors::withOpacity(cyanColor(), 0.08));
    painter.restore();
    painter.setPen(QPen(processed ? AppColors::withOpacity(successColor(), 0.45)
                                  : AppColors::withOpacity(cyanColor(), 0.25),
                        1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}
