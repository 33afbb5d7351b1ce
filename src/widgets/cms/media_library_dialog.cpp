/*
 * Runs a dialog that answers with a list of picture URLs, gathered by uploading files, typing an
 * address or ticking tiles of the site's library. The three ways meet in insert(), which dismisses
 * the dialog with the list; show() awaits that answer and turns anything else into none. The
 * library tab is driven by state: loadLibrary() changes the list and the loading flag,
 * refreshLibrary() rebuilds the tiles from them, and refreshSelection() updates the marks and the
 * insert button. Coroutines check after each wait that the dialog still exists before touching it.
 */
#include "widgets/cms/media_library_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/cms/post_controller.h"
#include "platform/file_dialogs.h"
#include "services/cms/post_service.h"
#include "util/layout_sizes.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/app_button.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_form_field.h"
#include "widgets/app_loader.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/network_image.h"
#include "widgets/snack_bars.h"
#include "widgets/transparent_scroll.h"

namespace {

constexpr int kLibraryColumns = 3;
constexpr int kLibraryGap = 8;
constexpr qreal kLibraryCellAspect = 0.8;  // width over height
constexpr int kLibraryNameHeight = 18;
constexpr int kLibraryFrame = 3;
constexpr int kLibraryBadge = 22;
const QColor kLibrarySelectedBlue(0x21, 0x96, 0xF3);

// The panel's padding on each side (AdminDialog's).
constexpr int kLibraryPanelPadding = 24;

// "%41" as "A"; nothing for a "%" without two hexadecimal digits after it or
// bytes that are no UTF-8.
std::optional<QString> libraryStrictlyDecoded(const QString& encoded) {
    // Decoding works on bytes because one character may span several escapes: "%C3%BC" becomes two
    // bytes that only together make "ü".
    const QByteArray bytes = encoded.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') {
            decoded.append(bytes[i]);
            continue;
        }
        // The bounds test comes first, so the digits are never read past the end: in "a%4" the
        // sign is at 1 and 1 + 2 reaches the size 3, which is refused.
        if (i + 2 >= bytes.size() || !isxdigit(static_cast<unsigned char>(bytes[i + 1])) ||
            !isxdigit(static_cast<unsigned char>(bytes[i + 2]))) {
            return std::nullopt;
        }
        decoded.append(static_cast<char>(bytes.mid(i + 1, 2).toInt(nullptr, 16)));
        // Skips the two digits; the loop's own step skips the percent sign.
        i += 2;
    }
    // Stateless, so a sequence cut off at the end counts as an error instead of being kept for a
    // following call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens on storing into the QString, as decode() returns a lazy object;
    // hasError() means something only after this line.
    QString text = utf8.decode(decoded);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return text;
}

// The tiles in three columns, each as wide as 0.8 of its height.
class LibraryTileGrid : public QWidget {
public:
    using QWidget::QWidget;

    bool hasHeightForWidth() const override { return true; }
    // Counts the tiles among the direct children, so whoever adds or removes tiles must call
    // updateGeometry(). With 7 tiles and a width of 316, a cell is (316 - 16) / 3 = 100 wide and
    // 125 high; 3 rows and 2 gaps make 391.
    int heightForWidth(int width) const override {
        const int count = int(findChildren<MediaLibraryTile*>(Qt::FindDirectChildrenOnly).size());
        const int rows = (count + kLibraryColumns - 1) / kLibraryColumns;
        // Without the test, no rows would give a height of minus one gap.
        return rows == 0 ? 0 : rows * cellHeight(width) + (rows - 1) * kLibraryGap;
    }
    QSize sizeHint() const override {
        return QSize(kLibraryColumns * 100, heightForWidth(kLibraryColumns * 100));
    }

