/*
 * Shows one project on swipeable tabs and lets its name, description and status be edited in
 * place. The detail page copies the given project into a shared object, which the overview tab
 * displays and updates from the server's answer after a save. The tabs for environments and
 * dependencies exist only for a user who may edit; their wrapper builds the real page when first
 * shown and checks the right again at each showing. Tab bar and page view report their moves to
 * each other, and a comparison of indexes on both sides ends the exchange.
 */
#include "screens/projects/project_detail_page.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include <cstdlib>
#include <exception>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/projects/project_controllers.h"
#include "screens/projects/project_setups.h"
#include "util/registry.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_segmented_control.h"
#include "widgets/core/themed_label.h"
#include "widgets/orbit_loader.h"
#include "widgets/projects/project_views.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/swipe_page_view.h"
#include "widgets/text_controller.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

constexpr int kProjectDescriptionLines = 12;

// The style is passed as a function, so the colour is not fixed at the moment the label is made.
ThemedLabel* projectMutedLine(const QString& text, const char* name) {
    auto* label = new ThemedLabel(
        text, [] { return AppTextStyles::bodyMd().withColor(AppTokens::textSecondary()); });
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

// --- overview -------------------------------------------------------------------

ProjectOverviewTab::ProjectOverviewTab(std::shared_ptr<SoftwareProject> project, QWidget* parent)
    : QWidget(parent)
    , m_project(std::move(project))
    , m_controller(Registry::global().find<SoftwareProjectController>())
    , m_name(new TextController(QString(), this))
    , m_description(new TextController(QString(), this))
    , m_content(new QVBoxLayout)
    , m_status(ProjectStatus::kActive) {
    setObjectName(QStringLiteral("projectOverviewTab"));
    auto* body = new QWidget;
    // The layout was created without a parent; setting it on this widget gives it an owner. It is
    // the part that rebuild empties and fills, while the card around it stays.
    body->setLayout(m_content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(12);
    auto* card = new AppCard(body);
    card->setObjectName(QStringLiteral("projectOverviewCard"));
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 12, 0, 12);
    columnLayout->addWidget(card);
    // Takes up the spare height, so the card keeps to the top.
    columnLayout->addStretch(1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(makeTransparentScroll(suitableWidthColumn(column)));
    rebuild();
}

// Every change of mode goes through here and replaces all widgets of the card. Nothing typed is
// lost, because the texts live in the two controllers and the status in its member, not in the
// widgets.
void ProjectOverviewTab::rebuild() {
    clearLayout(m_content);
    if (m_editing) {
        buildEditor();
    } else {
        buildView();
    }
}

void ProjectOverviewTab::buildView() {
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* name = new ThemedLabel(m_project->name().value_or(QStringLiteral("-")), [] {
        return AppTextTheme::build(isDarkNow())
            .style(AppTextTheme::Role::HeadlineSmall)
            .withColor(AppTokens::textPrimary());
    });
    name->setObjectName(QStringLiteral("projectOverviewName"));
    header->addWidget(name, 1);
    header->addWidget(projectStatusTag(m_project->status()), 0, Qt::AlignVCenter);
    // The right is read when the view is built, so a change of it shows only after the next
    // rebuild.
    if (projectCanEdit()) {
        auto* edit = new AppIconAction(
            AppIcons::kEdit, [] { return AppTokens::accentReadable(); }, [this] { startEdit(); },
            QStringLiteral("Düzenle"));
        edit->setObjectName(QStringLiteral("projectOverviewEdit"));
        header->addWidget(edit, 0, Qt::AlignVCenter);
    }
    m_content->addLayout(header);
    m_content->addWidget(new AppDivider);
    const QString description = m_project->description().value_or(QString());
    // A missing description and one made of spaces alone are treated alike.
    if (description.trimmed().isEmpty()) {
        m_content->addWidget(projectMutedLine(QStringLiteral("Açıklama girilmemiş."),
                                              "projectOverviewNoDescription"));
    } else {
        auto* shown = new ProjectMarkdownBlock(description);
        shown->setObjectName(QStringLiteral("projectOverviewDescription"));
        m_content->addWidget(shown);
    }
}

// Draws the form from the tab's state: the two texts, the status, and whether it is previewing or
// saving. The same method therefore serves all phases of an edit.
void ProjectOverviewTab::buildEditor() {
    auto* name = new AppFormField(m_name, QStringLiteral("Proje Adı *"));
    name->setObjectName(QStringLiteral("projectOverviewNameField"));
    m_content->addWidget(name);

    auto* status = new AppDropdownField(QStringLiteral("Durum"));
    status->setObjectName(QStringLiteral("projectOverviewStatus"));
    QComboBox* box = status->comboBox();
    box->addItem(QStringLiteral("Aktif"), ProjectStatus::kActive);
    box->addItem(QStringLiteral("Arşiv"), ProjectStatus::kArchived);
    // A status outside the list gives -1, which is raised to 0 and shows the first entry. The
    // index is set before the signal is connected, so this does not reach setStatus and the stored
    // status stays until the user picks another.
    box->setCurrentIndex(std::max(0, box->findData(m_status)));
    connect(box, &QComboBox::currentIndexChanged, this, [this, box](int index) {
        setStatus(index < 0 ? ProjectStatus::kActive : box->itemData(index).toString());
    });
    m_content->addWidget(status);

    auto* mode = new AppSegmentedControl({QStringLiteral("Düzenle"), QStringLiteral("Önizleme")},
                                         m_preview ? 1 : 0);
    mode->setObjectName(QStringLiteral("projectOverviewMode"));
    connect(mode, &AppSegmentedControl::currentIndexChanged, this,
            [this](int index) { setPreview(index == 1); });
    m_content->addWidget(mode, 0, Qt::AlignLeft);

    if (m_preview) {
        // Renders the text as typed so far, not the saved description.
        auto* preview = new ProjectMarkdownBlock(m_description->text());
        preview->setObjectName(QStringLiteral("projectOverviewPreview"));
        m_content->addWidget(preview);
    } else {
        AppFormFieldOptions options;
        options.maxLines = kProjectDescriptionLines;
        auto* description = new AppFormField(m_description, QStringLiteral("Açıklama"), options);
        description->setObjectName(QStringLiteral("projectOverviewDescriptionField"));
        // The field gives a multi-line editor only in some forms, so the pointer is tested before
        // the fixed-width font is set.
        if (QPlainTextEdit* area = description->textEdit()) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPointSize(13);
            area->setFont(mono);
        }
        m_content->addWidget(description);
        m_content->addWidget(projectMutedLine(QStringLiteral("Markdown desteklenir"),
                                              "projectOverviewMarkdownHint"));
    }

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    // While a save runs the loader takes the place of both buttons, so the edit can be neither
    // cancelled nor sent again from here.
    if (m_saving) {
        auto* progress = new OrbitLoader(24);
        progress->setObjectName(QStringLiteral("projectOverviewSaving"));
        actions->addWidget(progress);
    } else {
        auto* cancel = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt,
                                              [this] { cancelEdit(); });
        cancel->setObjectName(QStringLiteral("projectOverviewCancel"));
        actions->addWidget(cancel);
        // The local name hides the method, hence the explicit this in the handler.
        auto* save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt,
                                          [this] { this->save(); });
        save->setObjectName(QStringLiteral("projectOverviewSave"));
        actions->addWidget(save);
    }
    m_content->addLayout(actions);
}

