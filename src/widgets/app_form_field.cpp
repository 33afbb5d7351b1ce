/*
 * Lays out and paints a labelled input around a bare Qt editor: one QLineEdit or one
 * QPlainTextEdit, chosen by the line count. Text typed in the editor goes to the controller, and
 * text set on the controller comes back to the editor. Each edit also rechecks a shown error and
 * updates the label, whose position is a single animated number from 0 (resting) to 1 (floating).
 * Painting derives the label's size, place and colour and the gap in the outline from that number.
 * The editor is placed in the same box that is painted, with any error message under it.
 */
#include "widgets/app_form_field.h"

#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/animations/implicit_tween.h"
#include "widgets/elided_label.h"
#include "widgets/field_frame.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/max_length_filter.h"
#include "widgets/text_controller.h"
#include "widgets/theme_events.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kFloatMs = 150;
constexpr int kTextSize = 14;
constexpr int kFloatingSize = 12;

QFont fieldFont() {
    return appFont(kTextSize);
}

// The editor draws only its text; the field draws the rest.
constexpr const char* kBareLineEdit =
    "QLineEdit { background: transparent; border: none; padding: 0px; margin: 0px; }";
constexpr const char* kBareTextEdit =
    "QPlainTextEdit { background: transparent; border: none; padding: 0px; margin: 0px; }";

}  // namespace

// The editor must exist before the focus proxy is set and before the label's state is read, since
// both go through it. A controller made here is a child of the field; one passed in stays with its
// owner.
AppFormField::AppFormField(TextController* controller, const QString& label,
                           AppFormFieldOptions options, QWidget* parent)
    : QWidget(parent)
    , ValidatedField(this)
    , m_label(label)
    , m_labelWidth(QFontMetricsF(fieldFont()).horizontalAdvance(label))
    , m_options(std::move(options))
    , m_controller(controller ? controller : new TextController({}, this))
    , m_float(new ImplicitTween(0, kFloatMs, this)) {
    buildEditor();
    setFocusProxy(editor());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSizePolicy(policy);
    connect(m_float, &ImplicitTween::valueChanged, this, qOverload<>(&QWidget::update));
    // A field that starts with text shows its label already floated, without playing the
    // animation.
    m_float->jumpTo(isLabelFloating() ? 1.0 : 0.0);
}

void AppFormField::buildEditor() {
    const QString initial = m_controller->text();
    if (m_options.maxLines <= 1) {
        m_line = new QLineEdit(this);
        m_line->setStyleSheet(QString::fromLatin1(kBareLineEdit));
        m_line->setFont(fieldFont());
        m_line->setReadOnly(m_options.readOnly);
        m_line->setInputMethodHints(m_options.keyboardType);
        if (m_options.maxLength) {
            m_line->setMaxLength(std::max(0, *m_options.maxLength));
        }
        // Set before the signal is connected, so filling in the starting text does not write back
        // to the controller.
        m_line->setText(initial);
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& text) {
            // The controller is held by a QPointer, which turns null if its owner deletes it
            // before the field.
            if (m_controller) {
                m_controller->setText(text);
            }
            revalidateIfShown();
            refreshFloat();
        });
    } else {
        m_area = new QPlainTextEdit(this);
        m_area->setStyleSheet(QString::fromLatin1(kBareTextEdit));
        m_area->setFont(fieldFont());
        // Without this the document's own margin would push the text away from the padding the
        // label is aligned to.
        m_area->document()->setDocumentMargin(0);
        m_area->setReadOnly(m_options.readOnly);
        m_area->setInputMethodHints(m_options.keyboardType);
        // Tab moves to the next input instead of typing a tab character.
        m_area->setTabChangesFocus(true);
        m_area->setPlainText(initial);
        if (m_options.maxLength) {
            MaxLengthFilter::attach(m_area, *m_options.maxLength);
        }
        connect(m_area, &QPlainTextEdit::textChanged, this, [this] {
            if (m_controller) {
                m_controller->setText(m_area->toPlainText());
            }
            revalidateIfShown();
            refreshFloat();
        });
    }
    // The style sheet mutes the text of a read-only form field.
    editor()->setProperty("formField", true);
    // Focus events go to the editor, not to the field, so the field watches them to move its
    // label.
    editor()->installEventFilter(this);
    connect(m_controller, &TextController::textChanged, this, [this](const QString& text) {
        // Stops the echo: an edit sets the controller, whose signal comes back here with the text
        // the editor already has. Setting it again would also disturb the cursor.
        if (this->text() != text) {
            setText(text);
        }
    });
}

QWidget* AppFormField::editor() const {
    // buildEditor creates exactly one of the two, so the other pointer stays null for the field's
    // life.
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_area);
}

QString AppFormField::text() const {
    return m_line ? m_line->text() : m_area->toPlainText();
}

void AppFormField::setText(const QString& text) {
    if (m_line) {
        m_line->setText(text);
    } else {
        m_area->setPlainText(text);
    }
}

// A given validator replaces the required check rather than adding to it, so with both set it must
// reject empty text itself. With neither, the result is empty and validate finds no error.
FieldValidator AppFormField::effectiveValidator() const {
    if (m_options.validator) {
        return m_options.validator;
    }
    if (m_options.required) {
        return &requiredValidator;
    }
    return {};
}

bool AppFormField::validate() {
    const FieldValidator validator = effectiveValidator();
    return showError(validator ? validator(text()) : std::nullopt);
}

bool AppFormField::hasEditorFocus() const {
    return editor()->hasFocus();
}

bool AppFormField::isLabelFloating() const {
    return hasEditorFocus() || !text().isEmpty();
}

