/*
 * Builds the whole panel in the constructor: the title, the content, then a button row that begins
 * with a stretch, so that buttons added later line up at the right in the order they come.
 * message() fills this frame with a text and one closing button, and showMessage() passes the
 * result to the dialog host found for a widget.
 */
#include "widgets/alert_dialog.h"

#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "widgets/app_primary_button.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

BoxDecoration alertPanel() {
    return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::formBorder(), 1.5, 20);
}

}  // namespace

AlertDialog::AlertDialog(const QString& title, QWidget* content, QWidget* parent)
    : OverlayDialog(parent), m_actions(new QHBoxLayout) {
    setObjectName(QStringLiteral("alertDialog"));
    setBarrierLabel(title);
    setMaximumPanelSize(QSize(kMaxWidth, QWIDGETSIZE_MAX));

    m_title = new ElidedLabel(title, AppTextTheme::dialogTitle(), 0);
    m_title->setObjectName(QStringLiteral("alertTitle"));

    auto* panel = new SurfaceBox(&alertPanel);
    panel->setObjectName(QStringLiteral("alertPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(m_title);
    // The stretch factor gives spare height to the content; the title and the button row keep
    // their own.
    column->addWidget(content, 1);
    m_actions->setSpacing(8);
    m_actions->addStretch(1);
    column->addLayout(m_actions);
    setPanel(panel);
}

AlertDialog* AlertDialog::message(const QString& title, const QString& text) {
    auto* label = new ElidedLabel(text, AppTextTheme::dialogContent(), 0);
    label->setObjectName(QStringLiteral("alertText"));
    auto* dialog = new AlertDialog(title, label);
    dialog->m_text = text;
    // Goes in through addButton(), since its own callback closes the dialog; addAction() would
    // connect a second dismissal to the same click.
    auto* ok = new AppPrimaryButton(QStringLiteral("Tamam"), std::nullopt,
                                    [dialog] { dialog->dismiss(); });
    ok->setObjectName(QStringLiteral("alertOk"));
    dialog->addButton(ok);
    return dialog;
}

void AlertDialog::showMessage(QWidget* context, const QString& title, const QString& text) {
    // The dialog is made only once a host is found, so without one nothing is created and the call
    // has no effect.
    if (DialogHost* host = DialogHost::of(context)) {
        host->show(message(title, text));
    }
}

void AlertDialog::addAction(QPushButton* button, const QVariant& result) {
    // The lambda holds its own copy of the result, so the caller's value may be gone by the time
    // of the click.
    connect(button, &QPushButton::clicked, this, [this, result] { dismiss(result); });
    addButton(button);
}

void AlertDialog::addButton(QPushButton* button) {
    m_actions->addWidget(button, 0, Qt::AlignVCenter);
}

QPushButton* AlertDialog::textButton(const QString& label) {
    // Has no parent yet; adding it to a dialog's button row hands it to the panel.
    auto* button = new QPushButton(label);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
