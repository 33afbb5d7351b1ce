// The shared components of record screens.

#include "component_test_fixture.h"
#include "config/app_depth.h"
#include "config/app_icons.h"
#include "config/theme_resolver.h"
#include "peers/test_app_server.h"
#include "support/run_coroutine.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/animations/hover_lift.h"
#include "widgets/animations/press_scale.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/animations/stagger_index.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_delete_confirm_card.h"
#include "widgets/app_editor_body.h"
#include "widgets/app_form_card.h"
#include "widgets/app_image_picker_box.h"
#include "widgets/app_image_thumb.h"
#include "widgets/app_info_row.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_navigator.h"
#include "widgets/app_page_route.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_status_badge.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/dialog_host.h"
#include "widgets/drawer_host.h"
#include "widgets/glyph_button.h"
#include "widgets/ink_response.h"
#include "widgets/network_image.h"
#include "widgets/network_image_loader.h"
#include "widgets/surface_box.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// Builds the shared cards, rows, tiles, scaffolds, dialogs and pictures as real widgets and checks
// their state, geometry, colours and pixels. Motion and counting numbers run on the fixture's
// manual clock, so tests advance it by hand, and they call settle() where a result comes through
// the event loop. Picture loading depends on real replies, so those tests poll until the state
// leaves Loading. The scaffold fixture adds a frame that counts drawer openings, and the picture
// fixture adds a local server and a temporary cache directory.
class ComponentsTest : public ComponentTest {};

// The optional keeps an absent value apart from an empty one, so that both can be shown to end in
// the same dash.
struct InfoValueRow {
    std::string name;
    std::optional<QString> value;
    QString shown;
};

class InfoRowTest : public ComponentsTest, public ::testing::WithParamInterface<InfoValueRow> {};

TEST_P(InfoRowTest, MissingValuesShowADash) {
    AppInfoRow row(QStringLiteral("Vergi No"), GetParam().value);
    // At its preferred size the row has room for the whole text. In a narrower row shownText()
    // would be the shortened form.
    row.resize(row.sizeHint());
    EXPECT_EQ(row.shownValue(), GetParam().shown);
    EXPECT_EQ(row.shownText(), QStringLiteral("Vergi No: ") + GetParam().shown);
}

// The last row holds markup on purpose: a value is shown as typed, with its tags, and is not read
// as rich text.
INSTANTIATE_TEST_SUITE_P(Values, InfoRowTest,
                         ::testing::Values(InfoValueRow{"absent", std::nullopt,
                                                        QStringLiteral("—")},
                                           InfoValueRow{"empty", QString(), QStringLiteral("—")},
                                           InfoValueRow{"given", QStringLiteral("<b>1</b>"),
                                                        QStringLiteral("<b>1</b>")}),
                         RowName());

// 200 letters cannot fit in 200 pixels beside the label. The label stays whole and the value gives
// way, ending in the single ellipsis character U+2026.
TEST_F(ComponentsTest, InfoRowCutsALongValueWithAnEllipsis) {
    AppInfoRow row(QStringLiteral("Açıklama"), QString(200, QLatin1Char('x')));
    row.resize(200, row.sizeHint().height());
    EXPECT_TRUE(row.shownText().startsWith(QStringLiteral("Açıklama: x")));
    EXPECT_TRUE(row.shownText().endsWith(QChar(0x2026)));
}

// Without a tap handler the card has no ink, lift or press effect, so its level 1 shadows sit in
// the surface's own decoration. The tappable card in the next test keeps that decoration empty and
// has a lift instead.
TEST_F(ComponentsTest, CardWithoutATapRestsOnItsOwnShadows) {
    AppCard card(new QWidget);
    EXPECT_FALSE(card.isTappable());
    EXPECT_EQ(card.surface()->ink(), nullptr);
    EXPECT_EQ(card.surface()->findChild<HoverLift*>(), nullptr);
    EXPECT_EQ(card.surface()->findChild<PressScale*>(), nullptr);
    EXPECT_EQ(card.surface()->decoration().shadows, AppDepth::shadows(1));
    const DepthEffect* effect = DepthEffect::find(card.surface());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->hasShadows());
}