    // Places the tiles row by row in child order, which is the order they were created in. With
    // cells of 100 by 125, the fifth tile (index 4) lands in row 1, column 1, at x 108 and y 133.
    // It is also called from outside, since adding a tile does not by itself resize the grid.
    void layoutTiles() {
        const int cellWidth = (width() - (kLibraryColumns - 1) * kLibraryGap) / kLibraryColumns;
        const int height = cellHeight(width());
        int index = 0;
        for (MediaLibraryTile* tile : findChildren<MediaLibraryTile*>(Qt::FindDirectChildrenOnly)) {
            const int row = index / kLibraryColumns;
            const int column = index % kLibraryColumns;
            tile->setGeometry(column * (cellWidth + kLibraryGap), row * (height + kLibraryGap),
                              cellWidth, height);
            ++index;
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { layoutTiles(); }

private:
    static int cellHeight(int width) {
        const int cellWidth = (width - (kLibraryColumns - 1) * kLibraryGap) / kLibraryColumns;
        // At least 1, also when the width is smaller than the gaps and the cell width turns out
        // zero or negative.
        return std::max(1, int(cellWidth / kLibraryCellAspect));
    }
};

// The selection frame and badge above a tile's picture.
class LibraryTileMarks : public QWidget {
public:
    explicit LibraryTileMarks(MediaLibraryTile* tile) : QWidget(tile), m_tile(tile) {
        // Lies over the picture, so without this it would take the clicks meant for the tile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = m_tile->isSelected();
        if (selected) {
            painter.setPen(QPen(kLibrarySelectedBlue, kLibraryFrame));
            painter.setBrush(Qt::NoBrush);
            // A pen is drawn centred on its path; moving the path in by half the frame, 1.5, keeps
            // the whole stroke inside the widget.
            const qreal inset = kLibraryFrame / 2.0;
            painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
        }
        // Six pixels from the top and right edges: in a tile 100 wide the badge starts at x 72.
        const QRectF badge(width() - kLibraryBadge - 6, 6, kLibraryBadge, kLibraryBadge);
        painter.setPen(selected ? Qt::NoPen : QPen(Qt::white, 1.5));
        painter.setBrush(selected ? kLibrarySelectedBlue : QColor(0, 0, 0, 0x73));
        painter.drawEllipse(badge);
        if (selected) {
            QPainterPath check;
            // The corners of the tick are fractions of the badge, so it keeps its shape when
            // kLibraryBadge changes.
            check.moveTo(badge.left() + kLibraryBadge * 0.27, badge.top() + kLibraryBadge * 0.52);
            check.lineTo(badge.left() + kLibraryBadge * 0.43, badge.top() + kLibraryBadge * 0.68);
            check.lineTo(badge.left() + kLibraryBadge * 0.74, badge.top() + kLibraryBadge * 0.36);
            painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(check);
        }
    }

private:
    MediaLibraryTile* m_tile;
};

}  // namespace

// ---- Tile ----

MediaLibraryTile::MediaLibraryTile(const QString& url, QWidget* parent)
    : QWidget(parent), m_url(url) {
    setObjectName(QStringLiteral("mediaLibraryTile"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(url);
    m_picture = new NetworkImage(this);
    m_picture->setCornerRadius(8);
    m_picture->setFit(NetworkImage::Fit::Cover);
    // Picture and name let the mouse through, so the release arrives at the tile, which alone
    // decides about a tap.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Created after the picture, because later siblings are stacked on top.
    m_overlay = new LibraryTileMarks(this);
    m_name = new ElidedLabel(MediaLibraryDialog::fileNameFromUrl(url),
                             AppTextStyles::caption().withPixelSize(11), 1, this);
    m_name->setAlignment(Qt::AlignHCenter);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MediaLibraryTile::setSelected(bool selected) {
    if (m_selected != selected) {
        m_selected = selected;
        // Only the marks depend on the selection, so the picture is not asked to change.
        m_overlay->update();
    }
}

QRect MediaLibraryTile::pictureRect() const {
    // The name strip and a gap of 2 are left free below: a tile 125 high has a picture 105 high. A
    // very low tile gets an empty picture, not a negative height.
    return QRect(0, 0, width(), std::max(0, height() - kLibraryNameHeight - 2));
}

void MediaLibraryTile::resizeEvent(QResizeEvent*) {
    m_picture->setGeometry(pictureRect());
    // Same rectangle as the picture, so the frame runs round it and leaves the name outside.
    m_overlay->setGeometry(pictureRect());
    m_name->setGeometry(0, height() - kLibraryNameHeight, width(), kLibraryNameHeight);
}

void MediaLibraryTile::paintEvent(QPaintEvent*) {
    // Painted only where the grid's view shows it: the picture loads from then on.
    if (!m_started) {
        // Set once, so later repaints do not ask for the picture again.
        m_started = true;
        m_picture->setUrl(m_url);
    }
}

void MediaLibraryTile::mouseReleaseEvent(QMouseEvent* event) {
    // The tile still receives the release when the pointer has been dragged off it; the position
    // test makes that no tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped();
    }
}

// ---- Dialog ----

MediaLibraryDialog::MediaLibraryDialog(QString siteId, QWidget* parent)
    : AdminDialog(QStringLiteral("Medya Kütüphanesi ve Yükleme"),
                  kMaxContentWidth + 2 * kLibraryPanelPadding, false, parent)
    , m_siteId(std::move(siteId)) {
    setObjectName(QStringLiteral("mediaLibraryDialog"));
    // The limits apply to the content, and the padding of 2 * 24 = 48 is added after clamping, so
    // the content itself stays within its minimum and maximum.
    setPanelWidthRule([](int windowWidth) {
        return std::clamp(int(getSuitableWidth(windowWidth)), kMinContentWidth, kMaxContentWidth) +
               2 * kLibraryPanelPadding;
    });

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("mediaLibraryTabs"));
    m_tabs->addTab(QStringLiteral("Yükle"));
    m_tabs->addTab(QStringLiteral("URL"));
    m_tabs->addTab(QStringLiteral("Kütüphane"));
    m_tabs->setExpanding(true);
    m_pages = new QStackedWidget;
    // The pages go in the same order as the tabs above, since the tab index is used directly as
    // the page index.
    m_pages->addWidget(buildUploadTab());
    m_pages->addWidget(buildUrlTab());
    m_pages->addWidget(buildLibraryTab());
    auto* area = new QWidget;
    // One height for the three tabs, so the dialog does not change size when the user switches.
    area->setFixedHeight(kContentHeight);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_tabs);
    column->addWidget(m_pages, 1);
    content()->addWidget(area);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        if (index == LibraryTab) {
            // Each switch to this tab loads afresh; when the load ends, the earlier selection is
            // dropped.
            loadLibrary();
        }
    });

    auto* close = new AppButton(AppButton::Variant::Secondary, QStringLiteral("Kapat"),
                                std::nullopt, [this] { dismiss(); });
    close->setObjectName(QStringLiteral("mediaLibraryClose"));
    actions()->addWidget(close);

    // Needs the stack, the grid and the insert button, so it has to follow the building of the
    // tabs.
    refreshLibrary();
    loadLibrary();
}

