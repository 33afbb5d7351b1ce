#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

class ElidedLabel;
class ThemedGlyph;

// One choice among a few (a fault's priority or status): an icon and a label
// in a rounded box, filled and bordered in the choice's colour with a bold
// label while chosen, grey otherwise. Stacked puts the icon over the label.
class FaultOptionTile : public QAbstractButton {
    Q_OBJECT

public:
    FaultOptionTile(char32_t icon, const QString& label, std::function<QColor()> color,
                    bool stacked, QWidget* parent = nullptr);

    QString label() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    std::function<QColor()> m_color;
    ThemedGlyph* m_icon;
    ElidedLabel* m_label;
};