TEST_F(ComponentsTest, TappableCardLiftsInksAndShrinks) {
    int taps = 0;
    auto* card = new AppCard(new QWidget, [&taps] { ++taps; });
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(card);
    window.show();
    // The resting shadow must have one source. Here the decoration has none, and the lift holds
    // level 1 at rest and level 3 under the pointer.
    EXPECT_TRUE(card->surface()->decoration().shadows.isEmpty());
    HoverLift* lift = card->surface()->findChild<HoverLift*>();
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->options().restLevel, 1);
    EXPECT_EQ(lift->options().hoverLevel, 3);
    ASSERT_NE(card->surface()->findChild<PressScale*>(), nullptr);
    EXPECT_EQ(card->surface()->findChild<PressScale*>()->pressedScale(), 0.97);

    QTest::mouseClick(card->surface(), Qt::LeftButton);
    EXPECT_EQ(taps, 0);  // the tap arrives from the event loop
    // Runs the queued tap. The count of 0 just before it shows that the callback is not called
    // from inside the mouse event.
    settle();
    EXPECT_EQ(taps, 1);
    // A release outside the card is no tap.
    QTest::mousePress(card->surface(), Qt::LeftButton, {}, QPoint(5, 5));
    // The release goes to the same surface, but at a point above and to the left of it, so the
    // earlier count of 1 must not change.
    QTest::mouseRelease(card->surface(), Qt::LeftButton, {}, QPoint(-20, -20));
    settle();
    EXPECT_EQ(taps, 1);
}

// Covers three surroundings: a card on its own reveals itself with no delay, a card in an animated
// row gets no reveal, and a card below a stagger index reveals itself later.
TEST_F(ComponentsTest, CardEntersOnceWhereNothingAboveItAnimates) {
    auto* layout = new QVBoxLayout(&window);
    auto* alone = new AppCard(new QWidget);
    layout->addWidget(alone);

    auto* row = new QWidget;
    auto* rowLayout = new QVBoxLayout(row);
    auto* inList = new AppCard(new QWidget);
    rowLayout->addWidget(inList);
    // The row carries the entrance here, so a reveal on the card inside it would animate the same
    // content twice.
    StaggeredListItem::apply(row, 2);
    layout->addWidget(row);

    auto* indexed = new QWidget;
    auto* indexedLayout = new QVBoxLayout(indexed);
    auto* byIndex = new AppCard(new QWidget);
    indexedLayout->addWidget(byIndex);
    // An index is only a number for the cards below it, with no animation of its own. Index 4 at
    // 45 ms a step delays this card by 180 ms.
    StaggerIndex::set(indexed, 4);
    layout->addWidget(indexed);
    window.show();

    ASSERT_NE(RevealIn::of(alone), nullptr);
    EXPECT_EQ(RevealIn::of(alone)->options().delayMs, 0);
    EXPECT_EQ(RevealIn::of(alone)->options().distance, 14);
    EXPECT_EQ(RevealIn::of(inList), nullptr);
    ASSERT_NE(RevealIn::of(byIndex), nullptr);
    EXPECT_EQ(RevealIn::of(byIndex)->options().delayMs, 4 * 45);
}

TEST_F(ComponentsTest, StatusBadgeInTheLightModeKeepsItsDotGreen) {
    // The resolver answers false for dark, so the badge takes its light colours: the text becomes
    // a darker green, while dot and border keep the bright one.
    setThemeResolver([] { return false; });
    AppStatusBadge badge(QStringLiteral("Aktif"), true);
    const AppStatusBadge::Colors colors = badge.currentColors();
    EXPECT_EQ(colors.text.rgba(), 0xFF1B6B1Bu);
    EXPECT_EQ(colors.dot.rgba(), 0xFF69FF47u);
    EXPECT_EQ(colors.border.rgba(), 0xFF69FF47u);

    badge.setActive(false);
    // Halfway through, the dot must be neither the old nor the new colour, which shows that it
    // blends and does not jump. A further full duration takes it safely past the end.
    clock.advanceBy(AppStatusBadge::kAnimationMs / 2);
    const QColor middle = badge.currentColors().dot;
    EXPECT_NE(middle.rgba(), 0xFF69FF47u);
    EXPECT_NE(middle.rgba(), 0xFFFF5370u);
    clock.advanceBy(AppStatusBadge::kAnimationMs);
    EXPECT_EQ(badge.currentColors().dot.rgba(), 0xFFFF5370u);
}

