/*
 * Sets up a push button marked by its "variant" property as a text button, whose clicks run
 * onPressed through withClick.
 */
#include "widgets/core/app_text_button.h"

#include "widgets/with_click.h"

AppTextButton::AppTextButton(const QString& label, std::function<void()> onPressed, QWidget* parent)
    : QPushButton(label, parent) {
    setProperty("variant", QStringLiteral("text"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, withClick(std::move(onPressed)));
}
