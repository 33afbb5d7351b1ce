#pragma once

#include <QCoroTask>

#include <functional>
#include <optional>

#include "models/finance/business_target.h"
#include "widgets/overlay_dialog.h"

class AiInfoPanel;
class AppPrimaryButton;
class TextController;

// The AI analysis of one day's target, as a bottom sheet: its state and
// comment, and the context the user writes for it. Saving goes through
// `save`, which raises its failure; the sheet then stays open and shows it.
class TargetAiSheet : public OverlayDialog {
    Q_OBJECT

public:
    using Save = std::function<QCoro::Task<>(BusinessTarget)>;

    TargetAiSheet(BusinessTarget target, bool canSave, Save save, QWidget* parent = nullptr);

    AiInfoPanel* panel() const { return m_panel; }
    TextController* context() const { return m_context; }
    AppPrimaryButton* saveButton() const { return m_save; }

    // The trimmed context, none when blank; the target with it is saved.
    QCoro::Task<> saveContext();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSheet();

    BusinessTarget m_target;
    Save m_onSave;
    QWidget* m_sheet = nullptr;
    AiInfoPanel* m_panel = nullptr;
    TextController* m_context = nullptr;
    AppPrimaryButton* m_save = nullptr;
};