// Four tiles cover the ways to a shown value: zero, a rounded number, a number with its own
// formatter, and plain text with no number at all.
TEST_F(ComponentsTest, MetricTileCountsUpToItsNumber) {
    auto* layout = new QVBoxLayout(&window);
    AppMetricCardOptions zero;
    zero.numericValue = 0;
    auto* none = new AppMetricCard(QStringLiteral("Hatalı"), QString(), Qt::red, 0xE001, zero);
    AppMetricCardOptions counted;
    counted.numericValue = 1234.6;
    counted.index = 1;
    auto* count = new AppMetricCard(QStringLiteral("Toplam"), QString(), Qt::cyan, 0xE001, counted);
    AppMetricCardOptions formatted;
    formatted.numericValue = 12.5;
    // The %1 placeholder ignores the locale, so 12.5 is written with a point on every machine.
    formatted.formatter = [](double v) { return QStringLiteral("%1 ₺").arg(v, 0, 'f', 1); };
    auto* money =
        new AppMetricCard(QStringLiteral("Ciro"), QString(), Qt::green, 0xE001, formatted);
    auto* text =
        new AppMetricCard(QStringLiteral("Durum"), QStringLiteral("Açık"), Qt::green, 0xE001);
    for (QWidget* tile : {static_cast<QWidget*>(none), static_cast<QWidget*>(count),
                          static_cast<QWidget*>(money), static_cast<QWidget*>(text)}) {
        layout->addWidget(tile);
    }
    window.show();
    EXPECT_EQ(none->shownValue(), QStringLiteral("0"));
    // Zero is checked at the start and again during the count, so a tile for nothing never shows
    // another number at these moments.
    clock.advanceBy(260);
    EXPECT_EQ(none->shownValue(), QStringLiteral("0"));
    // 660 ms have passed in all, and the counts have reached their ends: 1234.6 is rounded to
    // 1235, not cut to 1234.
    clock.advanceBy(400);
    EXPECT_EQ(count->shownValue(), QStringLiteral("1235"));
    EXPECT_EQ(money->shownValue(), QStringLiteral("12.5 ₺"));
    EXPECT_EQ(text->shownValue(), QStringLiteral("Açık"));
    // The tile's index of 1 gives a delay of one 45 ms step.
    EXPECT_EQ(RevealIn::of(count)->options().delayMs, 45);
    EXPECT_EQ(RevealIn::of(count)->options().fromScale, 0.94);
}

// The minimum width follows the present number in both directions: it grows for 15 digits and
// returns to the old width for 7. The clock is not advanced, so the width must not wait for the
// count to finish.
TEST_F(ComponentsTest, MetricTileWidensForAGrownNumber) {
    AppMetricCardOptions options;
    options.numericValue = 7;
    AppMetricCard card(QStringLiteral("Toplam"), QString(), Qt::cyan, 0xE001, options);
    const int before = card.minimumSizeHint().width();
    card.setNumericValue(123456789012345.0);
    EXPECT_GT(card.minimumSizeHint().width(), before);
    card.setNumericValue(7);
    EXPECT_EQ(card.minimumSizeHint().width(), before);
}

