#pragma once

#include "widgets/field_validator.h"
#include "widgets/text_controller.h"
#include "widgets/validated_field.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <optional>

class ElidedLabel;
class ImplicitTween;
class QLineEdit;
class QPlainTextEdit;
class TextController;

struct AppFormFieldOptions {
    bool readOnly = false;
    bool required = false;
    int maxLines = 1;
    Qt::InputMethodHints keyboardType = Qt::ImhNone;
    // Used instead of the required check when given.
    FieldValidator validator{};
    // Input stops at this many characters (no counter is shown).
    std::optional<int> maxLength{};
    // An example shown in the empty field once its label has floated away (while
    // focused), so it never lies under the resting label.
    QString hint{};
    // An icon before the text, inside the outline; the resting label follows it.
    std::optional<char32_t> prefixIcon{};
};

// A labelled text input of a record form: filled and outlined by the
// theme, the label resting inside while the field is empty and unfocused
// and floating onto the top edge otherwise, `maxLines` lines high, 12 clear
// below. When the form is submitted it runs its validator (or the required
// check) on its text and shows the message under itself.
class AppFormField : public QWidget, public ValidatedField {
    Q_OBJECT

public:
    static constexpr int kLabelRoom = 8;
    static constexpr int kPaddingH = 14;
    static constexpr int kPaddingV = 13;
    static constexpr int kBelow = 12;
    // Between the box and a message under it.
    static constexpr int kErrorGap = 4;
    static constexpr int kPrefixIconSize = 20;
    static constexpr int kPrefixGap = 10;

    // Without a controller the field keeps its own text.
    AppFormField(TextController* controller, const QString& label, AppFormFieldOptions options = {},
                 QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QString text() const;
    void setText(const QString& text);
    TextController* controller() const { return m_controller; }
    const AppFormFieldOptions& options() const { return m_options; }

    // The line editor of a one-line field, the text editor otherwise.
    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textEdit() const { return m_area; }
    QWidget* editor() const;

    bool isLabelFloating() const;
    // The outlined box, under the room the floating label takes.
    QRect box() const { return boxRect().toRect(); }
    // The box of a one-line field and the text in it: inputs of other kinds
    // beside a field take the same.
    static int singleLineBoxHeight();
    // Puts `beside` (a button next to a field or drop-down in a row) in a slot
    // as tall as a one-line field, centred on its box; align it to the row's top.
    static QWidget* levelWithBox(QWidget* beside);
    static QFont textFont();
    static QFont floatingLabelFont();
    // The validator in force: the field's own, else the required check.
    FieldValidator effectiveValidator() const;

    bool validate() override;
    QWidget* focusTarget() override { return editor(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildEditor();
    void refreshFloat();
    void placeChildren() override;
    QRectF boxRect() const;
    // The room the prefix icon takes before the text (0 without one).
    int prefixRoom() const;
    int editorHeight() const;
    bool hasEditorFocus() const;

    QString m_label;
    // The label's width at rest, measured once: the label never changes.
    qreal m_labelWidth;
    AppFormFieldOptions m_options;
    QPointer<TextController> m_controller;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_area = nullptr;
    ImplicitTween* m_float;
};
