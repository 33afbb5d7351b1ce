/*
 * Answers whether the text and icon font families are available, registers the icon font from disk
 * when Qt does not list it, and builds icon fonts. Availability is asked of Qt each time, so a
 * font just added counts at once.
 */
#include "widgets/app_fonts.h"

#include "config/app_icons.h"
#include "config/app_text_style.h"

#include <QFile>
#include <QFontDatabase>

namespace {

// Where the Debian packages put the font files.
constexpr const char* kIconFontFiles[] = {
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
};

bool hasFamily(const char* family) {
    return QFontDatabase::families().contains(QString::fromLatin1(family), Qt::CaseInsensitive);
}

}  // namespace

bool AppFonts::hasTextFont() {
    return hasFamily(kAppFontFamily);
}

bool AppFonts::hasIconFont() {
    return hasFamily(AppIcons::kFontFamily);
}

bool AppFonts::ensureLoaded() {
    if (!hasIconFont()) {
        for (const char* path : kIconFontFiles) {
            if (QFile::exists(QString::fromLatin1(path))) {
                QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            }
        }
    }
    // Asked again after loading, since a file may be absent or fail to load.
    return hasTextFont() && hasIconFont();
}

QFont AppFonts::iconFont(qreal pixelSize) {
    QFont font(QString::fromLatin1(AppIcons::kFontFamily));
    // Qt needs a pixel size above 0: 0.3 rounds to 0 and becomes 1.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