TEST_F(ComponentsTest, ANumberFittedToItsTileKeepsItsSizeThroughThemeSwitches) {
    auto* layout = new QVBoxLayout(&window);
    AppMetricCardOptions options;
    options.numericValue = 23085.68;
    options.width = 130;
    options.formatter = [](double v) { return QStringLiteral("%1 ₺").arg(v, 0, 'f', 2); };
    auto* card = new AppMetricCard(QStringLiteral("Toplam"), QString(), Qt::cyan, 0xE001, options);
    layout->addWidget(card);
    window.show();
    // The count has to be over before the font is measured, since the size is fitted to the text
    // on show.
    clock.advanceBy(2000);
    QCoreApplication::processEvents();
    const int fitted = card->valueLabel()->font().pixelSize();
    ASSERT_LT(fitted, 22);  // the whole number does not fit at full size
    // Light, dark, light takes the tile through a switch in each direction. Installing a theme
    // restyles the application, and the fitted size must survive that instead of returning to the
    // full one.
    for (const bool dark : {false, true, false}) {
        // The flag is captured by value because the resolver stays installed after this pass of
        // the loop has ended.
        setThemeResolver([dark] { return dark; });
        installAppTheme(dark ? getAppTheme() : getAppLightTheme());
        QCoreApplication::processEvents();
        EXPECT_EQ(card->valueLabel()->font().pixelSize(), fitted) << (dark ? "dark" : "light");
    }
}

class ScaffoldTest : public ComponentsTest {
protected:
    // A frame that opens its drawer on request, standing for the main layout.
    class DrawerFrame : public QWidget, public DrawerHost {
    public:
        // Only counts the requests, so a test can tell one opening from none or two.
        void openDrawer() override { ++opened; }
        int opened = 0;
    };
};

struct LeadingRow {
    std::string name;
    bool showBack;
    int windowWidth;
    AppScreenScaffold::Leading leading;
};

// The expected button comes from the row, and it also chooses which tooltip the test compares.
class ScaffoldLeadingTest : public ScaffoldTest,
                            public ::testing::WithParamInterface<LeadingRow> {};

TEST_P(ScaffoldLeadingTest, LeadingButtonFollowsTheWindowWidth) {
    const LeadingRow& row = GetParam();
    auto* layout = new QVBoxLayout(&window);
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Şubeler"), new QWidget);
    scaffold->setShowBack(row.showBack);
    layout->addWidget(scaffold);
    // The window has its final width before it is shown, so this checks the first choice of
    // button; changing it later is the subject of a separate test.
    window.resize(row.windowWidth, 500);
    window.show();
    EXPECT_EQ(scaffold->leading(), row.leading);
    const GlyphButton* button = scaffold->leadingButton();
    switch (row.leading) {
        case AppScreenScaffold::Leading::None:
            EXPECT_EQ(button, nullptr);
            break;
        case AppScreenScaffold::Leading::Back:
            EXPECT_EQ(button->toolTip(), QStringLiteral("Geri"));
            break;
        case AppScreenScaffold::Leading::Menu:
            EXPECT_EQ(button->toolTip(), QStringLiteral("Menü"));
            break;
    }
}

// The rows sit on both sides of the limit: 800 is still wide and 799 is narrow. The back button
// wins at 1200 and at 500, so the width matters only when showBack is off.
INSTANTIATE_TEST_SUITE_P(
    Widths, ScaffoldLeadingTest,
    ::testing::Values(
        LeadingRow{"wide_at_800", false, 800, AppScreenScaffold::Leading::None},
        LeadingRow{"narrow_at_799", false, 799, AppScreenScaffold::Leading::Menu},
        LeadingRow{"back_in_a_wide_window", true, 1200, AppScreenScaffold::Leading::Back},
        LeadingRow{"back_beats_the_menu", true, 500, AppScreenScaffold::Leading::Back}),
    RowName());

// One scaffold is taken from 1000 to 700 and back up to 900. No events are processed in between,
// so the button has to change during the resize itself.
TEST_F(ScaffoldTest, LeadingButtonChangesAsTheWindowCrosses800) {
    auto* layout = new QVBoxLayout(&window);
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Şubeler"), new QWidget);
    layout->addWidget(scaffold);
    window.resize(1000, 500);
    window.show();
    EXPECT_EQ(scaffold->leading(), AppScreenScaffold::Leading::None);
    window.resize(700, 500);
    EXPECT_EQ(scaffold->leading(), AppScreenScaffold::Leading::Menu);
    window.resize(900, 500);
    EXPECT_EQ(scaffold->leading(), AppScreenScaffold::Leading::None);
}

