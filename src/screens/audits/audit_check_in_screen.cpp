/*
 * Lists the check items to be done, grouped by heading, and records a result with an optional note
 * for each. A load fills the controller's due items, whose change starts a timer; rebuild then
 * groups the rows and lays them out a slice at a time. Choices, notes and done marks are kept by
 * item id outside the row widgets and so survive a rebuild, while the save buttons and group
 * titles belong to one build. A counter makes answers of overtaken loads harmless. After retire()
 * no load, build or restyling starts any more.
 */
#include "screens/audits/audit_check_in_screen.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>

#include <set>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "controllers/audits/audit_controllers.h"
#include "controllers/personnel/employee_controller.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/app_loader.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/column_batch.h"
#include "widgets/staged_build.h"
#include "widgets/audits/audit_employee_choice.h"
#include "widgets/animations/reveal_boundary.h"
#include "widgets/audits/audit_rebuild_timer.h"
#include "widgets/audits/audit_status.h"
#include "widgets/elided_label.h"
#include "widgets/kept_height_column.h"
#include "widgets/suitable_width_column.h"
#include "widgets/text_controller.h"
#include "widgets/theme_events.h"
#include "widgets/transparent_scroll.h"

#include "config/app_tokens.h"
#include "config/theme_resolver.h"

#include <algorithm>

namespace {

const QString kCheckInAllBusiness = QStringLiteral("Tüm İşletme (İşletme Geneli)");

// A due row is outlined in the danger colour, the others faintly in the
// theme's text colour, which is read again on a theme switch.
void auditStyleCheckInRow(QFrame* frame) {
    // Read from the property that buildRow sets, so a theme switch can restyle a frame it finds by
    // name without knowing the row behind it.
    const bool due = frame->property("due").toBool();
    const QColor border = due ? QColor::fromRgba(AppColors::kDanger) : AppTokens::textPrimary();
    frame->setStyleSheet(QStringLiteral("#auditCheckInRow { border: 1px solid rgba(%1,%2,%3,%4);"
                                        " border-radius: 10px; }")
                             .arg(border.red())
                             .arg(border.green())
                             .arg(border.blue())
                             .arg(due ? 0.55 : 0.18));
}

// "Diğer" covers three cases: a row without a heading id, a heading not loaded or not known, and a
// heading with an empty name. A heading without an id matches nothing.
QString groupName(const QString& headingId, const std::vector<AuditCategory>& headings) {
    if (!headingId.isEmpty()) {
        for (const AuditCategory& heading : headings) {
            if (heading.id == headingId && heading.name && !heading.name->isEmpty()) {
                return *heading.name;
            }
        }
    }
    return QStringLiteral("Diğer");
}

}  // namespace

// Groups the rows by heading id, in the order in which the ids first appear, then moves the groups
// with a due row to the front. Rows of h1, h2 (due), h1 give the keys h1, h2 and, after the move,
// h2 with one row before h1 with two. Rows without an item or a heading id share the empty key.
std::vector<AuditCheckInScreen::Group> AuditCheckInScreen::groupsOf(
    const std::vector<AuditCheckItemDue>& rows, const std::vector<AuditCategory>& headings) {
    // QMap keeps its keys sorted, so the order of first appearance has to be held separately.
    std::vector<QString> keys;
    QMap<QString, std::vector<AuditCheckItemDue>> byKey;
    for (const AuditCheckItemDue& row : rows) {
        const QString key = row.item ? row.item->categoryId.value_or(QString()) : QString();
        if (!byKey.contains(key)) {
            keys.push_back(key);
        }
        byKey[key].push_back(row);
    }
    std::vector<Group> groups;
    for (const QString& key : keys) {
        // The key goes along with the name, so that retitleGroups can look the name up again
        // later.
        groups.push_back({groupName(key, headings), byKey.value(key), key});
    }
    // Stable, so that the groups keep their order within each half. The rows inside a group are
    // not moved: a due one can stand below others.
    std::stable_partition(groups.begin(), groups.end(), [](const Group& group) {
        return std::any_of(group.rows.begin(), group.rows.end(),
                           [](const AuditCheckItemDue& row) { return row.isDue(); });
    });
    return groups;
}

