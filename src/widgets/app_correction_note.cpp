/*
 * Stacks a short heading and the note in a tinted, outlined box that fills the widget below a top
 * gap. The note's label is kept so that callers can reach it.
 */
#include "widgets/app_correction_note.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/core/themed_label.h"
#include "widgets/elided_label.h"
#include "widgets/surface_box.h"

#include <QVBoxLayout>

AppCorrectionNote::AppCorrectionNote(const QString& note, QWidget* parent) : QWidget(parent) {
    auto* box = new SurfaceBox([] {
        return SurfaceBox::outlined(AppColors::withOpacity(AppColors::kAmber, 0.1),
                                    AppColors::withOpacity(AppColors::kAmber, 0.4), 1, 8);
    });
    auto* outer = new QVBoxLayout(this);
    // The 8 on top lies outside the box and keeps it clear of the content above.
    outer->setContentsMargins(0, 8, 0, 0);
    outer->addWidget(box);

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    column->addWidget(new ThemedLabel(
        QStringLiteral("Not:"),
        [] {
            return AppTextStyles::bodySm().withWeight(700).withColor(
                AppTokens::readable(QColor::fromRgba(AppColors::kAmber)));
        },
        1));
    // The italic is set on a local copy, so other users of the small body style keep theirs
    // upright.
    AppTextStyle body = AppTextStyles::bodySm();
    body.font.setItalic(true);
    // Made without a parent: adding it to the box's column makes it a child of the box, which then
    // deletes it.
    m_note = new ElidedLabel(note, body, 0);
    m_note->setObjectName(QStringLiteral("correctionNote"));
    column->addWidget(m_note);
}
