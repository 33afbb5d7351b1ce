#pragma once

#include "widgets/field_validator.h"

#include <QDate>
#include <QWidget>

#include "util/date_time.h"

class AppFormField;
class GlyphButton;
class TextController;

// A read-only form field for a day, with a calendar button. The day is only
// chosen through a picker: pressing the field or the button asks for one
// (`pickRequested`), and the owner opens the picker and sets what was chosen.
class DateField : public QWidget {
    Q_OBJECT

public:
    // `text` holds the shown day (owned by the form). A field that is not
    // `pickable` only shows its day.
    DateField(TextController* text, const QString& label, bool pickable, QWidget* parent = nullptr);
    // The same, its day checked by `validator` when the form is submitted.
    DateField(TextController* text, const QString& label, bool pickable, FieldValidator validator,
              QWidget* parent = nullptr);

    AppFormField* field() const { return m_field; }
    GlyphButton* pickButton() const { return m_button; }

    // The day as the field shows it ("05.03.2024").
    static QString dayText(const QDate& day);
    // The local calendar day of a date-time, and the local midnight of a day.
    static QDate dayOf(const DateTime& value);
    static DateTime midnightOf(const QDate& day);

Q_SIGNALS:
    void pickRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppFormField* m_field;
    GlyphButton* m_button;
};