AuditCheckInScreen::AuditCheckInScreen(AuditRegisterRefresh onRegisterRefresh, QWidget* parent)
    : QWidget(parent)
    , m_items(Registry::global().find<AuditCheckItemController>())
    , m_headings(Registry::global().find<AuditCategoryController>())
    , m_entries(Registry::global().find<AuditCheckEntryController>())
    , m_employees(Registry::global().find<EmployeeController>())
    , m_filter(new QComboBox)
    , m_list(new KeptHeightColumn)
    , m_rowBuild(new StagedBuild(this)) {
    setObjectName(QStringLiteral("auditCheckInScreen"));
    m_rebuildTimer = makeAuditRebuildTimer(this, [this] { rebuild(); });
    m_filter->setObjectName(QStringLiteral("auditCheckInEmployee"));
    auto* filterColumn = new QWidget;
    auto* filterLayout = new QVBoxLayout(filterColumn);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(
        new ElidedLabel(QStringLiteral("Personel Filtresi"), AppTextStyles::labelKey(), 1));
    filterLayout->addWidget(m_filter);
    // Filled before the connection below is made: currentIndexChanged also fires for changes made
    // by code, so a first fill after it could start a load.
    AuditEmployeeChoice::fill(m_filter, m_employees, std::nullopt, kCheckInAllBusiness);
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        m_employeeId = AuditEmployeeChoice::chosenId(m_filter);
        reload();
    });
    m_employees.employees().subscribe(this, [this] {
        if (!m_retired) {
            AuditEmployeeChoice::fill(m_filter, m_employees, m_employeeId, kCheckInAllBusiness);
        }
    });

    auto* listHost = new QWidget;
    listHost->setLayout(m_list);
    m_list->setContentsMargins(0, 0, 0, 16);
    m_list->setSpacing(8);
    QScrollArea* scroll = makeTransparentScroll(centredColumn(listHost));
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("auditCheckInList"));
    // Passed as a function because the last card changes with the slices that are added.
    m_rowBuild->buildAheadOf(scroll, [this] { return lastCard(); });
    auto* pull = PullToRefresh::attach(scroll, [this] { return m_items.isDueLoading(); });
    connect(pull, &PullToRefresh::refreshRequested, this, [this] { reload(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(centredColumn(new AppFilterBar(filterColumn)));
    column->addWidget(scroll, 1);

    // Only the due items and their loading flag build the list again. New headings change the
    // titles alone and a running submission the buttons alone, so the rows and the focus in them
    // stay.
    m_items.dueItems.subscribe(this, [this] { scheduleRebuild(); });
    m_items.isDueLoading.subscribe(this, [this] { scheduleRebuild(); });
    m_headings.categories.subscribe(this, [this] { retitleGroups(); });
    m_entries.isSubmitting.subscribe(this, [this] { refreshButtons(); });
    rebuild();

    m_employees.ensureLoaded(this);
    reload();
    if (onRegisterRefresh) {
        // The registered callback may be called after the screen is gone; it then gives a task
        // that ends at once.
        onRegisterRefresh([guard = QPointer<AuditCheckInScreen>(this)]() -> QCoro::Task<> {
            return guard ? guard->reload() : []() -> QCoro::Task<> { co_return; }();
        });
    }
}

QCoro::Task<> AuditCheckInScreen::reload() {
    if (m_retired) {
        co_return;
    }
    MountGuard guard(this);
    auto& items = m_items;
    QPointer<QWidget> context(this);
    std::optional<QString> employeeId = m_employeeId;
    // Each load takes its own number. If the filter changes while load 1 is running, load 2 raises
    // the counter to 2, and load 1 finds 1 != 2 when it resumes and leaves everything alone.
    // retire() raises it for the same effect.
    const uint64_t generation = ++m_reloadGeneration;
    co_await items.loadDue(context, std::move(employeeId));
    // An earlier reload answered late must not drop marks made since.
    if (!guard || generation != m_reloadGeneration) {
        co_return;
    }
    // Cleared before any further wait, so a row recorded meanwhile stays done.
    m_completed.clear();
    scheduleRebuild();
    // The groups are titled by their headings, which the headings tab may not
    // have loaded yet: the cards are named when they come. Asked once: a
    // passive heading stays unknown however often it is asked for.
    if (!m_headingsAsked && lacksHeadings()) {
        // Set before the wait, so a reload that comes while the headings are loading does not ask
        // for them again.
        m_headingsAsked = true;
        AuditCategoryController& headings = m_headings;
        co_await headings.loadAll(context);
    }
}

// True when a row names a heading that the controller does not hold. While headings are loading
// the answer is false, as that load may bring it, and a later reload can still ask. Rows without a
// heading id do not count: they are titled "Diğer" in any case.
bool AuditCheckInScreen::lacksHeadings() const {
    if (m_headings.isLoading()) {
        return false;
    }
    std::set<QString> known;
    for (const AuditCategory& heading : m_headings.categories.items()) {
        if (heading.id) {
            known.insert(*heading.id);
        }
    }
    for (const AuditCheckItemDue& row : m_items.dueItems.items()) {
        if (row.item && row.item->categoryId && !known.contains(*row.item->categoryId)) {
            return true;
        }
    }
    return false;
}

// note is a reference into the map, so the assignment stores the new controller there. It is made
// at the first request and handed out again for each later row of that item, which is how typed
// text outlives a rebuild.
TextController* AuditCheckInScreen::noteOf(const QString& itemId) {
    TextController*& note = m_notes[itemId];
    if (!note) {
        note = new TextController({}, this);
    }
    return note;
}

// Null while the item has no save button: its row is not built yet, it is marked as done, or
// retire() has run.
AppPrimaryButton* AuditCheckInScreen::saveButtonOf(const QString& itemId) const {
    return m_saveButtons.value(itemId);
}

// A later choice for the same item replaces the earlier one. Only the buttons are refreshed, since
// a rebuild would take the row away under the user's hand.
void AuditCheckInScreen::choose(const QString& itemId, const QString& status) {
    m_chosen[itemId] = status;
    refreshButtons();
}

// The note, the result and the employee are copied before the wait, so what is recorded is what
// stood there at the click. When recording fails, the choice and the note stay in place for
// another try.
QCoro::Task<> AuditCheckInScreen::submit(QString itemId) {
    if (!m_chosen.contains(itemId)) {
        co_return;
    }
    MountGuard guard(this);
    auto& entries = m_entries;
    QPointer<QWidget> context(this);
    QString id = itemId;
    QString note = noteOf(itemId)->text();
    QString status = m_chosen.value(itemId);
    std::optional<QString> employeeId = m_employeeId;
    const bool recorded = co_await entries.submitEntry(context, std::move(id), std::move(note),
                                                      std::move(status), std::move(employeeId));
    if (recorded && guard) {
        // The row loses its choice and counts as done, so the next build draws a badge in place of
        // its form. The mark lasts until a reload clears it.
        m_chosen.remove(itemId);
        m_completed.insert(itemId);
        scheduleRebuild();
    }
}

// Stops all further work and hands out the widgets of the list. A group's rows come before its
// card, so whoever walks the list in order meets children before the parent that owns them: a
// group of three rows gives four pieces. The closing stretch has no widget and is skipped.
QList<QWidget*> AuditCheckInScreen::retire() {
    m_retired = true;
    ++m_reloadGeneration;  // a load answered from now on changes nothing
    m_rowBuild->cancel();
    m_rebuildTimer->stop();
    // The buttons leave with the pieces. Left in the map, they would still be reached by
    // refreshButtons when a running submission ends.
    m_saveButtons.clear();
    QList<QWidget*> pieces;
    for (int i = 0; i < m_list->count(); ++i) {
        QWidget* item = m_list->itemAt(i)->widget();
        if (!item) {
            continue;
        }
        if (item->objectName() == u"auditCheckInGroup") {
            pieces.append(item->findChildren<QWidget*>(u"auditCheckInRow"_qs));
        }
        pieces.append(item);
    }
    return pieces;
}

void AuditCheckInScreen::scheduleRebuild() {
    if (!m_retired) {
        m_rebuildTimer->start();
    }
}

void AuditCheckInScreen::rebuild() {
    if (m_retired) {
        return;
    }
    // Slices still waiting belong to the previous build and would add its rows to the new list, so
    // they are cancelled before the column is cleared. The buttons and titles collected from those
    // rows go too.
    m_rowBuild->cancel();
    clearLayout(m_list);
    m_saveButtons.clear();
    m_groups.reset();
    m_groupTitles.clear();
    // Neither the loader nor the empty message sets m_groups, so retitleGroups has nothing to do
    // while one of them is shown.
    if (m_items.isDueLoading()) {
        m_list->addWidget(new AppLoader);
        return;
    }
    if (m_items.dueItems.isEmpty()) {
        auto* empty = new AppEmptyState(QStringLiteral("Bugün için bekleyen denetim yok."),
                                        AppIcons::glyph(u"checklist").value_or(AppIcons::kAdd));
        empty->setObjectName(QStringLiteral("auditCheckInEmpty"));
        m_list->addWidget(empty);
        return;
    }
    // Hundreds of rows come a slice a turn, in order: a group's card when its
    // first row comes, each card above the closing stretch.
    auto groups = std::make_shared<std::vector<Group>>(
        groupsOf(m_items.dueItems.items(), m_headings.categories.items()));
    // The same vector is read by the slices below, so a name that retitleGroups changes also
    // reaches the cards not built yet.
    m_groups = groups;
    m_groupTitles.resize(groups->size());
    // Flattens the groups into one numbered run that can be cut into slices: groups of two and one
    // rows give (0,0), (0,1), (1,0). groupsOf makes no empty group, so each one has the row 0 that
    // creates its card.
    auto places = std::make_shared<std::vector<std::pair<size_t, size_t>>>();
    for (size_t g = 0; g < groups->size(); ++g) {
        for (size_t r = 0; r < (*groups)[g].rows.size(); ++r) {
            places->emplace_back(g, r);
        }
    }
    // Added before any card; the cards are then inserted at count() - 1, just above it.
    m_list->addStretch(1);
    // The content widget of the group being filled. It is shared between the slices because a
    // group can run over several turns, and it turns null if the widget is destroyed.
    auto column = std::make_shared<QPointer<QWidget>>();
    m_rowBuild->addSlices(int(places->size()), kRowsPerTurn,
                          [this, groups, places, column](int begin, int end) {
        // Each widget shown on its own in the shown list lays the whole list
        // out again: a card made in this turn joins the list once, with its
        // rows of the turn, and rows joining a shown card come as one batch.
        QWidget* newCard = nullptr;
        std::optional<ColumnBatch> batch;
        QWidget* host = m_list->parentWidget();
        // Judged once, by the rows placed on the turns before this one.
        const bool outOfView = host->isVisible() && listEndsBelowView();
        const auto placeNewCard = [this, &newCard, host, outOfView] {
            if (!newCard) {
                return;
            }
            // Made below the list's end, out of view until the list places it.
            newCard->setGeometry(0, host->height(), host->width(), newCard->height());
            m_list->insertWidget(m_list->count() - 1, newCard);
            if (outOfView) {
                // Qt repaints the parent whole where an effect's reach
                // changes, as at a card's rise's start and end: the cards in
                // view, each drawn through its picture, for every card added
                // far below them. One that lands out of view comes still.
                RevealBoundary::mark(host);
                newCard->show();
                RevealBoundary::mark(host, false);
            }
            newCard = nullptr;
        };
        for (int i = begin; i < end; ++i) {
            const auto [g, r] = (*places)[size_t(i)];
            const Group& group = (*groups)[g];
            if (r == 0) {
                // The open batch belongs to the previous group's column and is closed first. Then
                // the previous new card, if this turn made one, is placed before newCard is
                // overwritten.
                batch.reset();
                placeNewCard();
                auto* content = new QWidget;
                // The list asks every group its height at a few widths per
                // slice: the groups built before answer from memory.
                auto* rows = new KeptHeightColumn(content);
                rows->setContentsMargins(0, 0, 0, 0);
                rows->setSpacing(8);
                auto* name = new ElidedLabel(group.name, AppTextStyles::cardTitle(), 1);
                name->setObjectName(QStringLiteral("auditGroupName"));
                m_groupTitles[g] = name;
                rows->addWidget(name);
                rows->addWidget(new AppDivider);
                newCard = new AppCard(content);
                newCard->setObjectName(QStringLiteral("auditCheckInGroup"));
                *column = content;
            }
            // The group's widget is gone: its remaining rows are skipped until the next row 0
            // makes a new card.
            if (!*column) {
                continue;
            }
            auto* rows = qobject_cast<QBoxLayout*>((*column)->layout());
            QWidget* row = buildRow(group.rows[r]);
            // Were a turn to hold four rows, a group of six would get its first four straight into
            // the new card, and the other two in the next turn through a batch, as the card is
            // shown by then.
            if (newCard) {
                rows->addWidget(row);
                continue;
            }
            if (!batch) {
                batch.emplace(rows);
            }
            batch->add(row);
        }
        // A slice can end in the middle of a group. The batch and the new card are finished here,
        // and only the column pointer carries over to the next turn.
        batch.reset();
        placeNewCard();
        // The save buttons of this slice were added without their enabled state; it also has to
        // reflect choices made before the rebuild.
        refreshButtons();
    });
}

void AuditCheckInScreen::retitleGroups() {
    // Only the names depend on the headings: the groups and their order come
    // from the rows, so the cards and what was typed in them stay. A build
    // asked for already names them itself.
    if (m_retired || !m_groups || m_rebuildTimer->isActive()) {
        return;
    }
    const std::vector<AuditCategory>& headings = m_headings.categories.items();
    for (size_t g = 0; g < m_groups->size(); ++g) {
        Group& group = (*m_groups)[g];
        group.name = groupName(group.headingId, headings);
        // Null for a group whose card is not built yet; that card takes the new name from the
        // group when its turn comes.
        if (m_groupTitles[g]) {
            m_groupTitles[g]->setText(group.name);
        }
    }
}

// Builds one row from the due record and from what the screen remembers for its item id. A record
// without an item is drawn from an empty one, so the reads below need no further checks.
QWidget* AuditCheckInScreen::buildRow(const AuditCheckItemDue& row) {
    const AuditCheckItem item = row.item.value_or(AuditCheckItem{});
    const QString itemId = item.id.value_or(QString());
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("auditCheckInRow"));
    frame->setProperty("itemId", itemId);
    // Set before the styling call, which reads it.
    frame->setProperty("due", row.isDue());
    auditStyleCheckInRow(frame);
    auto* column = new KeptHeightColumn(frame);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    auto* title = new ElidedLabel(item.title.value_or(QString()), AppTextStyles::cardTitle(), 2);
    titleRow->addWidget(title, 1);
    if (row.isDue()) {
        auto* late = new AppTagBadge(QStringLiteral("Gecikti"), QColor::fromRgba(AppColors::kDanger));
        late->setObjectName(QStringLiteral("auditLateBadge"));
        titleRow->addWidget(late, 0, Qt::AlignTop);
    }
    column->addLayout(titleRow);
    if (!item.detail.value_or(QString()).isEmpty()) {
        column->addWidget(new ElidedLabel(*item.detail, AppTextStyles::bodySm(), 3));
    }
    // Shown when either part is known: a status without a date gives "Son kontrol: — · " and the
    // status label, a date without a status ends after the date.
    if (row.lastStatus || row.lastCheckDate) {
        QString last =
            u"Son kontrol: "_qs +
            (row.lastCheckDate ? TurkishFormat::isoText(*row.lastCheckDate) : QStringLiteral("—"));
        if (row.lastStatus) {
            last += u" · "_qs + auditStatusInfo(row.lastStatus, isDarkNow()).label;
        }
        auto* lastLine = new ElidedLabel(last, AppTextStyles::bodySm(), 1);
        lastLine->setObjectName(QStringLiteral("auditLastCheck"));
        column->addWidget(lastLine);
    }
    // A done row ends here, with no selector, note or save button, so it cannot be recorded a
    // second time from the list.
    if (m_completed.contains(itemId)) {
        auto* done = new AppTagBadge(QStringLiteral("Bugün tamamlandı"),
                                     QColor::fromRgba(AppColors::kSuccess));
        done->setObjectName(QStringLiteral("auditDoneBadge"));
        column->addWidget(done, 0, Qt::AlignLeft);
        return frame;
    }
    // Brings back a choice made before the last rebuild; none leaves the selector without one.
    const std::optional<QString> chosen =
        m_chosen.contains(itemId) ? std::optional<QString>(m_chosen.value(itemId)) : std::nullopt;
    column->addWidget(new AuditStatusSelector(
        chosen, [this, itemId](const QString& status) { choose(itemId, status); }));
    AppFormFieldOptions twoLines;
    twoLines.maxLines = 2;
    auto* note = new AppFormField(noteOf(itemId), QStringLiteral("Not (opsiyonel)"), twoLines);
    note->setObjectName(QStringLiteral("auditCheckInNote"));
    column->addWidget(note);
    auto* save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt,
                                      [this, itemId] { submit(itemId); });
    save->setObjectName(QStringLiteral("auditCheckInSave"));
    // Registered under the item id, so that refreshButtons can switch it without searching the
    // rows.
    m_saveButtons.insert(itemId, save);
    column->addWidget(save, 0, Qt::AlignRight);
    return frame;
}

