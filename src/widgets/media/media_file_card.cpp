/*
 * Lays out a library file as a card and offers its actions through a pop-up menu. The constructor
 * builds the widgets from the file's fields, then applyColors() gives the type icon its glyph and
 * sets the tints; a palette change runs applyColors() again without rebuilding anything. The
 * static helpers map a type group or visibility string to a glyph and a colour, with a fallback
 * for unknown strings. Control leaves the card through openMenu(), whose entries call choose(),
 * which runs the matching callback supplied by the owner.
 */
#include "widgets/media/media_file_card.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "models/media/media_visibility.h"
#include "util/date_format.h"
#include "widgets/app_card.h"
#include "widgets/app_icon_action.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"
#include "widgets/media/download_file_icon.h"
#include "widgets/menu_entry.h"
#include "widgets/theme_events.h"
#include "widgets/media/media_glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

constexpr char32_t kPictureFile = 0xE3F4;
constexpr char32_t kSheetFile = 0xE265;
constexpr char32_t kSlidesFile = 0xE41B;
constexpr char32_t kGlobe = 0xE80B;
constexpr char32_t kLock = 0xE897;

}  // namespace

// Members are initialised in the order they are declared, so the labels read m_file after the
// argument has been moved into it. m_file must stay declared before m_name and m_detail. A file
// without an original name shows a dash.
MediaFileCard::MediaFileCard(MediaFile file, MediaFileCardActions actions, QWidget* parent)
    : QWidget(parent)
    , m_file(std::move(file))
    , m_actions(std::move(actions))
    , m_icon(new DownloadFileIcon)
    , m_name(new ElidedLabel(m_file.originalName.value_or(QStringLiteral("—")),
                             AppTextStyles::cardTitle(), 1))
    , m_detail(new ElidedLabel(detailText(m_file), AppTextStyles::bodySm(), 1)) {
    setObjectName(QStringLiteral("mediaFileCard"));
    m_icon->setObjectName(QStringLiteral("mediaTypeIcon"));
    m_name->setObjectName(QStringLiteral("mediaFileName"));
    m_detail->setObjectName(QStringLiteral("mediaFileDetail"));

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(m_name);
    auto* details = new QHBoxLayout;
    details->setSpacing(8);
    details->addWidget(m_detail, 1);
    // Without a visibility the chip pointers stay null, which applyColors() tests before it
    // touches the chip.
    if (m_file.visibility) {
        const QColor color = visibilityColor(*m_file.visibility);
        m_chip = new QWidget;
        m_chip->setObjectName(QStringLiteral("mediaVisibilityChip"));
        auto* chip = new QHBoxLayout(m_chip);
        chip->setContentsMargins(0, 0, 0, 0);
        chip->setSpacing(4);
        // This colour is provisional: applyColors() replaces it with the readable tone at the end
        // of the constructor.
        m_chipGlyph = new GlyphView(visibilityGlyph(*m_file.visibility), 14, color);
        chip->addWidget(m_chipGlyph);
        m_chipLabel = new QLabel(MediaVisibility::label(*m_file.visibility));
        m_chipLabel->setObjectName(QStringLiteral("mediaVisibilityLabel"));
        m_chipLabel->setFont(AppTextStyles::caption().font);
        chip->addWidget(m_chipLabel);
        details->addWidget(m_chip, 0);
    }
    column->addLayout(details);
    row->addLayout(column, 1);
    const auto muted = [] { return AppTokens::textSecondary(); };
    m_menuButton = new AppIconAction(MediaGlyphs::kMoreVert, muted(), [this] { openMenu(); },
                                     QStringLiteral("Menüyü göster"));
    m_menuButton->setObjectName(QStringLiteral("mediaFileMenu"));
    // The button gets the function itself here, not just the colour read once above, so
    // applyColors() leaves the button alone.
    m_menuButton->setColorSource(muted);
    row->addWidget(m_menuButton, 0, Qt::AlignVCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    AppCardOptions options;
    options.padding = QMargins(12, 10, 8, 10);
    outer->addWidget(new AppCard(content, options));
    // Comes last because it needs the finished chip, and because the type icon has no glyph until
    // this call.
    applyColors();
}

// The type and visibility are looked up again on each run, since their fallback colour is a theme
// token and may differ after a theme change.
void MediaFileCard::applyColors() {
    const QString group = m_file.typeGroup();
    m_icon->setGlyph(typeGlyph(group), typeColor(group));
    m_detail->setColor(AppTokens::textSecondary());
    if (m_chipLabel) {
        // The chip's colour in the tone that reads on the theme shown.
        const QColor color = AppTokens::readable(visibilityColor(*m_file.visibility));
        m_chipGlyph->setColor(color);
        // HexArgb writes the alpha first, as in #ff3b82f6 for an opaque blue, a form Qt style
        // sheets accept.
        m_chipLabel->setStyleSheet(u"color: %1;"_qs.arg(color.name(QColor::HexArgb)));
    }
}

void MediaFileCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        applyColors();
    }
}

