/*
 * Draws a form field's outline around a combo box stripped of its own frame, with the label set
 * into the top edge. Focus, enabled state and error are gathered by frameState(), and both the
 * label's colour and the outline are taken from it. Whatever changes one of them ends in
 * refreshState(), which restyles the label and repaints. Sizes come from AppFormField, so this
 * field keeps in step with the text fields.
 */
#include "widgets/app_dropdown_field.h"

#include "widgets/app_form_field.h"
#include "widgets/core/themed_label.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>

namespace {

// The floating label's gap in the outline reaches this far on either side of it.
constexpr int kGapMargin = 4;

// The field draws the box; the choices draw only their text and arrow in it,
// where a text field's editor has its text.
constexpr const char* kBareChoices =
    "QComboBox { background: transparent; border: none; padding: 0px 14px; }";

}  // namespace

AppDropdownField::AppDropdownField(const QString& label, Check check, QWidget* parent)
    : QWidget(parent)
    , ValidatedField(this)
    , m_check(std::move(check))
    , m_choices(new QComboBox(this)) {
    m_choices->setObjectName(QStringLiteral("dropdownChoices"));
    m_choices->setStyleSheet(QString::fromLatin1(kBareChoices));
    m_choices->setFont(AppFormField::textFont());
    m_choices->setFixedHeight(AppFormField::singleLineBoxHeight());
    // Focus events go to the combo box, not to this widget, which draws the outline; the filter
    // lets it see them.
    m_choices->installEventFilter(this);
    // The style function reads m_choices through frameState(), so the combo box has to exist
    // before the label is made.
    m_title = new ThemedLabel(
        label,
        [this] {
            return AppTextStyle{AppFormField::floatingLabelFont(),
                                FieldFrame::labelColor(frameState(), true), std::nullopt};
        },
        1, this);
    m_title->setObjectName(QStringLiteral("dropdownLabel"));
    // A press on the label opens the choices under it.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_choices, &QComboBox::currentIndexChanged, this, [this] { revalidateIfShown(); });
}

QRect AppDropdownField::box() const {
    return QRect(0, AppFormField::kLabelRoom, width(), AppFormField::singleLineBoxHeight());
}

bool AppDropdownField::validate() {
    // Without a check the result is an empty optional, the same as from a check that found nothing
    // wrong.
    return showError(m_check ? m_check(m_choices->currentIndex()) : std::nullopt);
}

QWidget* AppDropdownField::focusTarget() {
    return m_choices;
}

FieldFrameState AppDropdownField::frameState() const {
    FieldFrameState state;
    // The combo box can be disabled on its own through comboBox(), so the field's own state is not
    // enough.
    state.enabled = isEnabled() && m_choices->isEnabled();
    state.focused = m_choices->hasFocus();
    state.error = errorText().has_value();
    return state;
}

void AppDropdownField::refreshState() {
    m_title->setTextStyle(AppTextStyle{AppFormField::floatingLabelFont(),
                                       FieldFrame::labelColor(frameState(), true), std::nullopt});
    update();
}

void AppDropdownField::errorChanged() {
    refreshState();
}

QSize AppDropdownField::sizeHint() const {
    const int h = AppFormField::kLabelRoom + AppFormField::singleLineBoxHeight() +
                  AppFormField::kBelow + errorRoom();
    const int w = std::max(m_choices->sizeHint().width(),
                           m_title->sizeHint().width() + 2 * AppFormField::kPaddingH);
    return QSize(w, h);
}

QSize AppDropdownField::minimumSizeHint() const {
    // Only the width may shrink; the height stays that of the hint, as label, box and error each
    // need their room.
    return QSize(m_choices->minimumSizeHint().width(), sizeHint().height());
}

void AppDropdownField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void AppDropdownField::placeChildren() {
    const QRect frame = box();
    m_choices->setGeometry(frame);
    // The label sits on the top edge where a text field's floating label does.
    const int room = std::max(1, width() - 2 * AppFormField::kPaddingH);
    // A long label is cut to the room between the paddings, which is held at 1 or more so that a
    // very narrow field never yields a negative width.
    const int titleWidth = std::min(m_title->sizeHint().width(), room);
    const int titleHeight = m_title->heightForWidth(titleWidth);
    // Half of the label's height goes above the box's top edge: a label 16 high starts 8 above it.
    m_title->setGeometry(AppFormField::kPaddingH, frame.top() - titleHeight / 2, titleWidth,
                         titleHeight);
    // The label's lower half overlaps the combo box and would be covered if it lay beneath it.
    m_title->raise();
    // QRect::bottom() is the last row inside the box, so the error starts one further down.
    placeErrorUnder(frame.bottom() + 1);
}

void AppDropdownField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool titled = !m_title->text().isEmpty();
    // A label 60 wide asks for a gap of 68, starting 4 before it; an empty label asks for a gap of
    // 0.
    FieldFrame::paint(painter, box(), frameState(), m_title->x() - kGapMargin,
                      titled ? m_title->width() + 2 * kGapMargin : 0);
}

void AppDropdownField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        refreshState();
    }
}

bool AppDropdownField::eventFilter(QObject* watched, QEvent* event) {
    // Qt has already updated the focus and enabled state when these events arrive, so
    // refreshState() reads the new values. The event is not consumed, and the combo box still
    // handles it.
    if (watched == m_choices &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
         event->type() == QEvent::EnabledChange)) {
        refreshState();
    }
    return QWidget::eventFilter(watched, event);
}
