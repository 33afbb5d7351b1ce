#include "widgets/suggestion_field.h"

#include "widgets/app_form_field.h"
#include "widgets/text_controller.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

AppFormFieldOptions suggestionFieldOptions(const QString& hint) {
    AppFormFieldOptions options;
    options.hint = hint;
    return options;
}

}  // namespace

SuggestionField::SuggestionField(TextController* text, const QString& label, const QString& hint,
                                 QWidget* parent)
    : QWidget(parent)
    , m_field(new AppFormField(text, label, suggestionFieldOptions(hint)))
    , m_model(new QStringListModel(this))
    , m_completer(new QCompleter(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_field);
    // The offers are filtered here (contains, any case); the completer only shows them.
    m_completer->setModel(m_model);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setMaxVisibleItems(6);
    QLineEdit* line = m_field->lineEdit();
    m_completer->setWidget(line);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& chosen) {
                if (QLineEdit* edit = m_field->lineEdit()) {
                    edit->setText(chosen);
                }
            });
    connect(line, &QLineEdit::textEdited, this, [this] { offer(true); });
    line->installEventFilter(this);
}

QStringList SuggestionField::offersFor(const QStringList& suggestions, const QString& typed) {
    if (typed.isEmpty()) {
        return suggestions;
    }
    const QString needle = typed.toLower();
    QStringList offers;
    for (const QString& suggestion : suggestions) {
        if (suggestion.toLower().contains(needle)) {
            offers.append(suggestion);
        }
    }
    return offers;
}

QStringList SuggestionField::offers() const {
    return offersFor(m_suggestions, m_field->text());
}

void SuggestionField::setSuggestions(const QStringList& suggestions) {
    m_suggestions = suggestions;
    offer(false);
}

void SuggestionField::offer(bool open) {
    const QStringList shown = offers();
    m_model->setStringList(shown);
    QAbstractItemView* popup = m_completer->popup();
    if (shown.isEmpty()) {
        popup->hide();
        return;
    }
    if (open) {
        m_completer->complete();
    }
}

bool SuggestionField::eventFilter(QObject* watched, QEvent* event) {
    // Focus coming back from the closed panel does not open it again.
    if (watched == m_field->lineEdit() && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        m_field->text().isEmpty()) {
        offer(true);
    }
    return QWidget::eventFilter(watched, event);
}