// The creation time is converted to local time before formatting. A file without one shows its
// size alone, with no trailing separator.
QString MediaFileCard::detailText(const MediaFile& file) {
    QString text = file.fileSizeLabel();
    if (file.createTime) {
        text += u" · "_qs + dateFormat().format(file.createTime->toLocal());
    }
    return text;
}

// Matching is exact and case-sensitive. A new group needs a line here and in typeColor(), or it
// gets the generic glyph or the muted tint.
char32_t MediaFileCard::typeGlyph(const QString& group) {
    if (group == u"video") return MediaGlyphs::kVideo;
    if (group == u"audio") return MediaGlyphs::kAudio;
    if (group == u"image") return kPictureFile;
    if (group == u"pdf") return MediaGlyphs::kPdf;
    if (group == u"doc") return MediaGlyphs::kText;
    if (group == u"sheet") return kSheetFile;
    if (group == u"slides") return kSlidesFile;
    return MediaGlyphs::kGenericFile;
}

QColor MediaFileCard::typeColor(const QString& group) {
    if (group == u"video") return QColor::fromRgba(0xFF3B82F6);
    if (group == u"audio") return QColor::fromRgba(0xFF8B5CF6);
    if (group == u"image") return QColor::fromRgba(0xFF10B981);
    if (group == u"pdf") return QColor::fromRgba(0xFFEF4444);
    if (group == u"doc") return QColor::fromRgba(0xFF2563EB);
    if (group == u"sheet") return QColor::fromRgba(0xFF16A34A);
    if (group == u"slides") return QColor::fromRgba(0xFFEA580C);
    return AppTokens::textSecondary();
}

char32_t MediaFileCard::visibilityGlyph(const QString& visibility) {
    if (visibility == MediaVisibility::kPublic) return kGlobe;
    if (visibility == MediaVisibility::kCorporation) return MediaGlyphs::kCorporation;
    if (visibility == MediaVisibility::kBusiness) return MediaGlyphs::kStore;
    return kLock;
}

// Returns the plain colour, which may be hard to read on the present theme; applyColors() passes
// it through AppTokens::readable().
QColor MediaFileCard::visibilityColor(const QString& visibility) {
    if (visibility == MediaVisibility::kPublic) return QColor::fromRgba(AppColors::kSuccess);
    if (visibility == MediaVisibility::kCorporation) return QColor::fromRgba(AppColors::kAccentCyan);
    if (visibility == MediaVisibility::kBusiness) return QColor::fromRgba(AppColors::kAmber);
    return AppTokens::textSecondary();
}

// popup() does not block, so the menu is still open when this returns. The returned pointer is
// good until the menu closes, as it deletes itself then.
QMenu* MediaFileCard::openMenu() {
    // A menu that is still open is closed first, so the card shows one at a time. m_menu is a
    // QPointer and becomes null once a closed menu has been deleted.
    if (m_menu) {
        m_menu->close();
    }
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mediaFileActionMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const struct {
        const char* value;
        const char* label;
        char32_t glyph;
        bool destructive;
    } rows[] = {
        {"download", "İndir", MediaGlyphs::kDownload, false},
        {"visibility", "Görünürlük Değiştir", AppIcons::kVisibility, false},
        {"delete", "Sil", AppIcons::kDelete, true},
    };
    for (const auto& row : rows) {
        // The keys are plain ASCII, while the labels hold Turkish letters and are therefore
        // decoded as UTF-8 below.
        const QString value = QString::fromLatin1(row.value);
        if (row.destructive) {
            m_menu->addSeparator();
        }
        std::optional<QColor> color;
        if (row.destructive) {
            color = QColor::fromRgba(AppColors::kDanger);
        }
        auto* entry = new MenuEntry(row.glyph, QString::fromUtf8(row.label), color, m_menu);
        entry->setData(value);
        // The key is captured by value because the rows array is gone by the time the user picks
        // an entry.
        connect(entry, &QAction::triggered, this, [this, value] { choose(value); });
        m_menu->addAction(entry);
    }
    // The point is the button's lower left corner: for a button 40 pixels high, the menu opens 40
    // pixels below its top edge.
    m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    return m_menu;
}

// Whatever is neither "download" nor "visibility" ends at onDelete, so a further menu row needs
// its own branch here.
void MediaFileCard::choose(const QString& entry) {
    const std::function<void()>& action = entry == u"download"     ? m_actions.onDownload
                                          : entry == u"visibility" ? m_actions.onChangeVisibility
                                                                   : m_actions.onDelete;
    // A callback the owner left unset is skipped; calling an empty std::function would throw.
    if (action) {
        action();
    }
}
