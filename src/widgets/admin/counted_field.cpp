/*
 * Stacks a form field over a right-aligned counter and rewrites the counter on each text change of
 * the controller. The counter only reports; the limit itself is passed to the field through its
 * options.
 */
#include "widgets/admin/counted_field.h"

#include "config/app_text_styles.h"
#include "widgets/app_form_field.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

#include <QVBoxLayout>

CountedField::CountedField(TextController* controller, const QString& label, int maxLength,
                           int lines, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_maxLength(maxLength) {
    AppFormFieldOptions options;
    options.maxLines = lines;
    options.maxLength = maxLength;
    m_field = new AppFormField(controller, label, options);
    m_counter = new ElidedLabel(QString(), AppTextStyles::caption(), 1);
    m_counter->setAlignment(Qt::AlignRight);
    m_counter->setObjectName(QStringLiteral("fieldCounter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_field);
    column->addWidget(m_counter);
    connect(controller, &TextController::textChanged, this, &CountedField::refreshCounter);
    // The controller may already hold text, for which no textChanged will come. It needs
    // m_counter, so it runs last.
    refreshCounter();
}

void CountedField::refreshCounter() {
    // Five characters with a limit of 50 read "5/50".
    m_counter->setText(QStringLiteral("%1/%2").arg(m_controller->text().size()).arg(m_maxLength));
}
