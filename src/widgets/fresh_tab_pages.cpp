/*
 * Holds one page at a time and swaps it whenever the tab bar reports a new current tab; the
 * constructor itself makes no page.
 */
#include "widgets/fresh_tab_pages.h"

#include <QStackedLayout>
#include <QTabBar>

FreshTabPages::FreshTabPages(QTabBar* tabs, PageMaker makePage, QWidget* parent)
    : QWidget(parent), m_makePage(std::move(makePage)), m_stack(new QStackedLayout(this)) {
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
}

void FreshTabPages::showTab(int index) {
    if (m_current) {
        m_stack->removeWidget(m_current);
        // Deletion waits for the event loop, so a page whose own handler led to the switch can
        // finish it.
        m_current->deleteLater();
        m_current = nullptr;
    }
    m_current = m_makePage(index);
    m_stack->addWidget(m_current);
    m_stack->setCurrentWidget(m_current);
}
