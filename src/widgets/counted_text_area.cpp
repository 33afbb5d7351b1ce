/*
 * Couples a plain text editor to an optional text controller in both directions and counts its
 * characters below it. An edit goes to the controller and then to the counter; a change made in
 * the controller is written back to the editor only when the texts differ.
 */
#include "widgets/counted_text_area.h"

#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/elided_label.h"
#include "widgets/max_length_filter.h"
#include "widgets/text_controller.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

CountedTextArea::CountedTextArea(TextController* controller, int lines, int maxLength,
                                 const QString& hint, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_editor(new QPlainTextEdit)
    , m_counter(
          new ElidedLabel(QString(), AppTextStyle::toned(appFont(12), AppTextTone::Secondary), 1))
    , m_maxLength(maxLength) {
    m_editor->setObjectName(QStringLiteral("countedTextEditor"));
    m_editor->setFont(appFont(14));
    m_editor->setPlaceholderText(hint);
    m_editor->setTabChangesFocus(true);
    if (controller) {
        m_editor->setPlainText(controller->text());
    }
    MaxLengthFilter::attach(m_editor, maxLength);
    // Lines of text plus the field's padding and border (6 + 1 a side).
    const QFontMetricsF metrics(m_editor->font());
    // With 3 lines at a spacing of 17.5 and a document margin of 4 this gives 53 + 14 + 8 = 75.
    // Rounding up keeps the last line from being cut.
    m_editor->setFixedHeight(int(std::ceil(lines * metrics.lineSpacing())) + 2 * 7 +
                             2 * int(m_editor->document()->documentMargin()));
    m_counter->setAlignment(Qt::AlignRight);
    m_counter->setObjectName(QStringLiteral("characterCounter"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_editor);
    column->addWidget(m_counter);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // The controller is held in a QPointer, which turns null if it is destroyed first; the
        // editor then goes on counting without it.
        if (m_controller) {
            m_controller->setText(m_editor->toPlainText());
        }
        refreshCounter();
    });
    if (controller) {
        connect(controller, &TextController::textChanged, this, [this](const QString& text) {
            // Ends the round trip of an edit made here. Setting equal text again would also throw
            // the cursor back to the start and clear the undo history.
            if (m_editor->toPlainText() != text) {
                m_editor->setPlainText(text);
            }
        });
    }
    refreshCounter();
}

void CountedTextArea::refreshCounter() {
    m_counter->setText(
        QStringLiteral("%1/%2").arg(m_editor->toPlainText().size()).arg(m_maxLength));
}
