// The shared components of record screens: the screen frame, cards, info
// rows, badges, headers and dividers, notes and alerts, the empty state,
// the filter bar, metric tiles, thumbnails and the small controls (switch,
// chips, segmented control, expansion tile, elided text).

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "../readability_check.h"
#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_card.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_correction_note.h"
#include "widgets/app_divider.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_expansion_tile.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_image_thumb.h"
#include "widgets/app_info_row.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_section_header.h"
#include "widgets/app_segmented_control.h"
#include "widgets/app_status_badge.h"
#include "widgets/app_switch.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Makes the content of one sample card. The two flags choose the badges, while the info rows stay
// the same, so cards side by side differ in their heading line and frame alone.
QWidget* recordCardBody(const QString& title, bool active, bool pending) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    // The title has the stretch of this line, so it takes what the badges leave over. It is held
    // to one line and is the part that gives way in a narrow card.
    top->addWidget(new ElidedLabel(title, AppTextStyles::cardTitle(), 1), 1);
    if (pending) {
        top->addWidget(
            new AppTagBadge(QStringLiteral("Beklemede"), QColor::fromRgba(AppColors::kAmber)));
    }
    // The text and the flag are passed separately, so both must follow active for the wording and
    // the look to agree.
    top->addWidget(
        new AppStatusBadge(active ? QStringLiteral("Aktif") : QStringLiteral("Pasif"), active));
    column->addLayout(top);
    column->addWidget(new AppInfoRow(QStringLiteral("Şehir"), QStringLiteral("İstanbul")));
    // nullopt shows the row for a field without a value, next to the filled rows around it.
    column->addWidget(new AppInfoRow(QStringLiteral("Vergi No"), std::nullopt));
    column->addWidget(new AppInfoRow(QStringLiteral("Ciro"), QStringLiteral("1.250.000,00 ₺"),
                                     QColor::fromRgba(AppColors::kSuccess)));
    auto* elided = new AppInfoRow(
        QStringLiteral("Açıklama"),
        QStringLiteral("Çok uzun bir açıklama metni satıra sığmadığında üç nokta ile kesilir "
                       "ve kartın genişliğini aşmaz"));
    // The text is too long for the card on purpose. Marking the row keeps the readability check
    // from treating this cut as a mistake; a new sample that is meant to be cut needs the same
    // mark.
    ReadabilityCheck::markElidedOnPurpose(elided);
    column->addWidget(elided);
    return body;
}

void addCards(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Cards, info rows and badges"));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Default options, as the baseline for the accented card that follows.
    AppCardOptions plain;
    row->addWidget(new AppCard(recordCardBody(QStringLiteral("Merkez Şube"), true, false), plain));
    AppCardOptions accent;
    accent.accent = QColor::fromRgba(AppColors::kAccentViolet);
    row->addWidget(
        new AppCard(recordCardBody(QStringLiteral("Kadıköy Şube"), false, true), accent));
    // Passing a callback is what makes a card tappable. The empty lambda is enough to show that
    // look, and no options are needed.
    auto* tappable =
        new AppCard(recordCardBody(QStringLiteral("Tıklanabilir kart"), true, false), [] {});
    row->addWidget(tappable);
    s->addLayout(row);

    auto* badges = new QHBoxLayout;
    badges->setSpacing(10);
    badges->addWidget(new AppStatusBadge(QStringLiteral("Aktif"), true));
    badges->addWidget(new AppStatusBadge(QStringLiteral("Pasif"), false));
    // The same word in five colours, so that differences in contrast come from the colour alone.
    // The constants are QRgb values and need fromRgba to keep their alpha.
    for (const QRgb color : {AppColors::kAmber, AppColors::kAccentCyan, AppColors::kDanger,
                             AppColors::kTeal, AppColors::kAccentViolet}) {
        badges->addWidget(new AppTagBadge(QStringLiteral("Etiket"), QColor::fromRgba(color)));
    }
    badges->addSpacing(20);
    // The same icon actions as on the buttons page, repeated here to be judged at the height of
    // the badges beside them.
    badges->addWidget(new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::accentReadable(); }, [] {},
        QStringLiteral("Yenile")));
    badges->addWidget(new AppIconAction(
        AppIcons::kClose, QColor::fromRgba(AppColors::kDanger), [] {}, QStringLiteral("Sil")));
    // Has no callback and no tooltip text, so it shows the idle form between two kinds of live
    // actions.
    badges->addWidget(
        new AppIconAction(AppIcons::kSearch, [] { return AppTokens::textSecondary(); }));
    badges->addWidget(new AppHelpButton(QStringLiteral("Yardım"), {}));
    badges->addStretch();
    s->addLayout(badges);
}

