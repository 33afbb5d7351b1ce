#pragma once

#include <QCoroTask>
#include <QWidget>

#include "screens/audits/audit_refresh.h"

class FreshTabPages;
class QTabBar;

// "Denetimler": the tabs "Bugün" and "Başlıklar". A tab's screen is made
// when the tab is shown and dropped when the other one is; "Yenile" reloads
// the tab shown.
class AuditScreen : public QWidget {
    Q_OBJECT

public:
    explicit AuditScreen(QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    QWidget* currentTab() const;
    QCoro::Task<> refreshActiveTab();

private:
    QTabBar* m_tabs;
    FreshTabPages* m_pages = nullptr;
    AuditRefresh m_refreshToday;
    AuditRefresh m_refreshHeadings;
};
