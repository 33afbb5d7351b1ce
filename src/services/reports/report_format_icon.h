#pragma once

#include <QColor>
#include <QString>

// How an output format is shown: a glyph of the icon font and its colour.
struct ReportFormatIcon {
    char32_t glyph;
    QColor color;

    bool operator==(const ReportFormatIcon& other) const = default;
};

// The entry of PDF, XLSX, DOCX, PPTX or HTML, the name read in any letter
// case; a generic file icon for any other name.
ReportFormatIcon formatIconFor(const QString& format);
