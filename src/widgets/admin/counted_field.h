#pragma once

#include <QWidget>

class AppFormField;
class ElidedLabel;
class TextController;

// A labelled form input held to a maximum length, with a "count/max"
// counter under it at the right.
class CountedField : public QWidget {
    Q_OBJECT

public:
    CountedField(TextController* controller, const QString& label, int maxLength, int lines = 1,
                 QWidget* parent = nullptr);

    AppFormField* field() const { return m_field; }
    ElidedLabel* counter() const { return m_counter; }

private:
    void refreshCounter();

    TextController* m_controller;
    AppFormField* m_field;
    ElidedLabel* m_counter;
    int m_maxLength;
};