// The fields are filled from the project before the rebuild. This also discards what an earlier,
// cancelled edit left in them, which cancelEdit does not clear.
void ProjectOverviewTab::startEdit() {
    m_name->setText(m_project->name().value_or(QString()));
    m_description->setText(m_project->description().value_or(QString()));
    m_status = m_project->status().value_or(ProjectStatus::kActive);
    m_editing = true;
    m_preview = false;
    rebuild();
}

void ProjectOverviewTab::cancelEdit() {
    m_editing = false;
    rebuild();
}

void ProjectOverviewTab::setPreview(bool preview) {
    // A repeated report of the same mode would otherwise rebuild the form for nothing.
    if (preview != m_preview) {
        m_preview = preview;
        rebuild();
    }
}

void ProjectOverviewTab::setStatus(const QString& status) {
    // An empty status counts as active, so the form never sends an empty one after a choice.
    m_status = status.isEmpty() ? ProjectStatus::kActive : status;
}

// Sends the edited project and, on success, writes the answer into the shared object. The form
// stays open on failure with what was typed, because only success ends the editing state.
QCoro::Task<> ProjectOverviewTab::save() {
    if (m_saving) {
        co_return;
    }
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Proje adı zorunlu."), true);
        co_return;
    }
    // The tab can be destroyed while the request runs. The pointer then turns null, which is
    // tested below before a member is used again.
    QPointer<ProjectOverviewTab> self(this);
    m_saving = true;
    rebuild();
    // Starts from the whole project, so fields the form does not show are sent back unchanged. The
    // name goes out trimmed, the description exactly as typed.
    Json values = m_project->toJson();
    values["name"] = name.toStdString();
    values["description"] = m_description->text().toStdString();
    values["status"] = m_status.toStdString();
    // A share of its own keeps the project alive for the lines after the wait, even if the tab has
    // gone.
    const std::shared_ptr<SoftwareProject> shown = m_project;
    std::optional<SoftwareProject> saved;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<SoftwareProject>> updating =
            m_controller.updateRecord(SoftwareProject::fromJson(values));
        saved = co_await updating;
    } catch (...) {
        // Kept for later, because the error can be shown only after the test that the tab still
        // exists.
        failure = std::current_exception();
    }
    // Done before that test on purpose of order: others holding the same project see the new
    // values even when the tab is gone. They come from the server's answer, not from the form.
    if (saved) {
        shown->setText("name", saved->name());
        shown->setText("description", saved->description());
        shown->setText("status", saved->status());
    }
    if (!self) {
        co_return;
    }
    m_saving = false;
    if (saved) {
        m_editing = false;
        rebuild();
        showCustomSnackBar(this, QStringLiteral("İşlem başarılı."));
    } else {
        // Reached after an exception and also when the update returned no record; in the second
        // case the stored failure is empty. The flag was cleared first, so the rebuild brings the
        // buttons back.
        rebuild();
        showApiError(this, failure, QStringLiteral("Kaydedilemedi."));
    }
}

