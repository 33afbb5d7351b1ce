/*
 * Lists the registered pages and shows the selected one in a scroll area. Selecting a row, or a
 * change of theme, leads to showPage(), which removes the old page, announces its end and builds
 * the new one. The page's name, kept in the list item and in m_current, is what ties these steps
 * together.
 */
#include "gallery_window.h"

#include "gallery_registry.h"
#include "gallery_server.h"
#include "services/core/theme_controller.h"
#include "widgets/icon_style_toggle_button.h"
#include "widgets/sound_toggle_button.h"
#include "widgets/theme_toggle_button.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

GalleryWindow::GalleryWindow(const QString& firstPage, QWidget* parent)
    : QWidget(parent), m_list(new QListWidget), m_area(new QScrollArea) {
    setWindowTitle(QStringLiteral("Velkora gallery"));
    resize(1480, 900);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(new IconStyleToggleButton);
    bar->addWidget(new SoundToggleButton);
    bar->addWidget(new ThemeToggleButton);

    for (const GalleryPage& page : GalleryRegistry::pages()) {
        auto* item = new QListWidgetItem(page.title, m_list);
        item->setData(Qt::UserRole, page.name);
    }
    m_list->setFixedWidth(180);
    m_area->setWidgetResizable(true);

    auto* right = new QVBoxLayout;
    right->addLayout(bar);
    right->addWidget(m_area, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(right, 1);

    // Connected before the first row is selected below, as that selection is what builds the first
    // page. The item is null when the list has no current row.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) {
            showPage(item->data(Qt::UserRole).toString());
        }
    });
    if (ThemeController* theme = ThemeController::active()) {
        // Rebuild once the new palette is in place.
        connect(theme, &ThemeController::isDarkChanged, this,
                [this] { QTimer::singleShot(0, this, [this] { showPage(m_current); }); });
    }
    // Row 0 is selected first and a match further down replaces it, so an empty or unknown name
    // leaves the first page shown. For a match at row 3, page 0 is built and then removed again.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).toString() == firstPage || i == 0) {
            m_list->setCurrentRow(i);
        }
    }
}

void GalleryWindow::showPage(const QString& name) {
    const GalleryPage* page = GalleryRegistry::find(name);
    // An unknown name leaves both the page on show and m_current as they were.
    if (!page) {
        return;
    }
    m_current = name;
    // The page before is gone before the next one scripts the server.
    delete m_area->takeWidget();
    // Called while no page is in the area: the old widgets are gone, and the new page has not yet
    // made any requests that this would release.
    galleryPageClosed();
    m_area->setWidget(page->build());
}
