#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Icon glyphs of the icon font ("Material Icons", Debian
// fonts-material-design-icons-iconfont), looked up by symbol name. The
// glyphs named by code points of a solid or regular icon set elsewhere are
// mapped onto the nearest symbol of this font.
class AppIcons {
public:
    static constexpr const char* kFontFamily = "Material Icons";

    // The glyph of a symbol name ("space_dashboard"); none for an unknown name.
    static std::optional<char32_t> glyph(QStringView name);
    // The glyph standing in for a code point of the solid or regular set.
    static std::optional<char32_t> fromSolid(char32_t codePoint);
    static std::optional<char32_t> fromRegular(char32_t codePoint);
    // The glyph as text to draw in the icon font.
    static QString text(char32_t glyph);

    // Glyphs the design system itself draws.
    static constexpr char32_t kDarkMode = 0xE51C;
    static constexpr char32_t kLightMode = 0xE518;
    static constexpr char32_t kVolumeUp = 0xE050;
    static constexpr char32_t kVolumeOff = 0xE04F;
    static constexpr char32_t kGradient = 0xE3E9;
    static constexpr char32_t kFormatColorFill = 0xE23A;
    static constexpr char32_t kCheck = 0xE5CA;
    static constexpr char32_t kErrorOutline = 0xE001;
    static constexpr char32_t kCheckCircleOutline = 0xE92D;
    static constexpr char32_t kClose = 0xE5CD;
    static constexpr char32_t kHelpOutline = 0xE8FD;
    static constexpr char32_t kSchool = 0xE80C;
    static constexpr char32_t kArrowBack = 0xE5C4;
    static constexpr char32_t kArrowForward = 0xE5C8;
    static constexpr char32_t kMenu = 0xE5D2;
    static constexpr char32_t kRefresh = 0xE5D5;
    static constexpr char32_t kSmartToy = 0xF06C;
    static constexpr char32_t kComment = 0xE0B9;
    static constexpr char32_t kAutoFixHigh = 0xE663;
    static constexpr char32_t kSearch = 0xE8B6;
    static constexpr char32_t kAddAPhoto = 0xE439;
    static constexpr char32_t kImage = 0xE3F4;
    static constexpr char32_t kBrokenImage = 0xE3AD;
    static constexpr char32_t kWarningAmber = 0xF083;
    static constexpr char32_t kAdd = 0xE145;
    static constexpr char32_t kExpandMore = 0xE5CF;
    static constexpr char32_t kEdit = 0xE3C9;
};
