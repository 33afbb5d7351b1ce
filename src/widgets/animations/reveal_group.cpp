/*
 * Stacks widgets in a tight column and gives each a RevealIn whose delay grows with its place.
 */
#include "widgets/animations/reveal_group.h"

#include "widgets/animations/reveal_in.h"

#include <QVBoxLayout>

#include <algorithm>

RevealGroup::RevealGroup(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

RevealIn* RevealGroup::addWidget(QWidget* child) {
    // Taken before the append, so the first child gets 0 and no delay, the third 90 ms, and the
    // eleventh and later ones 450 ms.
    const int number = int(m_reveals.size());
    RevealOptions options;
    options.delayMs = 45 * std::min(number, 10);
    m_layout->addWidget(child, 0, Qt::AlignLeft);
    RevealIn* reveal = RevealIn::attach(child, options);
    m_reveals.append(reveal);
    return reveal;
}

void RevealGroup::addSpacing(int size) {
    m_layout->addSpacing(size);
}