void AppFormField::refreshFloat() {
    const bool floating = isLabelFloating();
    // Qt shows a placeholder only in an empty editor, and an empty field floats its label only
    // while focused, so the hint appears just then.
    const QString hint = floating ? m_options.hint : QString();
    if (m_line) {
        m_line->setPlaceholderText(hint);
    } else {
        m_area->setPlaceholderText(hint);
    }
    m_float->animateTo(floating ? 1.0 : 0.0, AppCurves::easeOutCubic());
    update();
}

bool AppFormField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor() &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        refreshFloat();
    }
    // The event is only observed here and passed on, so the editor still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

void AppFormField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event) || event->type() == QEvent::EnabledChange) {
        update();
    }
}

int AppFormField::editorHeight() const {
    const QFontMetricsF metrics(fieldFont());
    const int lines = std::max(1, m_options.maxLines);
    // The lines are summed before rounding up: three at 16.4 make 49.2, so 50, and a multi-line
    // editor adds 2 for 52. A line count below 1 counts as one.
    return int(std::ceil(lines * metrics.lineSpacing())) + (m_area ? 2 : 0);
}

int AppFormField::singleLineBoxHeight() {
    return 2 * kPaddingV + int(std::ceil(QFontMetricsF(fieldFont()).lineSpacing()));
}

// The slot has no parent; the caller must put it in a layout, which takes it over. The top margin
// equals the label's room, so centring happens within the box's height alone.
QWidget* AppFormField::levelWithBox(QWidget* beside) {
    auto* slot = new QWidget;
    slot->setFixedHeight(kLabelRoom + singleLineBoxHeight());
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, kLabelRoom, 0, 0);
    column->addWidget(beside, 0, Qt::AlignVCenter);
    return slot;
}

QFont AppFormField::textFont() {
    return fieldFont();
}

QFont AppFormField::floatingLabelFont() {
    return appFont(kFloatingSize);
}

QRectF AppFormField::boxRect() const {
    return QRectF(0, kLabelRoom, width(), 2 * kPaddingV + editorHeight());
}

int AppFormField::prefixRoom() const {
    return m_options.prefixIcon ? kPrefixIconSize + kPrefixGap : 0;
}

QSize AppFormField::sizeHint() const {
    // With an editor 17 high this is 8 + 26 + 17 + 12 = 63, plus the room an error message takes.
    return QSize(240, kLabelRoom + 2 * kPaddingV + editorHeight() + kBelow + errorRoom());
}

QSize AppFormField::minimumSizeHint() const {
    // Room for the label resting in the box, whole.
    const int label = int(std::ceil(m_labelWidth));
    return QSize(std::max(80, label + 2 * kPaddingH + prefixRoom()), sizeHint().height());
}

void AppFormField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void AppFormField::placeChildren() {
    const QRectF box = boxRect();
    // With a prefix icon the text starts at 14 + 20 + 10 = 44 from the left, without one at 14.
    editor()->setGeometry(
        box.adjusted(kPaddingH + prefixRoom(), kPaddingV, -kPaddingH, -kPaddingV).toRect());
    placeErrorUnder(int(box.bottom()));
}

void AppFormField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    FieldFrameState state;
    state.enabled = isEnabled();
    state.focused = hasEditorFocus();
    state.error = errorText().has_value();
    state.readOnly = m_options.readOnly;
    const QRectF box = boxRect();

    // The label: resting on the text line, or floating on the top edge.
    const double t = m_float->value();
    const QFont font = fieldFont();
    const QFontMetricsF metrics(font);
    // The label shrinks from full size to 12/14, about 0.86; halfway through it is about 0.93.
    const qreal scale = 1.0 - t * (1.0 - qreal(kFloatingSize) / kTextSize);
    const qreal labelWidth = m_labelWidth * scale;
    // The middle of the first text line, so in a multi-line field the label and icon sit at the
    // top, not at the box's centre.
    const qreal restY = box.top() + kPaddingV + metrics.height() / 2;
    const qreal floatY = box.top();
    const qreal centerY = restY + (floatY - restY) * t;
    // Resting after the prefix icon, floating on the edge where the outline starts.
    const qreal left = box.left() + kPaddingH + prefixRoom() * (1.0 - t);
    const bool gap = t > 0 && !m_label.isEmpty();
    // The outline opens as the label rises. Fully floated, the gap starts 4 before the label and
    // is 8 wider than it, leaving 4 clear on each side.
    FieldFrame::paint(painter, box, state, left - 4, gap ? (labelWidth + 8) * t : 0);

    if (m_options.prefixIcon) {
        // A read-only field can still take focus, but its icon does not light up for it.
        const bool focused = state.focused && !state.readOnly;
        const QColor iconColor = !isEnabled() ? AppTokens::textDisabled()
                                 : focused    ? AppTokens::accentReadable()
                                              : AppTokens::textSecondary();
        const QRectF iconBox(box.left() + kPaddingH, restY - kPrefixIconSize / 2.0,
                             kPrefixIconSize, kPrefixIconSize);
        IconGlyphPainter::paint(painter, iconBox, *m_options.prefixIcon, iconColor);
    }

    if (!m_label.isEmpty()) {
        painter.save();
        // The origin moves to the label's left end and vertical middle first, so the scaling keeps
        // that point in place.
        painter.translate(left, centerY);
        painter.scale(scale, scale);
        painter.setFont(font);
        painter.setPen(FieldFrame::labelColor(state, t > 0.5));
        // Centres the text on the origin: with ascent 13 and descent 4 the baseline is 4.5 below
        // it, and the text spans 8.5 to either side.
        const qreal baseline = (metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPointF(0, baseline), m_label);
        painter.restore();
    }
}
