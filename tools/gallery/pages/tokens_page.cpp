// Colour tokens, text styles, depth, decorations and the themed standard
// controls.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "config/app_colors.h"
#include "config/app_decorations.h"
#include "config/app_depth.h"
#include "config/app_style_sheet.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>

namespace {

// Ties a label to a way of getting its colour. The colour is a function and not a value, so a
// swatch can ask again after the theme has changed. The name is a bare pointer and has to outlive
// the entry, which string literals do.
struct NamedColor {
    const char* name;
    std::function<QColor()> color;
};

// A token's value in the theme shown.
std::function<QColor()> tokenNow(QColor (*token)()) {
    // The plain function pointer converts to a std::function that calls the token anew each time.
    // A null pointer would give an empty function, which must not be called.
    return token;
}

// Wraps a constant so that it fits beside the themed tokens in NamedColor. The value is copied
// into the closure, and fromRgba() keeps its alpha, which the QColor(QRgb) constructor would drop.
std::function<QColor()> fixed(QRgb color) {
    return [color] { return QColor::fromRgba(color); };
}

// Fills the grid row by row: with 8 columns, entry 9 goes to row 9 / 8 = 1, column 9 % 8 = 1. The
// column count must be above zero because it is the divisor. An empty list gives an empty grid.
QWidget* swatchGrid(const QList<NamedColor>& colors, int columns) {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(6);
    for (int i = 0; i < colors.size(); ++i) {
        layout->addWidget(new ColorSwatch(QString::fromLatin1(colors[i].name), colors[i].color),
                          i / columns, i % columns);
    }
    // The swatches use columns 0 to columns - 1. The empty one after them takes the spare width,
    // so the swatches stay packed on the left.
    layout->setColumnStretch(columns, 1);
    return grid;
}

void addColorTokens(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Colour tokens"));
    // Sixteen tokens at 8 to a row make two full rows. The entries pass the token functions
    // themselves, without calling them here.
    s->addWidget(swatchGrid(
        {
            {"pageBg", tokenNow(&AppTokens::pageBg)},
            {"cardBg", tokenNow(&AppTokens::cardBg)},
            {"raisedBg", tokenNow(&AppTokens::raisedBg)},
            {"formFieldBg", tokenNow(&AppTokens::formFieldBg)},
            {"editorBg", tokenNow(&AppTokens::editorBg)},
            {"editorToolbarBg", tokenNow(&AppTokens::editorToolbarBg)},
            {"border", tokenNow(&AppTokens::border)},
            {"cardBorder", tokenNow(&AppTokens::cardBorder)},
            {"formBorder", tokenNow(&AppTokens::formBorder)},
            {"textPrimary", tokenNow(&AppTokens::textPrimary)},
            {"textSecondary", tokenNow(&AppTokens::textSecondary)},
            {"textDisabled", tokenNow(&AppTokens::textDisabled)},
            {"accentReadable", tokenNow(&AppTokens::accentReadable)},
            {"statusActiveFg", tokenNow(&AppTokens::statusActiveFg)},
            {"statusActiveBg", tokenNow(&AppTokens::statusActiveBg)},
            {"statusInactiveBg", tokenNow(&AppTokens::statusInactiveBg)},
        },
        8));
    s->addWidget(GalleryParts::caption(QStringLiteral("Fixed colours (both modes)")));
    // These eight constants fill one row and give the same colour whatever the theme.
    s->addWidget(swatchGrid(
        {
            {"accentCyan", fixed(AppColors::kAccentCyan)},
            {"accentViolet", fixed(AppColors::kAccentViolet)},
            {"danger", fixed(AppColors::kDanger)},
            {"success", fixed(AppColors::kSuccess)},
            {"warning", fixed(AppColors::kWarning)},
            {"amber", fixed(AppColors::kAmber)},
            {"teal", fixed(AppColors::kTeal)},
            {"inversePrimary", fixed(AppColors::kInversePrimary)},
        },
        8));
}

void addTextStyles(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Text styles (Inter)"));
    // The styles are taken once, when the page is built, and stored by value. The numbers in the
    // names are plain text that nothing compares with the style, so a changed style needs its name
    // edited as well.
    const struct {
        const char* name;
        AppTextStyle style;
    } styles[] = {
        {"cardTitle 16/700", AppTextStyles::cardTitle()},
        {"sectionHeading 16/700 +1.5", AppTextStyles::sectionHeading()},
        {"bodyMd 13/400 ×1.5", AppTextStyles::bodyMd()},
        {"labelValue 13/600 ×1.5", AppTextStyles::labelValue()},
        {"labelKey 13/400 ×1.5", AppTextStyles::labelKey()},
        {"bodySm 11/400 ×1.4", AppTextStyles::bodySm()},
        {"caption 10/400", AppTextStyles::caption()},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    int row = 0;
    for (const auto& entry : styles) {
        // Some names contain a multiplication sign, so they are read as UTF-8; fromLatin1() would
        // turn that sign into two wrong characters.
        grid->addWidget(GalleryParts::caption(QString::fromUtf8(entry.name)), row, 0);
        // One sentence for every style makes the rows comparable. It mixes Turkish letters, a
        // dash, digits and a currency sign, so a glyph missing from the font shows up here.
        grid->addWidget(
            GalleryParts::styledLabel(QStringLiteral("Şirket Yönetimi — İşletme Hedef 1.234,50 ₺"),
                                      entry.style),
            row, 1);
        ++row;
    }
    // Columns 0 and 1 hold the name and the sample; the empty third one absorbs the remaining
    // width.
    grid->setColumnStretch(2, 1);
    s->addLayout(grid);
}

void addDepth(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Depth and decorations"));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Level is captured by value because the sample receives the function and may call it after
    // this loop has ended, when a reference would dangle.
    for (int level = 0; level <= 3; ++level) {
        row->addWidget(new DecorationSample([level] { return AppDepth::surface(level, 8); },
                                            QStringLiteral("surface(%1)").arg(level),
                                            QSize(130, 80)));
    }
    row->addWidget(new DecorationSample(
        [] { return AppDepth::surface(3, 16, QColor::fromRgba(AppColors::kAccentViolet)); },
        QStringLiteral("surface(3, violet)"), QSize(130, 80)));
    for (const qreal intensity : {0.3, 0.8}) {
        // AppDepth::glow() supplies just the shadows, so the fill and the radius are set here. The
        // card colour is read inside the function, which lets it follow the theme at each call.
        const auto glow = [intensity] {
            BoxDecoration decoration;
            decoration.color = AppTokens::cardBg();
            decoration.radius = 16;
            decoration.shadows =
                AppDepth::glow(QColor::fromRgba(AppColors::kAccentCyan), intensity);
            return decoration;
        };
        row->addWidget(
            new DecorationSample(glow, QStringLiteral("glow(%1)").arg(intensity), QSize(110, 80)));
    }
    row->addStretch();
    s->addLayout(row);

    auto* bars = new QHBoxLayout;
    // These two are ordinary functions that return a decoration, so their addresses serve where
    // the samples above need a lambda.
    bars->addWidget(
        new DecorationSample(&getAppBarDecoration, QStringLiteral("app bar"), QSize(380, 56)));
    bars->addWidget(new DecorationSample(&getBackgroundDecoration,
                                         QStringLiteral("page background"), QSize(380, 56)));
    bars->addStretch();
    s->addLayout(bars);
}

// A null variant leaves the property unset, which gives the default button look. The property is
// set before the button is first shown: style sheet selectors on properties are evaluated when a
// widget is polished, and a later change would need another polish.
QPushButton* button(const QString& text, const char* variant, bool enabled = true) {
    auto* b = new QPushButton(text);
    if (variant) {
        b->setProperty(AppStyleSheet::kVariantProperty, QString::fromLatin1(variant));
    }
    b->setEnabled(enabled);
    return b;
}

void addTokenControls(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Buttons and form controls"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(button(QStringLiteral("Kaydet"), nullptr));
    buttons->addWidget(button(QStringLiteral("Vazgeç"), AppStyleSheet::kOutlined));
    buttons->addWidget(button(QStringLiteral("Detay"), AppStyleSheet::kText));
    buttons->addWidget(button(QStringLiteral("Sil"), AppStyleSheet::kDanger));
    buttons->addWidget(button(QStringLiteral("Uyar"), AppStyleSheet::kWarning));
    buttons->addWidget(button(QStringLiteral("Onayla"), AppStyleSheet::kSuccess));
    buttons->addWidget(button(QStringLiteral("Veri Çek"), AppStyleSheet::kCollect));
    // The default variant again, this time disabled, for comparison with the first button.
    buttons->addWidget(button(QStringLiteral("Pasif"), nullptr, false));
    buttons->addStretch();
    s->addLayout(buttons);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(10);
    auto* name = new QLineEdit(QStringLiteral("Merkez Şube"));
    auto* hint = new QLineEdit;
    hint->setPlaceholderText(QStringLiteral("E-posta adresi"));
    auto* wrong = new QLineEdit(QStringLiteral("12345"));
    // A flag for the style sheet alone. The text is not validated, so any content would get the
    // same look.
    wrong->setProperty(AppStyleSheet::kErrorProperty, true);
    auto* off = new QLineEdit(QStringLiteral("Salt okunur"));
    off->setEnabled(false);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Finans"), QStringLiteral("Personel")});
    // The list's type is spelled out because line edits and a combo box have different pointer
    // types, from which a plain braced list could not deduce one.
    for (QWidget* w : std::initializer_list<QWidget*>{name, hint, wrong, off, combo}) {
        w->setFixedWidth(190);
        fields->addWidget(w);
    }
    fields->addStretch();
    s->addLayout(fields);

    auto* toggles = new QHBoxLayout;
    toggles->setSpacing(18);
    auto* checked = new QCheckBox(QStringLiteral("Aktif"));
    checked->setChecked(true);
    toggles->addWidget(checked);
    toggles->addWidget(new QCheckBox(QStringLiteral("Pasif")));
    auto* radio = new QRadioButton(QStringLiteral("Günlük"));
    // Radio buttons under one parent exclude each other by default, so choosing the second one
    // clears this one.
    radio->setChecked(true);
    toggles->addWidget(radio);
    toggles->addWidget(new QRadioButton(QStringLiteral("Haftalık")));
    auto* progress = new QProgressBar;
    // The default range is 0 to 100, so the bar is filled to 62 %.
    progress->setValue(62);
    progress->setFixedWidth(220);
    toggles->addWidget(progress);
    // A bare tab bar without pages. Its first tab becomes the current one as soon as it is added,
    // so one selected and two unselected tabs are shown.
    auto* tabs = new QTabBar;
    tabs->addTab(QStringLiteral("Genel"));
    tabs->addTab(QStringLiteral("Roller"));
    tabs->addTab(QStringLiteral("Ekranlar"));
    toggles->addWidget(tabs);
    toggles->addStretch();
    s->addLayout(toggles);
}

QWidget* buildTokensPage() {
    // Stays null until page() sets it; the section functions below add to it in the order they are
    // called.
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Design tokens"), &column);
    addColorTokens(column);
    addTextStyles(column);
    addDepth(column);
    addTokenControls(column);
    column->addStretch();
    return page;
}

// The builder is stored as an address and runs later, since widgets cannot be created during
// static initialisation.
const GalleryRegistration kTokensPage{
    {QStringLiteral("tokens"), QStringLiteral("Tokens"), &buildTokensPage, QSize(1400, 1180)}};

}  // namespace
