/*
 * Pairs a read-only form field with a calendar button and turns a click on either into
 * `pickRequested`. It neither opens a picker nor changes the text itself. The static helpers
 * convert between calendar days and date-times, in local time.
 */
#include "widgets/date_field.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "util/date_format.h"
#include "widgets/app_form_field.h"
#include "widgets/glyph_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

DateField::DateField(TextController* text, const QString& label, bool pickable, QWidget* parent)
    : DateField(text, label, pickable, FieldValidator{}, parent) {}

DateField::DateField(TextController* text, const QString& label, bool pickable,
                     FieldValidator validator, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    AppFormFieldOptions options;
    options.readOnly = true;
    options.validator = std::move(validator);
    m_field = new AppFormField(text, label, options);
    row->addWidget(m_field, 1);
    m_button = new GlyphButton(AppIcons::glyph(u"calendar_today").value_or(0), 22,
                               AppTokens::textSecondary());
    m_button->setColorSource([] { return AppTokens::textSecondary(); });
    m_button->setObjectName(QStringLiteral("datePickButton"));
    m_button->setToolTip(label);
    m_button->setEnabled(pickable);
    // Level with the field's box, above the room it keeps for its message.
    row->addWidget(AppFormField::levelWithBox(m_button), 0, Qt::AlignTop);
    // Without `pickable` neither the signal nor the filter is connected, so a click on the field
    // asks for nothing.
    if (pickable) {
        connect(m_button, &QAbstractButton::clicked, this, &DateField::pickRequested);
        m_field->editor()->installEventFilter(this);
    }
}

// Reacts to the left button's release on the editor and swallows it, so the editor does not handle
// that release as well. Other events go on as usual.
bool DateField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field->editor() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT pickRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString DateField::dayText(const QDate& day) {
    return dateFormat().format(midnightOf(day));
}

// Converts to local time before taking the date apart, since the day can differ: 22:30 UTC on 4
// March is already 5 March at UTC+3.
QDate DateField::dayOf(const DateTime& value) {
    const DateTime local = value.toLocal();
    return QDate(local.year(), local.month(), local.day());
}

DateTime DateField::midnightOf(const QDate& day) {
    return DateTime::local(day.year(), day.month(), day.day());
}
