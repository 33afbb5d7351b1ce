/*
 * Centres an OrbitLoader in a layout without margins and lets the widget expand in both
 * directions.
 */
#include "widgets/app_loader.h"

#include "widgets/orbit_loader.h"

#include <QGridLayout>

AppLoader::AppLoader(QWidget* parent) : QWidget(parent), m_loader(new OrbitLoader) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loader, 0, 0, Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
