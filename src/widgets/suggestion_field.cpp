#include "widgets/suggestion_field.h"

#include "widgets/app_form_field.h"
#include "widgets/text_controller.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWindow>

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
    // Watched before the completer (the filter installed last runs first), which
    // would swallow the press that closes the offers.
    QAbstractItemView* popup = m_completer->popup();
    popup->setAttribute(Qt::WA_NoMouseReplay);
    popup->installEventFilter(this);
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

void SuggestionField::passPressOn(const QMouseEvent& press) {
    const QPoint at = press.globalPosition().toPoint();
    QWidget* target = QApplication::widgetAt(at);
    QWindow* handle = target ? target->window()->windowHandle() : nullptr;
    if (!handle || target->window() != window()) {
        return;
    }
    // Closing the offers gave the keyboard back to this field: the press
    // gives it to what it lands on, as it would without offers open.
    QPointer<QWidget> takesFocus;
    for (QWidget* up = target; up && !up->isWindow(); up = up->parentWidget()) {
        if (up->isEnabled() && (up->focusPolicy() & Qt::ClickFocus)) {
            takesFocus = up;
            break;
        }
    }
    // Through the window, so that the release goes where the press went.
    QMouseEvent again(press.type(), QPointF(handle->mapFromGlobal(at)), press.globalPosition(),
                      press.button(), press.buttons(), press.modifiers(), press.pointingDevice());
    QCoreApplication::sendEvent(handle, &again);
    // After the press: a suggestion field taking the keyboard opens its own offers.
    if (takesFocus) {
        takesFocus->setFocus(Qt::MouseFocusReason);
    }
}

bool SuggestionField::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* popup = m_completer->popup();
    if (watched == popup && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!popup->rect().contains(press->position().toPoint())) {
            // The press that closes the offers is also a press on what lies under them.
            popup->hide();
            passPressOn(*press);
            return true;
        }
    }
    // Focus coming back from the closed panel does not open it again.
    if (watched == m_field->lineEdit() && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        m_field->text().isEmpty()) {
        offer(true);
    }
    return QWidget::eventFilter(watched, event);
}
