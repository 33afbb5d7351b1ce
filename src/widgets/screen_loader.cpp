/*
 * Keeps a loading icon sized to a watched screen. The constructor and each resize of the screen,
 * seen through an event filter, lead to fit(), which replaces the icon when its whole-pixel size
 * changes.
 */
#include "widgets/screen_loader.h"

#include <QEvent>
#include <QVBoxLayout>

#include "util/layout_sizes.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/centred_view.h"

ScreenLoader::ScreenLoader(QWidget* screen, QWidget* parent) : QWidget(parent), m_screen(screen) {
    setObjectName(QStringLiteral("screenLoader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (screen) {
        screen->installEventFilter(this);
    }
    fit();
}

bool ScreenLoader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_screen && event->type() == QEvent::Resize) {
        fit();
    }
    return QWidget::eventFilter(watched, event);
}

void ScreenLoader::fit() {
    if (!m_screen) {
        return;
    }
    // The loader size is the icon's height, so dividing gives its width: 120 / 1.18 is 101.69, cut
    // to 101.
    const int iconSize = int(getResponsiveLoaderSize(QSizeF(m_screen->size())) / 1.18);
    // An unchanged size keeps the running icon instead of starting a new one.
    if (iconSize == m_iconSize || iconSize <= 0) {
        return;
    }
    m_iconSize = iconSize;
    clearLayout(layout());
    auto* icon = new AnimatedDesktopIcon(iconSize);
    m_icon = icon;
    layout()->addWidget(new CentredView(icon));
}
