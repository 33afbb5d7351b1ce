#pragma once

#include "controllers/personnel/pdks_setting_controller.h"
#include "widgets/records/record_crud_page.h"

#include <QPointer>

class AppSwitch;
class TextController;

// "PDKS Ayarları": the selected business's attendance settings, with the
// form to create, change or delete one. The page checks no role: the menu
// decides who reaches it, the server what they may do.
class PdksSettingScreen : public RecordCrudPage<PdksSetting> {
public:
    // Finds its controller in the registry.
    explicit PdksSettingScreen(QWidget* parent = nullptr);
    explicit PdksSettingScreen(PdksSettingController& controller, QWidget* parent = nullptr);

    bool autoDeductBreak() const { return m_autoDeduct; }

protected:
    QWidget* buildCard(const PdksSetting& setting) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const PdksSetting& setting) override;
    void applyForm(PdksSetting& setting) override;
    void dropCurrent() override;
    // A failure's dialog tells the server's message alone, or "Bir hata oluştu."
    QCoro::Task<std::optional<PdksSetting>> send(PageMode mode, PdksSetting setting) override;

private:
    TextController* m_breakMinutes;
    TextController* m_lateMinutes;
    bool m_autoDeduct = PdksSetting::kDefaultAutoDeductBreak;
    QPointer<AppSwitch> m_switch;
};