TEST_F(ScaffoldTest, MenuOpensTheDrawerAndBackPopsThePage) {
    DrawerFrame frame;
    auto* frameLayout = new QVBoxLayout(&frame);
    auto* root = new AppScreenScaffold(QStringLiteral("Ana"), new QWidget);
    auto* navigator = new AppNavigator(root);
    frameLayout->addWidget(navigator);
    // A width of 600 is below the limit of 800, so the root page has a menu button to click.
    frame.resize(600, 500);
    frame.show();
    ASSERT_EQ(root->leading(), AppScreenScaffold::Leading::Menu);
    QTest::mouseClick(root->leadingButton(), Qt::LeftButton);
    EXPECT_EQ(frame.opened, 1);

    auto* pushed = new AppScreenScaffold(QStringLiteral("Ayrıntı"), new QWidget);
    pushed->setShowBack(true);
    navigator->pushRoute(new AppPageRoute(pushed));
    // Lets the page transition finish before the pushed page is used. The depth of 2 counts the
    // root as well.
    clock.advanceBy(400);
    EXPECT_EQ(navigator->depth(), 2);
    QTest::mouseClick(pushed->leadingButton(), Qt::LeftButton);
    clock.advanceBy(400);
    // The pop needs both steps: the clock ends the transition, and settle() delivers what was
    // posted before the depth is read.
    settle();
    EXPECT_EQ(navigator->depth(), 1);
}

// Glass starts at a window width of exactly 800 and is gone at 799. The card stays at its limit of
// 420 although the window offers more.
TEST_F(ComponentsTest, FormCardTurnsToGlassInWideWindows) {
    auto* layout = new QVBoxLayout(&window);
    auto* card = new AppFormCard(new QWidget, 420);
    layout->addWidget(card);
    window.resize(800, 600);
    window.show();
    EXPECT_TRUE(card->isGlass());
    EXPECT_EQ(card->width(), 420);
    window.resize(799, 600);
    EXPECT_FALSE(card->isGlass());
}

TEST_F(ComponentsTest, EditorBodyIsHalfTheWindowHigh) {
    auto* layout = new QVBoxLayout(&window);
    auto* body = new AppEditorBody(new QWidget);
    layout->addWidget(body);
    // The stretch takes up the remaining height, so the layout does not enlarge the body and its
    // height is its own choice: 450 of 900, then 300 of 600.
    layout->addStretch();
    window.resize(800, 900);
    window.show();
    EXPECT_EQ(body->height(), 450);
    window.resize(800, 600);
    // The new height after a resize comes through posted events, so it is read only after they are
    // delivered.
    settle();
    EXPECT_EQ(body->height(), 300);
}

// Two separate counters show that each button calls its own action once and does not touch the
// other.
TEST_F(ComponentsTest, DeleteConfirmationCallsTheRightAction) {
    int cancelled = 0;
    int confirmed = 0;
    AppDeleteConfirmCard card(
        QStringLiteral("Şubeyi Sil"), QStringLiteral("Geri alınamaz."),
        [&cancelled] { ++cancelled; }, [&confirmed] { ++confirmed; });
    EXPECT_EQ(card.cancelButton()->text(), QStringLiteral("İptal"));
    EXPECT_EQ(card.confirmButton()->text(), QStringLiteral("Silmeyi Onayla"));
    EXPECT_EQ(card.confirmButton()->variant(), AppButton::Variant::Danger);
    card.show();
    QTest::mouseClick(card.confirmButton(), Qt::LeftButton);
    QTest::mouseClick(card.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 1);
}

// The picture tests share a local server and a cache directory that is deleted with the fixture.
class NetworkImageTest : public ComponentsTest {
protected:
    void SetUp() override {
        ComponentsTest::SetUp();
        ASSERT_TRUE(cache.isValid());
        // The loader is one shared instance, so every test points it at its own fresh directory.
        // Otherwise a picture stored by an earlier test could answer in place of the server.
        NetworkImageLoader::instance().setCacheDirectory(cache.path());
    }

