/*
 * Shows the AI analysis of one target in a sheet and lets the user edit the context text behind
 * it. The text lives in m_context, a controller shared with the info panel: the panel edits it and
 * saveContext() reads it. Saving sends a changed copy of m_target through the callback, and
 * success closes the sheet while a thrown error leaves it open. placeSheet() keeps the panel at
 * the bottom as the window changes size.
 */
#include "widgets/finance/target_ai_sheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/mount_guard.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/elided_label.h"
#include "widgets/finance/target_table.h"
#include "widgets/glyph_button.h"
#include "widgets/glyph_view.h"
#include "widgets/sheet_panel.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

namespace {

constexpr int kTargetSheetWidth = 640;

}  // namespace

TargetAiSheet::TargetAiSheet(BusinessTarget target, bool canSave, Save save, QWidget* parent)
    : OverlayDialog(parent), m_target(std::move(target)), m_onSave(std::move(save)) {
    setObjectName(QStringLiteral("targetAiSheet"));
    // Created before the panel, which receives this pointer, and parented to the sheet so that it
    // lives as long as the sheet does. It starts with the stored description, or empty text when
    // there is none.
    m_context = new TextController(m_target.aiDescription.value_or(QString()), this);
    m_sheet = new SheetPanel;
    auto* column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(20, 24, 20, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* robot = new GlyphView(AppIcons::kSmartToy, 22, AppTokens::accentReadable());
    robot->setColorSource([] { return AppTokens::accentReadable(); });
    header->addWidget(robot);
    auto* title = new ElidedLabel(u"AI Analizi — "_qs + TargetTableModel::dayText(m_target),
                                  AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("targetAiSheetTitle"));
    header->addWidget(title, 1);
    auto* close = new GlyphButton(AppIcons::kClose, 20, AppTokens::textPrimary());
    close->setColorSource([] { return AppTokens::textPrimary(); });
    close->setObjectName(QStringLiteral("targetAiSheetClose"));
    connect(close, &GlyphButton::clicked, this, [this] { dismiss(); });
    header->addWidget(close);
    column->addLayout(header);

    AiInfoPanelOptions analysis;
    analysis.aiDescription = m_target.aiDescription;
    analysis.aiComment = m_target.aiComment;
    analysis.aiProcessed = m_target.aiProcessed;
    analysis.editable = true;
    analysis.descriptionController = m_context;
    m_panel = new AiInfoPanel(std::move(analysis));
    column->addWidget(m_panel);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* dismissButton =
        new AppSecondaryButton(QStringLiteral("Kapat"), std::nullopt, [this] { dismiss(); });
    dismissButton->setObjectName(QStringLiteral("targetAiSheetDismiss"));
    buttons->addWidget(dismissButton);
    m_save = new AppPrimaryButton(QStringLiteral("AI Bağlamını Kaydet"), std::nullopt,
                                  [this]() -> QCoro::Task<> { return saveContext(); });
    m_save->setObjectName(QStringLiteral("targetAiSheetSave"));
    // Set once from the caller's flag; the code here does not change it later.
    m_save->setEnabled(canSave);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    setPanel(m_sheet);
    setPanelWidthRule([](int windowWidth) { return std::min(windowWidth, kTargetSheetWidth); });
}

QCoro::Task<> TargetAiSheet::saveContext() {
    MountGuard guard(this);
    const QString text = m_context->text().trimmed();
    // The edit goes into a copy, so m_target still holds the old description if saving fails. Text
    // of blanks alone trims to empty and is sent as none, which clears the description.
    BusinessTarget changed = m_target;
    changed.aiDescription = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    try {
        QCoro::Task<> saving = m_onSave(std::move(changed));
        co_await std::move(saving);
    } catch (...) {
        // The sheet may have been destroyed during the save, and the error needs a living widget
        // to be shown on. The typed text stays in m_context for another try.
        if (guard) {
            showApiError(this, std::current_exception(),
                         QStringLiteral("AI bağlamı kaydedilemedi."));
        }
        co_return;
    }
    if (guard) {
        dismiss(true);
    }
}

void TargetAiSheet::resizeEvent(QResizeEvent* event) {
    // The inset is derived from the window's height and has to follow each resize.
    placeSheet();
    OverlayDialog::resizeEvent(event);
}

void TargetAiSheet::placeSheet() {
    // A sheet: the panel stands on the window's bottom edge.
    const int tall = m_sheet->sizeHint().height();
    // A window 800 high with a panel of 500 gets a top inset of 300; a panel higher than the
    // window gets 0.
    setInsets(QMargins(0, std::max(0, height() - tall), 0, 0));
}