MediaLibraryDialog::~MediaLibraryDialog() = default;

// Callers get either a list with at least one URL or none. Closing without a choice gives an
// answer that is not a string list, which becomes none, and so does an empty list. The site id is
// taken by value, so the coroutine has its own copy.
QCoro::Task<std::optional<QStringList>> MediaLibraryDialog::show(QWidget* context, QString siteId) {
    auto* dialog = new MediaLibraryDialog(std::move(siteId));
    const QVariant answer = co_await DialogHost::open(context, dialog);
    if (answer.typeId() != QMetaType::QStringList || answer.toStringList().isEmpty()) {
        co_return std::nullopt;
    }
    co_return answer.toStringList();
}

// Gives the last part of the path in readable form, such as "b c.png" for the path "/a/b%20c.png".
// A URL that does not parse, has no path or cannot be decoded is returned whole, so the tile still
// has a caption.
QString MediaLibraryDialog::fileNameFromUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) {
        return url;
    }
    // Kept encoded until it has been split: an escaped slash, as in "a%2Fb.png", must not count as
    // a separator.
    QString path = parsed.path(QUrl::FullyEncoded);
    if (path.startsWith(u'/')) {
        path.remove(0, 1);
    }
    if (path.isEmpty()) {
        return url;
    }
    const std::optional<QString> name = libraryStrictlyDecoded(path.section(u'/', -1));
    return name ? *name : url;
}

QWidget* MediaLibraryDialog::buildUploadTab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(16);
    auto* text = new ElidedLabel(QStringLiteral("Cihazınızdan dosya seçin ve sunucuya yükleyin."),
                                 AppTextStyles::bodyMd(), 0);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    // In Qt button texts a doubled ampersand stands for one; a single one would mark a shortcut
    // letter.
    auto* pick = new AppButton(AppButton::Variant::Primary, QStringLiteral("Dosya Seç && Yükle"),
                               AppIcons::kCloudUpload, [this] { uploadFiles(); });
    pick->setObjectName(QStringLiteral("mediaLibraryUpload"));
    column->addWidget(pick, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return tab;
}

