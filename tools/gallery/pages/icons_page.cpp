// Colour icons of the menu entries in both icon styles, the three preference
// toggles, and the glyph table of the icon font.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "services/core/memory_settings_box.h"
#include "services/core/sound_service.h"
#include "services/core/theme_controller.h"
#include "widgets/app_color_icon.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/icon_style_toggle_button.h"
#include "widgets/sound_toggle_button.h"
#include "widgets/theme_toggle_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Builds a gallery page of three sections: toggle buttons, a grid of menu titles with their icon
// drawn twice, and a strip of font glyphs with their names. buildIconsPage() drives it all: it
// first makes a second ThemeController and a second SoundService on settings of their own, then
// hands them to the widgets that show the other state, while the widgets beside them are given
// none. menuIcons() supplies pairs of a title and an optional glyph, iconTile() turns each pair
// into a grid cell, and GlyphTile paints the strip.
struct MenuIcon {
    const char* title;
    std::optional<char32_t> glyph;
};

// Glyphs come either from a lookup by name, which can come back empty, or straight from a code
// point. The order matters, because the grid is filled by index. Some code points occur twice,
// such as 0xF201 for "Finans" and "Nakit Akışı"; those entries differ in nothing but the title
// that goes to the icon.
QList<MenuIcon> menuIcons() {
    const auto named = [](const char* name) { return AppIcons::glyph(QString::fromLatin1(name)); };
    return {
        {"Ana Panel", named("space_dashboard")},
        {"QR ile Giriş / Çıkış", named("qr_code_scanner")},
        {"Pivot Tablolar", named("pivot_table_chart")},
        {"Bildirim Gönder", named("campaign")},
        {"Yönetim", named("admin_panel_settings")},
        {"Kullanıcı Yönetimi", AppIcons::fromSolid(0xF508)},
        {"Sistem Bakımı", AppIcons::fromSolid(0xF233)},
        {"Mikroservis Durumu", named("monitor_heart")},
        {"Şirket Yönetimi", named("corporate_fare")},
        {"İşletme Yönetimi", named("business_center")},
        {"Finans", AppIcons::fromSolid(0xF201)},
        {"Finans Yönetimi", AppIcons::fromSolid(0xF51E)},
        {"Faturalar", named("receipt_long")},
        {"İşletme Hedef", AppIcons::fromSolid(0xF140)},
        {"Masraf Kategorileri", AppIcons::fromSolid(0xF02C)},
        {"Fatura Alıcıları", named("people_alt")},
        {"KPI Geçmişi", AppIcons::fromSolid(0xF1FE)},
        {"GİB / İVD Bağlantıları", named("account_balance")},
        {"Personel Takip", AppIcons::fromSolid(0xF509)},
        {"Devam Logları", AppIcons::fromSolid(0xF46D)},
        {"Rapor", AppIcons::fromRegular(0xF15C)},
        {"Personel Tanım", AppIcons::fromSolid(0xF2BB)},
        {"Vardiya Tanım", AppIcons::fromRegular(0xF073)},
        {"Resmî Tatiller", AppIcons::fromRegular(0xF274)},
        {"PDKS Cihaz", AppIcons::fromRegular(0xF2C2)},
        {"PDKS Ayarları", AppIcons::fromSolid(0xF013)},
        {"Varlık & Stok", AppIcons::fromSolid(0xF468)},
        {"Arıza Yönetimi", AppIcons::fromSolid(0xF071)},
        {"Malzeme Talepleri", AppIcons::fromSolid(0xF07A)},
        {"Demirbaşlar", AppIcons::fromSolid(0xF7D9)},
        {"Malzeme/Sarf Yönetimi", AppIcons::fromSolid(0xF494)},
        {"Malzeme Talep Yetkileri", AppIcons::fromSolid(0xF4D7)},
        {"Satış", AppIcons::fromSolid(0xF788)},
        {"Siparişler", AppIcons::fromSolid(0xF46D)},
        {"Müşteriler", AppIcons::fromRegular(0xF2B9)},
        {"Sigortacılık", AppIcons::fromSolid(0xF3ED)},
        {"Komuta Merkezi", AppIcons::fromSolid(0xF625)},
        {"Poliçeler & Çekler", AppIcons::fromSolid(0xF56C)},
        {"Yenileme Listesi", AppIcons::fromSolid(0xF0AE)},
        {"Gelirler", AppIcons::fromSolid(0xE098)},
        {"Giderler", AppIcons::fromSolid(0xE097)},
        {"Banka Hesapları", AppIcons::fromSolid(0xF19C)},
        {"Nakit Akışı", AppIcons::fromSolid(0xF201)},
        {"Raporlar", AppIcons::fromSolid(0xF200)},
        {"Proje Yönetimi", AppIcons::fromSolid(0xF542)},
        {"Projeler", AppIcons::fromRegular(0xF07C)},
        {"İçerik Yönetimi", AppIcons::fromSolid(0xF5FD)},
        {"İçerik / Yayın", AppIcons::fromSolid(0xF1DD)},
        {"Site Üretici", AppIcons::fromSolid(0xF135)},
        {"RSS Okuyucu", AppIcons::fromSolid(0xF09E)},
        {"Kırık Link Taraması", AppIcons::fromSolid(0xF127)},
        {"Kategoriler", AppIcons::fromSolid(0xF0CA)},
        {"Web Sayfası Ayar", AppIcons::fromSolid(0xF0AC)},
        {"Web Parametreler", AppIcons::fromSolid(0xF1DE)},
        {"Denetimler", AppIcons::fromSolid(0xF46C)},
        {"Dosya Kütüphanesi", AppIcons::fromRegular(0xF15B)},
        {"Bekleyen Kayıtlar", AppIcons::fromSolid(0xF0EE)},
    };
}

