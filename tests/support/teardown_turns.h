#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "widgets/gradual_teardown.h"

// A test's screen is small: it goes in turns this small so that it takes
// several, as a screen of a large business does.
inline constexpr int kTestWidgetsPerTurn = 250;

// The teardown a screen consents to (none when it does not), set to the
// test's small turns, with the turns it has taken counted.
class TeardownTurns {
public:
    explicit TeardownTurns(QWidget* screen)
        : m_teardown(screen->findChild<GradualTeardown*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (m_teardown) {
            m_teardown->setWidgetsPerTurn(kTestWidgetsPerTurn);
            QObject::connect(m_teardown, &GradualTeardown::turnDone,
                             [turns = m_turns] { ++*turns; });
        }
    }

    bool consents() const { return !m_teardown.isNull(); }
    int turns() const { return *m_turns; }

private:
    QPointer<GradualTeardown> m_teardown;
    std::shared_ptr<int> m_turns = std::make_shared<int>(0);
};
