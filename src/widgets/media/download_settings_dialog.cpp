/*
 * Shows the server-wide download settings for editing, or for reading only when info.canEdit is
 * false. The sliders and the speed field hold the values until save() collects them; no setting is
 * sent before that. refresh() derives labels and button states from the sliders and from m_saving
 * and m_updating, so each change of those must be followed by a call to it. save() and
 * updateDownloader() are coroutines that may outlive the dialog, so after each wait they ask a
 * MountGuard before touching it.
 */
#include "widgets/media/download_settings_dialog.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "util/mount_guard.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/snack_bars.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t kUpdateGlyph = 0xE923;  // system update
constexpr char32_t kSaveGlyph = 0xE161;

// Clamps while the value is still 64 bits wide, since narrowing first could turn a huge number
// into an ordinary one. With a maximum of 8, 40 becomes 8 and 0 becomes 1.
QSlider* countSlider(int maximum, int64_t value, bool enabled, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(1, maximum);
    // The default page step of 10 would jump across a short range.
    slider->setPageStep(1);
    slider->setValue(int(std::clamp<int64_t>(value, 1, maximum)));
    slider->setEnabled(enabled);
    return slider;
}

}  // namespace

DownloadSettingsDialog::DownloadSettingsDialog(const DownloadSettingsInfo& info, QWidget* parent)
    : AdminDialog(QStringLiteral("İndirme ayarları"), kWidth, false, parent)
    , m_canEdit(info.canEdit) {
    setObjectName(QStringLiteral("downloadSettingsDialog"));
    content()->setSpacing(10);
    if (!m_canEdit) {
        m_note = new AppAlertBox(
            QStringLiteral("Bu ayarlar sunucu geneli olduğundan yalnızca yönetici değiştirebilir."),
            QColor::fromRgba(AppColors::kAmber));
        m_note->setObjectName(QStringLiteral("downloadSettingsReadOnly"));
        content()->addWidget(m_note);
    }
    m_connectionsLabel = new QLabel(this);
    content()->addWidget(m_connectionsLabel);
    m_connections = countSlider(kMaxConnections, info.settings.connectionsPerDownload, m_canEdit, this);
    m_connections->setObjectName(QStringLiteral("downloadSettingsConnections"));
    content()->addWidget(m_connections);
    m_concurrentLabel = new QLabel(this);
    content()->addWidget(m_concurrentLabel);
    m_concurrent = countSlider(kMaxConcurrent, info.settings.maxConcurrentDownloads, m_canEdit, this);
    m_concurrent->setObjectName(QStringLiteral("downloadSettingsConcurrent"));
    content()->addWidget(m_concurrent);
    // Connected only after both sliders exist and hold their values, since refresh() reads both.
    for (QSlider* slider : {m_connections, m_concurrent}) {
        connect(slider, &QSlider::valueChanged, this, [this] { refresh(); });
    }

    AppFormFieldOptions speedOptions;
    speedOptions.readOnly = !m_canEdit;
    speedOptions.keyboardType = Qt::ImhFormattedNumbersOnly;
    m_speed = new AppFormField(nullptr, QStringLiteral("Hız sınırı (KB/sn)"), speedOptions);
    m_speed->setObjectName(QStringLiteral("downloadSettingsSpeed"));
    m_speed->setText(QString::number(info.settings.speedLimitKBps));
    m_speed->setEnabled(m_canEdit);
    content()->addWidget(m_speed);
    content()->addWidget(new ElidedLabel(
        QStringLiteral("0 = sınırsız. Tüm aktif indirmelerin toplamına uygulanır."),
        AppTextStyles::bodySm(), 0));

    if (m_canEdit) {
        m_update = new AppSecondaryButton(QStringLiteral("yt-dlp'yi güncelle"), kUpdateGlyph,
                                          [this] { return updateDownloader(); });
        m_update->setObjectName(QStringLiteral("downloadSettingsUpdate"));
        content()->addWidget(m_update, 0, Qt::AlignLeft);
    }

    m_closeButton = new AppSecondaryButton(m_canEdit ? QStringLiteral("İptal") : QStringLiteral("Kapat"),
                                           std::nullopt, [this] { dismiss(false); });
    m_closeButton->setObjectName(QStringLiteral("downloadSettingsClose"));
    actions()->addWidget(m_closeButton);
    if (m_canEdit) {
        m_save = new AppPrimaryButton(QStringLiteral("Kaydet"), kSaveGlyph, [this] { return save(); });
        m_save->setObjectName(QStringLiteral("downloadSettingsSave"));
        actions()->addWidget(m_save);
    }
    // The labels were created blank; this writes their first text.
    refresh();
}

