#pragma once

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "models/audits/audit_category.h"
#include "models/audits/audit_check_item.h"
#include "screens/audits/audit_refresh.h"

class AppPrimaryButton;
class AuditCategoryController;
class AuditCheckEntryController;
class AuditCheckItemController;
class ElidedLabel;
class EmployeeController;
class QComboBox;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class StagedBuild;
class TextController;

// "Bugün": today's due list by heading, where each item gets a result and a
// note. Choices and notes outlive reloads; the rows recorded here show
// "Bugün tamamlandı" until the next reload.
class AuditCheckInScreen : public QWidget {
    Q_OBJECT

public:
    // The rows built per turn of the event loop (the first ones at once).
    static constexpr int kRowsPerTurn = 4;
    struct Group {
        QString name;
        std::vector<AuditCheckItemDue> rows;
        QString headingId;  // empty for rows naming none
    };
    // By heading in order of first appearance, groups with a due row first;
    // "Diğer" for rows without a known, named heading.
    static std::vector<Group> groupsOf(const std::vector<AuditCheckItemDue>& rows,
                                       const std::vector<AuditCategory>& headings);

    explicit AuditCheckInScreen(AuditRegisterRefresh onRegisterRefresh, QWidget* parent = nullptr);

    QCoro::Task<> reload();
    QCoro::Task<> submit(QString itemId);
    void choose(const QString& itemId, const QString& status);

    // Out of view for good (the screen is being torn down): no load, build
    // or change reaches a row any more. Returns the rows and group cards, a
    // card after its rows, which this screen never touches again.
    QList<QWidget*> retire();
    bool isRetired() const { return m_retired; }

    QComboBox* employeeFilter() const { return m_filter; }
    TextController* noteOf(const QString& itemId);
    AppPrimaryButton* saveButtonOf(const QString& itemId) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Whether a due item names a heading the headings list does not hold.
    bool lacksHeadings() const;
    // The last card placed in the list, if any.
    QWidget* lastCard() const;
    // Whether the list's last row ends below what its view shows.
    bool listEndsBelowView() const;
    void scheduleRebuild();
    void rebuild();
    // Headings answered after the rows name the groups' cards in place.
    void retitleGroups();
    void refreshButtons();
    QWidget* buildRow(const AuditCheckItemDue& row);

    AuditCheckItemController& m_items;
    AuditCategoryController& m_headings;
    AuditCheckEntryController& m_entries;
    EmployeeController& m_employees;
    QComboBox* m_filter;
    QVBoxLayout* m_list;
    QScrollArea* m_scroll = nullptr;
    StagedBuild* m_rowBuild;
    // The groups the list shows (none while it loads or is empty), and the
    // title of each group's card once built.
    std::shared_ptr<std::vector<Group>> m_groups;
    std::vector<QPointer<ElidedLabel>> m_groupTitles;
    std::optional<QString> m_employeeId;
    QMap<QString, QString> m_chosen;
    QMap<QString, TextController*> m_notes;
    QSet<QString> m_completed;
    QMap<QString, AppPrimaryButton*> m_saveButtons;
    QTimer* m_rebuildTimer = nullptr;
    uint64_t m_reloadGeneration = 0;
    // The screen is built anew per business, so once per screen is once per business.
    bool m_headingsAsked = false;
    bool m_retired = false;
};
