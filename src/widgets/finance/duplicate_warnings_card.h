#pragma once

#include <QWidget>

#include "models/finance/duplicate_expense_group.h"
#include "util/observable.h"

class QVBoxLayout;

// The ledger's possible duplicates: an amber warning with one line per group
// ("vendor · amount · N kayıt") and a note that nothing is deleted for the
// user. Follows the groups; with none it takes no room.
class DuplicateWarningsCard : public QWidget {
    Q_OBJECT

public:
    explicit DuplicateWarningsCard(const RxList<DuplicateExpenseGroup>& groups,
                                   QWidget* parent = nullptr);

    // The line of one group.
    static QString groupLine(const DuplicateExpenseGroup& group);
    QStringList lines() const;

private:
    void rebuild();

    const RxList<DuplicateExpenseGroup>& m_groups;
    QVBoxLayout* m_column;
};