QWidget* MediaLibraryDialog::buildUrlTab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    AppFormFieldOptions urlOptions;
    urlOptions.hint = QStringLiteral("https://...");
    m_url = new AppFormField(nullptr, QStringLiteral("Resim URL Adresi"), urlOptions);
    m_url->setObjectName(QStringLiteral("mediaLibraryUrl"));
    connect(m_url->lineEdit(), &QLineEdit::returnPressed, this, [this] { submitUrl(); });
    column->addWidget(m_url);
    m_urlError = new ElidedLabel(QStringLiteral("Geçersiz URL formatı."),
                                 AppTextStyles::caption().withColor(QColor(0xFF, 0x53, 0x70)), 1);
    m_urlError->setObjectName(QStringLiteral("mediaLibraryUrlError"));
    // Stays hidden until submitUrl() finds the field empty.
    m_urlError->hide();
    column->addWidget(m_urlError);
    // Right under the field it acts on, not at the foot of an empty tab above "Kapat".
    auto* add = new AppButton(AppButton::Variant::Primary, QStringLiteral("Ekle"), std::nullopt,
                              [this] { submitUrl(); });
    add->setObjectName(QStringLiteral("mediaLibraryUrlAdd"));
    column->addWidget(add, 0, Qt::AlignRight);
    column->addStretch(1);
    return tab;
}

