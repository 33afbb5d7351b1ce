#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class AppFormField;
class QCompleter;
class QMouseEvent;
class QStringListModel;
class TextController;

// A form's free text field that offers values already in use under it: all
// of them while the field is empty, otherwise those that contain the typed
// text in any case, in the given order. Tapping an offer, or Enter on the
// highlighted one, puts it into the field; any other text may be typed.
class SuggestionField : public QWidget {
    Q_OBJECT

public:
    // `hint`: the field's example while it is empty.
    SuggestionField(TextController* text, const QString& label, const QString& hint = {},
                    QWidget* parent = nullptr);

    // The values to offer from now on.
    void setSuggestions(const QStringList& suggestions);
    const QStringList& suggestions() const { return m_suggestions; }

    // The offers for `typed`.
    static QStringList offersFor(const QStringList& suggestions, const QString& typed);
    // The offers shown (or about to show) now.
    QStringList offers() const;

    AppFormField* field() const { return m_field; }
    QCompleter* completer() const { return m_completer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offer(bool open);
    void passPressOn(const QMouseEvent& press);

    AppFormField* m_field;
    QStringList m_suggestions;
    QStringListModel* m_model;
    QCompleter* m_completer;
};
