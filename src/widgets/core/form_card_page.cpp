/*
 * Nests the page from back to front: the background holds a scroll area, which holds a column with
 * the card between two equal stretches. The reveal animation is attached once to the card, while a
 * window watcher keeps setting the card's width.
 */
#include "widgets/core/form_card_page.h"

#include "util/layout_sizes.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/app_form_card.h"
#include "widgets/depth_background.h"
#include "widgets/transparent_scroll.h"
#include "widgets/window_size_watcher.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget* formCardPadded(QWidget* content) {
    auto* padded = new QWidget;
    auto* layout = new QVBoxLayout(padded);
    layout->setContentsMargins(FormCardPage::kCardMargin, FormCardPage::kCardMargin,
                               FormCardPage::kCardMargin, FormCardPage::kCardMargin);
    layout->addWidget(content);
    return padded;
}

}  // namespace

FormCardPage::FormCardPage(QWidget* content, int verticalSpace, QWidget* parent)
    : QWidget(parent)
    , m_background(new DepthBackground)
    , m_scroll(new QScrollArea)
    , m_card(new AppFormCard(formCardPadded(content), 1)) {
    m_card->setObjectName(QStringLiteral("formCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_background);

    // The column is as tall as the view at least, so a short card sits in
    // the middle and a tall one scrolls.
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    // The clear space belongs to the scrolled column, so it stays around the card even when a tall
    // card has to scroll.
    columnLayout->setContentsMargins(0, verticalSpace, 0, verticalSpace);
    columnLayout->addStretch(1);
    columnLayout->addWidget(m_card, 0, Qt::AlignHCenter);
    columnLayout->addStretch(1);

    m_scroll->setWidget(column);
    // Lets the column grow to the height of the view; at its own size hint the stretches would
    // have no room to centre the card.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    makeSeeThrough(m_scroll);
    // An opaque viewport would hide the background that lies behind it.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_background->setChild(m_scroll);

    RevealIn::attach(m_card,
                     RevealOptions{0, kRevealMs, RevealFrom::Up, kRevealDistance, kRevealScale});
    WindowSizeWatcher::attach(this, [this](QSize window) {
        // The width comes from the window, not from this page, and is cut to whole pixels. It has
        // to fit the page, since the horizontal scroll bar is always off.
        m_card->setFixedWidth(int(getSuitableWidth(window.width())));
    });
}
