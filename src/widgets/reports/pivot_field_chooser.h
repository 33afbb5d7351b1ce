// The pivot tables' field chooser: the pools of free fields and measures and
// the row, column and value shelves, with chips dragged between them. The
// section only reports what was dropped where; its owner changes the shelves
// and hands the new lists back.
#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class FlowRow;
class QBoxLayout;
class QLabel;
class QMimeData;

// One chip: a field's or a measure's key and label.
struct PivotFieldRef {
    QString key;
    QString label;

    bool operator==(const PivotFieldRef&) const = default;
};

// Fields go to the field pool and the row and column shelves, measures to
// the measure pool and the value shelf.
enum class PivotPoolType { Dimension, Measure };

// What a dragged chip carries, under a MIME type of our own.
struct PivotDragPayload {
    QString key;
    PivotPoolType type = PivotPoolType::Dimension;

    static constexpr const char* kMimeType = "application/x-velkora-pivot-field";
    QMimeData* toMimeData() const;
    // None for data that is not a chip's.
    static std::optional<PivotDragPayload> from(const QMimeData* data);
};

struct PivotChooserActions {
    std::function<void(const QString& key, int atIndex, const QString& shelf)> placeField;
    std::function<void(const QString& key)> removeRowField;
    std::function<void(const QString& key)> removeColumnField;
    std::function<void(const QString& key, int atIndex)> placeMeasure;
    std::function<void(const QString& key)> removeMeasure;
    std::function<void()> reset;
};

class PivotFieldDropArea;

// A chip: icon and label, on a shelf also its close button. Every chip can
// be dragged; a chip on a shelf also takes drops, which land in front of it.
class PivotFieldChip : public QWidget {
    Q_OBJECT

public:
    PivotFieldChip(PivotFieldRef field, PivotPoolType type, PivotFieldDropArea* area, int index,
                   bool onShelf, QWidget* parent = nullptr);

    const PivotFieldRef& field() const { return m_field; }
    int index() const { return m_index; }
    bool isDropMarked() const { return m_dropMarked; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void startDrag();

    PivotFieldRef m_field;
    PivotPoolType m_type;
    PivotFieldDropArea* m_area;
    int m_index;
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_dropMarked = false;
};

// A pool or a shelf: a titled box of chips that takes the drops of its own
// pool type and is tinted while one hovers over it.
class PivotFieldDropArea : public QFrame {
    Q_OBJECT

public:
    enum class Role { FieldPool, MeasurePool, Rows, Columns, Values };

    PivotFieldDropArea(Role role, const QString& title, const QString& emptyText,
                       const PivotChooserActions& actions, QWidget* parent = nullptr);

    Role role() const { return m_role; }
    PivotPoolType poolType() const;
    bool isShelf() const { return m_role != Role::FieldPool && m_role != Role::MeasurePool; }
    void setChips(const std::vector<PivotFieldRef>& fields);
    QList<PivotFieldChip*> chips() const { return m_chips; }
    QLabel* emptyLabel() const { return m_empty; }
    bool isHighlighted() const { return m_highlighted; }

    bool accepts(const QMimeData* mime) const;
    // The key placed at `index` of this shelf, or taken back into this pool.
    void dropKey(const QString& key, int index);
    // The key taken off this shelf (its chip's close button).
    void removeFromShelf(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Role m_role;
    const PivotChooserActions& m_actions;
    FlowRow* m_flow = nullptr;
    QLabel* m_empty = nullptr;
    QList<PivotFieldChip*> m_chips;
    bool m_highlighted = false;
};

class PivotFieldChooserSection : public QWidget {
    Q_OBJECT

public:
    // From this width the three shelves stand side by side.
    static constexpr int kSideBySideWidth = 820;

    explicit PivotFieldChooserSection(PivotChooserActions actions, QWidget* parent = nullptr);

    void setFields(const std::vector<PivotFieldRef>& availableFields,
                   const std::vector<PivotFieldRef>& rows,
                   const std::vector<PivotFieldRef>& columns,
                   const std::vector<PivotFieldRef>& availableMeasures,
                   const std::vector<PivotFieldRef>& values);

    PivotFieldDropArea* fieldPool() const { return m_fieldPool; }
    PivotFieldDropArea* measurePool() const { return m_measurePool; }
    PivotFieldDropArea* rowShelf() const { return m_rows; }
    PivotFieldDropArea* columnShelf() const { return m_columns; }
    PivotFieldDropArea* valueShelf() const { return m_values; }
    bool shelvesSideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PivotChooserActions m_actions;
    PivotFieldDropArea* m_fieldPool;
    PivotFieldDropArea* m_measurePool;
    PivotFieldDropArea* m_rows;
    PivotFieldDropArea* m_columns;
    PivotFieldDropArea* m_values;
    QBoxLayout* m_shelfLayout = nullptr;
};
