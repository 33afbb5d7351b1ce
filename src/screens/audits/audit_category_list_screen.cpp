/*
 * Shows the audit headings as a column of cards under a scope filter and starts creating, editing,
 * copying and deleting them. The filter writes the scope and the employee into the shared
 * AuditCategoryController and asks for a load; the controller's observables then call back here
 * and start a timer, which runs rebuild. That method clears the column and builds it again from
 * what the controller holds. The one piece of list state kept here is the pending delete, which
 * replaces the cards with a question until it is answered. Coroutines that touch the screen after
 * a wait check first that it still exists.
 */
#include "screens/audits/audit_category_list_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/audits/audit_controllers.h"
#include "controllers/personnel/employee_controller.h"
#include "screens/audits/audit_check_item_list_screen.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/audits/audit_rebuild_timer.h"
#include "widgets/app_card.h"
#include "widgets/app_choice_chip.h"
#include "widgets/app_delete_confirm_card.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_new_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/app_navigator.h"
#include "widgets/audits/audit_dialogs.h"
#include "widgets/audits/audit_employee_choice.h"
#include "widgets/audits/audit_mine_panel.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/oskendale_page_route.h"
#include "widgets/suitable_width_column.h"
#include "widgets/transparent_scroll.h"

AuditCategoryListScreen::AuditCategoryListScreen(AuditRegisterRefresh onRegisterRefresh,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_headings(Registry::global().find<AuditCategoryController>())
    , m_items(Registry::global().find<AuditCheckItemController>())
    , m_employees(Registry::global().find<EmployeeController>())
    , m_businessChip(new AppChoiceChip(QStringLiteral("İşletme Geneli")))
    , m_employeeChip(new AppChoiceChip(QStringLiteral("Personel Bazlı")))
    , m_employeeField(new QWidget)
    , m_employee(new QComboBox)
    , m_list(new QVBoxLayout) {
    setObjectName(QStringLiteral("auditCategoryListScreen"));
    // Made before the subscriptions below: their callbacks start this timer through
    // scheduleRebuild, and the pointer is null until here.
    m_rebuildTimer = makeAuditRebuildTimer(this, [this] { rebuild(); });
    m_businessChip->setObjectName(QStringLiteral("auditScopeBusiness"));
    m_employeeChip->setObjectName(QStringLiteral("auditScopeEmployee"));
    m_employee->setObjectName(QStringLiteral("auditScopeEmployeeBox"));
    connect(m_businessChip, &QAbstractButton::clicked, this,
            [this] { switchScope(AuditCategoryScope::Business); });
    connect(m_employeeChip, &QAbstractButton::clicked, this,
            [this] { switchScope(AuditCategoryScope::Employee); });
    auto* filter = new QWidget;
    auto* filterColumn = new QVBoxLayout(filter);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    auto* chips = new QHBoxLayout;
    chips->addWidget(m_businessChip, 1);
    chips->addWidget(m_employeeChip, 1);
    filterColumn->addLayout(chips);
    auto* employeeColumn = new QVBoxLayout(m_employeeField);
    employeeColumn->setContentsMargins(0, 8, 0, 0);
    employeeColumn->addWidget(
        new ElidedLabel(QStringLiteral("Personel Seç"), AppTextStyles::labelKey(), 1));
    employeeColumn->addWidget(m_employee);
    filterColumn->addWidget(m_employeeField);
    // activated fires for the user's choice and not for changes made by code, so the refills in
    // refreshFilter never come back here as a choice and start a load.
    connect(m_employee, &QComboBox::activated, this, [this] {
        m_headings.selectedEmployeeId.set(AuditEmployeeChoice::chosenId(m_employee));
        reload();
    });
    // The employees can arrive after the box was first filled. The refill takes the selection from
    // the controller, so a choice made earlier is kept.
    m_employees.employees().subscribe(this, [this] { refreshFilter(); });

    auto* listHost = new QWidget;
    listHost->setLayout(m_list);
    m_list->setContentsMargins(0, 0, 0, 16);
    m_list->setSpacing(4);
    QScrollArea* scroll = makeTransparentScroll(centredColumn(listHost));
    scroll->setObjectName(QStringLiteral("auditCategoryList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(centredColumn(new AppFilterBar(filter)));
    column->addWidget(scroll, 1);

    m_headings.isLoading.subscribe(this, [this] { scheduleRebuild(); });
    m_headings.categories.subscribe(this, [this] { scheduleRebuild(); });
    m_headings.checkItemCounts.subscribe(this, [this] { scheduleRebuild(); });
    m_headings.dueCategoryIds.subscribe(this, [this] { scheduleRebuild(); });
    // The scope also decides the checked chip and whether the employee box shows. These follow at
    // once, while the list waits for the timer.
    m_headings.scope.subscribe(this, [this] {
        refreshFilter();
        scheduleRebuild();
    });
    m_headings.selectedEmployeeId.subscribe(this, [this] {
        refreshFilter();
        scheduleRebuild();
    });
    // Draws what the controller holds already, without waiting for one of the observables to
    // change.
    refreshFilter();
    rebuild();
    if (onRegisterRefresh) {
        // The callback may be kept longer than the screen lives, so it holds a guarded pointer.
        // With the screen gone it returns a task that ends at once, and the caller can await the
        // result either way.
        onRegisterRefresh([guard = QPointer<AuditCategoryListScreen>(this)]() -> QCoro::Task<> {
            return guard ? guard->reload() : []() -> QCoro::Task<> { co_return; }();
        });
    }
    // The loads start from the event loop, after the constructor has returned. With this as the
    // context object, Qt drops the call if the screen is destroyed before.
    QTimer::singleShot(0, this, [this] {
        m_employees.ensureLoaded(this);
        m_items.loadDue(this, std::nullopt);
        reload();
    });
}

// The controller and a guarded pointer to the screen are held as the coroutine's own locals, so
// nothing is read through this once the wait has begun. The loaded headings arrive through the
// subscriptions.
QCoro::Task<> AuditCategoryListScreen::reload() {
    auto& headings = m_headings;
    QPointer<QWidget> context(this);
    co_await headings.loadAll(context);
}

// reload passes on neither the scope nor the employee, so both are set in the controller before it
// is called. Going to Business also drops the chosen employee; going to Employee leaves that value
// as it is.
QCoro::Task<> AuditCategoryListScreen::switchScope(AuditCategoryScope scope) {
    m_headings.scope.set(scope);
    if (scope == AuditCategoryScope::Business) {
        m_headings.selectedEmployeeId.set(std::nullopt);
    }
    // A click on the chip that is already on may change the chip but not the scope. Called
    // directly, this sets both chips from the scope in that case too.
    refreshFilter();
    QCoro::Task<> loading = reload();
    co_await std::move(loading);
}

// Copies the controller's state into the filter widgets, never the other way, so it can run any
// number of times. The box is filled even while the Business scope hides it.
void AuditCategoryListScreen::refreshFilter() {
    const bool employeeScope = m_headings.scope() == AuditCategoryScope::Employee;
    m_businessChip->setChecked(!employeeScope);
    m_employeeChip->setChecked(employeeScope);
    m_employeeField->setVisible(employeeScope);
    AuditEmployeeChoice::fill(m_employee, m_employees, m_headings.selectedEmployeeId());
}

// Starting a running QTimer begins its wait anew, so changes that come before it fires share one
// rebuild. The delay also matters for the delete question: its buttons lead here, and the card is
// not cleared away in the middle of its own click.
void AuditCategoryListScreen::scheduleRebuild() {
    m_rebuildTimer->start();
}

// Picks one of four contents in a fixed order: delete question, loader, empty message, cards. The
// question comes first, so a load running behind it does not take it off the screen.
void AuditCategoryListScreen::rebuild() {
    clearLayout(m_list);
    if (m_pendingDelete) {
        auto* confirm = new AppDeleteConfirmCard(
            QStringLiteral("Başlık Silme Onayı"),
            u'"' + m_pendingDelete->name.value_or(QString()) +
                u"\" başlığını silmek istediğinizden emin misiniz?"_qs,
            [this] { cancelDelete(); }, [this]() -> QCoro::Task<> { return confirmDelete(); });
        confirm->setObjectName(QStringLiteral("auditCategoryDeleteConfirm"));
        m_list->addStretch(1);
        m_list->addWidget(confirm, 0, Qt::AlignHCenter);
        m_list->addStretch(1);
        return;
    }
    if (m_headings.isLoading()) {
        m_list->addWidget(new AppLoader);
        return;
    }
    // Shared by the empty and the filled list. Both call it before adding anything else, so the
    // button stands at the top.
    const auto addNew = [this] {
        auto* add = new AppNewButton([this] { showCategoryFormDialog(std::nullopt); },
                                     QStringLiteral("Yeni Başlık"));
        add->setObjectName(QStringLiteral("auditNewCategory"));
        m_list->addWidget(add);
    };
    if (m_headings.categories.isEmpty()) {
        if (m_headings.canCreate()) {
            addNew();
        }
        m_list->addWidget(new AppEmptyState(QStringLiteral("Henüz denetim başlığı eklenmemiş."),
                                            AuditMinePanel::kChecklistGlyph));
        return;
    }
    if (m_headings.canCreate()) {
        addNew();
    }
    for (const AuditCategory& heading : m_headings.categories.items()) {
        m_list->addWidget(buildCard(heading));
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading over the
    // column.
    m_list->addStretch(1);
}

// The callbacks capture the heading by value: the reference points into the controller's list,
// which a load can replace while the card is still shown.
QWidget* AuditCategoryListScreen::buildCard(const AuditCategory& heading) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new ElidedLabel(heading.name.value_or(QString()),
                                        AppTextStyles::cardTitle(), 1),
                        1);
    if (heading.id && m_headings.dueCategoryIds().contains(*heading.id)) {
        auto* late = new AppTagBadge(QStringLiteral("Geciken kontrol var"),
                                     QColor::fromRgba(AppColors::kDanger));
        late->setObjectName(QStringLiteral("auditOverdueTag"));
        titleRow->addWidget(late);
    }
    texts->addLayout(titleRow);
    if (!heading.description.value_or(QString()).isEmpty()) {
        texts->addWidget(new ElidedLabel(*heading.description, AppTextStyles::bodySm(), 2));
    }
    // end() stands both for a heading without an id and for one without a count. A count of 0 is
    // shown as "0", an unknown one as "—". Comparing with end() from a separate call needs
    // checkItemCounts() to hand out the same map each time.
    const auto count = heading.id ? m_headings.checkItemCounts().find(*heading.id)
                                  : m_headings.checkItemCounts().end();
    const QString countText = count != m_headings.checkItemCounts().end()
                                  ? QString::number(count->second)
                                  : QStringLiteral("—");
    auto* caption = new ElidedLabel(
        (heading.isEmployeeScoped() ? QStringLiteral("Personel Bazlı")
                                    : QStringLiteral("İşletme Geneli")) +
            u" · "_qs + countText + u" kontrol maddesi"_qs,
        AppTextStyles::caption(), 1);
    caption->setObjectName(QStringLiteral("auditCategoryCaption"));
    texts->addWidget(caption);
    row->addLayout(texts, 1);
    // Handed over as a function, so the theme's colour is read when the action asks for it and is
    // not fixed here.
    const auto iconColour = [] { return AppTokens::textPrimary(); };
    // Copying hangs on the right to edit, not on the right to create that shows the new button.
    if (m_headings.canEdit()) {
        auto* copy = new AppIconAction(
            AppIcons::glyph(u"content_copy").value_or(AppIcons::kAdd), iconColour,
            [this, heading] { showCopySheet(heading); },
            QStringLiteral("Kopyala"));
        copy->setObjectName(QStringLiteral("auditCategoryCopy"));
        row->addWidget(copy);
        auto* edit = new AppIconAction(
            AppIcons::kEdit, iconColour, [this, heading] { showCategoryFormDialog(heading); },
            QStringLiteral("Düzenle"));
        edit->setObjectName(QStringLiteral("auditCategoryEdit"));
        row->addWidget(edit);
    }
    if (m_headings.canDelete()) {
        auto* remove = new AppIconAction(
            AppIcons::kDelete, QColor::fromRgba(AppColors::kDanger),
            [this, heading] { askDelete(heading); }, QStringLiteral("Sil"));
        remove->setObjectName(QStringLiteral("auditCategoryDelete"));
        row->addWidget(remove);
    }
    // The navigator is looked up at the click, not when the card is built; without one the click
    // does nothing.
    auto* card = new AppCard(content, [this, heading] {
        if (AppNavigator* navigator = enclosingNavigator(this)) {
            navigator->pushRoute(new OskendalePageRoute(new AuditCheckItemListScreen(heading)));
        }
    });
    card->setObjectName(QStringLiteral("auditCategoryCard"));
    return card;
}

// Keeps a copy of the heading, so the question can still name it after the list was loaded again.
void AuditCategoryListScreen::askDelete(const AuditCategory& heading) {
    m_pendingDelete = heading;
    scheduleRebuild();
}

void AuditCategoryListScreen::cancelDelete() {
    m_pendingDelete.reset();
    scheduleRebuild();
}

// The id is copied out before the reset destroys the heading it belongs to. Resetting before the
// wait means that a second click finds nothing pending and sends no second delete.
QCoro::Task<> AuditCategoryListScreen::confirmDelete() {
    if (!m_pendingDelete || !m_pendingDelete->id) {
        co_return;
    }
    QString id = *m_pendingDelete->id;
    m_pendingDelete.reset();
    scheduleRebuild();
    auto& headings = m_headings;
    QPointer<QWidget> context(this);
    co_await headings.deleteRecord(context, std::move(id));
}

// The heading is taken by value and so lives in the coroutine's frame: the card that started this
// may be rebuilt away while the sheet is open.
QCoro::Task<> AuditCategoryListScreen::showCopySheet(AuditCategory heading) {
    MountGuard guard(this);
    const bool copied = co_await showAuditCategoryCopySheet(this, std::move(heading));
    // The copy is a new heading on the server: list it.
    if (copied && guard) {
        co_await reload();
    }
}

QCoro::Task<> AuditCategoryListScreen::showCategoryFormDialog(std::optional<AuditCategory> heading) {
    MountGuard guard(this);
    auto* dialog = new AuditCategoryFormDialog(std::move(heading), m_headings.scope(),
                                               m_headings.selectedEmployeeId());
    // Asked before the dialog opens, as the dialog may no longer exist when the wait ends.
    const bool editing = dialog->isEdit();
    QWidget* over = this;
    QCoro::Task<QVariant> shown = DialogHost::open(over, dialog);
    const QVariant result = co_await std::move(shown);
    // The guard is tested before m_headings is read through this below. A dialog closed without a
    // heading gives a result that does not convert, and nothing is saved.
    if (!guard || !result.canConvert<AuditCategory>()) {
        co_return;
    }
    auto& headings = m_headings;
    QPointer<QWidget> context(this);
    AuditCategory filled = result.value<AuditCategory>();
    if (editing) {
        co_await headings.updateRecord(context, std::move(filled));
    } else {
        co_await headings.saveRecord(context, std::move(filled));
    }
}
