#include "widgets/depth_background.h"

#include "config/app_decorations.h"
#include "config/theme_resolver.h"
#include "widgets/box_decoration_painter.h"
#include "widgets/theme_events.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFutureWatcher>
#include <QPainter>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The page gradient, the blobs and the vignette change slowly across the
// area, so they are painted at this fraction of the size and stretched back
// while they are dithered down; only the grid's thin lines are drawn at full
// size. A picture then costs a few milliseconds instead of tens.
constexpr int kSmoothReduction = 4;

// Stretches the small 16-bit picture to `full` (bilinear, pixel centres kept:
// small pixel i covers full pixels [i·k, (i+1)·k)) and reduces it to 8 bits
// with an ordered dither, which hides the steps of faint gradients. With an
// integer stretch the weights repeat, so every step is a few integer sums.
QImage stretchedDithered(const QImage& small, const QSize& full) {
    static constexpr quint32 kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    constexpr int k = kSmoothReduction;
    constexpr quint32 kTwoK = 2 * k;  // weights in halves of a small pixel
    QImage out(full, QImage::Format_RGB32);
    const int sw = small.width();
    const int sh = small.height();
    const int width = full.width();
    std::vector<quint32> row(size_t(sw) * 3);
    for (int y = 0; y < full.height(); ++y) {
        // The row's centre in the small picture: (2y + 1 - k) / 2k.
        const int at = 2 * y + 1 - k;
        int top = at < 0 ? 0 : at / int(kTwoK);
        quint32 below = at < 0 ? 0 : quint32(at % int(kTwoK));
        if (top >= sh - 1) {
            top = sh - 1;
            below = 0;
        }
        const auto* a = reinterpret_cast<const QRgba64*>(small.constScanLine(top));
        const auto* b =
            reinterpret_cast<const QRgba64*>(small.constScanLine(std::min(top + 1, sh - 1)));
        const quint32 above = kTwoK - below;
        for (int i = 0; i < sw; ++i) {
            row[size_t(i) * 3] = (a[i].red() * above + b[i].red() * below) / kTwoK;
            row[size_t(i) * 3 + 1] = (a[i].green() * above + b[i].green() * below) / kTwoK;
            row[size_t(i) * 3 + 2] = (a[i].blue() * above + b[i].blue() * below) / kTwoK;
        }
        // A threshold in 1/16ths of an 8-bit step, spread over 257.
        quint32 bias[4];
        for (int j = 0; j < 4; ++j) {
            bias[j] = (kBayer[y & 3][j] * 257 + 8) / 16;
        }
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // v / 257 for v below 2^16 + 256, exactly, as a product and a shift.
        const auto put = [dst, &bias](int x, quint32 r, quint32 g, quint32 bl) {
            const quint32 d = bias[x & 3];
            dst[x] = 0xFF000000u | ((((r + d) * 65281u) >> 24) << 16) |
                     ((((g + d) * 65281u) >> 24) << 8) | (((bl + d) * 65281u) >> 24);
        };
        int x = 0;
        for (; x < k / 2 && x < width; ++x) {
            put(x, row[0], row[1], row[2]);
        }
        for (int i = 0; i + 1 < sw && x < width; ++i) {
            const quint32* l = &row[size_t(i) * 3];
            const quint32* r = l + 3;
            for (quint32 j = 0; j < quint32(k) && x < width; ++j, ++x) {
                const quint32 w = 2 * j + 1;
                const quint32 lw = kTwoK - w;
                put(x, (l[0] * lw + r[0] * w) / kTwoK, (l[1] * lw + r[1] * w) / kTwoK,
                    (l[2] * lw + r[2] * w) / kTwoK);
            }
        }
        const quint32* last = &row[size_t(sw - 1) * 3];
        for (; x < width; ++x) {
            put(x, last[0], last[1], last[2]);
        }
    }
    return out;
}

// Each screen opened has a background of its own, as large as the one before:
// a picture made serves the next background of the same size, mode and phase
// instead of being made again on its first paint. A background starts at the
// cycle's start, so that picture is kept apart from the last one of a later
// step.
struct SharedPicture {
    QString key;
    QPixmap picture;
};

