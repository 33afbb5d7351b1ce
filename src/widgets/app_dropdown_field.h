#pragma once

#include "widgets/field_frame.h"
#include "widgets/validated_field.h"

#include <QWidget>

#include <functional>
#include <optional>

class ElidedLabel;
class QComboBox;

// A labelled drop-down of a form, boxed as a one-line `AppFormField` is: the
// same box at the same height under the same room, its label floating on the
// box's top edge, and the message of a failed check under it when the form is
// submitted. Beside a text field its box lines up with the field's. The check
// is given the chosen entry's index (-1 for none).
class AppDropdownField : public QWidget, public ValidatedField {
    Q_OBJECT

public:
    using Check = std::function<std::optional<QString>(int index)>;

    explicit AppDropdownField(const QString& label, Check check = {}, QWidget* parent = nullptr);

    QComboBox* comboBox() const { return m_choices; }
    ElidedLabel* titleLabel() const { return m_title; }
    // The outlined box the choices are shown in.
    QRect box() const;

    bool validate() override;
    QWidget* focusTarget() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void errorChanged() override;
    FieldFrameState frameState() const;
    void refreshState();
    void placeChildren() override;

    Check m_check;
    QComboBox* m_choices;
    ElidedLabel* m_title;
};
