/*
 * Runs a bottom sheet with two tabs: one uploads picked local files, the other queues a download
 * from an address. Picked paths live in m_picked and their progress in m_states, matched by index;
 * refreshFiles() redraws the list, button and sheet height from them after each change.
 * uploadAll() sends the files one after another through the controller, while queueDownload()
 * makes a single controller call. Both wait in coroutines and check a MountGuard before touching
 * the dialog again. The queue button follows the controller's isAddingDownload instead of a flag
 * of the dialog.
 */
#include "widgets/media/upload_dialog.h"

#include <algorithm>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/media/media_controller.h"
#include "models/media/media_visibility.h"
#include "platform/file_dialogs.h"
#include "util/mount_guard.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/glyph_view.h"
#include "widgets/orbit_loader.h"
#include "widgets/sheet_panel.h"
#include "widgets/snack_bars.h"
#include "widgets/theme_events.h"
#include "widgets/transparent_scroll.h"
#include "widgets/media/media_glyphs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr char32_t kWaiting = 0xE836;   // empty circle
constexpr char32_t kDone = 0xE86C;      // check circle
constexpr char32_t kFailed = 0xE000;    // error
constexpr char32_t kLink = 0xE157;
constexpr char32_t kRename = 0xE9A2;    // drive file rename outline
constexpr int kPickIconSize = 28;
constexpr int kSheetWidth = 560;
// Page heights with and without picked files. They are lower bounds: refreshFiles() goes higher
// when the pages need more room.
constexpr int kPickedHeight = 420;
constexpr int kPlainHeight = 320;
constexpr int kListHeight = 180;

// The pick area, outlined in the accent colour once files are picked.
class PickArea : public QPushButton {
public:
    using QPushButton::QPushButton;
    // A plain field, so whoever changes it must also call update() to have the outline redrawn.
    bool picked = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (picked) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(AppTokens::accentReadable(), 1.5));
            // The 1.5 pixel pen reaches 0.75 to either side of its line, so an inset of 1 keeps
            // the whole stroke inside the button.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        }
    }
};

// Shows the label and keeps the raw value as item data, which is what the upload and queue steps
// read. The first value is selected at the start, because a combo box selects the first item added
// to it.
QComboBox* visibilityChoice(QWidget* owner) {
    auto* box = new QComboBox(owner);
    for (const QString& value : MediaVisibility::all()) {
        box->addItem(MediaVisibility::label(value), value);
    }
    return box;
}

// A drop-down under its caption, with an icon before it when given.
QWidget* labelled(const QString& label, QWidget* field, std::optional<char32_t> icon = {}) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(label);
    caption->setObjectName(QStringLiteral("uploadFieldLabel"));
    column->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    if (icon) {
        auto* glyph = new ThemedGlyph(*icon, 20, [] { return AppTokens::textSecondary(); });
        glyph->setObjectName(QStringLiteral("uploadFieldIcon"));
        row->addWidget(glyph);
    }
    // The layout makes the field a child of the holder, replacing the parent it was created with.
    row->addWidget(field, 1);
    column->addLayout(row);
    return holder;
}

// A local path as the open dialog gives it, or a file address; anything
// else (another scheme) is no file of this computer.
std::optional<QString> localPath(const QString& picked) {
    const QUrl url(picked);
    // The absolute-path test is for Windows, where "C:/a.png" parses as an address with the scheme
    // "c". A plain relative or Unix path has no scheme and passes by the first test.
    if (url.scheme().isEmpty() || QFileInfo(picked).isAbsolute()) {
        return picked;
    }
    if (url.isLocalFile()) {
        return url.toLocalFile();
    }
    return std::nullopt;
}

}  // namespace

UploadDialog::UploadDialog(MediaController& controller, QWidget* parent)
    : OverlayDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("uploadDialog"));
    m_sheet = new SheetPanel;
    m_sheet->setObjectName(QStringLiteral("uploadSheet"));
    auto* column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(20, 24, 20, 16);
    column->setSpacing(10);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("uploadTabs"));
    m_tabs->addTab(QStringLiteral("Dosya Yükle"));
    m_tabs->addTab(QStringLiteral("URL'den İndir"));
    m_tabs->setExpanding(true);
    column->addWidget(m_tabs);
    m_pages = new QStackedWidget;
    // The pages are added in the order of the tabs, since the tab index is used directly as the
    // page index below.
    m_pages->addWidget(buildFileTab());
    m_pages->addWidget(buildAddressTab());
    column->addWidget(m_pages);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    setPanel(m_sheet);
    // A window 400 wide gives a panel of 400; one 1200 wide is held at 560.
    setPanelWidthRule([](int windowWidth) { return std::min(windowWidth, kSheetWidth); });
    m_controller.isAddingDownload.subscribe(this, [this] { refreshQueueButton(); });
    // The first refresh has to follow the building of both tabs, as it measures the pages and the
    // sheet. It also gives the pick area its text and icon, which buildFileTab() leaves out.
    refreshFiles();
    refreshQueueButton();
}