    // The path must begin with a slash, as it is joined directly to the server's base address.
    QString url(const char* path) const {
        return QString::fromStdString(server.baseUrl()) + QString::fromLatin1(path);
    }

    static std::string pngBytes(QSize size = QSize(8, 6)) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    }

    // True for Loaded, Failed and Empty alike, so a wait ends on failure too and the test must
    // still check which state was reached.
    static bool settled(const NetworkImage* image) {
        return image->state() != NetworkImage::State::Loading;
    }

    QTemporaryDir cache;
    TestAppServer server;
};

TEST_F(NetworkImageTest, ThumbnailShowsThePictureOrTheBrokenIcon) {
    server.script("GET", "/resim.png", ScriptedResponse::text(200, pngBytes(), "image/png"));
    AppImageThumb picture(url("/resim.png"));
    // Even a local fetch needs the event loop, so directly after construction the state is still
    // Loading.
    EXPECT_EQ(picture.image()->state(), NetworkImage::State::Loading);
    ASSERT_TRUE(waitUntil([&] { return settled(picture.image()); }));
    EXPECT_EQ(picture.image()->state(), NetworkImage::State::Loaded);
    // The loaded picture keeps its own 8 by 6 pixels, while the thumbnail around it stays at 90 by
    // 90.
    EXPECT_EQ(picture.image()->image().size(), QSize(8, 6));
    EXPECT_EQ(picture.size(), QSize(90, 90));

    server.script("GET", "/yok.png", ScriptedResponse::text(404, "yok"));
    AppImageThumb missing(url("/yok.png"));
    ASSERT_TRUE(waitUntil([&] { return settled(missing.image()); }));
    EXPECT_EQ(missing.image()->state(), NetworkImage::State::Failed);

    // A status of 200 is not enough: the body is text and cannot be decoded, so it must end like
    // the 404 above.
    server.script("GET", "/metin", ScriptedResponse::text(200, "resim değil"));
    AppImageThumb notPicture(url("/metin"));
    ASSERT_TRUE(waitUntil([&] { return settled(notPicture.image()); }));
    EXPECT_EQ(notPicture.image()->state(), NetworkImage::State::Failed);
}

// A 40 by 10 picture goes into a view of 100 by 100. Cover scales it by 10 to 400 by 100 and crops
// the sides; Inside scales it by 2.5 to 100 by 25, which fills only the band from about y 37 to
// 62.
TEST_F(NetworkImageTest, FitInsideShowsTheWholePictureWhereCoverFillsTheView) {
    server.script("GET", "/genis.png",
                  ScriptedResponse::text(200, pngBytes(QSize(40, 10)), "image/png"), -1);
    // Uses limits instead of an exact colour, so rounding from scaling does no harm. The alpha
    // limit keeps transparent background from counting as picture.
    const auto isRed = [](QRgb pixel) {
        return qRed(pixel) > 200 && qGreen(pixel) < 60 && qAlpha(pixel) > 200;
    };
    struct Case {
        NetworkImage::Fit fit;
        bool topIsPicture;
    };
    for (const Case c : {Case{NetworkImage::Fit::Cover, true}, Case{NetworkImage::Fit::Inside, false}}) {
        NetworkImage view;
        view.resize(100, 100);
        view.setFit(c.fit);
        view.setUrl(url("/genis.png"));
        ASSERT_TRUE(waitUntil([&] { return settled(&view); }));
        // The picture fades in, so the clock goes a little past the fade before pixels are read.
        clock.advanceBy(NetworkImage::kFadeMs + 20);
        const QImage shot = view.grab().toImage();
        EXPECT_TRUE(isRed(shot.pixel(50, 50)));
        // Heights 10 and 90 lie outside the band of the Inside case and within the picture for
        // Cover, so they tell the two fits apart.
        EXPECT_EQ(isRed(shot.pixel(50, 10)), c.topIsPicture);
        EXPECT_EQ(isRed(shot.pixel(50, 90)), c.topIsPicture);
        EXPECT_TRUE(isRed(shot.pixel(2, 50)));  // the whole width either way
    }
}

