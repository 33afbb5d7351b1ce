#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;
class ThemeController;
struct GalleryPage;

// A page shown in one theme and switched to the other must look as the same
// page built in that theme: whatever a widget took from the tokens and did not
// read again shows up as a difference.
struct ThemeSwitchDifference {
    QString page;
    bool toDark = false;
    int pixels = 0;  // pixels that differ beyond the tolerance
    QRect bounds;    // around all of them
};

class ThemeSwitchCheck {
public:
    // Channel differences up to this are antialiasing noise.
    static constexpr int kTolerance = 24;

    // Where the pictures of a differing page go (nothing is saved when empty).
    explicit ThemeSwitchCheck(ThemeController& theme, QString saveFolder = QString())
        : m_theme(theme), m_saveFolder(std::move(saveFolder)) {}

    // Run on each build of a page as it is first shown, with its picture (the
    // readability checks ride on the walk instead of building pages again).
    using Inspection = std::function<void(const GalleryPage& page, QWidget* shown,
                                          const QImage& picture, bool dark)>;
    void setInspection(Inspection inspect) { m_inspect = std::move(inspect); }
    // Run on the light build once it has been shown again at `size`, after its
    // pictures are taken (the dark theme is on by then).
    void setResizedInspection(const QSize& size, Inspection inspect) {
        m_resizedSize = size;
        m_inspectResized = std::move(inspect);
    }

    // Switching into each theme in turn, at `size` (the page's own when invalid).
    // Leaves the dark theme on.
    QList<ThemeSwitchDifference> run(const GalleryPage& page, const QSize& size = QSize());

    // The pixels of `a` and `b` that differ beyond the tolerance, marked red on
    // a faded `b` in `marked` when given.
    static ThemeSwitchDifference compare(const QImage& a, const QImage& b,
                                         QImage* marked = nullptr);

private:
    void setDark(bool dark);
    QImage switchAndGrab(const GalleryPage& page, QWidget* shown, bool dark);
    ThemeSwitchDifference difference(const GalleryPage& page, bool dark, const QImage& switched,
                                     const QImage& built);

    ThemeController& m_theme;
    QString m_saveFolder;
    Inspection m_inspect;
    QSize m_resizedSize;
    Inspection m_inspectResized;
};
