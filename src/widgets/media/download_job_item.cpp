/*
 * Builds the row's widgets once and from then on redraws them from m_job, m_expanded and the
 * theme. A new job, a toggle of the parts and a theme change all end in refresh(), which takes
 * what is allowed from flagsOf(), the colour from statusColor() and the text from subtitle(). The
 * other way, clicks on the buttons, the menu or a finished row reach the callbacks in m_actions
 * through run(). The row never alters the job's status itself; a change shows once setJob()
 * delivers it. A callback may delete the row, so nothing may use its members after run().
 */
#include "widgets/media/download_job_item.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/download_format.h"
#include "widgets/app_card.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/media/download_file_icon.h"
#include "widgets/media/download_segment_list.h"
#include "widgets/menu_entry.h"
#include "widgets/snack_bars.h"
#include "widgets/theme_events.h"
#include "widgets/media/media_glyphs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <chrono>
#include <limits>

namespace {

constexpr char32_t kReplay = 0xE042;
constexpr char32_t kExpandLess = 0xE5CE;
constexpr char32_t kPause = 0xE034;
constexpr char32_t kStop = 0xE047;
constexpr char32_t kFolderOpen = 0xE2C8;
constexpr char32_t kLink = 0xE157;

const QString kBullet = QStringLiteral(" • ");

QString byteCounts(const DownloadJob& job) {
    return formatBytes(double(job.downloadedBytes)) + QStringLiteral(" / ") +
           formatBytes(double(job.totalBytes));
}

// None for a job that has not started; the callers then leave the part out rather than show a
// zero.
std::optional<QString> elapsed(const DownloadJob& job) {
    if (!job.startedAt) {
        return std::nullopt;
    }
    const int64_t micros =
        DateTime::now().microsecondsSinceEpoch() - job.startedAt->microsecondsSinceEpoch();
    return QStringLiteral("Geçen süre ") + formatDuration(std::chrono::microseconds(micros));
}

// The server's counts may be anything; the difference saturates.
int64_t remainingBytes(const DownloadJob& job) {
    int64_t remaining = 0;
    // Plain signed subtraction would be undefined on overflow. A total of the largest int64_t less
    // a count of -1 overflows upwards and gives the maximum; the smallest int64_t less 1 overflows
    // downwards and gives 0. A difference that fits is returned as it is, so 100 less 150 is -50.
    if (__builtin_sub_overflow(job.totalBytes, job.downloadedBytes, &remaining)) {
        return job.totalBytes > job.downloadedBytes ? std::numeric_limits<int64_t>::max() : 0;
    }
    return remaining;
}

QString downloadingText(const DownloadJob& job) {
    QStringList parts{byteCounts(job)};
    const QString speed = formatSpeed(job.speedBytesPerSec);
    if (!speed.isEmpty()) {
        parts.append(speed);
    }
    const QString eta = formatEta(remainingBytes(job), job.speedBytesPerSec);
    if (!eta.isEmpty()) {
        parts.append(QStringLiteral("Kalan süre ") + eta);
    }
    if (const auto time = elapsed(job)) {
        parts.append(*time);
    }
    return parts.join(kBullet);
}

QString pausedText(const DownloadJob& job) {
    QStringList parts{QStringLiteral("Duraklatıldı"), byteCounts(job)};
    if (const auto time = elapsed(job)) {
        parts.append(*time);
    }
    return parts.join(kBullet);
}

QString completedText(const DownloadJob& job) {
    return formatCompleted(job.startedAt, job.completedAt, double(job.totalBytes));
}

struct MenuRow {
    const char* value;
    const char* label;
    char32_t glyph;
    std::optional<QRgb> color;
};

}  // namespace

// refresh() comes last because it uses the header's widgets, the bar and the parts list without
// null checks, so all of them must exist by then.
DownloadJobItem::DownloadJobItem(DownloadJob job, DownloadJobItemActions actions, QWidget* parent)
    : QWidget(parent), m_job(std::move(job)), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("downloadJobItem"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildHeader());
    m_bar = new LinearProgressBar(kBarHeight);
    m_bar->setObjectName(QStringLiteral("jobProgress"));
    column->addWidget(m_bar);
    m_parts = new DownloadSegmentList;
    m_parts->setObjectName(QStringLiteral("jobParts"));
    column->addWidget(m_parts);
    AppCardOptions card;
    card.padding = QMargins(14, 12, 8, 12);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppCard(content, card));
    refresh();
}