struct SharedPictures {
    SharedPicture atStart;
    SharedPicture last;
};

SharedPictures& sharedPictures() {
    static SharedPictures* shared = [] {
        auto* made = new SharedPictures;
        // Pixmaps go before the application does.
        qAddPostRoutine([] { sharedPictures() = SharedPictures(); });
        return made;
    }();
    return *shared;
}

SharedPicture& sharedSlot(double phase) {
    SharedPictures& shared = sharedPictures();
    return phase == 0 ? shared.atStart : shared.last;
}

// Everything a picture is made from, read on the UI thread; the painting
// itself touches no widget or theme and runs on any thread.
struct Canvas {
    QSizeF area;
    QSize full;
    QSize small;
    qreal dpr = 1;
    bool dark = true;
    double phase = 0;
    BoxDecoration page;
};

Canvas canvasOf(const QWidget& widget, bool dark, double phase) {
    Canvas c;
    c.area = widget.size();
    c.dpr = widget.devicePixelRatioF();
    c.full = (c.area * c.dpr).toSize();
    // Small pixel i covers full pixels [i·k, (i+1)·k), as the stretch reads it.
    c.small = QSize((c.full.width() + kSmoothReduction - 1) / kSmoothReduction + 1,
                    (c.full.height() + kSmoothReduction - 1) / kSmoothReduction + 1);
    c.dark = dark;
    c.phase = phase;
    c.page = getBackgroundDecoration();
    return c;
}

// `kept` when it was made for the canvas's size and mode, else new ones.
DepthBackground::Layers layersFor(const Canvas& c, DepthBackground::Layers kept) {
    const QString key = QStringLiteral("%1x%2@%3:%4")
                            .arg(c.full.width())
                            .arg(c.full.height())
                            .arg(c.dpr)
                            .arg(c.dark ? 1 : 0);
    if (kept.key == key) {
        return kept;
    }
    DepthBackground::Layers layers;
    layers.key = key;
    const qreal toSmall = c.dpr / kSmoothReduction;
    layers.gradient = QImage(c.small, QImage::Format_RGBA64_Premultiplied);
    layers.gradient.fill(Qt::black);
    {
        QPainter p(&layers.gradient);
        p.scale(toSmall, toSmall);
        BoxDecorationPainter::paintBody(p, QRectF(QPointF(0, 0), c.area), c.page);
    }
    layers.vignette = QImage(c.small, QImage::Format_RGBA64_Premultiplied);
    layers.vignette.fill(Qt::transparent);
    {
        QPainter p(&layers.vignette);
        p.scale(toSmall, toSmall);
        DepthPainter::paintVignette(p, c.area, c.dark);
    }
    const DepthPainting still = DepthPainter::forMode(c.dark, 0);
    if (still.grid) {
        layers.grid = QImage(c.full, QImage::Format_ARGB32_Premultiplied);
        layers.grid.setDevicePixelRatio(c.dpr);
        layers.grid.fill(Qt::transparent);
        QPainter p(&layers.grid);
        DepthPainter::paintGrid(p, c.area, still);
    }
    return layers;
}

QImage paintPicture(const Canvas& c, const DepthBackground::Layers& layers) {
    QImage smooth = layers.gradient.copy();
    {
        QPainter p(&smooth);
        p.scale(c.dpr / kSmoothReduction, c.dpr / kSmoothReduction);
        DepthPainter::paintBlobs(p, c.area, DepthPainter::forMode(c.dark, c.phase));
        p.resetTransform();
        p.drawImage(0, 0, layers.vignette);
    }
    QImage picture = stretchedDithered(smooth, c.full);
    picture.setDevicePixelRatio(c.dpr);
    if (!layers.grid.isNull()) {
        QPainter p(&picture);
        p.drawImage(0, 0, layers.grid);
    }
    return picture;
}

// A picture made on a worker, with the layers it was made from.
struct Step {
    QString key;
    QImage picture;
    DepthBackground::Layers layers;
};

}  // namespace