TEST_F(ComponentsTest, ConfirmDialogCanShowAnIconBeforeItsTitle) {
    auto* plain = new ConfirmDialog(u"Silme Onayı"_qs, u"Emin misiniz?"_qs, u"İptal"_qs, u"Sil"_qs);
    EXPECT_EQ(plain->titleIcon(), nullptr);
    // This dialog was never given to a host or a parent, so the test deletes it itself.
    delete plain;

    auto* dialog = new ConfirmDialog(u"Zamanlayıcıyı Sil"_qs,
                                     u"Bu zamanlanmış görevi silmek istediğinize emin misiniz?"_qs,
                                     u"İptal"_qs, u"Sil"_qs, 420, nullptr, AppButton::Variant::Danger);
    dialog->setTitleIcon(AppIcons::kDelete, [] { return QColor(0xFFFF5370); });
    // The second call must replace the first icon: exactly one glyph is expected below, and it is
    // the warning sign.
    dialog->setTitleIcon(AppIcons::kWarningAmber, [] { return QColor(0xFFFF5370); });
    window.show();
    DialogHost::of(&window)->show(dialog);
    clock.advanceBy(400);

    const QList<ThemedGlyph*> icons =
        dialog->findChildren<ThemedGlyph*>(QStringLiteral("dialogTitleIcon"));
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons[0], dialog->titleIcon());
    EXPECT_EQ(icons[0]->glyph(), AppIcons::kWarningAmber);
    EXPECT_EQ(icons[0]->color(), QColor(0xFFFF5370));
    EXPECT_TRUE(icons[0]->isVisible());
    const QRect icon = icons[0]->geometry();
    const QRect title = dialog->titleLabel()->geometry();
    // The icon ends before the title begins, and its centre lies within the title's height, so the
    // two share a line without overlapping.
    EXPECT_LE(icon.right(), title.left());
    EXPECT_TRUE(icon.center().y() >= title.top() && icon.center().y() <= title.bottom());
}

TEST_F(NetworkImageTest, OnlyWebAddressesAreFetched) {
    AppImageThumb none(std::nullopt);
    // No waiting is needed here: without an address nothing starts to load, so the state is Empty
    // from the beginning.
    EXPECT_EQ(none.image()->state(), NetworkImage::State::Empty);
    AppImageThumb file(QStringLiteral("file:///etc/hostname"));
    ASSERT_TRUE(waitUntil([&] { return settled(file.image()); }));
    EXPECT_EQ(file.image()->state(), NetworkImage::State::Failed);
    // The server was never contacted, so the file address was refused and not passed on as a
    // request.
    EXPECT_EQ(server.requestCount(), 0u);
}

// An empty string counts as no picture, so the box creates no image widget at all, yet stays 150
// high and can be tapped.
TEST_F(NetworkImageTest, PickerBoxWithAnEmptyAddressShowsItsEmptyState) {
    int taps = 0;
    AppImagePickerBox empty(QString(), [&taps] { ++taps; });
    EXPECT_FALSE(empty.hasImage());
    EXPECT_EQ(empty.image(), nullptr);
    EXPECT_EQ(empty.height(), 150);
    empty.show();
    QTest::mouseClick(&empty, Qt::LeftButton);
    settle();
    EXPECT_EQ(taps, 1);
    EXPECT_NE(empty.findChild<HoverLift*>(), nullptr);

    // With no tap handler the box is for display only, so ink, lift and press effects must all be
    // absent, even though it has a picture.
    AppImagePickerBox still(url("/resim.png"));
    EXPECT_TRUE(still.hasImage());
    EXPECT_EQ(still.findChild<InkResponse*>(), nullptr);
    EXPECT_EQ(still.findChild<HoverLift*>(), nullptr);
    EXPECT_EQ(still.findChild<PressScale*>(), nullptr);
}