// Builds the widgets without their changing parts: the file rows, texts and enabled states are
// filled in by refreshFiles() and refreshUploadButton().
QWidget* UploadDialog::buildFileTab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);
    m_pick = new PickArea;
    m_pick->setObjectName(QStringLiteral("uploadPickArea"));
    m_pick->setCursor(Qt::PointingHandCursor);
    m_pick->setMinimumHeight(64);
    m_pick->setIconSize(QSize(kPickIconSize, kPickIconSize));
    connect(m_pick, &QPushButton::clicked, this, [this] { pickFiles(); });
    column->addWidget(m_pick);
    m_fileList = new QWidget;
    m_fileRows = new QVBoxLayout(m_fileList);
    m_fileRows->setContentsMargins(0, 0, 0, 0);
    m_fileRows->setSpacing(4);
    m_fileScroll = makeTransparentScroll(m_fileList);
    m_fileScroll->setObjectName(QStringLiteral("uploadFileList"));
    // A longer list scrolls inside this height instead of pushing the controls below it down.
    m_fileScroll->setMaximumHeight(kListHeight);
    column->addWidget(m_fileScroll);
    m_fileVisibility = visibilityChoice(tab);
    m_fileVisibility->setObjectName(QStringLiteral("uploadFileVisibility"));
    column->addWidget(labelled(QStringLiteral("Görünürlük"), m_fileVisibility, AppIcons::kVisibility));
    m_uploadButton = new AppButton(AppButton::Variant::Primary, QStringLiteral("Yükle"), MediaGlyphs::kUpload,
                                   [this] { uploadAll(); });
    m_uploadButton->setObjectName(QStringLiteral("uploadStart"));
    column->addWidget(m_uploadButton);
    column->addStretch(1);
    return tab;
}

QWidget* UploadDialog::buildAddressTab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    m_address = new AppFormField(nullptr, QStringLiteral("URL (YouTube veya doğrudan dosya linki)"),
                                 AppFormFieldOptions{.prefixIcon = kLink});
    m_address->setObjectName(QStringLiteral("uploadAddress"));
    column->addWidget(m_address);
    m_quality = new QComboBox(tab);
    m_quality->setObjectName(QStringLiteral("uploadQuality"));
    for (const QString& key : MediaController::qualityKeys()) {
        m_quality->addItem(MediaController::qualityLabel(key), key);
    }
    // If "HIGH" were not among the keys, the index would be -1 and nothing selected;
    // queueDownload() then falls back to "HIGH" itself.
    m_quality->setCurrentIndex(int(MediaController::qualityKeys().indexOf(u"HIGH"_qs)));
    column->addWidget(labelled(QStringLiteral("YouTube Kalitesi"), m_quality));
    m_name = new AppFormField(nullptr, QStringLiteral("Dosya Adı (opsiyonel)"),
                              AppFormFieldOptions{.prefixIcon = kRename});
    m_name->setObjectName(QStringLiteral("uploadName"));
    column->addWidget(m_name);
    // Under the field: the field's own label rests where a placeholder would show.
    auto* nameHint = new QLabel(QStringLiteral("Boş bırakılırsa URL'den türetilir"));
    nameHint->setObjectName(QStringLiteral("uploadNameHint"));
    nameHint->setFont(AppTextStyles::caption().font);
    column->addWidget(nameHint);
    m_downloadVisibility = visibilityChoice(tab);
    m_downloadVisibility->setObjectName(QStringLiteral("uploadDownloadVisibility"));
    column->addWidget(
        labelled(QStringLiteral("Görünürlük"), m_downloadVisibility, AppIcons::kVisibility));
    m_queueButton = new AppButton(AppButton::Variant::Primary, QStringLiteral("Kuyruğa Ekle"),
                                  MediaGlyphs::kCloudDownload, [this] { queueDownload(); });
    m_queueButton->setObjectName(QStringLiteral("uploadQueue"));
    column->addWidget(m_queueButton);
    column->addStretch(1);
    return tab;
}

