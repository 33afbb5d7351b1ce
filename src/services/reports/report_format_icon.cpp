/*
 * Looks a format name up in a small fixed table of glyphs and colours.
 */
#include "services/reports/report_format_icon.h"

#include "config/app_icons.h"

#include <array>

namespace {

// A glyph name that is not found gives code point 0. QColor ignores the alpha byte of a QRgb, so
// six hex digits give an opaque colour: 0x69FF47 is red 105, green 255, blue 71.
ReportFormatIcon named(QStringView glyph, QRgb color) {
    return {AppIcons::glyph(glyph).value_or(0), QColor(color)};
}

}  // namespace

ReportFormatIcon formatIconFor(const QString& format) {
    static const std::array<std::pair<QString, ReportFormatIcon>, 5> kIcons{{
        {QStringLiteral("PDF"), named(u"picture_as_pdf", 0xFF5370)},
        {QStringLiteral("XLSX"), named(u"table_chart", 0x69FF47)},
        {QStringLiteral("DOCX"), named(u"description", 0x00E5FF)},
        {QStringLiteral("PPTX"), named(u"slideshow", 0xFF6D00)},
        {QStringLiteral("HTML"), named(u"html", 0xFFCB6B)},
    }};
    // The table's names are upper case, so "pdf" becomes "PDF" and matches.
    const QString wanted = format.toUpper();
    for (const auto& [name, icon] : kIcons) {
        if (name == wanted) {
            return icon;
        }
    }
    return named(u"insert_drive_file", 0x007A8C);
}
