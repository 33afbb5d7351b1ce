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
    // The same, with the search glyph standing in for an unknown name.
    static char32_t glyphOrSearch(QStringView name);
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
    static constexpr char32_t kExpandLess = 0xE5CE;
    static constexpr char32_t kSchedule = 0xE8B5;
    static constexpr char32_t kEdit = 0xE3C9;

    // Glyphs of the screens.
    static constexpr char32_t kCheckCircle = 0xE86C;
    static constexpr char32_t kCancel = 0xE5C9;
    static constexpr char32_t kDns = 0xE875;
    static constexpr char32_t kMonitorHeart = 0xEAA2;
    static constexpr char32_t kSend = 0xE163;
    static constexpr char32_t kRemove = 0xE15B;  // a minus
    static constexpr char32_t kRemoveCircle = 0xE15C;
    static constexpr char32_t kPlayArrow = 0xE037;
    static constexpr char32_t kListAlt = 0xE0EE;
    static constexpr char32_t kDelete = 0xE872;
    static constexpr char32_t kInbox = 0xE156;
    static constexpr char32_t kBuild = 0xE869;
    static constexpr char32_t kPersonAdd = 0xE7FE;
    static constexpr char32_t kSettings = 0xE8B8;
    static constexpr char32_t kHub = 0xE9F4;
    static constexpr char32_t kRocket = 0xEBA5;
    static constexpr char32_t kSupportAgent = 0xF0E2;
    static constexpr char32_t kCloudDone = 0xE2BF;
    static constexpr char32_t kCloudUpload = 0xE2C3;
    static constexpr char32_t kCloudOff = 0xE2C1;
    static constexpr char32_t kWifiOff = 0xE648;
    static constexpr char32_t kDeleteForever = 0xE92B;
    static constexpr char32_t kVisibility = 0xE8F4;
    static constexpr char32_t kVisibilityOff = 0xE8F5;
    static constexpr char32_t kMarkEmailRead = 0xF18C;
    static constexpr char32_t kRemoveCircleOutline = 0xE15D;
};