QWidget* DownloadJobItem::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_icon = new DownloadFileIcon;
    m_icon->setObjectName(QStringLiteral("jobFileIcon"));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    m_nameRow = new QHBoxLayout;
    m_nameRow->setSpacing(8);
    m_name = new ElidedLabel(QString(), AppTextStyles::labelValue(), 1);
    m_name->setObjectName(QStringLiteral("jobFileName"));
    // The badge, when there is one, follows the name rather than the row's end.
    m_nameRow->addWidget(m_name);
    // Keeps the spare width behind the name. placeBadge() counts on this order: name at index 0,
    // stretch after it.
    m_nameRow->addStretch(1);
    middle->addLayout(m_nameRow);
    m_url = new ElidedLabel(QString(), AppTextStyles::bodySm(), 1);
    m_url->setObjectName(QStringLiteral("jobUrl"));
    middle->addWidget(m_url);
    m_subtitle = new ElidedLabel(QString(), AppTextStyles::bodySm(), 1);
    m_subtitle->setObjectName(QStringLiteral("jobSubtitle"));
    middle->addWidget(m_subtitle);
    row->addLayout(middle, 1);

    const auto accent = [] { return AppTokens::accentReadable(); };
    const auto muted = [] { return AppTokens::textSecondary(); };
    m_retry = new AppIconAction(AppIcons::kRefresh, accent(), [this] { run(m_actions.onRetry); },
                                QStringLiteral("Yeniden dene"));
    m_retry->setObjectName(QStringLiteral("jobRetry"));
    m_retry->setColorSource(accent);
    m_redownload = new AppIconAction(kReplay, accent(), [this] { run(m_actions.onRedownload); },
                                     QStringLiteral("Yeniden indir"));
    m_redownload->setObjectName(QStringLiteral("jobRedownload"));
    m_redownload->setColorSource(accent);
    // No tooltip here: refresh() sets it, as it depends on m_expanded and the number of parts.
    m_partsToggle = new AppIconAction(AppIcons::kExpandMore, muted(), [this] { toggleExpanded(); });
    m_partsToggle->setObjectName(QStringLiteral("jobPartsToggle"));
    m_partsToggle->setColorSource(muted);
    m_menuButton = new AppIconAction(MediaGlyphs::kMoreVert, muted(), [this] { openMenu(); },
                                     QStringLiteral("Menüyü göster"));
    m_menuButton->setObjectName(QStringLiteral("jobMenu"));
    m_menuButton->setColorSource(muted);
    for (AppIconAction* button : {m_retry, m_redownload, m_partsToggle, m_menuButton}) {
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    return header;
}

void DownloadJobItem::setJob(DownloadJob job) {
    m_job = std::move(job);
    refresh();
}

// The flag may be set while the job has no parts to show; refresh() opens the list only when both
// hold, and the choice is kept for later states.
void DownloadJobItem::toggleExpanded() {
    m_expanded = !m_expanded;
    refresh();
}

// The one place where a status becomes permissions; refresh() and menuEntries() both use it, so
// buttons and menu agree. A failed job, for instance, can be retried and removed and still shows
// its bar, but cannot be canceled.
DownloadJobItem::Flags DownloadJobItem::flagsOf(const DownloadJob& job) {
    using S = DownloadJobStatus;
    const S s = job.status;
    Flags f;
    f.downloading = s == S::Downloading;
    f.paused = s == S::Paused;
    f.canRetry = s == S::Error || s == S::Canceled;
    f.completed = s == S::Completed;
    f.canCancel = s == S::Queued || s == S::Connecting || s == S::Downloading || s == S::Paused;
    f.canRemove = s != S::Uploading;
    f.showsProgress = s != S::Canceled;
    // A single segment would only repeat the main bar, so the list needs at least two.
    f.hasParts = s != S::Canceled && job.segments.size() > 1;
    return f;
}

