/*
 * Picks a glyph and colour from a file name's extension and paints them as one small tile.
 * setFile() asks kindOf(), which cuts the ending with extension() and looks it up in kKinds; the
 * result is held in m_glyph and m_color, the two values paintEvent() draws from. setFile() ends
 * with update(), so the repaint comes later from Qt's event loop.
 */
#include "widgets/media/download_file_icon.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/media/media_glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <initializer_list>

namespace {

constexpr char32_t kFolderZip = 0xEB2C;

struct KindRow {
    std::initializer_list<const char*> extensions;
    DownloadFileIcon::Kind kind;
};

const std::array<KindRow, 6> kKinds{{
    {{".mp4", ".mkv", ".mov", ".avi", ".webm", ".flv"}, {MediaGlyphs::kVideo, 0xFF3B82F6}},
    {{".mp3", ".wav", ".flac", ".aac", ".ogg", ".m4a", ".opus"}, {MediaGlyphs::kAudio, 0xFF8B5CF6}},
    {{".jpg", ".jpeg", ".png", ".gif", ".webp", ".svg", ".bmp"}, {AppIcons::kImage, 0xFF10B981}},
    {{".pdf"}, {MediaGlyphs::kPdf, 0xFFEF4444}},
    {{".doc", ".docx", ".txt", ".rtf"}, {MediaGlyphs::kText, 0xFF2563EB}},
    {{".zip", ".rar", ".7z", ".tar", ".gz"}, {kFolderZip, 0xFFEA580C}},
}};

}  // namespace

DownloadFileIcon::DownloadFileIcon(QWidget* parent)
    : QWidget(parent), m_glyph(MediaGlyphs::kGenericFile) {
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DownloadFileIcon::setFile(const QString& fileName, const QColor& otherColor) {
    const Kind kind = kindOf(fileName);
    m_glyph = kind.glyph;
    m_color = kind.color ? QColor::fromRgba(*kind.color) : otherColor;
    update();
}

void DownloadFileIcon::setGlyph(char32_t glyph, const QColor& color) {
    m_glyph = glyph;
    m_color = color;
    update();
}

QString DownloadFileIcon::extension(const QString& fileName) {
    // Both separators count, whatever the platform. lastIndexOf() gives -1 when there is none, and
    // mid(0) then keeps the whole name.
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const QString component = fileName.mid(slash + 1);
    const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
    // 0 means a name like ".bashrc", -1 no dot at all. "a/movie.tar.gz" gives ".gz".
    return dot <= 0 ? QString() : component.mid(dot);
}

DownloadFileIcon::Kind DownloadFileIcon::kindOf(const QString& fileName) {
    const QString ext = extension(fileName).toLower();
    for (const KindRow& row : kKinds) {
        for (const char* candidate : row.extensions) {
            if (ext == QLatin1String(candidate)) {
                return row.kind;
            }
        }
    }
    // An empty extension ends up here too, since every entry in kKinds begins with a dot.
    return {MediaGlyphs::kGenericFile, std::nullopt};
}

void DownloadFileIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(tile, AppColors::withOpacity(m_color, 0.1));
    // (40 - 18) / 2 is 11, so the glyph spans 11 to 29 on both axes.
    const QRectF glyphBox((kSide - kGlyphSize) / 2.0, (kSide - kGlyphSize) / 2.0, kGlyphSize,
                          kGlyphSize);
    IconGlyphPainter::paint(painter, glyphBox, m_glyph, m_color);
}