// --- gated tabs -----------------------------------------------------------------

ProjectSensitiveTab::ProjectSensitiveTab(std::function<QWidget*()> build, QWidget* parent)
    : QWidget(parent), m_build(std::move(build)), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
}

// Runs at each showing, so a right lost or gained while another tab was in front takes effect on
// return.
void ProjectSensitiveTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Keeps at most one of the two widgets, the real page or the locked notice. The tests depend on
// each member reading as null once its widget has been deleted.
void ProjectSensitiveTab::refresh() {
    if (projectCanEdit()) {
        if (m_locked) {
            delete m_locked;
        }
        if (!m_content) {
            // The page is built at the first permitted showing, so nothing of it exists before
            // then. It is kept for later showings, and built anew if it was removed in between.
            m_content = m_build();
            m_layout->addWidget(m_content);
        }
        return;
    }
    if (m_content) {
        // Deleted at once, not merely hidden, so the content does not stay in memory behind the
        // notice.
        delete m_content;
    }
    if (!m_locked) {
        auto* locked = new AppEmptyState(QStringLiteral("Bu bölümü görüntüleme yetkiniz yok."),
                                         AppIcons::glyphOrSearch(u"lock"));
        locked->setObjectName(QStringLiteral("projectSensitiveLocked"));
        m_locked = locked;
        m_layout->addWidget(locked);
    }
}

// --- detail page ----------------------------------------------------------------