DepthBackground::DepthBackground(QWidget* child, QWidget* parent)
    : QWidget(parent), m_controller(kCycleMs), m_dark(isDarkNow()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setChild(child);
    connect(&m_controller, &AnimationController::valueChanged, this, &DepthBackground::onValue);
    // It shows a new picture once a step: the loop wakes only then.
    m_controller.repeatWhileShown(this, false, kCycleMs / DepthPainter::kPhaseSteps);
}

void DepthBackground::setChild(QWidget* child) {
    if (m_child == child) {
        return;
    }
    if (m_child) {
        m_child->deleteLater();
    }
    m_child = child;
    if (child) {
        layout()->addWidget(child);
    }
}

void DepthBackground::showPhase(double phase) {
    m_controller.stop();
    m_phase = DepthPainter::quantizedPhase(phase);
    // Held pictures are made at once, for whoever reads them next.
    if (m_shownKey != stateKey()) {
        m_picture = QPixmap();
        update();
    }
}

void DepthBackground::onValue(double value) {
    const double phase = DepthPainter::quantizedPhase(value);
    if (phase == m_phase && !m_picture.isNull()) {
        return;
    }
    m_phase = phase;
    if (m_picture.isNull()) {
        update();  // made in the paint
        return;
    }
    stepAside();
}

void DepthBackground::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshMode();
}

void DepthBackground::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        refreshMode();
    }
}

void DepthBackground::refreshMode() {
    const bool dark = isDarkNow();
    if (dark != m_dark) {
        m_dark = dark;
        m_picture = QPixmap();
        update();
    }
}

void DepthBackground::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_picture = QPixmap();
}

QString DepthBackground::stateKey() const {
    // The theme now as well as the mode: the gradient follows the theme.
    return QStringLiteral("%1x%2@%3:%4%5:%6")
        .arg(width())
        .arg(height())
        .arg(devicePixelRatioF())
        .arg(m_dark ? 1 : 0)
        .arg(isDarkNow() ? 1 : 0)
        .arg(m_phase);
}

void DepthBackground::takeSharedPicture() {
    const QString key = stateKey();
    SharedPicture& slot = sharedSlot(m_phase);
    if (slot.key != key || slot.picture.isNull()) {
        const Canvas canvas = canvasOf(*this, m_dark, m_phase);
        m_layers = layersFor(canvas, std::move(m_layers));
        slot.picture = QPixmap::fromImage(paintPicture(canvas, m_layers));
        slot.key = key;
    }
    m_picture = slot.picture;
    m_shownKey = key;
}

void DepthBackground::stepAside() {
    if (m_stepping) {
        return;  // asked again once that one is made
    }
    const QString key = stateKey();
    const SharedPicture& slot = sharedSlot(m_phase);
    if (slot.key == key && !slot.picture.isNull()) {
        showPicture(slot.picture, key);
        return;
    }
    m_stepping = true;
    auto* made = new QFutureWatcher<Step>(this);
    connect(made, &QFutureWatcherBase::finished, this, [this, made] {
        Step step = made->result();
        made->deleteLater();
        m_stepping = false;
        // A resize or a mode switch meanwhile made its own picture at once,
        // on the next paint; a later step is asked for now.
        if (step.key == stateKey()) {
            m_layers = std::move(step.layers);
            SharedPicture& shared = sharedSlot(m_phase);
            shared.picture = QPixmap::fromImage(std::move(step.picture));
            shared.key = step.key;
            showPicture(shared.picture, step.key);
        } else if (!m_picture.isNull() && m_shownKey != stateKey()) {
            stepAside();
        }
    });
    made->setFuture(QtConcurrent::run(
        [canvas = canvasOf(*this, m_dark, m_phase), layers = m_layers, key]() mutable {
            Step step{key, {}, layersFor(canvas, std::move(layers))};
            step.picture = paintPicture(canvas, step.layers);
            return step;
        }));
}

void DepthBackground::showPicture(const QPixmap& picture, const QString& key) {
    m_picture = picture;
    m_shownKey = key;
    update();
}

QPixmap DepthBackground::picture() {
    if (m_picture.isNull() && width() > 0 && height() > 0) {
        takeSharedPicture();
    }
    return m_picture;
}

qint64 DepthBackground::pictureKey() {
    return picture().cacheKey();
}

void DepthBackground::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    if (m_picture.isNull()) {
        takeSharedPicture();
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
