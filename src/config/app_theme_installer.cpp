/*
 * Applies a finished theme to the running QApplication, going from the widget style through font
 * and palette to the style sheet.
 */
#include "config/app_theme_installer.h"

#include "config/app_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

void installAppTheme(const AppTheme& theme) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        return;
    }
    static const QLatin1StringView kStyle("Fusion");
    if (app->style()->name().compare(kStyle, Qt::CaseInsensitive) != 0) {
        // create() returns null for an unavailable style; the current one then stays and the rest
        // of the theme is still applied.
        if (QStyle* style = QStyleFactory::create(kStyle)) {
            QApplication::setStyle(style);
        }
    }
    QApplication::setFont(theme.font);
    QApplication::setPalette(theme.palette);
    app->setStyleSheet(theme.styleSheet);
}
