/*
 * Builds the common frame of the dialogs derived from it: a column with a header row, a content
 * area and a row of buttons, set into an outlined panel. The constructor creates the empty content
 * and action layouts, and derived classes then fill them through content() and actions(). The
 * header layout is kept as a member because a title icon can be inserted into it later.
 */
#include "widgets/admin/admin_dialog.h"

#include "config/app_curves.h"
#include "config/app_icons.h"
#include "config/app_metrics.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

BoxDecoration adminDialogPanel() {
    return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::formBorder(), 1.5,
                                AppMetrics::kDialogRadius);
}

// A panel that asks for its dialog's width and the height its content
// needs there.
class AdminDialogPanel : public SurfaceBox {
public:
    explicit AdminDialogPanel(int width) : SurfaceBox(&adminDialogPanel), m_width(width) {}

    // The height is worked out from the fixed width, since wrapped text needs more height the
    // narrower it gets.
    QSize sizeHint() const override { return QSize(m_width, heightForWidth(m_width)); }

private:
    int m_width;
};

}  // namespace

AdminDialog::AdminDialog(const QString& title, int width, bool closeIcon, QWidget* parent)
    : OverlayDialog(parent), m_width(width) {
    setBarrierLabel(title);
    DialogTransition transition;
    transition.durationMs = 200;
    transition.fromScale = 0.94;
    transition.scaleCurve = AppCurves::easeOutCubic();
    setTransition(transition);
    setInsets(QMargins(16, 24, 16, 24));
    // Only the width is capped here; the height is left open, to follow the content.
    setMaximumPanelSize(QSize(width, QWIDGETSIZE_MAX));

    auto* panel = new AdminDialogPanel(width);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    m_header = header;
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    m_title = new ElidedLabel(title, theme.style(AppTextTheme::Role::TitleLarge), 2);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    // The stretch gives the title all spare width, which keeps the close icon at the far edge.
    header->addWidget(m_title, 1);
    if (closeIcon) {
        m_close = new GlyphButton(AppIcons::kClose, 22, AppTokens::textSecondary());
        m_close->setColorSource([] { return AppTokens::textSecondary(); });
        m_close->setObjectName(QStringLiteral("dialogClose"));
        m_close->setToolTip(QStringLiteral("Kapat"));
        connect(m_close, &QAbstractButton::clicked, this, [this] { dismiss(); });
        header->addWidget(m_close, 0, Qt::AlignTop);
    }
    column->addLayout(header);
    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    // Of the three parts only the content stretches, so extra height goes there.
    column->addLayout(m_content, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(12);
    // The stretch comes first, so buttons added later gather at the right in the order they are
    // added.
    m_actions->addStretch(1);
    column->addLayout(m_actions);
    setPanel(panel);
}

void AdminDialog::setTitleIcon(char32_t glyph, std::function<QColor()> color) {
    // On the first call the pointer is null and the delete does nothing; later it destroys the old
    // icon, which also takes it out of the header.
    delete m_titleIcon;
    m_titleIcon = new ThemedGlyph(glyph, 24, std::move(color));
    m_titleIcon->setObjectName(QStringLiteral("dialogTitleIcon"));
    // Index 0 puts the icon before the title, which the constructor has already added.
    m_header->insertWidget(0, m_titleIcon, 0, Qt::AlignVCenter);
    m_header->setSpacing(10);
}
