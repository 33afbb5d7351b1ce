#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;
class RevealIn;

// A column whose children cascade in: child n (counting only widgets, not
// spacing) enters 45 ms × min(n, 10) after the first, from below over 14.
class RevealGroup : public QWidget {
    Q_OBJECT

public:
    explicit RevealGroup(QWidget* parent = nullptr);

    // Adds `child`, aligned to the start, with its entry.
    RevealIn* addWidget(QWidget* child);
    // Adds a fixed gap; it takes no number in the cascade.
    void addSpacing(int size);

    const QList<RevealIn*>& reveals() const { return m_reveals; }

private:
    QVBoxLayout* m_layout;
    QList<RevealIn*> m_reveals;
};