ProjectDetailPage::ProjectDetailPage(const SoftwareProject& project, QWidget* parent)
    : QWidget(parent)
    , m_project(std::make_shared<SoftwareProject>(project))
    , m_tabs(new QTabBar)
    , m_pages(new SwipePageView) {
    setObjectName(QStringLiteral("projectDetailPage"));
    const QString projectId = project.id.value_or(QString());
    Registry& registry = Registry::global();
    // The builders below capture this reference and run long after the constructor has ended, so
    // the registry's controller must outlive the page.
    auto& environments = registry.find<ProjectEnvironmentController>();

    m_tabs->setObjectName(QStringLiteral("projectTabs"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_pages->setObjectName(QStringLiteral("projectTabPages"));
    // Adds to the bar and the pages in one step. Everything below relies on a tab and its page
    // having the same index.
    const auto add = [this](const QString& title, QWidget* page) {
        m_tabs->addTab(title);
        m_pages->addPage(page);
    };

    add(QStringLiteral("Genel"), new ProjectOverviewTab(m_project));
    // Decided once, when the page is made: a right gained later adds no tabs, while one lost later
    // is caught by the wrapper.
    if (projectCanEdit()) {
        add(QStringLiteral("Ortamlar"), new ProjectSensitiveTab([projectId, &environments] {
                return new ProjectEnvironmentPage(environments, projectEnvironmentSetup(projectId));
            }));
        add(QStringLiteral("Bağlılıklar"), new ProjectSensitiveTab([projectId, &environments] {
                // The setup needs the page as a widget, but must be ready before the page is. It
                // gets a function that reads this holder, filled right after the page is made; the
                // inner pointer turns null when the page is destroyed.
                auto shownOver = std::make_shared<QPointer<QWidget>>();
                auto* page = new ProjectDependencyPage(
                    Registry::global().find<ProjectDependencyController>(), environments,
                    projectDependencySetup(projectId, environments,
                                           [shownOver]() -> QWidget* { return *shownOver; }));
                *shownOver = page;
                return page;
            }));
    }
    add(QStringLiteral("Tarihçe"),
        new ProjectHistoryPage(registry.find<ProjectHistoryController>(),
                               projectHistorySetup(projectId)));
    add(QStringLiteral("SSS"),
        new ProjectFaqPage(registry.find<ProjectFaqController>(), projectFaqSetup(projectId)));

    connect(m_tabs, &QTabBar::currentChanged, m_pages, [this](int index) {
        // A bar without a current tab reports -1. An equal index means the pages are already
        // there, as when the bar merely follows a swipe. A step from 0 to 1 is animated, one from
        // 0 to 3 jumps.
        if (index < 0 || index == m_pages->currentPage()) {
            return;
        }
        // A turn past other tabs would show them on the way, and they would load.
        if (std::abs(index - m_pages->currentPage()) == 1) {
            m_pages->animateToPage(index);
        } else {
            m_pages->jumpToPage(index);
        }
    });
    // The way back: a swipe moves the bar. Setting the index fires the handler above, which stops
    // as soon as both sides agree.
    connect(m_pages, &SwipePageView::pageChanged, m_tabs, [this](int index) {
        if (index != m_tabs->currentIndex()) {
            m_tabs->setCurrentIndex(index);
        }
    });

    const QString title = project.name().value_or(QString());
    auto* scaffold = new AppScreenScaffold(title.isEmpty() ? QStringLiteral("Proje") : title,
                                           m_pages);
    scaffold->setShowBack(true);
    scaffold->addBarAction(new ThemeToggleButton);
    scaffold->setBottom(m_tabs);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
}

QStringList ProjectDetailPage::tabTitles() const {
    QStringList titles;
    for (int i = 0; i < m_tabs->count(); ++i) {
        titles.append(m_tabs->tabText(i));
    }
    return titles;
}

// Returns false for a title without a tab, such as the environments for a user who may not edit.
bool ProjectDetailPage::showTab(const QString& title) {
    const int index = int(tabTitles().indexOf(title));
    if (index < 0) {
        return false;
    }
    m_tabs->setCurrentIndex(index);
    // Setting the bar's index may start an animated turn to a neighbouring page; the jump goes to
    // the page directly.
    m_pages->jumpToPage(index);
    return true;
}
