#pragma once

#include "widgets/admin/admin_dialog.h"

#include <QMetaType>

#include <optional>

#include "models/admin/maintenance_task.h"

class AppForm;
class AppFormField;
class AppSwitch;
class QComboBox;
class TextController;

Q_DECLARE_METATYPE(MaintenanceTask)

// The form of a maintenance job, new or edited: name (required),
// description, kind (its configuration template shows as the hint of the
// configuration field), cron expression, active switch and configuration.
// It works on a copy of the job: "Kaydet" closes it with the filled-in copy
// as its result, "İptal" with nothing, and the job shown on the screen stays
// as it was until the server has taken the change.
class MaintenanceTaskFormDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 480;

    // No job: a new one.
    explicit MaintenanceTaskFormDialog(std::optional<MaintenanceTask> job = std::nullopt,
                                       QWidget* parent = nullptr);

    bool isEdit() const { return m_original.has_value(); }
    // Validates and, when the name is there, closes with the filled-in job.
    void save();
    // The job as the form would save it now.
    MaintenanceTask filledJob() const;

    AppFormField* nameField() const { return m_nameField; }
    AppFormField* configField() const { return m_configField; }
    QComboBox* typeBox() const { return m_type; }
    AppSwitch* activeSwitch() const { return m_active; }
    TextController* nameText() const { return m_name; }
    TextController* descriptionText() const { return m_description; }
    TextController* cronText() const { return m_cron; }
    TextController* configText() const { return m_config; }
    // The hint the configuration field shows.
    QString configHint() const;

private:
    QWidget* buildForm(const MaintenanceTask& job);

    std::optional<MaintenanceTask> m_original;
    TextController* m_name;
    TextController* m_description;
    TextController* m_cron;
    TextController* m_config;
    AppForm* m_form = nullptr;
    AppFormField* m_nameField = nullptr;
    AppFormField* m_configField = nullptr;
    QComboBox* m_type = nullptr;
    AppSwitch* m_active = nullptr;
};
