#pragma once

#include <QWidget>

class AuditCheckEntryController;
class QVBoxLayout;

// "Son Kontrollerim" on the start screen: the user's own recent results, or
// nothing at all while there are none. Loads them once, when made.
class AuditMinePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr char32_t kChecklistGlyph = 0xE6B1;

    explicit AuditMinePanel(QWidget* parent = nullptr);
    explicit AuditMinePanel(AuditCheckEntryController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    AuditCheckEntryController& m_controller;
    QVBoxLayout* m_column;
};
