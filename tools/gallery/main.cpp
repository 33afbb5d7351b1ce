// The component gallery: every part of the design system on its own page,
// in either theme, interactive or saved as a screenshot.
//
//   velkora_gallery [--page NAME] [--theme dark|light] [--screenshot FILE]
//                   [--crop X,Y,W,H] [--size WxH] [--time-scale X] [--list]
//                   [--switch-theme]
//
// Screenshots run every animation instantly; use the offscreen platform
// (QT_QPA_PLATFORM=offscreen) where there is no display.

#include "config/app_theme.h"
#include "config/app_theme_installer.h"
#include "gallery_registry.h"
#include "gallery_window.h"
#include "services/core/memory_settings_box.h"
#include "services/core/settings_keys.h"
#include "services/core/sound_service.h"
#include "services/core/theme_controller.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// Turns the event loop a few times so that posted work lands.
void settleGallery() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// `beforeGrab` runs once the page is ready (a theme switch, say).
int saveScreenshot(const GalleryPage& page, const QString& file, const QRect& crop,
                   const QSize& size, const std::function<void()>& beforeGrab) {
    std::unique_ptr<QWidget> widget(page.build());
    widget->resize(size.isValid() ? size : widget->sizeHint().expandedTo(page.size));
    widget->show();
    settleGallery();
    // A page that loads is given up to ten seconds.
    QElapsedTimer waited;
    waited.start();
    const GalleryRegistry::Readiness ready = GalleryRegistry::readiness(page.name);
    while (ready && !ready(widget.get()) && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    settleGallery();
    if (beforeGrab) {
        beforeGrab();
        settleGallery();
    }
    if (!widget->grab(crop.isValid() ? crop : QRect(QPoint(0, 0), QSize(-1, -1))).save(file)) {
        QTextStream(stderr) << "velkora_gallery: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
    parser.addOptions({pageOption, themeOption, shotOption, cropOption, scaleOption, listOption,
                       sizeOption, switchOption});
    parser.process(app);

    if (parser.isSet(listOption)) {
        QTextStream out(stdout);
        for (const GalleryPage& page : GalleryRegistry::pages()) {
            out << page.name << "\t" << page.title << "\n";
        }
        return 0;
    }
    const QString mode = parser.value(themeOption);
    if (mode != QLatin1String("dark") && mode != QLatin1String("light")) {
        QTextStream(stderr) << "velkora_gallery: --theme is dark or light\n";
        return 2;
    }
    if (!AppFonts::ensureLoaded()) {
        QTextStream(stderr) << "velkora_gallery: the Inter or the icon font is missing\n";
    }

    MemorySettingsBox settings;
    settings.put(QString::fromLatin1(SettingsKeys::kIsDarkTheme), mode == QLatin1String("dark"));
    ThemeController theme(&settings);
    theme.onInit();
    SoundService sounds(&settings);
    sounds.onInit();
    installAppTheme(theme.isDark() ? getAppTheme() : getAppLightTheme());

    const QString pageName = parser.value(pageOption);
    if (parser.isSet(shotOption)) {
        AnimationTimeScale::set(0);
        const GalleryPage* page = GalleryRegistry::find(pageName);
        if (!page) {
            QTextStream(stderr) << "velkora_gallery: no page '" << pageName << "' (see --list)\n";
            return 2;
        }
        QRect crop;
        if (parser.isSet(cropOption)) {
            const QStringList parts = parser.value(cropOption).split(QLatin1Char(','));
            if (parts.size() == 4) {
                crop =
                    QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
            }
        }
        QSize size;
        if (parser.isSet(sizeOption)) {
            const QStringList parts = parser.value(sizeOption).split(QLatin1Char('x'));
            if (parts.size() == 2) {
                size = QSize(parts[0].toInt(), parts[1].toInt());
            }
        }
        std::function<void()> beforeGrab;
        if (parser.isSet(switchOption)) {
            beforeGrab = [&theme] { theme.toggleTheme(); };
        }
        return saveScreenshot(*page, parser.value(shotOption), crop, size, beforeGrab);
    }
    AnimationTimeScale::set(parser.value(scaleOption).toDouble());
    GalleryWindow window(pageName);
    window.show();
    return app.exec();
}