// With three cards and the stretch, count is 4 and the last card is at index 2. The loader or the
// empty message stands alone without a stretch, so the count is 1 and the result null.
QWidget* AuditCheckInScreen::lastCard() const {
    // The last item is the list's closing stretch.
    const int count = m_list->count();
    return count >= 2 ? m_list->itemAt(count - 2)->widget() : nullptr;
}

// Compares in the coordinates of the list's host: the lower edge of the viewport is mapped into
// it. If that edge falls at 1000, a last card ending at 1200 gives true and one ending at 900
// false. Without a card the answer is false, so the first cards appear in the usual way.
bool AuditCheckInScreen::listEndsBelowView() const {
    QWidget* last = lastCard();
    if (!last) {
        return false;
    }
    const QWidget* view = m_scroll->viewport();
    const int seenBottom = m_list->parentWidget()->mapFrom(view, QPoint(0, view->height())).y();
    return last->geometry().bottom() >= seenBottom;
}

void AuditCheckInScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only the frames' style is set again, so choices and typed notes are not disturbed. After
    // retire() the rows have been handed out and are left alone.
    if (isPaletteChange(event) && !m_retired) {
        for (QFrame* frame : findChildren<QFrame*>(QStringLiteral("auditCheckInRow"))) {
            auditStyleCheckInRow(frame);
        }
    }
}

// A button is enabled when its item has a choice and nothing is being submitted. The submitting
// flag is one for the whole controller, so recording one row disables the buttons of all the
// others until it ends.
void AuditCheckInScreen::refreshButtons() {
    const bool submitting = m_entries.isSubmitting();
    for (auto it = m_saveButtons.cbegin(); it != m_saveButtons.cend(); ++it) {
        it.value()->setEnabled(!submitting && m_chosen.contains(it.key()));
    }
}
