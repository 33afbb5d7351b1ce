/*
 * Produces the application's style sheet as text for one mode. The builder computes each colour as
 * an rgba string under a name, and the template is then copied with its placeholders replaced by
 * those strings. The result is plain text with the colours fixed in it, so a mode switch needs a
 * new build and the sheet set again. Rules that select on a dynamic property, such as `variant` or
 * `error`, are matched when a widget is polished: after changing the property on a widget already
 * shown, repolish it or the old look may stay.
 */
#include "config/app_style_sheet.h"

#include "config/action_button_style.h"
#include "config/app_colors.h"
#include "config/app_tokens.h"

#include <QColor>
#include <QRegularExpression>

#include <map>

namespace {

// Written with ${name} placeholders that `fill` replaces by the mode's values.
constexpr const char* kTemplate = R"QSS(
QToolTip {
    background-color: ${raisedBg}; color: ${textPrimary};
    border: 1px solid ${border}; border-radius: 6px; padding: 4px 8px; font-size: 12px;
}
QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox {
    background-color: ${formFieldBg}; color: ${textPrimary};
    border: 1px solid ${border}; border-radius: 8px; padding: 13px 14px;
    selection-background-color: ${selection}; selection-color: ${textPrimary};
}
QTextEdit, QPlainTextEdit { padding: 6px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {
    border: 2px solid ${accentReadable}; padding: 12px 13px;
}
QTextEdit:focus, QPlainTextEdit:focus { padding: 5px; }
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"],
QAbstractSpinBox[error="true"], QComboBox[error="true"] { border: 1.5px solid ${danger}; }
QLineEdit[error="true"]:focus, QAbstractSpinBox[error="true"]:focus,
QComboBox[error="true"]:focus { border: 2px solid ${danger}; }
QLineEdit[formField="true"]:read-only, QPlainTextEdit[formField="true"]:read-only {
    color: ${textSecondary};
}
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QAbstractSpinBox:disabled,
QComboBox:disabled { border-color: ${disabledOutline}; color: ${textDisabled}; }
/* A list popup of up to ten rows: the menu kind took the field's padding as its margins and
   left about one row and a half. */
QComboBox { combobox-popup: 0; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox::down-arrow { image: url(:/widgets/images/expand_more.svg); width: 16px; height: 16px; }
QComboBox QAbstractItemView {
    background-color: ${raisedBg}; color: ${textPrimary}; border: 1px solid ${border};
    selection-background-color: ${selectedTile}; selection-color: ${accentReadable};
}

QPushButton {
    background-color: ${accentReadable}; color: ${onAccent}; border: 1.5px solid transparent;
    border-radius: 8px; padding: 10px 14px; font-weight: 600; font-size: 13px;
}
QPushButton:hover { background-color: ${accentHover}; }
QPushButton:pressed { background-color: ${accentPressed}; }
QPushButton:disabled { background-color: ${disabledFill}; color: ${disabledText}; }
QPushButton[variant]:disabled { background-color: ${disabledFill}; color: ${disabledText}; }
QPushButton[variant="outlined"] {
    background-color: transparent; color: ${accentReadable};
    border: 1.5px solid ${accentReadable}; font-weight: 500;
}
QPushButton[variant="outlined"]:hover { background-color: ${accentTint}; }
QPushButton[variant="outlined"]:disabled {
    background-color: transparent; color: ${disabledText}; border-color: ${border};
}
QPushButton[variant="text"] {
    background-color: transparent; color: ${accentReadable}; padding: 8px 12px; font-weight: 500;
}
QPushButton[variant="text"]:hover { background-color: ${accentTint}; }
QPushButton[variant="text"]:disabled { background-color: transparent; color: ${disabledText}; }
QPushButton[variant="danger"] { background-color: ${danger}; color: ${onDanger}; }
QPushButton[variant="danger"]:hover { background-color: ${dangerHover}; }
QPushButton[variant="warning"] { background-color: ${warning}; color: ${onWarning}; }
QPushButton[variant="warning"]:hover { background-color: ${warningHover}; }
QPushButton[variant="success"] { background-color: ${success}; color: ${onSuccess}; }
QPushButton[variant="success"]:hover { background-color: ${successHover}; }
QPushButton[variant="collect"] { background-color: ${teal}; color: ${onTeal}; }
QPushButton[variant="collect"]:hover { background-color: ${tealHover}; }

QToolButton {
    background-color: transparent; color: ${textSecondary}; border: none; border-radius: 6px;
    padding: 4px;
}
QToolButton:hover { background-color: ${hoverOverlay}; }
QToolButton:pressed { background-color: ${pressOverlay}; }

QCheckBox, QRadioButton { color: ${textPrimary}; spacing: 8px; }
QCheckBox:disabled, QRadioButton:disabled { color: ${textDisabled}; }
QCheckBox::indicator {
    width: 16px; height: 16px; border: 1.5px solid ${border}; border-radius: 3px;
    background-color: transparent;
}
QCheckBox::indicator:checked {
    border-color: ${accentReadable}; background-color: ${accentReadable};
    image: url(:/widgets/images/check.svg);
}
QRadioButton::indicator {
    width: 16px; height: 16px; border: 2px solid ${textDisabled}; border-radius: 10px;
    background-color: transparent;
}
QRadioButton::indicator:checked {
    border: 2px solid ${accentReadable}; background-color: qradialgradient(cx: 0.5, cy: 0.5,
    radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 ${accentReadable}, stop: 0.55 ${accentReadable},
    stop: 0.6 transparent, stop: 1 transparent);
}

QProgressBar {
    background-color: ${progressTrack}; border: none; border-radius: 2px; max-height: 4px;
    color: transparent; text-align: center;
}
QProgressBar::chunk { background-color: ${accentCyan}; border-radius: 2px; }

QTabWidget::pane { border: none; border-top: 1px solid ${border}; }
QTabBar::tab {
    background: transparent; color: ${textSecondary}; font-weight: 400;
    padding: 10px 16px; border: none; border-bottom: 2px solid transparent;
}
QTabBar::tab:selected { color: ${accentReadable}; font-weight: 600;
    border-bottom: 2px solid ${accentReadable}; }
QTabBar::tab:hover:!selected { color: ${textPrimary}; }

QHeaderView { background-color: transparent; border: none; }
QHeaderView::section {
    background-color: ${tableHeading}; color: ${accentReadable}; font-weight: 600;
    font-size: 13px; border: none; border-bottom: 1px solid ${border}; padding: 8px 10px;
}
QTableView, QTreeView, QListView {
    background-color: transparent; color: ${textPrimary}; border: 1px solid ${border};
    border-radius: 8px; gridline-color: ${border}; font-size: 13px;
    selection-background-color: ${tableHeading}; selection-color: ${textPrimary};
    alternate-background-color: ${raisedBg};
}
QListView::item { padding: 6px 8px; }
QListView::item:selected, QTreeView::item:selected {
    background-color: ${selectedTile}; color: ${accentReadable};
}
QTableCornerButton::section { background-color: ${tableHeading}; border: none; }

QMenu {
    background-color: ${raisedBg}; color: ${textPrimary}; border: 1px solid ${border};
    border-radius: 8px; padding: 4px;
}
QMenu::item { padding: 6px 16px; border-radius: 6px; }
QMenu::item:selected { background-color: ${selectedTile}; color: ${accentReadable}; }
QMenu::separator { height: 1px; background: ${border}; margin: 4px 8px; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: ${scrollHandle}; border-radius: 3px; min-height: 24px; min-width: 24px;
}
QScrollBar::handle:hover { background: ${textSecondary}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QScrollArea { background: transparent; border: none; }
/* Scroll areas that let the page behind them show through their content: a rule here, since a
   sheet of their own would restyle every widget put under them. */
QScrollArea[seeThrough="true"] > QWidget > QWidget { background: transparent; }
)QSS";

// Copies the template in pieces: the text before a placeholder, the value, then on from the
// placeholder's end. In "color: ${border};" the match runs from 7 to 16, so "color: " is copied,
// the value follows, and ";" goes out as part of the next piece. Matches come from the untouched
// source, so a value is never searched for placeholders itself.
QString fill(const std::map<QString, QString>& values) {
    // The dollar sign keeps the braces of ordinary rules from matching. The name may hold letters,
    // digits and underscores only; `${a-b}` would stay in the sheet as written. Static, so the
    // pattern is set up once.
    static const QRegularExpression placeholder(QStringLiteral(R"(\$\{(\w+)\})"));
    // The template has to stay ASCII: a character stored as several UTF-8 bytes would come out as
    // several Latin-1 characters.
    const QString source = QString::fromLatin1(kTemplate);
    QString result;
    // Spare room because a value can be longer than its placeholder: `${border}` has 9 characters,
    // the text of an opaque white 24. It is no limit; the string still grows beyond it.
    result.reserve(source.size() + 2048);
    qsizetype last = 0;
    auto it = placeholder.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(source).mid(last, match.capturedStart() - last);
        const auto value = values.find(match.captured(1));
        // Stops a debug build on a placeholder with no entry in the map. Where asserts are
        // compiled out, the test below drops the placeholder, leaving a declaration without its
        // value instead of reading through the end iterator.
        Q_ASSERT_X(value != values.end(), "AppStyleSheet", "unknown placeholder");
        if (value != values.end()) {
            result += value->second;
        }
        last = match.capturedEnd();
    }
    // The rest after the last placeholder, or the whole template if there was none.
    result += QStringView(source).mid(last);
    return result;
}

}  // namespace

// Writes alpha as 0 to 255, which Qt style sheets accept, and not as the 0 to 1 of web CSS: red
// with alpha 128 becomes "rgba(255, 0, 0, 128)".
QString AppStyleSheet::css(const QColor& color) {
    // Each `arg` fills the lowest marker left, so the calls must stay in the order red, green,
    // blue, alpha.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Sizes in the template depend on each other across states. A focused line edit has a 2px border
// and 12px of vertical padding against 1px and 13px at rest, 14px either way, so the text does not
// shift when the field gains focus; change one pair and the other must follow. Filled buttons
// likewise carry a transparent 1.5px border, which takes the same space as the visible one of the
// outlined variant.
QString AppStyleSheet::build(bool dark) {
    using namespace AppColors;
    const QColor accent = AppTokens::accentReadable(dark);
    const QColor primaryText = AppTokens::textPrimary(dark);
    // Hover and press darken or lighten a fill by a veil of its text colour.
    const auto veil = [](QRgb fillColor, const QColor& on, qreal amount) {
        // Already returns css text, so its entries below go in without another `css` call. The
        // fill comes as a QRgb like the palette constants, which is why the accent is converted
        // with `rgba()`.
        return css(blend(QColor::fromRgba(fillColor), withOpacity(on, amount)));
    };
    const QColor black(Qt::black);
    const QColor white(Qt::white);

    // Keys must match the template's names exactly, case included. A key listed twice keeps its
    // first value, and one the template does not use has no effect. Some keys hold the same
    // colour, such as `border` and `progressTrack` or `accentTint` and `tableHeading`; being
    // separate, either can change without touching the other's rules. The cyan, danger, warning,
    // success and teal fills are constants, the same in both modes, while the disabled colours
    // derive from text colours looked up for the mode.
    const std::map<QString, QString> values{
        {QStringLiteral("raisedBg"), css(AppTokens::raisedBg(dark))},
        {QStringLiteral("formFieldBg"), css(AppTokens::formFieldBg(dark))},
        {QStringLiteral("border"), css(AppTokens::border(dark))},
        {QStringLiteral("textPrimary"), css(primaryText)},
        {QStringLiteral("textSecondary"), css(AppTokens::textSecondary(dark))},
        {QStringLiteral("textDisabled"), css(AppTokens::textDisabled(dark))},
        {QStringLiteral("accentReadable"), css(accent)},
        {QStringLiteral("onAccent"), css(onAccentLabel(dark))},
        {QStringLiteral("accentCyan"), css(QColor::fromRgba(AppColors::kAccentCyan))},
        {QStringLiteral("danger"), css(QColor::fromRgba(AppColors::kDanger))},
        {QStringLiteral("warning"), css(QColor::fromRgba(AppColors::kWarning))},
        {QStringLiteral("success"), css(QColor::fromRgba(AppColors::kSuccess))},
        {QStringLiteral("teal"), css(QColor::fromRgba(AppColors::kTeal))},
        {QStringLiteral("onDanger"), css(negativeButtonStyle().foreground)},
        {QStringLiteral("onWarning"), css(warningButtonStyle().foreground)},
        {QStringLiteral("onSuccess"), css(positiveButtonStyle().foreground)},
        {QStringLiteral("onTeal"), css(collectButtonStyle().foreground)},
        {QStringLiteral("progressTrack"), css(AppTokens::border(dark))},
        {QStringLiteral("selection"), css(withOpacity(AppColors::kAccentCyan, 0.35))},
        {QStringLiteral("disabledOutline"), css(withOpacity(AppTokens::textDisabled(dark), 0.3))},
        {QStringLiteral("disabledFill"), css(withOpacity(primaryText, 0.12))},
        {QStringLiteral("disabledText"), css(withOpacity(primaryText, 0.38))},
        {QStringLiteral("accentHover"), veil(accent.rgba(), black, 0.08)},
        {QStringLiteral("accentPressed"), veil(accent.rgba(), black, 0.16)},
        {QStringLiteral("accentTint"), css(withOpacity(accent, 0.08))},
        {QStringLiteral("dangerHover"), veil(AppColors::kDanger, white, 0.08)},
        {QStringLiteral("warningHover"), veil(AppColors::kWarning, white, 0.08)},
        {QStringLiteral("successHover"), veil(AppColors::kSuccess, black, 0.08)},
        {QStringLiteral("tealHover"), veil(AppColors::kTeal, white, 0.08)},
        {QStringLiteral("hoverOverlay"), css(withOpacity(primaryText, 0.08))},
        {QStringLiteral("pressOverlay"), css(withOpacity(primaryText, 0.14))},
        {QStringLiteral("tableHeading"), css(withOpacity(accent, 0.08))},
        {QStringLiteral("selectedTile"), css(withOpacity(accent, 0.1))},
        {QStringLiteral("scrollHandle"), css(withOpacity(AppTokens::textSecondary(dark), 0.45))},
    };
    // Rule order in the template matters as much as the values. `[variant="danger"]` and a plain
    // `:disabled` weigh the same, so the later one would win; `[variant]:disabled` therefore
    // repeats the disabled colours with more weight, and the outlined and text variants override
    // it again further down.
    return fill(values);
}