// Both icons get the same glyph, title and size, so the controller passed to the second is the
// only difference between them. That controller has to live as long as the tile, which holds here
// because both belong to the page.
QWidget* iconTile(const MenuIcon& entry, ThemeController* flat) {
    auto* tile = new QWidget;
    auto* layout = new QHBoxLayout(tile);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    // The titles hold letters such as "Ş" that take two bytes in UTF-8; read as Latin-1 they would
    // come out as two wrong characters each.
    const QString title = QString::fromUtf8(entry.title);
    // An entry whose name lookup came back empty still gets a tile, drawn with this fallback
    // glyph.
    const char32_t glyph = entry.glyph.value_or(0xE5CD);
    layout->addWidget(new AppColorIcon(glyph, title, 22));
    layout->addWidget(new AppColorIcon(glyph, title, 22, nullptr, flat));
    auto* label = new QLabel(title);
    label->setFont(AppTextStyles::bodyMd().font);
    layout->addWidget(label);
    layout->addStretch();
    return tile;
}

// One glyph with its name, in the secondary text colour.
class GlyphTile : public QWidget {
public:
    // The size is fixed because paintEvent() places the glyph and the name at set heights;
    // changing one means changing the other.
    GlyphTile(char32_t glyph, const QString& name) : m_glyph(glyph), m_name(name) {
        setFixedSize(118, 64);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // With a width of 118 the left edge is (118 - 28) / 2 = 45, so the glyph fills 45 to 73
        // across and 4 to 32 down. The name's box starts at 38 and ends at 60, inside the height
        // of 64.
        IconGlyphPainter::paint(p, QRectF((width() - 28) / 2.0, 4, 28, 28), m_glyph,
                                QBrush(AppTokens::textSecondary()));
        p.setPen(AppTokens::textDisabled());
        p.setFont(AppTextStyles::caption().font);
        p.drawText(QRectF(0, 38, width(), 22), Qt::AlignHCenter | Qt::AlignTop, m_name);
    }

private:
    char32_t m_glyph;
    QString m_name;
};

QWidget* buildIconsPage() {
    // GalleryParts::page() fills this pointer in, so it has to run before any section is added to
    // the column.
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Icons"), &column);

    // A second controller (never the active one) holds the flat style.
    auto* flatSettings = new MemorySettingsBox;
    auto* flat = new ThemeController(flatSettings, page);
    // One toggle on a fresh settings box gives the flat style; a second call would turn it back.
    // The same goes for toggleMute() below.
    flat->toggleIconStyle();
    auto* mutedSettings = new MemorySettingsBox;
    auto* muted = new SoundService(mutedSettings, {}, page);
    muted->toggleMute();
    // The controller and the sound service are children of the page, but the settings boxes have
    // no owner, so they are deleted by hand when the page goes. The lambda copies the pointers
    // because the locals are long gone by then.
    QObject::connect(page, &QObject::destroyed, [flatSettings, mutedSettings] {
        delete flatSettings;
        delete mutedSettings;
    });

    QVBoxLayout* toggles = GalleryParts::section(column, QStringLiteral("Preference toggles"));
    auto* row = new QHBoxLayout;
    row->addWidget(new ThemeToggleButton);
    row->addWidget(GalleryParts::caption(QStringLiteral("theme (current mode)")));
    row->addSpacing(24);
    row->addWidget(new SoundToggleButton);
    row->addWidget(new SoundToggleButton(nullptr, muted));
    row->addWidget(GalleryParts::caption(QStringLiteral("sound on / muted")));
    row->addSpacing(24);
    row->addWidget(new IconStyleToggleButton);
    row->addWidget(new IconStyleToggleButton(nullptr, flat));
    row->addWidget(GalleryParts::caption(QStringLiteral("icon style gradient / flat")));
    row->addStretch();
    toggles->addLayout(row);

    QVBoxLayout* menu = GalleryParts::section(
        column, QStringLiteral("Menu entries: gradient and flat, seeded by the title"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    const QList<MenuIcon> icons = menuIcons();
    constexpr int kRows = 15;
    for (int i = 0; i < icons.size(); ++i) {
        // Entries run down a column before the next one starts: index 16 lands in row 1, column 1.
        grid->addWidget(iconTile(icons[i], flat), i % kRows, i / kRows);
    }
    // The 57 entries fill columns 0 to 3, and 57 / 15 + 1 = 4 is the empty column after them. It
    // takes the spare width, so the filled columns stay together at the left.
    grid->setColumnStretch(int(icons.size()) / kRows + 1, 1);
    menu->addLayout(grid);

    QVBoxLayout* glyphs = GalleryParts::section(column, QStringLiteral("Design-system glyphs"));
    auto* strip = new QHBoxLayout;
    strip->setSpacing(0);
    for (const char* name :
         {"dark_mode", "light_mode", "volume_up", "volume_off", "gradient", "format_color_fill",
          "help_outline", "refresh", "cloud_upload", "delete"}) {
        // The lookup is dereferenced with no fallback, unlike in iconTile(), so each name in this
        // list must be one that AppIcons::glyph() knows. Ten tiles of 118 take 1180 of the page's
        // 1300 pixels.
        strip->addWidget(
            new GlyphTile(*AppIcons::glyph(QString::fromLatin1(name)), QString::fromLatin1(name)));
    }
    strip->addStretch();
    glyphs->addLayout(strip);
    column->addStretch();
    return page;
}

const GalleryRegistration kIconsPage{
    {QStringLiteral("icons"), QStringLiteral("Icons"), &buildIconsPage, QSize(1300, 900)}};

}  // namespace