// Finds the labels by the object name refreshFiles() gives them, so that name must stay the same
// in both places.
QList<QLabel*> UploadDialog::fileRows() const {
    return m_fileList->findChildren<QLabel*>(QStringLiteral("uploadFileName"));
}

// Rebuilds the rows from m_picked and m_states rather than updating them one by one, so callers
// change the data first and then call this. It ends by refreshing the upload button and placing
// the sheet, whose height may have changed.
void UploadDialog::refreshFiles() {
    const int count = int(m_picked.size());
    m_pick->setText(count == 0 ? QStringLiteral("Dosya seçmek için dokunun (çoklu seçim)")
                               : QString::number(count) +
                                     u" dosya seçildi — değiştirmek için tekrar dokun");
    m_pick->setIcon(glyphIcon(MediaGlyphs::kUpload, kPickIconSize, AppTokens::accentReadable()));
    // The cast holds because buildFileTab() creates m_pick as a PickArea.
    static_cast<PickArea*>(m_pick)->picked = count > 0;
    m_pick->update();
    clearLayout(m_fileRows);
    for (int i = 0; i < count; ++i) {
        // Right after a pick m_states is empty, so value() returns the default and the rows show
        // as waiting.
        const FileState state = m_states.value(i, FileState::Waiting);
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const QColor red = QColor::fromRgba(AppColors::kDanger);
        if (state == FileState::Uploading) {
            auto* progress = new OrbitLoader(18);
            progress->setObjectName(QStringLiteral("uploadFileProgress"));
            line->addWidget(progress);
        } else {
            const char32_t glyph = state == FileState::Uploaded ? kDone
                                   : state == FileState::Failed ? kFailed
                                                                : kWaiting;
            const QColor color = state == FileState::Uploaded ? QColor::fromRgba(AppColors::kSuccess)
                                 : state == FileState::Failed ? red
                                                              : AppTokens::textSecondary();
            line->addWidget(new GlyphView(glyph, 18, color));
        }
        auto* name = new QLabel(QFileInfo(m_picked.at(i)).fileName());
        name->setObjectName(QStringLiteral("uploadFileName"));
        // Exposes the file's state on the label, so it can be read without looking at the icon.
        name->setProperty("state", int(state));
        if (state == FileState::Failed) {
            QPalette palette = name->palette();
            palette.setColor(QPalette::WindowText, red);
            name->setPalette(palette);
        }
        line->addWidget(name, 1);
        m_fileRows->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stay together at the top. It is added anew
    // with the rows after the layout is cleared.
    m_fileRows->addStretch(1);
    m_fileScroll->setVisible(count > 0);
    // Never shorter than the taller tab needs: squeezed drop-downs cut their text.
    m_pages->ensurePolished();
    m_pages->setFixedHeight(
        std::max(count > 0 ? kPickedHeight : kPlainHeight, m_pages->minimumSizeHint().height()));
    refreshUploadButton();
    // Must follow the height change, as the top inset is worked out from the sheet's size hint.
    placeSheet();
}

// While uploading, the text counts stored files against picked ones: with one of three stored it
// ends in (1/3). A failed file does not raise the first number.
void UploadDialog::refreshUploadButton() {
    const int count = int(m_picked.size());
    if (m_uploading) {
        m_uploadButton->setText(u"Yükleniyor... ("_qs + QString::number(m_uploaded) + u'/' +
                                QString::number(count) + u')');
    } else {
        m_uploadButton->setText(count == 0 ? QStringLiteral("Yükle")
                                           : QString::number(count) + u" Dosyayı Yükle");
    }
    m_uploadButton->setEnabled(count > 0 && !m_uploading);
    m_uploadButton->setWorking(m_uploading);
}

// Reads the controller's flag, so the button also shows as busy when the adding was started
// elsewhere on the same controller.
void UploadDialog::refreshQueueButton() {
    const bool adding = m_controller.isAddingDownload.get();
    m_queueButton->setText(adding ? QStringLiteral("Ekleniyor...")
                                  : QStringLiteral("Kuyruğa Ekle"));
    m_queueButton->setEnabled(!adding);
    m_queueButton->setWorking(adding);
}

QCoro::Task<> UploadDialog::pickFiles() {
    if (m_uploading) {
        co_return;
    }
    MountGuard guard(this);
    FileDialogOptions options;
    options.multiple = true;
    const QStringList chosen = co_await FileDialogs::current().openFiles(options);
    // A cancelled dialog gives an empty list, which leaves the earlier pick and its marks as they
    // were.
    if (!guard || chosen.isEmpty()) {
        co_return;
    }
    // The new choice replaces the old one instead of adding to it. The states are matched by
    // index, so those of the former files must go too.
    m_picked = chosen;
    m_states.clear();
    m_uploaded = 0;
    refreshFiles();
}

// Uploads one file at a time and redraws the list around each. A failure marks its file and the
// loop goes on with the next.
QCoro::Task<> UploadDialog::uploadAll() {
    if (m_picked.isEmpty() || m_uploading) {
        co_return;
    }
    MountGuard guard(this);
    // Set before the first wait, so that a second click returns at the check above.
    m_uploading = true;
    m_uploaded = 0;
    // Gives every file a state up front, because the loop assigns by index. On a repeated run this
    // also resets the marks of the last one, and all files are sent again.
    m_states = QList<FileState>(m_picked.size(), FileState::Waiting);
    refreshFiles();
    // With nothing selected the data converts to an empty string, and the file is uploaded as
    // private.
    const QString visibility = m_fileVisibility->currentData().toString().isEmpty()
                                   ? MediaVisibility::kPrivate
                                   : m_fileVisibility->currentData().toString();
    const QStringList files = m_picked;
    for (int i = 0; i < files.size(); ++i) {
        const std::optional<QString> path = localPath(files.at(i));
        // Something that is not a local file is marked as failed without asking the controller.
        if (!path) {
            m_states[i] = FileState::Failed;
            refreshFiles();
            continue;
        }
        m_states[i] = FileState::Uploading;
        refreshFiles();
        bool stored = false;
        try {
            stored = (co_await m_controller.uploadFile(QFileInfo(*path).fileName(), *path,
                                                       visibility, QPointer<QWidget>(this)))
                         .has_value();
        } catch (const std::exception&) {
            // An exception counts the same as an empty result, so it does not end the whole run.
            stored = false;
        }
        if (!guard) {
            co_return;  // closed: the rest is not uploaded
        }
        m_states[i] = stored ? FileState::Uploaded : FileState::Failed;
        m_uploaded += stored ? 1 : 0;
        refreshFiles();
    }
    // Cleared before the refresh, which reads it to enable the upload button again.
    m_uploading = false;
    refreshFiles();
    // One stored file is enough to report and close: with two of three stored, the message says 2.
    // With none stored, the sheet stays open showing the failed marks, and the upload can be
    // started again.
    if (m_uploaded > 0) {
        showCustomSnackBar(this, QString::number(m_uploaded) + u" dosya başarıyla yüklendi.");
        dismiss();
    }
}

// Checks the address for being non-empty and passes it on trimmed; the dialog itself does not test
// its form.
QCoro::Task<> UploadDialog::queueDownload() {
    const QString address = m_address->text().trimmed();
    if (address.isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Lütfen bir URL girin."), true);
        co_return;
    }
    const QString name = m_name->text().trimmed();
    const QString visibility = m_downloadVisibility->currentData().toString();
    const QString quality = m_quality->currentData().toString();
    MountGuard guard(this);
    // Arguments as named locals: temporaries in an awaited call are freed
    // twice by GCC 12.
    std::optional<QString> fileName;
    // A name that is blank after trimming is passed as no name rather than as an empty one.
    if (!name.isEmpty()) {
        fileName = name;
    }
    QString chosenVisibility = visibility.isEmpty() ? MediaVisibility::kPrivate : visibility;
    QString chosenQuality = quality.isEmpty() ? u"HIGH"_qs : quality;
    QCoro::Task<bool> queueing =
        m_controller.remoteDownload(std::move(fileName), address, std::move(chosenVisibility),
                                    std::move(chosenQuality), QPointer<QWidget>(this));
    const bool queued = co_await std::move(queueing);
    // If the download was not queued, the sheet stays open with the entered values. The guard is
    // tested because the dialog may have been closed during the wait.
    if (queued && guard) {
        dismiss();
    }
}

void UploadDialog::placeSheet() {
    // A sheet: the panel stands on the window's bottom edge.
    const int tall = m_sheet->sizeHint().height();
    setInsets(QMargins(0, std::max(0, height() - tall), 0, 0));
}

void UploadDialog::changeEvent(QEvent* event) {
    OverlayDialog::changeEvent(event);
    // Qt can deliver a change event before the file tab exists, when there are no rows to redraw.
    if (isPaletteChange(event) && m_fileRows) {
        refreshFiles();  // the marks take the theme's muted colour
    }
}

void UploadDialog::resizeEvent(QResizeEvent* event) {
    // The inset depends on the window height, so it is renewed before the base class handles the
    // resize.
    placeSheet();
    OverlayDialog::resizeEvent(event);
}
