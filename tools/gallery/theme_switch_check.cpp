#include "theme_switch_check.h"

#include "gallery_registry.h"
#include "page_shot.h"
#include "services/core/theme_controller.h"

#include <QDir>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// Each page is built once in each theme: the picture of the page built in one
// theme, taken before it switches, is what the other build must look like once
// switched into that theme. The second build takes the first one's size, so
// parts that size themselves by the window agree; a page never shrinks, so
// where the second theme needs more room, the first theme's picture is taken
// again from a page built at the larger size.
QList<ThemeSwitchDifference> ThemeSwitchCheck::run(const GalleryPage& page, const QSize& size) {
    setDark(true);
    QImage builtDark;
    QImage switchedLight;
    QSize shownSize;
    {
        const ShownGalleryPage shown = showGalleryPage(page, size);
        shownSize = shown->size();
        builtDark = grabGalleryPage(shown.get());
        if (m_inspect) {
            m_inspect(page, shown.get(), builtDark, true);
        }
        switchedLight = switchAndGrab(page, shown.get(), false);
    }
    settleGallery();
    QImage builtLight;
    QImage switchedDark;
    {
        const ShownGalleryPage shown = showGalleryPage(page, shownSize);
        builtLight = grabGalleryPage(shown.get());
        if (m_inspect) {
            m_inspect(page, shown.get(), builtLight, false);
        }
        switchedDark = switchAndGrab(page, shown.get(), true);
        shownSize = shown->size();
        if (m_inspectResized && m_resizedSize.isValid()) {
            resizeGalleryPage(page, shown.get(), m_resizedSize);
            m_inspectResized(page, shown.get(), QImage(), true);
        }
    }
    settleGallery();
    if (switchedDark.size() != builtDark.size()) {
        const ShownGalleryPage shown = showGalleryPage(page, shownSize);
        builtDark = grabGalleryPage(shown.get());
    }
    settleGallery();
    return {difference(page, true, switchedDark, builtDark),
            difference(page, false, switchedLight, builtLight)};
}

void ThemeSwitchCheck::setDark(bool dark) {
    if (m_theme.isDark() != dark) {
        m_theme.toggleTheme();
        settleGallery();
    }
}

QImage ThemeSwitchCheck::switchAndGrab(const GalleryPage& page, QWidget* shown, bool dark) {
    setDark(dark);
    // A page may load parts again for the new theme (pictures of rebuilt rows).
    waitForGalleryPage(page, shown);
    return grabGalleryPage(shown);
}

ThemeSwitchDifference ThemeSwitchCheck::difference(const GalleryPage& page, bool dark,
                                                   const QImage& switched, const QImage& built) {
    QImage marked;
    ThemeSwitchDifference difference = compare(switched, built, &marked);
    difference.page = page.name;
    difference.toDark = dark;
    if (difference.pixels > 0 && !m_saveFolder.isEmpty()) {
        QDir().mkpath(m_saveFolder);
        const QString stem = QDir(m_saveFolder)
                                 .filePath(page.name + (dark ? QStringLiteral("-to-dark")
                                                             : QStringLiteral("-to-light")));
        switched.save(stem + QStringLiteral("-switched.png"));
        built.save(stem + QStringLiteral("-fresh.png"));
        marked.save(stem + QStringLiteral("-marked.png"));
    }
    return difference;
}

ThemeSwitchDifference ThemeSwitchCheck::compare(const QImage& a, const QImage& b, QImage* marked) {
    ThemeSwitchDifference difference;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    if (left.size() != right.size()) {
        difference.pixels = std::max(left.width() * left.height(), right.width() * right.height());
        difference.bounds = QRect(QPoint(0, 0), left.size().expandedTo(right.size()));
        if (marked) {
            *marked = right;
        }
        return difference;
    }
    if (marked) {
        *marked = QImage(right.size(), QImage::Format_ARGB32);
    }
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        QRgb* m = marked ? reinterpret_cast<QRgb*>(marked->scanLine(y)) : nullptr;
        for (int x = 0; x < left.width(); ++x) {
            const int delta = std::max(
                {std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                 std::abs(qBlue(l[x]) - qBlue(r[x])), std::abs(qAlpha(l[x]) - qAlpha(r[x]))});
            const bool differs = delta > kTolerance;
            if (differs) {
                ++difference.pixels;
                difference.bounds |= QRect(x, y, 1, 1);
            }
            if (m) {
                const int grey = qGray(r[x]) / 3 + 170;
                m[x] = differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
            }
        }
    }
    return difference;
}
