// The animated depth background, large, with three later moments of its
// 28-second cycle beside it.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "config/app_text_styles.h"
#include "widgets/depth_background.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Each tile is a label handed to a DepthBackground as its content, then frozen by showPhase at one
// point of the cycle. The phase is a fraction: 0.25 of 28 seconds is the picture 7 seconds in.
QWidget* labelled(double phase, QSize size) {
    auto* text = new QLabel(QStringLiteral("phase %1").arg(phase, 0, 'f', 2));
    text->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    text->setContentsMargins(12, 12, 12, 12);
    text->setFont(AppTextStyles::labelValue().font);
    auto* background = new DepthBackground(text);
    background->setFixedSize(size);
    background->showPhase(phase);
    return background;
}

QWidget* buildBackgroundsPage() {
    // page() fills this pointer in, so it must be called before anything is added to the column.
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Depth background"), &column);
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    // The small tiles stack to 3 × 168 + 2 × 12 = 528 pixels, so this one, 520 high, fits the
    // three rows it spans without stretching them.
    grid->addWidget(labelled(0.0, QSize(820, 520)), 0, 0, 3, 1);
    grid->addWidget(labelled(0.25, QSize(300, 168)), 0, 1);
    grid->addWidget(labelled(0.5, QSize(300, 168)), 1, 1);
    grid->addWidget(labelled(0.75, QSize(300, 168)), 2, 1);
    // Column 2 holds nothing. It takes the spare width, so the fixed-size tiles stay together at
    // the left.
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    column->addWidget(GalleryParts::caption(
        QStringLiteral("Blobs drift over 28 s in 140 steps; the floor grid shows in dark mode "
                       "only; the vignette darkens the edges.")));
    column->addStretch();
    return page;
}

// Constructed during static initialization, so it is given the builder and not a page: a widget
// cannot be made before the QApplication exists.
const GalleryRegistration kBackgroundsPage{{QStringLiteral("backgrounds"), QStringLiteral("Backgrounds"),
                                 &buildBackgroundsPage, QSize(1240, 660)}};

}  // namespace