// The tokens depend on the theme, so a colour returned here must be asked for again after a theme
// change, as changeEvent() does through refresh().
QColor DownloadJobItem::statusColor(DownloadJobStatus status) {
    switch (status) {
    case DownloadJobStatus::Completed:
        return QColor::fromRgba(AppColors::kSuccess);
    case DownloadJobStatus::Error:
        return QColor::fromRgba(kErrorRed);
    case DownloadJobStatus::Paused:
        return QColor::fromRgba(AppColors::kAmber);
    case DownloadJobStatus::Canceled:
        return AppTokens::textDisabled();
    default:
        return AppTokens::accentReadable();
    }
}

QString DownloadJobItem::subtitle(const DownloadJob& job) {
    switch (job.status) {
    case DownloadJobStatus::Queued:
        return QStringLiteral("Kuyrukta • ") + formatBytes(double(job.totalBytes));
    case DownloadJobStatus::Connecting:
        return QStringLiteral("Bağlanıyor…");
    case DownloadJobStatus::Downloading:
        return downloadingText(job);
    case DownloadJobStatus::Paused:
        return pausedText(job);
    case DownloadJobStatus::Uploading:
        return QStringLiteral("Kütüphaneye yükleniyor • ") + formatBytes(double(job.totalBytes));
    case DownloadJobStatus::Completed:
        return completedText(job);
    case DownloadJobStatus::Error:
        // The fallback serves only a missing message; one that is present but empty is shown
        // empty.
        return job.errorMessage.value_or(QStringLiteral("Hata"));
    case DownloadJobStatus::Canceled:
        return QStringLiteral("İptal edildi");
    }
    // Reached only by a value outside the cases above; without a default, compilers can warn when
    // a new status lacks a case.
    return QString();
}

