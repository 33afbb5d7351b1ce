#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "models/audits/audit_check_entry.h"
#include "models/audits/audit_check_item.h"

class AuditCheckEntryController;
class ElidedLabel;
class QVBoxLayout;

// One item's recorded results, newest first, under the shares of each result
// among the newest ten.
class AuditCheckHistoryScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideFrom = 800;
    static constexpr int kColumnWidth = 700;

    // "%70": each result's share of the newest ten, rounded half away from
    // zero, in the order SUCCESS, MISSING, FAILED.
    static QStringList trendTexts(const std::vector<AuditCheckEntry>& entries);

    explicit AuditCheckHistoryScreen(AuditCheckItem item, QWidget* parent = nullptr);

    QCoro::Task<> reload();
    QWidget* column() const { return m_column; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void fitColumn();
    void colourShares();

    AuditCheckItem m_item;
    AuditCheckEntryController& m_entries;
    QWidget* m_column;
    QVBoxLayout* m_list;
    QList<QPointer<ElidedLabel>> m_shares;  // in the order of the results
};
