#pragma once

#include <QCoroTask>
#include <QWidget>

#include "screens/audits/audit_refresh.h"

class QStackedLayout;
class QTabBar;

// "Denetimler": the tabs "Bugün" and "Başlıklar". A tab's screen is made
// when the tab is shown and dropped when the other one is; "Yenile" reloads
// the tab shown.
class AuditScreen : public QWidget {
    Q_OBJECT

public:
    explicit AuditScreen(QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    QWidget* currentTab() const { return m_current; }
    QCoro::Task<> refreshActiveTab();

private:
    void showTab(int index);

    QTabBar* m_tabs;
    QStackedLayout* m_stack;
    QWidget* m_current = nullptr;
    AuditRefresh m_refreshToday;
    AuditRefresh m_refreshHeadings;
};
