#pragma once

#include <QList>
#include <QPointer>

class QBoxLayout;
class QWidget;

// Widgets put into a shown column together. Each widget that shows in a shown
// parent lays out the column, and every layout around it, once more at once:
// a slice of rows added to a long list cost a pass over the whole list per
// row. A batch holds the column's layout while its widgets show and lays it
// out once when it ends. In a column not shown yet it only adds them.
class ColumnBatch {
public:
    explicit ColumnBatch(QBoxLayout* column);
    ~ColumnBatch();
    ColumnBatch(const ColumnBatch&) = delete;
    ColumnBatch& operator=(const ColumnBatch&) = delete;

    void add(QWidget* widget);

private:
    QBoxLayout* m_column;
    QList<QPointer<QWidget>> m_added;
    bool m_wasEnabled;
};
