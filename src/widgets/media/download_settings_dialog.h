#pragma once

#include "models/media/download_settings_info.h"
#include "services/media/download_job_service.h"
#include "widgets/admin/admin_dialog.h"

#include <QCoroTask>

#include <optional>

class AppAlertBox;
class AppButton;
class AppFormField;
class QLabel;
class QSlider;

// "İndirme ayarları": the download manager's server-wide settings, editable
// only when the server says so, and the video downloader's update. The
// values are read once, on opening; the sliders keep them in range.
class DownloadSettingsDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 460;
    static constexpr int kMaxConnections = 16;
    static constexpr int kMaxConcurrent = 10;

    explicit DownloadSettingsDialog(const DownloadSettingsInfo& info, QWidget* parent = nullptr);

    // Shows the dialog over `context`: true after a save, false after the
    // cancel or close button, none when dismissed otherwise.
    static QCoro::Task<std::optional<bool>> show(QWidget* context, const DownloadSettingsInfo& info);

    AppAlertBox* readOnlyNote() const { return m_note; }
    QSlider* connectionsSlider() const { return m_connections; }
    QSlider* concurrentSlider() const { return m_concurrent; }
    QLabel* connectionsLabel() const { return m_connectionsLabel; }
    QLabel* concurrentLabel() const { return m_concurrentLabel; }
    AppFormField* speedField() const { return m_speed; }
    AppButton* updateButton() const { return m_update; }
    AppButton* closeButton() const { return m_closeButton; }
    AppButton* saveButton() const { return m_save; }

    QCoro::Task<> save();
    QCoro::Task<> updateDownloader();

    // The speed field's text as a limit: no whole number is 0, below 0 is 0.
    static int64_t speedLimitOf(const QString& text);

private:
    void refresh();

    DownloadJobService m_service;
    bool m_canEdit;
    bool m_saving = false;
    bool m_updating = false;

    AppAlertBox* m_note = nullptr;
    QLabel* m_connectionsLabel = nullptr;
    QSlider* m_connections = nullptr;
    QLabel* m_concurrentLabel = nullptr;
    QSlider* m_concurrent = nullptr;
    AppFormField* m_speed = nullptr;
    AppButton* m_update = nullptr;
    AppButton* m_closeButton = nullptr;
    AppButton* m_save = nullptr;
};
