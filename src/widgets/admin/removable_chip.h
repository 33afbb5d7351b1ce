#pragma once

#include <QWidget>

#include <functional>

class GlyphButton;

// A chosen entry shown as a chip: its label and a small cross that removes it.
class RemovableChip : public QWidget {
    Q_OBJECT

public:
    RemovableChip(const QString& label, std::function<void()> onRemove, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    GlyphButton* removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    GlyphButton* m_remove;
};