void DownloadJobItem::refresh() {
    const Flags flags = flagsOf(m_job);
    const QColor color = statusColor(m_job.status);
    m_icon->setFile(m_job.fileName, color);
    m_name->setText(m_job.fileName);
    placeBadge();
    m_url->setText(m_job.url);
    m_subtitle->setText(subtitle(m_job));
    // The else branch matters after a retry: the label is reused and would otherwise keep the
    // error's red.
    if (m_job.status == DownloadJobStatus::Error) {
        m_subtitle->setColor(AppTokens::readable(QColor::fromRgba(kErrorRed)));
    } else {
        m_subtitle->setTextStyle(AppTextStyles::bodySm());
    }

    m_retry->setVisible(flags.canRetry);
    m_redownload->setVisible(flags.completed);
    m_partsToggle->setVisible(flags.hasParts);
    m_partsToggle->setGlyph(m_expanded ? kExpandLess : AppIcons::kExpandMore);
    m_partsToggle->setToolTip(m_expanded
                                  ? QStringLiteral("Parça ilerlemesini gizle")
                                  : QStringLiteral("Parça ilerlemesini göster (") +
                                        QString::number(m_job.segments.size()) +
                                        QStringLiteral(" bağlantı)"));

    m_bar->setVisible(flags.showsProgress);
    // No fraction can be given while connecting or uploading, or with a total of 0; the bar then
    // gets no value instead of a misleading 0.
    const bool measurable = m_job.status != DownloadJobStatus::Connecting &&
                            m_job.status != DownloadJobStatus::Uploading && m_job.totalBytes > 0;
    m_bar->setValue(measurable ? std::optional<double>(m_job.progress()) : std::nullopt);
    m_bar->setColor(color);

    const bool showParts = flags.hasParts && m_expanded;
    // A closed list is not kept up to date. Opening it runs refresh(), which fills it before it is
    // shown.
    if (showParts) {
        m_parts->setSegments(m_job.segments, color);
    }
    m_parts->setVisible(showParts);
    setCursor(flags.completed ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The badge takes the accent of the theme shown, so it is made again when
// the theme changes.
void DownloadJobItem::placeBadge() {
    // With a badge of the right colour in place, neither block below runs, so a poll does not
    // rebuild it.
    const bool wanted = m_job.isYtdlp();
    const QColor accent = AppTokens::accentReadable();
    if (m_badge && (!wanted || m_badge->color() != accent)) {
        // Later: a theme switch is still telling the other widgets.
        m_badge->hide();
        m_badge->deleteLater();
        // Cleared at once, so that the next block can build the replacement in the same pass while
        // the old badge, hidden, waits for deletion.
        m_badge = nullptr;
    }
    if (wanted && !m_badge) {
        m_badge = new AppTagBadge(QStringLiteral("yt-dlp"), accent);
        m_badge->setObjectName(QStringLiteral("jobYtdlpBadge"));
        m_nameRow->insertWidget(1, m_badge, 0, Qt::AlignVCenter);
    }
}

// A paused job gives "resume", "cancel", "copy_url", "remove"; an uploading one only "copy_url",
// which is unconditional, so the list is never empty.
QStringList DownloadJobItem::menuEntries() const {
    const Flags flags = flagsOf(m_job);
    QStringList entries;
    if (flags.downloading) {
        entries.append(QStringLiteral("pause"));
    }
    if (flags.paused) {
        entries.append(QStringLiteral("resume"));
    }
    if (flags.canCancel) {
        entries.append(QStringLiteral("cancel"));
    }
    if (flags.completed) {
        entries.append(QStringLiteral("library"));
    }
    entries.append(QStringLiteral("copy_url"));
    if (flags.canRemove) {
        entries.append(QStringLiteral("remove"));
    }
    return entries;
}

void DownloadJobItem::choose(const QString& entry) {
    if (entry == QLatin1String("pause")) {
        run(m_actions.onPause);
    } else if (entry == QLatin1String("resume")) {
        run(m_actions.onResume);
    } else if (entry == QLatin1String("cancel")) {
        run(m_actions.onCancel);
    } else if (entry == QLatin1String("library")) {
        run(m_actions.onOpen);
    } else if (entry == QLatin1String("copy_url")) {
        copyUrl();
    } else if (entry == QLatin1String("remove")) {
        run(m_actions.onRemove);
    }
}

// Walks kRows and keeps the rows menuEntries() offers, so the order on screen is the table's. A
// new entry needs a row here, a key in menuEntries() and a branch in choose(), all spelled alike.
QMenu* DownloadJobItem::openMenu() {
    static const MenuRow kRows[] = {
        {"pause", "Duraklat", kPause, std::nullopt},
        {"resume", "Devam ettir", AppIcons::kPlayArrow, std::nullopt},
        {"cancel", "İptal et", kStop, kCancelAmber},
        {"library", "Dosya kütüphanesinde göster", kFolderOpen, std::nullopt},
        {"copy_url", "URL'yi kopyala", kLink, std::nullopt},
        {"remove", "Kaldır", AppIcons::kDelete, kErrorRed},
    };
    if (m_menu) {
        m_menu->close();
    }
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("jobActionMenu"));
    // The menu deletes itself on closing; m_menu is a QPointer and turns null with the deletion,
    // so shownMenu() gives no dangling pointer.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList offered = menuEntries();
    for (const MenuRow& row : kRows) {
        const QString value = QString::fromLatin1(row.value);
        if (!offered.contains(value)) {
            continue;
        }
        // A separator sets removal apart; "copy_url" always comes before it, so the line never
        // opens the menu.
        if (value == QLatin1String("remove")) {
            m_menu->addSeparator();
        }
        std::optional<QColor> color;
        if (row.color) {
            color = QColor::fromRgba(*row.color);
        }
        auto* entry = new MenuEntry(row.glyph, QString::fromUtf8(row.label), color, m_menu);
        entry->setData(value);
        // The value is captured by copy since the handler outlives this loop, and the row as
        // context ends the connection when it is destroyed.
        connect(entry, &QAction::triggered, this, [this, value] { choose(value); });
        m_menu->addAction(entry);
    }
    // popup() returns at once, unlike exec(), so the caller gets the menu while it is open. The
    // point (0, height) is the button's lower left corner.
    m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    return m_menu;
}

void DownloadJobItem::copyUrl() {
    QGuiApplication::clipboard()->setText(m_job.url);
    showSnackBar(this, QStringLiteral("URL kopyalandı"));
}

// An empty callback is skipped. Being static, this can use no member once the call has returned
// and the row may be gone.
void DownloadJobItem::run(const std::function<void()>& action) {
    if (action) {
        // A copy: the action may remove this row.
        const std::function<void()> call = action;
        call();
    }
}

void DownloadJobItem::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the row, after dragging away, does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_job.status == DownloadJobStatus::Completed) {
        run(m_actions.onOpen);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DownloadJobItem::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        refresh();
    }
}
