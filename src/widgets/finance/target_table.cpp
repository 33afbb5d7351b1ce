/*
 * Backs an editable table of daily targets with two lists kept row for row in step, the targets
 * and the text of each amount, plus a set of marked rows. A keystroke in the delegate's field goes
 * to setData, which stores the text, reads the number from it and drops the row's mark. The
 * dataChanged signal then lets the view bring the text and mark back to an open field through
 * setEditorData. Before the amounts are used, markUnreadable checks all the texts together,
 * because an unreadable one has left 0 in its target.
 */
#include "widgets/finance/target_table.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "config/app_colors.h"
#include "util/date_format.h"
#include "widgets/finance/target_amount_text.h"

// Replaces the texts and marks along with the targets, so anything typed before is lost. data()
// uses one row number for both lists, so they must keep the same length.
void TargetTableModel::setTargets(std::vector<BusinessTarget> targets) {
    beginResetModel();
    m_targets = std::move(targets);
    m_texts.clear();
    for (const BusinessTarget& target : m_targets) {
        m_texts.push_back(TargetAmountText::shown(target.amount));
    }
    m_marked.clear();
    endResetModel();
}

void TargetTableModel::setEditing(bool editing) {
    if (editing == m_editing) {
        return;
    }
    m_editing = editing;
    // With no rows the last index would be row -1, which is not a valid range to signal.
    if (!m_targets.empty()) {
        Q_EMIT dataChanged(index(0, AmountColumn), index(rowCount() - 1, AmountColumn));
    }
}

bool TargetTableModel::markUnreadable() {
    m_marked.clear();
    for (size_t row = 0; row < m_texts.size(); ++row) {
        if (!TargetAmountText::read(m_texts[row])) {
            m_marked.insert(int(row));
        }
    }
    // The whole column is signalled, not just the marked rows: if rows 2 and 5 were marked and now
    // only 5 is, row 2 must be redrawn to lose its colour.
    if (!m_targets.empty()) {
        Q_EMIT dataChanged(index(0, AmountColumn), index(rowCount() - 1, AmountColumn));
    }
    return !m_marked.empty();
}

QString TargetTableModel::dayText(const BusinessTarget& target) {
    return target.targetDate ? dateFormatWithDay().format(*target.targetDate) : QString();
}

int TargetTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table has rows only under the invalid root index; a cell has no children.
    return parent.isValid() ? 0 : int(m_targets.size());
}

int TargetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TargetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = size_t(index.row());
    switch (index.column()) {
    case DateColumn:
        return role == Qt::DisplayRole ? QVariant(dayText(m_targets[row])) : QVariant();
    case AmountColumn:
        // Display and editing share the typed text, so a cell looks the same with or without an
        // open field.
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            return m_texts[row];
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (isMarked(index.row())) {
            // The tooltip doubles as the mark: setEditorData takes a valid tooltip to mean that
            // the row is marked, so unmarked rows must return nothing here.
            if (role == Qt::ToolTipRole) {
                return TargetAmountText::kInvalidMessage;
            }
            if (role == Qt::ForegroundRole) {
                return QColor::fromRgba(AppColors::kDanger);
            }
        }
        return {};
    default:
        return {};
    }
}

bool TargetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // An invalid index has column -1, so the column test turns it away before its row is used.
    if (role != Qt::EditRole || index.column() != AmountColumn || index.row() >= rowCount()) {
        return false;
    }
    const auto row = size_t(index.row());
    m_texts[row] = value.toString();
    // The target follows each keystroke; a text that does not read counts
    // as 0 until the save refuses it.
    m_targets[row].amount = TargetAmountText::read(m_texts[row]).value_or(0.0);
    // Any edit drops the mark, even if the new text does not read either; the next markUnreadable
    // sets it again.
    m_marked.erase(index.row());
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags TargetTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_editing && index.column() == AmountColumn) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

QVariant TargetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::TextAlignmentRole && section == AmountColumn) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case DateColumn:
        return QStringLiteral("Tarih");
    case AmountColumn:
        return QStringLiteral("Toplam");
    case AiColumn:
        return QStringLiteral("AI");
    default:
        return {};
    }
}

QWidget* TargetAmountDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("targetAmountField"));
    field->setFrame(false);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The validator limits the characters, not their order: "1,,2" and an empty text pass, so
    // whether the text reads as a number is still checked by the model.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.]*")), field));
    // The view selects the whole text of every editor it opens; with all days
    // open at once only the field being typed in keeps a selection.
    connect(field, &QLineEdit::selectionChanged, field, [field] {
        if (!field->hasFocus() && field->hasSelectedText()) {
            field->deselect();
        }
    });
    // A persistent index follows its row if rows move and turns invalid when the model is reset,
    // so a keystroke from a leftover field cannot reach another day's target.
    const QPersistentModelIndex at(index);
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    // Unlike textChanged, textEdited stays silent on setText, so the refresh in setEditorData does
    // not write back to the model.
    connect(field, &QLineEdit::textEdited, field, [model, at](const QString& text) {
        if (at.isValid()) {
            model->setData(at, text, Qt::EditRole);
        }
    });
    return field;
}

void TargetAmountDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* field = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // Each keystroke comes back here through dataChanged. Setting an equal text again would send
    // the cursor to the end while the user types in the middle.
    if (field->text() != text) {
        field->setText(text);
    }
    const bool marked = index.data(Qt::ToolTipRole).isValid();
    field->setToolTip(marked ? TargetAmountText::kInvalidMessage : QString());
    field->setProperty("invalid", marked);
    // The empty style sheet takes the colour away again once the mark is gone.
    field->setStyleSheet(marked ? QStringLiteral("QLineEdit { color: #FF5370; }") : QString());
}

void TargetAmountDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}