QCoro::Task<std::optional<bool>> DownloadSettingsDialog::show(QWidget* context,
                                                              const DownloadSettingsInfo& info) {
    const QVariant answer = co_await DialogHost::open(context, new DownloadSettingsDialog(info));
    // An answer that is not a bool means the dialog went without one. toBool() alone could turn
    // that into false, which is the close button's answer.
    if (answer.typeId() != QMetaType::Bool) {
        co_return std::nullopt;
    }
    co_return answer.toBool();
}

// " 250 " gives 250 and "-5" gives 0. Text that is no whole number, such as "1.5", or one too
// large for 64 bits gives 0 as well, which the dialog explains as no limit.
int64_t DownloadSettingsDialog::speedLimitOf(const QString& text) {
    bool whole = false;
    const qlonglong value = text.trimmed().toLongLong(&whole);
    return whole ? std::max<int64_t>(0, value) : 0;
}

void DownloadSettingsDialog::refresh() {
    m_connectionsLabel->setText(QStringLiteral("Varsayılan paralel parça sayısı: ") +
                                QString::number(m_connections->value()));
    m_concurrentLabel->setText(QStringLiteral("Eşzamanlı indirme sayısı: ") +
                               QString::number(m_concurrent->value()));
    // Null in the read-only dialog, as is m_save below.
    if (m_update) {
        m_update->setText(m_updating ? QStringLiteral("Güncelleniyor…")
                                     : QStringLiteral("yt-dlp'yi güncelle"));
        m_update->setEnabled(!m_updating);
    }
    if (m_save) {
        m_save->setText(m_saving ? QStringLiteral("Kaydediliyor…") : QStringLiteral("Kaydet"));
        m_save->setEnabled(!m_saving);
    }
}

QCoro::Task<> DownloadSettingsDialog::save() {
    DownloadSettings settings;
    settings.connectionsPerDownload = m_connections->value();
    settings.maxConcurrentDownloads = m_concurrent->value();
    settings.speedLimitKBps = speedLimitOf(m_speed->text());
    MountGuard guard(this);
    // Disables the button through refresh(), so a second save cannot be started from it while this
    // one waits.
    m_saving = true;
    refresh();
    try {
        co_await m_service.saveSettings(settings);
        if (guard) {
            // m_saving stays set on success: the dialog is closing, and the button must not come
            // back to life.
            dismiss(true);
        }
    } catch (const std::exception&) {
        if (guard) {
            // The dialog stays open with the entered values, so saving can be tried again.
            m_saving = false;
            refresh();
            showApiError(this, std::current_exception(), QStringLiteral("Ayarlar kaydedilemedi."));
        }
    }
}

QCoro::Task<> DownloadSettingsDialog::updateDownloader() {
    MountGuard guard(this);
    // A flag of its own, so saving stays possible during an update.
    m_updating = true;
    refresh();
    try {
        const QString output = co_await m_service.updateYtdlp();
        if (guard) {
            showCustomSnackBar(this, output.isEmpty() ? QStringLiteral("yt-dlp güncellendi.") : output);
        }
    } catch (const std::exception&) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("yt-dlp güncellenemedi."));
        }
    }
    // Runs after success and failure alike; the guard is asked again because the dialog may be
    // gone by now.
    if (guard) {
        m_updating = false;
        refresh();
    }
}
