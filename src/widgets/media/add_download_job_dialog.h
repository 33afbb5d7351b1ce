#pragma once

#include "models/media/download_settings_info.h"
#include "widgets/admin/admin_dialog.h"

#include <QCoroTask>
#include <QMetaType>
#include <QString>

#include <optional>

class AppFormField;
class ElidedLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

// What the add dialog hands back for DownloadJobService::add.
struct AddDownloadJobRequest {
    QString url;  // trimmed
    int connections = 1;
    std::optional<QString> quality;   // only for the video downloader
    std::optional<QString> fileName;  // trimmed, none when blank
    QString visibility;
    QString engine;  // "YTDLP" when asked for, else "AUTO"
};
Q_DECLARE_METATYPE(AddDownloadJobRequest)

// "İndirme ekle": an address, an optional name, the visibility and either the
// parallel parts (direct downloads) or the video quality. Sends nothing
// itself; it closes with the request, or with nothing when cancelled.
class AddDownloadJobDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 460;
    static constexpr int kMaxConnections = 16;
    static const QString kSampleUrl;

    explicit AddDownloadJobDialog(DownloadSettingsInfo info, QWidget* parent = nullptr);

    // Shows the dialog over `context` and answers its request.
    static QCoro::Task<std::optional<AddDownloadJobRequest>> show(QWidget* context,
                                                                   DownloadSettingsInfo info);

    AppFormField* addressField() const { return m_address; }
    AppFormField* nameField() const { return m_name; }
    QCheckBox* forceBox() const { return m_force; }
    QWidget* recognisedLine() const { return m_recognised; }
    QComboBox* qualityBox() const { return m_quality; }
    QComboBox* visibilityBox() const { return m_visibility; }
    QSlider* connectionsSlider() const { return m_slider; }
    QLabel* connectionsLabel() const { return m_connectionsLabel; }
    ElidedLabel* connectionsNote() const { return m_connectionsNote; }

    bool willUseYtdlp() const;
    // Closes with the request when the address is valid, else shows why.
    void submit();

    // An http or https address whose host has a dot, read strictly but for a
    // "%" that starts no escape (kept as typed).
    static bool isValidAddress(const QString& trimmed);
    // The address's last path segment, percent-decoded (as typed when that
    // fails); none when it ends in "/".
    static std::optional<QString> guessFileName(const QString& text);
    // The video service's main domain, its subdomains and its short-link domain.
    static bool isVideoSiteAddress(const QString& text);

private:
    void addressChanged(const QString& text);
    void refresh();

    DownloadSettingsInfo m_info;
    QString m_lastAddress;
    bool m_typedName = false;
    int m_connections = 1;

    AppFormField* m_address = nullptr;
    AppFormField* m_name = nullptr;
    QCheckBox* m_force = nullptr;
    QWidget* m_recognised = nullptr;
    QWidget* m_qualityRow = nullptr;
    QComboBox* m_quality = nullptr;
    QComboBox* m_visibility = nullptr;
    QWidget* m_connectionsRow = nullptr;
    QLabel* m_connectionsLabel = nullptr;
    QSlider* m_slider = nullptr;
    ElidedLabel* m_connectionsNote = nullptr;
};
