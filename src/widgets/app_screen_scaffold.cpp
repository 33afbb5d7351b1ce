/*
 * Lays out a screen as a column of bar, optional bottom widget and body inside a DepthBackground.
 * The bar's leading button follows from the back flag and the window width, and refreshLeading()
 * swaps it only when the outcome changes. Back pops the nearest AppNavigator among the parents;
 * the menu opens the enclosing DrawerHost. The floating button belongs to no layout, so it is
 * placed by hand on each resize.
 */
#include "widgets/app_screen_scaffold.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/animations/glitch_text.h"
#include "widgets/app_navigator.h"
#include "widgets/depth_background.h"
#include "widgets/drawer_host.h"
#include "widgets/glyph_button.h"
#include "widgets/window_size_watcher.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kFabMargin = 16;
constexpr int kLeadingIconSize = 24;

}  // namespace

AppScreenScaffold::AppScreenScaffold(const QString& title, QWidget* body, QWidget* parent)
    : QWidget(parent), m_titleText(title), m_body(body) {
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("scaffoldBar"));
    bar->setFixedHeight(kBarHeight);
    m_bar = new QHBoxLayout(bar);
    m_bar->setContentsMargins(16, 0, 8, 0);
    m_bar->setSpacing(4);
    m_title = new GlitchText(title, AppTextStyles::cardTitle());
    m_title->setObjectName(QStringLiteral("scaffoldTitle"));
    m_bar->addWidget(m_title, 1);
    m_column->addWidget(bar);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new DepthBackground(content));
    // The body goes in last: each move into another parent restyles the whole
    // tree moved, and a built body is most of the screen.
    if (body) {
        m_column->addWidget(body, 1);
    } else {
        // Without a body the stretch takes up the free height and keeps the bar at the top.
        m_column->addStretch(1);
    }

    WindowSizeWatcher::attach(this, [this](QSize window) {
        m_windowWidth = window.width();
        refreshLeading();
    });
}

AppScreenScaffold::Leading AppScreenScaffold::leadingFor(bool showBack, int windowWidth) {
    // Back wins over the menu at any width. The comparison below is strict, so a window exactly
    // kNarrowWindow wide gets no button.
    if (showBack) {
        return Leading::Back;
    }
    return windowWidth < kNarrowWindow ? Leading::Menu : Leading::None;
}

void AppScreenScaffold::setTitleWidget(QWidget* title) {
    // replaceWidget() hands the old item to the caller. Deleting the item leaves its widget alive,
    // so the title is deleted separately.
    delete m_bar->replaceWidget(m_title, title);  // the old title's layout item
    m_title->deleteLater();
    m_title = title;
}

void AppScreenScaffold::addBarAction(QWidget* action) {
    // Actions line up after the title in the order they are added.
    m_bar->addWidget(action, 0, Qt::AlignVCenter);
}

void AppScreenScaffold::setBottom(QWidget* bottom) {
    if (m_bottom) {
        m_bottom->deleteLater();
    }
    m_bottom = bottom;
    if (bottom) {
        // The bar is at index 0, so index 1 puts the widget between it and the body.
        m_column->insertWidget(1, bottom);
    }
}

void AppScreenScaffold::setFloatingActionButton(QWidget* button) {
    if (m_fab) {
        m_fab->deleteLater();
    }
    m_fab = button;
    if (button) {
        button->setParent(this);
        // setParent() hides a widget, so it has to be shown again.
        button->show();
        placeFab();
    }
}

void AppScreenScaffold::setShowBack(bool showBack) {
    m_showBack = showBack;
    refreshLeading();
}

void AppScreenScaffold::refreshLeading() {
    const Leading wanted = leadingFor(m_showBack, m_windowWidth);
    // An unchanged outcome keeps the present button, so resizing the window does not rebuild it
    // each time.
    if (wanted == m_leading) {
        return;
    }
    m_leading = wanted;
    if (m_leadingButton) {
        // Deletion waits for the event loop, so the old button is taken out of the bar and hidden
        // right away.
        m_bar->removeWidget(m_leadingButton);
        m_leadingButton->hide();
        m_leadingButton->deleteLater();
        m_leadingButton = nullptr;
    }
    if (wanted == Leading::None) {
        // Without a button the title starts 16 from the edge; with one the left margin is 4.
        m_bar->setContentsMargins(16, 0, 8, 0);
        return;
    }
    const bool back = wanted == Leading::Back;
    m_leadingButton = new GlyphButton(back ? AppIcons::kArrowBack : AppIcons::kMenu,
                                      kLeadingIconSize, AppTokens::textPrimary());
    m_leadingButton->setColorSource([] { return AppTokens::textPrimary(); });
    m_leadingButton->setObjectName(QStringLiteral("scaffoldLeading"));
    m_leadingButton->setToolTip(back ? QStringLiteral("Geri") : QStringLiteral("Menü"));
    connect(m_leadingButton, &QAbstractButton::clicked, this,
            back ? &AppScreenScaffold::goBack : &AppScreenScaffold::openDrawer);
    m_bar->setContentsMargins(4, 0, 8, 0);
    m_bar->insertWidget(0, m_leadingButton, 0, Qt::AlignVCenter);
}

void AppScreenScaffold::goBack() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<AppNavigator*>(w)) {
            // The result is asked for at the moment of the click; without a callback the page
            // closes with an invalid QVariant. If no navigator is found, nothing happens.
            navigator->pop(m_backResult ? m_backResult() : QVariant());
            return;
        }
    }
}

void AppScreenScaffold::openDrawer() {
    if (DrawerHost* host = DrawerHost::enclosing(this)) {
        host->openDrawer();
    }
}

void AppScreenScaffold::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFab();
}

void AppScreenScaffold::placeFab() {
    if (!m_fab) {
        return;
    }
    const QSize hint = m_fab->sizeHint();
    // In a scaffold of 400 by 600 a button hinting 56 by 56 goes to x = 400 - 16 - 56 = 328 and y
    // = 528.
    m_fab->setGeometry(width() - kFabMargin - hint.width(), height() - kFabMargin - hint.height(),
                       hint.width(), hint.height());
    // Keeps the button above the content, which is a sibling filling the same area.
    m_fab->raise();
}