void addHeadersAndNotes(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Headers, dividers, notes"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    // Two columns are filled on their own and put side by side. Equal stretch below keeps them the
    // same width, although the notes on the right hold far longer text than the headers on the
    // left.
    auto* left = new QVBoxLayout;
    left->addWidget(new AppSectionHeader(QStringLiteral("Şube Bilgileri")));
    left->addWidget(new AppDivider(1));
    // The caption sits between the first and second divider and names the argument of all three,
    // in the order they appear.
    left->addWidget(GalleryParts::caption(QStringLiteral("AppDivider 1, 16, 28")));
    left->addWidget(new AppDivider(16));
    left->addWidget(new AppDivider(28));
    auto* right = new QVBoxLayout;
    right->addWidget(new AppCorrectionNote(
        QStringLiteral("Giriş saati cihaz arızası nedeniyle elle düzeltildi.")));
    // Given no colour, so this box shows the default one. The next box passes the danger colour to
    // show the override.
    right->addWidget(new AppAlertBox(QStringLiteral(
        "Bu işletmenin gelir saatleri tanımlanmamış. Hedefler hesaplanırken varsayılan saatler "
        "kullanılır.")));
    right->addWidget(new AppAlertBox(QStringLiteral("Vergi numarası doğrulanamadı."),
                                     QColor::fromRgba(AppColors::kDanger)));
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    s->addLayout(grid);
}

void addEmptyAndFilter(QVBoxLayout* column) {
    QVBoxLayout* s =
        GalleryParts::section(column, QStringLiteral("Filter bar, empty state, tiles"));
    // The filter controls are put in a plain widget first, because the filter bar takes a single
    // widget as its content.
    auto* search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Ara…"));
    auto* filters = new QWidget;
    auto* filterRow = new QHBoxLayout(filters);
    // Zero margins here, so that the spacing around the controls comes from the filter bar and is
    // not added twice.
    filterRow->setContentsMargins(0, 0, 0, 0);
    // The search field takes the spare width, while the chips and the segmented control keep their
    // own.
    filterRow->addWidget(search, 1);
    filterRow->addWidget(new AppChoiceChip(QStringLiteral("Aktif"), true));
    filterRow->addWidget(new AppChoiceChip(QStringLiteral("Pasif")));
    filterRow->addWidget(new AppSegmentedControl(
        {QStringLiteral("Gün"), QStringLiteral("Hafta"), QStringLiteral("Ay")}, 1));
    s->addWidget(new AppFilterBar(filters));

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* empty = new AppEmptyState(QStringLiteral("Henüz kayıt yok"), AppIcons::kImage);
    // A fixed size gives the empty state a frame of its own in this row, where it would otherwise
    // share the width with the tiles.
    empty->setFixedSize(300, 220);
    row->addWidget(empty);
    // The three metric tiles cover the ways a value can be given. This one passes an empty text
    // and a number with a fraction, 1234.6, so the tile has to produce the shown text itself.
    AppMetricCardOptions counted;
    counted.width = 160;
    counted.numericValue = 1234.6;
    row->addWidget(new AppMetricCard(QStringLiteral("Toplam Kayıt"), QString(),
                                     QColor::fromRgba(AppColors::kAccentCyan), AppIcons::kRefresh,
                                     counted));
    // The reverse case: the value comes as finished text and numericValue is left alone.
    AppMetricCardOptions text;
    text.width = 160;
    // The first tile keeps the default index; this one and the next are numbered 1 and 2,
    // following their order in the row.
    text.index = 1;
    row->addWidget(new AppMetricCard(QStringLiteral("Bekleyen"), QStringLiteral("12"),
                                     QColor::fromRgba(AppColors::kAmber), AppIcons::kWarningAmber,
                                     text));
    AppMetricCardOptions zero;
    zero.width = 160;
    // Zero is set explicitly. It is a real value to be displayed, not the same case as a number
    // left unset.
    zero.numericValue = 0;
    zero.index = 2;
    row->addWidget(new AppMetricCard(QStringLiteral("Hatalı"), QString(),
                                     QColor::fromRgba(AppColors::kDanger), AppIcons::kErrorOutline,
                                     zero));
    row->addSpacing(12);
    // The two thumbnails show different reasons for having no picture: here there is no address at
    // all, and in the next one there is an address that cannot be loaded.
    row->addWidget(
        GalleryParts::captioned(new AppImageThumb(std::nullopt), QStringLiteral("no picture")));
    row->addWidget(GalleryParts::captioned(new AppImageThumb(QStringLiteral("ftp://yok/resim.png")),
                                           QStringLiteral("unloadable")));
    row->addStretch();
    s->addLayout(row);
}

