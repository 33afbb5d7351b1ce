// The component gallery: every part of the design system on its own page,
// in either theme, interactive or saved as a screenshot.
//
//   velkora_gallery [--page NAME] [--theme dark|light] [--screenshot FILE]
//                   [--crop X,Y,W,H] [--size WxH] [--time-scale X] [--list]
//                   [--switch-theme] [--check-switch [--check-readable] [--part K/N]
//                   [--save-differences DIR]]
//
// Screenshots run every animation instantly; use the offscreen platform
// (QT_QPA_PLATFORM=offscreen) where there is no display.

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "gallery_registry.h"
#include "gallery_window.h"
#include "page_shot.h"
#include "readability_check.h"
#include "services/core/memory_settings_box.h"
#include "services/core/settings_keys.h"
#include "services/core/sound_service.h"
#include "services/core/theme_controller.h"
#include "theme_switch_check.h"
#include "util/clock.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_fonts.h"
#include "widgets/form_wheel_guard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// `beforeGrab` runs once the page is ready (a theme switch, say).
int saveScreenshot(const GalleryPage& page, const QString& file, const QRect& crop,
                   const QSize& size, const std::function<void()>& beforeGrab) {
    // The shown page is held in this local until the function returns, so it stays alive through
    // the switch, the wait and the grab.
    const ShownGalleryPage widget = showGalleryPage(page, size);
    if (beforeGrab) {
        beforeGrab();
        // The action may set off new loading or a rebuild, so readiness is waited for a second
        // time before the picture is taken.
        waitForGalleryPage(page, widget.get());
    }
    if (!grabGalleryPage(widget.get(), crop).save(file)) {
        QTextStream(stderr) << "velkora_gallery: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

// Part `part` of `parts` of the pages in name order (every parts-th page), so
// that parts of the check can run side by side.
QList<GalleryPage> galleryPart(const QList<GalleryPage>& pages, int part, int parts) {
    QList<GalleryPage> picked;
    // Part 2 of 3 over eight pages takes the indices 1, 4 and 7. Needs part and parts to be at
    // least 1: a step of 0 would never end the loop. With fewer pages than parts, the later parts
    // are empty.
    for (qsizetype i = part - 1; i < pages.size(); i += parts) {
        picked.append(pages[i]);
    }
    return picked;
}

// The smallest window the program is laid out for: every text is whole there.
constexpr QSize kNarrowWindow(1024, 700);

// Switches every page (or the one named, or a part of them) into each theme and
// compares it with the page built in that theme; 1 when any differs.
// With `readable`, every page also has each text whole (at its size and at
// the narrow window) and readable in both themes.
int checkThemeSwitch(ThemeController& theme, const QString& pageName, const QSize& size,
                     const QString& saveFolder, int part, int parts, bool readable) {
    // A still clock: pages that show times or durations draw the same twice.
    const ManualClock clock(1710504000LL * 1000000);
    // The scoped clock stays in force until the function returns, so the pages built for both
    // pictures see the same time. It is declared after the clock it refers to and therefore ends
    // before it.
    const ScopedClock still(clock);
    // A steady caret: a blinking one would differ between the two pictures.
    QApplication::setCursorFlashTime(0);
    QList<GalleryPage> pages = GalleryRegistry::pages();
    if (!pageName.isEmpty()) {
        const GalleryPage* page = GalleryRegistry::find(pageName);
        if (!page) {
            QTextStream(stderr) << "velkora_gallery: no page '" << pageName << "' (see --list)\n";
            // Exit code 2 stands for a request that cannot be carried out and 1 for pages that
            // failed, so a script can tell them apart.
            return 2;
        }
        pages = {*page};
    }
    // The part is taken after the choice by name. With one named page only part 1 holds it, so
    // part 2 of 2 ends in the error below.
    pages = galleryPart(pages, part, parts);
    if (pages.isEmpty()) {
        QTextStream(stderr) << "velkora_gallery: part " << part << " of " << parts
                            << " holds no page\n";
        return 2;
    }
    ThemeSwitchCheck check(theme, saveFolder);
    QTextStream out(stdout);
    int failed = 0;
    // The inspections below add their findings here while a page is being checked, and the loop
    // prints and clears them after each page.
    QStringList unreadable;
    if (readable) {
        // Without this option neither inspection is set, and the run compares pictures only.
        check.setInspection(
            [&unreadable](const GalleryPage& page, QWidget* shown, const QImage& picture, bool dark) {
                const QString where = page.name + (dark ? QStringLiteral(" dark")
                                                        : QStringLiteral(" light"));
                // Contrast depends on the theme's colours, so it is measured on the picture of
                // either theme.
                unreadable += ReadabilityCheck::describe(
                    ReadabilityCheck::lowContrastTexts(shown, picture), where);
                // Cut texts are looked for in the dark pass only, so that a text cut in both
                // themes is listed once.
                if (dark) {
                    unreadable += ReadabilityCheck::describe(ReadabilityCheck::cutTexts(shown),
                                                             where);
                }
            });
        check.setResizedInspection(kNarrowWindow, [&unreadable](const GalleryPage& page,
                                                                QWidget* shown, const QImage&,
                                                                bool) {
            // The label carries the size the page really has, which may be larger than the one
            // asked for if the page cannot shrink that far.
            const QString where =
                page.name + QStringLiteral(" %1x%2").arg(shown->width()).arg(shown->height());
            unreadable += ReadabilityCheck::describe(ReadabilityCheck::cutTexts(shown), where);
            // Last, as opening drop-downs moves the keyboard focus the pictures show.
            unreadable += ReadabilityCheck::describe(ReadabilityCheck::shortPopups(shown), where);
        });
    }
    for (const GalleryPage& page : pages) {
        // Each result stands for one direction of the switch; zero differing pixels is a pass, and
        // anything else is reported with the rectangle that encloses the difference.
        for (const ThemeSwitchDifference& d : check.run(page, size)) {
            const QString into = d.toDark ? QStringLiteral("dark") : QStringLiteral("light");
            if (d.pixels == 0) {
                out << "ok    " << page.name << " -> " << into << "\n";
                continue;
            }
            ++failed;
            out << "DIFF  " << page.name << " -> " << into << ": " << d.pixels << " pixels in "
                << d.bounds.x() << "," << d.bounds.y() << " " << d.bounds.width() << "x"
                << d.bounds.height() << "\n";
        }
        for (const QString& line : std::as_const(unreadable)) {
            out << "UNREADABLE  " << line << "\n";
        }
        // Every unreadable text counts as a failure of its own, next to the differing pictures.
        // Only whether the sum is zero matters for the exit code.
        failed += int(unreadable.size());
        // Emptied for the next page, or these lines would be printed and counted again with it.
        unreadable.clear();
        // Flushed after each page, so progress can be followed and the results so far are kept if
        // a later page ends the process.
        out.flush();
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The application object comes before any widget, font or command-line handling, and outlives
    // all the locals declared after it.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkora_gallery"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Velkora component gallery."));
    parser.addHelpOption();
    const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Page to show."),
                                        QStringLiteral("name"));
    const QCommandLineOption themeOption(QStringLiteral("theme"),
                                         QStringLiteral("dark (default) or light."),
                                         QStringLiteral("mode"), QStringLiteral("dark"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the page as a PNG and quit."),
                                        QStringLiteral("file"));
    const QCommandLineOption scaleOption(QStringLiteral("time-scale"),
                                         QStringLiteral("Animation time factor (2 = slower)."),
                                         QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption cropOption(QStringLiteral("crop"),
                                        QStringLiteral("Save only this part of the page."),
                                        QStringLiteral("x,y,w,h"));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the pages."));
    const QCommandLineOption switchOption(
        QStringLiteral("switch-theme"),
        QStringLiteral("Switch to the other theme before the screenshot, to see the page follow."));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"), QStringLiteral("Screenshot at this size."), QStringLiteral("WxH"));
    const QCommandLineOption checkOption(
        QStringLiteral("check-switch"),
        QStringLiteral("Switch every page (or --page) into each theme and compare it with the page "
                       "built in that theme; exit 1 when any differs."));
    const QCommandLineOption differencesOption(
        QStringLiteral("save-differences"),
        QStringLiteral("With --check-switch: save the pictures of differing pages here."),
        QStringLiteral("folder"));
    const QCommandLineOption readableOption(
        QStringLiteral("check-readable"),
        QStringLiteral("With --check-switch: also fail a page whose texts are cut (at its size or "
                       "at 1024x700) or read below 4.5:1 (3:1 large) in either theme."));
    const QCommandLineOption partOption(
        QStringLiteral("part"),
        QStringLiteral("With --check-switch: check only part K of N of the pages (every N-th)."),
        QStringLiteral("K/N"));
    parser.addOptions({pageOption, themeOption, shotOption, cropOption, scaleOption, listOption,
                       sizeOption, switchOption, checkOption, differencesOption, partOption,
                       readableOption});
    // Handles --help and unknown options itself by printing a message and ending the process, so
    // the code below sees only options it knows.
    parser.process(app);

    // Needs nothing but the registry, so it returns before fonts, theme and sounds are set up.
    if (parser.isSet(listOption)) {
        QTextStream out(stdout);
        for (const GalleryPage& page : GalleryRegistry::pages()) {
            out << page.name << "\t" << page.title << "\n";
        }
        return 0;
    }
    const QString mode = parser.value(themeOption);
    // The comparison is exact, so "Dark" is refused as well. The default value "dark" passes when
    // the option is left out.
    if (mode != QLatin1String("dark") && mode != QLatin1String("light")) {
        QTextStream(stderr) << "velkora_gallery: --theme is dark or light\n";
        return 2;
    }
    // Missing fonts give a warning only and the run goes on, though its pictures will then differ
    // from those made with the fonts.
    if (!AppFonts::ensureLoaded()) {
        QTextStream(stderr) << "velkora_gallery: the Inter or the icon font is missing\n";
    }

    MemorySettingsBox settings;
    // The chosen mode is put into the settings before the controller starts on them, so the first
    // theme installed below is already the requested one.
    settings.put(QString::fromLatin1(SettingsKeys::kIsDarkTheme), mode == QLatin1String("dark"));
    ThemeController theme(&settings);
    theme.onInit();
    SoundService sounds(&settings);
    sounds.onInit();
    // The theme is installed before any page is built, so no widget is created under the
    // platform's default look.
    installAppTheme(theme.isDark() ? getAppTheme() : getAppLightTheme());
    FormWheelGuard::install();

    const QString pageName = parser.value(pageOption);
    QSize size;
    // "800x600" gives 800 by 600. Without the option, or with a value that does not split into two
    // at a small "x", the size stays a default QSize, which is invalid and stands for no size
    // given.
    if (parser.isSet(sizeOption)) {
        const QStringList parts = parser.value(sizeOption).split(QLatin1Char('x'));
        if (parts.size() == 2) {
            size = QSize(parts[0].toInt(), parts[1].toInt());
        }
    }
    // Tested before the screenshot option, so when both are given the check runs and no screenshot
    // is saved.
    if (parser.isSet(checkOption)) {
        int part = 1;
        int parts = 1;
        if (parser.isSet(partOption)) {
            const QStringList numbers = parser.value(partOption).split(QLatin1Char('/'));
            // Both flags start as false, so a value without exactly one slash, such as "3", fails
            // the test below just as "a/4" does.
            bool partRead = false;
            bool partsRead = false;
            if (numbers.size() == 2) {
                part = numbers[0].toInt(&partRead);
                parts = numbers[1].toInt(&partsRead);
            }
            // "2/4" passes, while "0/4", "5/4" and "1/0" are refused. This upholds what
            // galleryPart() needs, a start index of at least 0 and a step of at least 1.
            if (!partRead || !partsRead || parts < 1 || part < 1 || part > parts) {
                QTextStream(stderr) << "velkora_gallery: --part is K/N with 1 <= K <= N\n";
                return 2;
            }
        }
        // Set before the first page is built, so that no animation starts at normal speed and is
        // caught halfway in a picture.
        AnimationTimeScale::set(0);
        return checkThemeSwitch(theme, pageName, size, parser.value(differencesOption), part,
                                parts, parser.isSet(readableOption));
    }
    if (parser.isSet(shotOption)) {
        AnimationTimeScale::set(0);
        const GalleryPage* page = GalleryRegistry::find(pageName);
        // An unknown or missing page name is an error here, since a saved picture of some other
        // page could go unnoticed.
        if (!page) {
            QTextStream(stderr) << "velkora_gallery: no page '" << pageName << "' (see --list)\n";
            return 2;
        }
        // Stays a null rectangle unless the option holds four values: "10,20,300,200" is a part
        // 300 wide and 200 high whose corner is at (10, 20).
        QRect crop;
        if (parser.isSet(cropOption)) {
            const QStringList parts = parser.value(cropOption).split(QLatin1Char(','));
            if (parts.size() == 4) {
                crop =
                    QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
            }
        }
        // Left empty without --switch-theme, which saveScreenshot() takes as nothing to do before
        // the grab.
        std::function<void()> beforeGrab;
        if (parser.isSet(switchOption)) {
            // The switch goes from the theme given by --theme to the other one, so with "light"
            // the picture shows the page after its change to dark. The controller is captured by
            // reference and outlives the call.
            beforeGrab = [&theme] { theme.toggleTheme(); };
        }
        return saveScreenshot(*page, parser.value(shotOption), crop, size, beforeGrab);
    }
    // Only the interactive window uses the requested factor; both the check and the screenshot
    // have returned by now with the factor 0.
    AnimationTimeScale::set(parser.value(scaleOption).toDouble());
    // The name goes in unchecked, as the window falls back to its first page when none matches.
    // Declared after the theme and the sounds, the window is destroyed before them.
    GalleryWindow window(pageName);
    window.show();
    return app.exec();
}
