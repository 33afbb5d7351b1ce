#pragma once

#include <QWidget>

// Small widgets side by side that wrap onto further lines when the width
// runs out (the tags of a card). Hidden items take no room.
class FlowRow : public QWidget {
    Q_OBJECT

public:
    explicit FlowRow(int spacing = 6, QWidget* parent = nullptr);
    // `spacing` between the items of a line, `lineSpacing` between lines.
    FlowRow(int spacing, int lineSpacing, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    // Items of each line share the width left at its end (up to their most
    // width), so a wrapped line leaves no empty half.
    void setFillsLines(bool fills);
    QList<QWidget*> items() const { return m_items; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the items for `width` (when `apply`) and answers the height used.
    int arrange(int width, bool apply) const;
    // The room each item takes, measured once until an item changes: a long
    // list's layout asks every row's height many times a pass.
    const QList<QSize>& spaces() const;
    void forgetSpaces();

    QList<QWidget*> m_items;
    mutable QList<QSize> m_spaces;
    mutable bool m_spacesKnown = false;
    int m_spacing;
    int m_lineSpacing;
    bool m_fillsLines = false;
};
