#pragma once

#include <QString>

// The one style sheet of a theme, generated from the tokens of the mode:
// text fields, buttons (with the variants of the `variant` property),
// check boxes, radio buttons, tabs, tables, lists, menus, tool tips,
// progress bars and scroll bars.
class AppStyleSheet {
public:
    static QString build(bool dark);

    // Property values that select the button variants of the sheet.
    static constexpr const char* kVariantProperty = "variant";
    static constexpr const char* kOutlined = "outlined";
    static constexpr const char* kText = "text";
    static constexpr const char* kDanger = "danger";
    static constexpr const char* kWarning = "warning";
    static constexpr const char* kSuccess = "success";
    static constexpr const char* kCollect = "collect";
    // A text field in error: `error` property true.
    static constexpr const char* kErrorProperty = "error";

    // "rgba(r, g, b, a)" for a colour, as style sheets read it.
    static QString css(const QColor& color);
};