void addControls(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Small controls"));
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(new AppSwitch(true));
    row->addWidget(new AppSwitch(false));
    // Switched on and then disabled, so it can be compared with the live switch in the same
    // position at the start of the row.
    auto* off = new AppSwitch(true);
    off->setEnabled(false);
    row->addWidget(off);
    // The markup in the text is deliberate: the label shows plain text, so the tags must appear as
    // typed. If they turned into bold type, the label would be reading its text as rich text.
    auto* label = new ElidedLabel(
        QStringLiteral("Uzun bir metin iki satırda kesilir ve sonunda üç nokta görünür; "
                       "etiket düz metindir, <b>işaretler</b> olduğu gibi görünür."),
        AppTextStyles::bodyMd(), 2);
    // The narrow width is what makes the text overrun its two lines. A wider label could fit it
    // all and the ellipsis would not be seen.
    label->setFixedWidth(260);
    ReadabilityCheck::markElidedOnPurpose(label);
    row->addWidget(label);
    // Both tiles share one box of fixed width, so the open and the closed header line up and the
    // content of the open one cannot widen them.
    auto* tiles = new QWidget;
    tiles->setFixedWidth(360);
    auto* tileColumn = new QVBoxLayout(tiles);
    tileColumn->setContentsMargins(0, 0, 0, 0);
    tileColumn->addWidget(new AppExpansionTile(QStringLiteral("Kapalı bölüm"),
                                               GalleryParts::caption(QStringLiteral("içerik")),
                                               AppIcons::kSchool));
    // The trailing true opens this tile from the start. The tile above leaves it out and stays
    // closed, so its content is not seen.
    tileColumn->addWidget(new AppExpansionTile(
        QStringLiteral("Açık bölüm"),
        GalleryParts::caption(QStringLiteral("    Açılan içerik burada görünür.")),
        AppIcons::kSchool, true));
    row->addWidget(tiles);
    row->addStretch();
    s->addLayout(row);
}

// Builds a whole screen frame at a small size, with a body and one bar action so that neither area
// is empty. A frame normally fills a window; the fixed size lets two stand in one row.
QWidget* scaffoldSample(bool showBack, int width) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->addWidget(new AppEmptyState(QStringLiteral("Gövde"), AppIcons::kImage));
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Şubeler"), body);
    scaffold->setShowBack(showBack);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Şubeler"), {}));
    scaffold->setFixedSize(width, 220);
    return scaffold;
}

void addScaffold(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Screen frame"));
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // Both samples are 420 wide, so the leading button is the one thing that differs between them.
    row->addWidget(GalleryParts::captioned(scaffoldSample(false, 420),
                                           QStringLiteral("wide window: no leading button")));
    row->addWidget(
        GalleryParts::captioned(scaffoldSample(true, 420), QStringLiteral("pushed: back button")));
    row->addStretch();
    s->addLayout(row);
}

// The helpers share no state but the column they append to, so a section can be moved by moving
// its call. The stretch has to stay last, or it would open a gap between sections.
QWidget* buildComponentsPage() {
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Shared components"), &column);
    addCards(column);
    addHeadersAndNotes(column);
    addEmptyAndFilter(column);
    addControls(column);
    addScaffold(column);
    column->addStretch();
    return page;
}

// The height of 1500 leaves room for the five sections stacked in one column; a section added to
// the builder may need more.
const GalleryRegistration kComponentsPage{{QStringLiteral("components"), QStringLiteral("Components"),
                                 &buildComponentsPage, QSize(1400, 1500)}};

}  // namespace
