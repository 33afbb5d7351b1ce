#include "widgets/gradual_teardown.h"

#include <QApplication>
#include <QLayout>
#include <QWidget>

#include <utility>

#include "widgets/staged_build.h"

GradualTeardown::GradualTeardown(QWidget* screen, Retire retire)
    : QObject(screen), m_screen(screen), m_retire(std::move(retire)),
      m_turns(new StagedBuild(this)) {}

QRect GradualTeardown::outOfView(const QRect& place) {
    // Far enough past the edge for any shadow's reach.
    constexpr int kAway = 1 << 20;
    return place.translated(-kAway - place.right() - 1, 0);
}

QList<QWidget*> GradualTeardown::widgetsIn(const QLayout* layout) {
    QList<QWidget*> widgets;
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget()) {
            widgets.append(widget);
        }
    }
    return widgets;
}

namespace {

void putAway(QWidget* screen) {
    if (screen->isWindow()) {
        screen->hide();
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus && screen->isAncestorOf(focus)) {
        focus->clearFocus();
    }
    screen->move(GradualTeardown::outOfView(screen->geometry()).topLeft());
    QObject::connect(qApp, &QApplication::focusChanged, screen, [screen](QWidget*, QWidget* now) {
        if (now && screen->isVisible() && screen->isAncestorOf(now)) {
            screen->hide();
        }
    });
}

}  // namespace

void GradualTeardown::dispose(QWidget* screen) {
    putAway(screen);
    auto* teardown =
        screen->findChild<GradualTeardown*>(QString(), Qt::FindDirectChildrenOnly);
    if (!teardown || teardown->m_started) {
        screen->deleteLater();
        return;
    }
    teardown->start();
}

void GradualTeardown::start() {
    m_started = true;
    const Retire retire = std::exchange(m_retire, {});
    const QList<QWidget*> pieces = retire ? retire() : QList<QWidget*>();
    m_pieces.reserve(pieces.size());
    for (QWidget* piece : pieces) {
        // Only what lies strictly inside the screen and away from this object.
        if (piece && piece != m_screen && m_screen->isAncestorOf(piece)) {
            m_pieces.append(piece);
        }
    }
    // Shown past the edge, a piece going would make its parent's layout
    // measure all that is left on the next turn, and again after every turn.
    for (QLayout* layout : m_screen->findChildren<QLayout*>()) {
        layout->setEnabled(false);
    }
    // Counted as a build under way, so whoever waits for the window to be
    // idle waits for this too.
    m_turns->add([this] { next(); });
}

void GradualTeardown::next() {
    int deleted = 0;
    while (m_nextPiece < m_pieces.size()) {
        QWidget* piece = m_pieces[m_nextPiece].data();
        if (!piece) {
            ++m_nextPiece;  // went with a piece before it
            continue;
        }
        const int size = 1 + int(piece->findChildren<QWidget*>().size());
        if (deleted > 0 && deleted + size > m_widgetsPerTurn) {
            break;
        }
        ++m_nextPiece;
        deleted += size;
        // A stopped layout keeps the place of a child that goes: whatever
        // measures what is left (a scroll area sizing its content) would
        // read the deleted widget.
        if (QWidget* parent = piece->parentWidget(); parent && parent->layout()) {
            parent->layout()->removeWidget(piece);
        }
        delete piece;
    }
    const QPointer<GradualTeardown> alive(this);
    Q_EMIT turnDone(deleted);
    if (!alive) {
        return;
    }
    if (m_nextPiece < m_pieces.size()) {
        m_turns->add([this] { next(); });
        return;
    }
    m_pieces.clear();
    m_screen->deleteLater();
}
