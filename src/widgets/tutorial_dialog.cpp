/*
 * Builds the tutorial's panel and keeps its parts in step with the page shown. The buttons reach
 * the page view through goToPage and swipes act on it directly; both come back through its
 * pageChanged signal to onPageChanged, which updates m_page, the buttons, the counter, the dots
 * and the panel's decoration. A palette change does not pass that way: colours given as functions
 * can be read again, and changeEvent recolours the dots.
 */
#include "widgets/tutorial_dialog.h"

#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/app_icons.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_success_button.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/glyph_view.h"
#include "widgets/page_dots.h"
#include "widgets/surface_box.h"
#include "widgets/swipe_page_view.h"
#include "widgets/theme_events.h"
#include "widgets/tutorial_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Reads the theme's tokens at each call, so the result holds for one theme and one page colour and
// is to be asked for again when either changes.
BoxDecoration tutorialPanel(const QColor& pageColor) {
    BoxDecoration d = SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::formBorder(), 1.5, 20);
    d.shadows = {BoxShadow{AppColors::withOpacity(pageColor, 0.18), QPointF(), 40, -6}};
    return d;
}

}  // namespace

// The list is moved into m_steps, so the body reads the steps from there; `steps` is no longer
// usable.
TutorialDialog::TutorialDialog(const QString& title, QList<TutorialStep> steps, QWidget* parent)
    : OverlayDialog(parent), m_steps(std::move(steps)), m_pages(new SwipePageView) {
    setObjectName(QStringLiteral("tutorialDialog"));
    setBarrierColor(QColor::fromRgba(kDefaultBarrier));
    setBarrierDismissible(true);
    setBarrierLabel(title);
    DialogTransition transition;
    transition.durationMs = kTransitionMs;
    transition.fromScale = 0.94;
    transition.fadeCurve = AppCurves::cubicBezier(0.0, 0.0, 0.58, 1.0);
    transition.scaleCurve = AppCurves::easeOutCubic();
    setTransition(transition);
    setInsets(QMargins(24, 24, 24, 24));
    setMaximumPanelSize(QSize(kMaxWidth, kMaxHeight));

    // The function reads m_page when it is called, not now, so the shadow's tint follows the page.
    m_panel = new SurfaceBox([this] { return tutorialPanel(pageColor()); });
    m_panel->setObjectName(QStringLiteral("tutorialPanel"));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(title));

    for (const TutorialStep& step : m_steps) {
        m_pages->addPage(new TutorialPage(step));
    }
    column->addWidget(m_pages, 1);
    connect(m_pages, &SwipePageView::pageChanged, this, &TutorialDialog::onPageChanged);

    // With one step or none there are no dots: m_dots stays null and is tested before each use.
    if (m_steps.size() > 1) {
        m_dots = new PageDots(int(m_steps.size()));
        column->addWidget(m_dots, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }
    column->addLayout(buildButtons());
    setPanel(m_panel);
    // The page view starts at page 0 and signals only changes, so the first state is set by hand.
    // This has to follow buildButtons and the making of the panel, whose pointers onPageChanged
    // uses without a test.
    onPageChanged(0);
}

// Depends on m_page, so a caller that turns the page must update that first. An empty tutorial has
// no step to ask and takes the theme's accent.
QColor TutorialDialog::pageColor() const {
    return m_steps.isEmpty() ? AppTokens::accentReadable() : m_steps.value(m_page).accent();
}

void TutorialDialog::changeEvent(QEvent* event) {
    OverlayDialog::changeEvent(event);
    // A step without a colour of its own takes the readable accent of the theme.
    if (isPaletteChange(event) && m_dots) {
        m_dots->setCurrent(m_page, pageColor());
    }
}

QWidget* TutorialDialog::buildHeader(const QString& title) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 8, 0);
    row->setSpacing(4);
    const QColor secondary = AppTokens::textSecondary();
    auto* school =
        new ThemedGlyph(AppIcons::kSchool, 18, [] { return AppTokens::textSecondary(); });
    school->setObjectName(QStringLiteral("tutorialSchool"));
    row->addWidget(school, 0, Qt::AlignVCenter);
    auto* heading =
        new ElidedLabel(title, AppTextStyle::toned(appFont(13, 600), AppTextTone::Secondary), 1);
    heading->setObjectName(QStringLiteral("tutorialHeading"));
    row->addWidget(heading, 1, Qt::AlignVCenter);
    m_close = new GlyphButton(AppIcons::kClose, 22, secondary);
    // The colour passed to the constructor is a value taken once; the function gives the token's
    // value at the time it is called.
    m_close->setColorSource([] { return AppTokens::textSecondary(); });
    m_close->setObjectName(QStringLiteral("tutorialClose"));
    m_close->setToolTip(QStringLiteral("Kapat"));
    connect(m_close, &QAbstractButton::clicked, this, [this] { dismiss(); });
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    return header;
}

QLayout* TutorialDialog::buildButtons() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 24, 24);
    // The button's action reads m_page at the click. As m_page changes when a turn starts, two
    // quick clicks on the forward button from page 0 lead to page 2, even if the first turn is
    // still running.
    m_back = new AppSecondaryButton(QStringLiteral("Geri"), AppIcons::kArrowBack,
                                    [this] { goToPage(m_page - 1); });
    m_back->setObjectName(QStringLiteral("tutorialBack"));
    m_counter =
        new ElidedLabel(QString(), AppTextStyle::toned(appFont(13), AppTextTone::Secondary), 1);
    m_counter->setObjectName(QStringLiteral("tutorialCounter"));
    m_next = new AppPrimaryButton(QStringLiteral("İleri"), AppIcons::kArrowForward,
                                  [this] { goToPage(m_page + 1); });
    m_next->setObjectName(QStringLiteral("tutorialNext"));
    m_done =
        new AppSuccessButton(QStringLiteral("Anladım"), AppIcons::kCheck, [this] { dismiss(); });
    m_done->setObjectName(QStringLiteral("tutorialDone"));
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    row->addWidget(m_counter, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_next, 0, Qt::AlignVCenter);
    row->addWidget(m_done, 0, Qt::AlignVCenter);
    return row;
}

// An index out of range is ignored, where animateToPage would clamp it and run a turn to the end
// page. m_page is left alone here; it follows from the page view's signal.
void TutorialDialog::goToPage(int page) {
    if (page < 0 || page >= m_steps.size()) {
        return;
    }
    m_pages->animateToPage(page);
}

// With three steps, page 0 shows "1 / 3" and the forward button, page 1 back and forward, page 2
// back and done. A single step shows done alone. With no steps, count - 1 is -1, so page 0 counts
// as the last and done is there to close the dialog.
void TutorialDialog::onPageChanged(int page) {
    // Set before anything below, since pageColor reads it for the dots and the panel.
    m_page = page;
    const int count = int(m_steps.size());
    const bool last = page >= count - 1;
    m_back->setVisible(page > 0);
    m_counter->setVisible(page == 0 && count > 1);
    m_counter->setText(QStringLiteral("%1 / %2").arg(page + 1).arg(count));
    m_next->setVisible(!last);
    m_done->setVisible(last);
    if (m_dots) {
        m_dots->setCurrent(page, pageColor());
    }
    // The panel's shadow takes the page's colour.
    m_panel->setDecoration([this] { return tutorialPanel(pageColor()); });
}
