/*
 * Puts one fixed notice inside the usual screen frame, with nothing to load or update later.
 */
#include "screens/placeholder_screen.h"

#include "config/app_icons.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_screen_scaffold.h"

#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("placeholderScreen"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // The spare height is split 1 to 2: of 300 free pixels, 100 lie above the notice.
    column->addStretch(1);
    column->addWidget(new AppEmptyState(kMessage, AppIcons::kWarningAmber), 0, Qt::AlignCenter);
    column->addStretch(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScreenScaffold(title, body));
}