QWidget* MediaLibraryDialog::buildLibraryTab() {
    // The order in which the states are added is their index: 0 loading, 1 empty, 2 filled.
    // refreshLibrary() picks them by these numbers.
    m_libraryStates = new QStackedWidget;

    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* loader = new AppLoader;
    loader->setObjectName(QStringLiteral("mediaLibraryLoader"));
    loadingColumn->addWidget(loader, 0, Qt::AlignCenter);
    m_libraryStates->addWidget(loading);

    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto* nothing =
        new AppEmptyState(QStringLiteral("Kütüphanede resim bulunamadı."), AppIcons::kImage);
    nothing->setObjectName(QStringLiteral("mediaLibraryEmpty"));
    emptyColumn->addWidget(nothing);
    auto* toUpload =
        new AppButton(AppButton::Variant::Secondary, QStringLiteral("Yeni Resim Yükle"),
                      AppIcons::kAdd, [this] { m_tabs->setCurrentIndex(UploadTab); });
    toUpload->setObjectName(QStringLiteral("mediaLibraryToUpload"));
    emptyColumn->addWidget(toUpload, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_libraryStates->addWidget(empty);

    auto* filled = new QWidget;
    auto* filledColumn = new QVBoxLayout(filled);
    filledColumn->setContentsMargins(0, 0, 0, 0);
    filledColumn->setSpacing(10);
    m_grid = new LibraryTileGrid;
    m_grid->setAttribute(Qt::WA_TranslucentBackground);
    QScrollArea* scroll = makeTransparentScroll(m_grid);
    scroll->setObjectName(QStringLiteral("mediaLibraryGrid"));
    filledColumn->addWidget(scroll, 1);
    m_insert = new AppButton(AppButton::Variant::Primary, QString(), AppIcons::kCheck,
                             [this] { insert(m_selection); });
    m_insert->setObjectName(QStringLiteral("mediaLibraryInsert"));
    filledColumn->addWidget(m_insert, 0, Qt::AlignRight);
    m_libraryStates->addWidget(filled);
    return m_libraryStates;
}

QCoro::Task<> MediaLibraryDialog::loadLibrary() {
    // Needed because the dialog may be deleted during the fetch; it is tested before the
    // generation, which is a member and could not be read then.
    MountGuard guard(this);
    // With two loads under way, numbered 1 and 2, the answer to 1 no longer matches the counter
    // and is dropped, even if it arrives last.
    const uint64_t generation = ++m_loadGeneration;
    m_loading = true;
    refreshLibrary();
    PostService& service = Registry::global().find<PostService>();
    // A local of the coroutine, so the string stays valid through the wait even when the dialog
    // goes.
    QString siteId = m_siteId;
    const QStringList images = co_await service.fetchImages(siteId);
    // Only the latest load decides what the library shows.
    if (!guard || generation != m_loadGeneration) {
        co_return;
    }
    m_library = images;
    m_loading = false;
    // The new list may lack pictures that were ticked, and those must not be inserted unseen.
    m_selection.clear();
    refreshLibrary();
}

// Rebuilds the tiles from scratch for the current state. As it deletes tiles, it must not run
// inside a tile's own tapped signal; a tap therefore goes to toggleSelection(), which leaves the
// tiles in place.
void MediaLibraryDialog::refreshLibrary() {
    for (MediaLibraryTile* tile : std::as_const(m_tiles)) {
        // Deleted at once, not later: the grid counts its children, and old tiles still waiting
        // for deletion would take up cells.
        delete tile;
    }
    m_tiles.clear();
    if (m_loading) {
        m_libraryStates->setCurrentIndex(0);
    } else if (m_library.isEmpty()) {
        m_libraryStates->setCurrentIndex(1);
    } else {
        for (const QString& url : std::as_const(m_library)) {
            auto* tile = new MediaLibraryTile(url, m_grid);
            connect(tile, &MediaLibraryTile::tapped, this, [this, url] { toggleSelection(url); });
            // A child added to a parent that is already visible stays hidden until it is shown.
            tile->show();
            m_tiles.append(tile);
        }
        m_grid->updateGeometry();
        // If the grid keeps its size no resize event comes, and the new tiles would stay unplaced
        // without this call.
        static_cast<LibraryTileGrid*>(m_grid)->layoutTiles();
        m_libraryStates->setCurrentIndex(2);
    }
    // Comes last, so that it also covers the tiles just made, and hides the insert button when
    // nothing is selected.
    refreshSelection();
}

void MediaLibraryDialog::toggleSelection(const QString& url) {
    // removeOne() tells whether the URL was there, so one call both tests and removes. The list
    // keeps the order of the taps: A, B, then A twice gives B, A.
    if (!m_selection.removeOne(url)) {
        m_selection.append(url);
    }
    refreshSelection();
}

void MediaLibraryDialog::refreshSelection() {
    for (MediaLibraryTile* tile : std::as_const(m_tiles)) {
        // Matched by URL, so two tiles with the same URL are marked together and count as one.
        tile->setSelected(m_selection.contains(tile->url()));
    }
    m_insert->setText(QStringLiteral("Seçilenleri Ekle (%1)").arg(m_selection.size()));
    m_insert->setVisible(!m_selection.isEmpty());
}

void MediaLibraryDialog::submitUrl() {
    const QString text = m_url->text();
    if (text.isEmpty()) {
        m_urlError->show();
        return;
    }
    // Goes the same way as the other tabs, as a list of one.
    insert({text});
}

// Picks files, uploads them and answers with the stored URLs. After each wait both the guard and
// isDismissed() are checked, the guard first: a dismissed dialog may still exist, while a deleted
// one cannot be asked.
QCoro::Task<> MediaLibraryDialog::uploadFiles() {
    MountGuard guard(this);
    FileDialogOptions options;
    options.multiple = true;
    options.nameFilters = {QStringLiteral("Resimler (*.png *.jpg *.jpeg *.gif *.webp *.bmp)")};
    const QStringList picked = co_await FileDialogs::current().openFiles(options);
    if (picked.isEmpty() || !guard || isDismissed()) {
        co_return;
    }
    showCustomSnackBar(this, QStringLiteral("Resim optimize ediliyor ve yükleniyor..."));
    QStringList stored;
    try {
        QString siteId = m_siteId;
        stored = co_await PostController::uploadImagesToBackend(picked, siteId);
    } catch (const std::exception&) {
        // No answer at all (or a file that cannot be read) fails like a refusal.
        stored.clear();
    }
    // Closing the dialog during the upload drops the result without a message; the upload itself
    // is not called back.
    if (!guard || isDismissed()) {
        co_return;
    }
    // An exception has emptied the list as well, so both kinds of failure end in this one message.
    if (stored.isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Yükleme başarısız oldu."), true);
        co_return;
    }
    insert(stored);
}

void MediaLibraryDialog::insert(const QStringList& urls) {
    // A dialog answers once, so a late call after dismissal does nothing, and an empty list does
    // not close it.
    if (!isDismissed() && !urls.isEmpty()) {
        dismiss(urls);
    }
}
