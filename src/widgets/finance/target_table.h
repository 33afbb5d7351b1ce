#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <set>
#include <vector>

#include "models/finance/business_target.h"

// The month's targets as table rows: the day, the amount as typed and the AI
// state (drawn by the page). Typing sets the target's amount at once; the
// text is kept, so a text that does not read can be told before saving.
class TargetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { DateColumn, AmountColumn, AiColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setTargets(std::vector<BusinessTarget> targets);
    const std::vector<BusinessTarget>& targets() const { return m_targets; }
    std::vector<BusinessTarget>& targets() { return m_targets; }

    // Amounts are typed only while editing.
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

    QString amountText(int row) const { return m_texts.at(size_t(row)); }
    // Marks the rows whose text does not read and tells whether there were any.
    bool markUnreadable();
    bool isMarked(int row) const { return m_marked.count(row) > 0; }

    // "01.04.2024 Pazartesi"
    static QString dayText(const BusinessTarget& target);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<BusinessTarget> m_targets;
    std::vector<QString> m_texts;
    std::set<int> m_marked;
    bool m_editing = false;
};

// The amount field: borderless, right-aligned, only "[0-9,.]" let through;
// each keystroke goes to the model.
class TargetAmountDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};
