/*
 * Shows a folder's contents as cards, or in their place a form for a folder or a new report
 * definition, and swaps these faces as the two controllers change. Taps and buttons do not
 * rearrange widgets themselves: they set a page mode, enter a folder or ask a controller to save
 * or delete, and the subscriptions made in the constructor lead back to rebuild(), which picks the
 * face and builds it. Cards are added in slices over several turns, so rebuild() cancels pending
 * slices before it drops the list they go into. The form texts live in controllers that outlast
 * each form and must be filled before the page mode is set.
 */
#include "widgets/reports/report_folder_browser.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/reports/report_definition_controller.h"
#include "controllers/reports/report_folder_controller.h"
#include "services/reports/report_authz.h"
#include "util/mount_guard.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/focus_hint.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"
#include "widgets/elided_label.h"
#include "widgets/ink_response.h"
#include "widgets/reports/report_parts.h"
#include "widgets/suitable_width_column.h"
#include "widgets/staged_build.h"
#include "widgets/text_controller.h"
#include "widgets/transparent_scroll.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// Handed to the delete buttons as a function, not as a colour, so the contrast-adjusted value is
// worked out at the moment the button asks for it.
QColor reportDangerIcon() {
    return AppTokens::readable(QColor(AppColors::kDanger), AppTokens::kGraphicContrast);
}

// The common layout of a folder and a definition card: glyph, title, the
// description below, the action buttons and a chevron.
QWidget* reportCardBody(char32_t glyph, std::function<QColor()> glyphColor, const QString& title,
                        const std::optional<QString>& description, int descriptionLines,
                        QList<QWidget*> actions) {
    // The body is made without a parent; it goes into the AppCard that ReportLibraryCard builds
    // around it.
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new ThemedGlyph(glyph, 26, std::move(glyphColor)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ElidedLabel(title, AppTextStyles::labelValue(), 1));
    // A missing and an empty description are treated alike: no label is added, so the title does
    // not sit above a blank line.
    if (description && !description->isEmpty()) {
        texts->addWidget(new ElidedLabel(
            *description, AppTextStyle::toned(AppTextStyles::bodySm().font, AppTextTone::Secondary),
            descriptionLines));
    }
    // The texts alone carry a stretch factor, so they take the spare width and the actions and the
    // chevron end up at the right edge.
    row->addLayout(texts, 1);
    for (QWidget* action : actions) {
        row->addWidget(action);
    }
    row->addWidget(new ThemedGlyph(AppIcons::glyph(u"chevron_right").value_or(0), 22,
                                   [] { return AppTokens::textSecondary(); }));
    return body;
}

}  // namespace

ReportLibraryCard::ReportLibraryCard(QWidget* body, QString title, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)) {
    setObjectName(QStringLiteral("reportLibraryCard"));
    // A card keeps its height: a list growing under it never squeezes it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The callback reads the open member when the tap comes, not now. That lets folderCard() and
    // definitionCard() assign it after construction, and a card whose open was not set ignores the
    // tap.
    outer->addWidget(new AppCard(body, [this] {
        if (open) {
            open();
        }
    }));
}

// Looks the button up by object name, so it gives null when the card was built without one: a
// folder the user may not administer, and every definition card, since those get no edit action.
AppIconAction* ReportLibraryCard::editButton() const {
    return findChild<AppIconAction*>(u"reportCardEdit"_qs);
}

// Null when the rights gave the card no delete action.
AppIconAction* ReportLibraryCard::deleteButton() const {
    return findChild<AppIconAction*>(u"reportCardDelete"_qs);
}

ReportFolderBrowser::ReportFolderBrowser(ReportFolderController& folders,
                                         ReportDefinitionController& definitions, QWidget* parent)
    : QWidget(parent)
    , m_folders(folders)
    , m_definitions(definitions)
    , m_folderName(new TextController({}, this))
    , m_folderDescription(new TextController({}, this))
    , m_folderNote(new TextController({}, this))
    , m_defTitle(new TextController({}, this))
    , m_defDescription(new TextController({}, this))
    , m_defJrxml(new TextController({}, this))
    , m_defDataSource(new TextController({}, this))
    , m_defLocale(new TextController({}, this)) {
    // The stages and m_root must exist before the closing rebuild(), which cancels the first and
    // adds the new face to the second.
    m_cardBuild = new StagedBuild(this);
    setObjectName(QStringLiteral("reportFolderBrowser"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // One handler serves all seven observables. It need not know which one changed, because
    // rebuild() reads the whole state again and returns early when what is shown would stay the
    // same.
    const auto again = [this] { rebuild(); };
    m_folders.folders.subscribe(this, again);
    m_folders.isLoading.subscribe(this, again);
    m_folders.pageMode.subscribe(this, again);
    m_folders.currentFolder.subscribe(this, again);
    m_definitions.definitions.subscribe(this, again);
    m_definitions.isLoading.subscribe(this, again);
    m_definitions.pageMode.subscribe(this, again);
    // Builds the first face. m_content is still null here, so neither early return in rebuild()
    // can apply, although m_face already says Browser.
    rebuild();
}

// The flag stops later rebuilds and the cancel stops slices still due, so the list handed over is
// final even if only part of its cards had been built. While a form is shown there is no list and
// the result is empty.
QList<QWidget*> ReportFolderBrowser::retire() {
    m_retired = true;
    m_cardBuild->cancel();
    return m_list ? reportCardSlices(m_list) : QList<QWidget*>();
}

void ReportFolderBrowser::rebuild() {
    if (m_retired) {
        return;
    }
    // The folder form wins if both controllers ask for a form. Page modes not named here leave the
    // browser face, and that includes Update on the definitions: this widget has a form for a new
    // definition but none for an existing one.
    Face face = Face::Browser;
    if (m_folders.pageMode() == PageMode::Create || m_folders.pageMode() == PageMode::Update) {
        face = Face::FolderForm;
    } else if (m_definitions.pageMode() == PageMode::Create) {
        face = Face::DefinitionForm;
    }
    if (face == m_face && face != Face::Browser && m_content) {
        return;  // a form stays as it is while the lists change beneath it
    }
    // A load that ends with what is shown (the list, then its loading flag;
    // a refresh bringing the same records) keeps the cards: a long list is
    // not built again from its first slice.
    std::optional<BrowserView> view;
    if (face == Face::Browser) {
        view = browserView();
        if (m_face == Face::Browser && m_content && view == m_shownView) {
            return;
        }
    }
    // Empty while a form is shown, as view is filled for the browser face alone.
    m_shownView = std::move(view);
    // Must come before m_list is cleared: slices still waiting belong to the old list and would
    // otherwise run against the new one, mixing old cards into it.
    m_cardBuild->cancel();
    m_face = face;
    QWidget* old = m_content;
    // These point into the face about to be deleted. Each build function sets just the ones it
    // creates, so the rest stay null and the accessors report them as absent; a new widget pointer
    // of a face needs its reset here too.
    m_list = nullptr;
    m_crumbs = nullptr;
    m_title = nullptr;
    m_loader = nullptr;
    m_empty = nullptr;
    m_newFolder = nullptr;
    m_newDefinition = nullptr;
    m_form = nullptr;
    m_folderNameField = nullptr;
    QWidget* column = nullptr;
    switch (face) {
        case Face::Browser:
            column = buildBrowser();
            break;
        case Face::FolderForm:
            column = buildFolderForm();
            break;
        case Face::DefinitionForm:
            column = buildDefinitionForm();
            break;
    }
    QScrollArea* scroll = makeTransparentScroll(centredColumn(column));
    m_content = scroll;
    if (face == Face::Browser) {
        scroll->setObjectName(QStringLiteral("reportLibraryList"));
        // Comes after buildBrowser(), which has set m_list and registered the slices. The callback
        // looks up the last widget of the list on each call, because that widget changes as slices
        // arrive, and gives null when there is no list or nothing in it.
        m_cardBuild->buildAheadOf(scroll, [this]() -> QWidget* {
            const int count = m_list ? m_list->count() : 0;
            return count > 0 ? m_list->itemAt(count - 1)->widget() : nullptr;
        });
    }
    m_root->addWidget(m_content);
    if (old) {
        // The focus stays inside the browser: left to the old face going, it
        // would move on to the next widget of the window as if tabbed to.
        if (old->isAncestorOf(QApplication::focusWidget()) || old->hasFocus()) {
            // A widget added to the layout of a visible parent is shown only on a later turn of
            // the event loop, and one that is not visible cannot take the focus yet, so it is
            // shown right away.
            m_content->show();
            m_content->setFocus(Qt::OtherFocusReason);
        }
        m_root->removeWidget(old);
        // deleteLater() keeps the old face alive until control is back in the event loop, so a
        // button in it whose tap led here can finish its handler. Until then it is still a child
        // of this widget, now without a layout, and would be painted over the new face if not
        // hidden.
        old->hide();
        old->deleteLater();
    }
}

// Gathers what buildBrowser() draws from, for comparison with the last snapshot. Whatever new
// state buildBrowser() or the cards come to depend on must be added here as well, or a change of
// it alone will leave the old cards standing.
ReportFolderBrowser::BrowserView ReportFolderBrowser::browserView() const {
    BrowserView view;
    view.current = m_folders.currentFolder();
    view.path = m_folders.breadcrumbs();
    view.subfolders = m_folders.currentSubfolders();
    view.definitions = m_definitions.definitions.items();
    // The loader stands only in place of an empty list.
    view.loading = view.subfolders.empty() && view.definitions.empty() &&
                   (m_folders.isLoading() || m_definitions.isLoading());
    // The order is fixed: the two title buttons, then the folders, then the definitions. With 3
    // folders and 2 definitions that makes 7 entries, 0 and 1 for the buttons, 2 to 4 for the
    // folders and 5 and 6 for the definitions. A right that changes while the records stay the
    // same thus still rebuilds the cards.
    view.rights.reserve(view.subfolders.size() + view.definitions.size() + 2);
    view.rights.push_back(ReportAuthz::isGlobalAdmin());
    view.rights.push_back(m_folders.canCreateDefinitionIn(view.current));
    for (const ReportFolder& folder : view.subfolders) {
        view.rights.push_back(ReportAuthz::canAdminFolder(folder.id));
    }
    for (const ReportDefinition& definition : view.definitions) {
        view.rights.push_back(ReportAuthz::canEditFolder(definition.folderId));
    }
    return view;
}

QWidget* ReportFolderBrowser::buildBreadcrumb() {
    auto* crumbs = new QWidget;
    crumbs->setObjectName(QStringLiteral("reportBreadcrumb"));
    auto* row = new QHBoxLayout(crumbs);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    const std::vector<ReportFolder> path = m_folders.breadcrumbs();
    // The current crumb is accented and bold and takes no tap, as it names the folder already
    // open; its onTap is dropped unused.
    const auto crumb = [row](const QString& text, bool current, std::function<void()> onTap) {
        // The style is asked for again on a theme switch: the accent differs.
        auto* label = new ThemedLabel(
            text,
            [current] {
                const AppTextStyle style = AppTextStyles::bodyMd();
                return current ? style.withColor(AppTokens::accentReadable()).withWeight(700)
                               : AppTextStyle::toned(style.font, AppTextTone::Secondary);
            },
            1);
        label->setObjectName(QStringLiteral("reportCrumb"));
        label->setProperty("current", current);
        if (!current) {
            label->setCursor(Qt::PointingHandCursor);
            InkResponse::attachTap(label, AppTokens::accentReadable(), std::move(onTap));
        }
        row->addWidget(label);
    };
    // The root is the current crumb when the path is empty. For a path of two folders the root and
    // the first can be tapped, and the second is current because i + 1 reaches 2.
    crumb(QStringLiteral("Kök"), path.empty(), [this] { m_folders.goToRoot(); });
    for (size_t i = 0; i < path.size(); ++i) {
        row->addWidget(new ThemedGlyph(AppIcons::glyph(u"chevron_right").value_or(0), 18,
                                       [] { return AppTokens::textSecondary(); }));
        // Copied so that the tap handler owns its folder: path is a local and is gone when the tap
        // comes.
        const ReportFolder folder = path[i];
        crumb(folder.name.value_or(QString()), i + 1 == path.size(),
              [this, folder] { m_folders.enterFolder(folder); });
    }
    row->addStretch(1);
    auto* scroll = makeTransparentScroll(crumbs);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after the row is filled, so the height follows the crumbs. It has to be enough,
    // because the vertical scroll bar is switched off; a long path scrolls sideways.
    scroll->setFixedHeight(crumbs->sizeHint().height() + 8);
    // Keeps the inner row, not the scroll area that is returned, since crumbs() searches it for
    // labels.
    m_crumbs = crumbs;
    return scroll;
}

QWidget* ReportFolderBrowser::buildBrowser() {
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 8, 0, 24);
    layout->setSpacing(8);
    // The column grows with its cards before they are laid out, so the cards
    // above a new slice are not squeezed and laid out again.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(buildBreadcrumb());

    const std::optional<ReportFolder>& current = m_folders.currentFolder();
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(8, 0, 8, 0);
    titleRow->setSpacing(8);
    m_title = new ElidedLabel(current ? current->name.value_or(QString())
                                      : QStringLiteral("Rapor Klasörleri"),
                              AppTextStyles::sectionHeading(), 1);
    m_title->setObjectName(QStringLiteral("reportBrowserTitle"));
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    // Without the right the button is not built at all, and newFolderButton() stays null after the
    // reset in rebuild().
    if (ReportAuthz::isGlobalAdmin()) {
        m_newFolder = new AppSecondaryButton(QStringLiteral("Yeni Klasör"),
                                             AppIcons::glyph(u"create_new_folder").value_or(0),
                                             [this] { openFolderForm(std::nullopt); });
        m_newFolder->setObjectName(QStringLiteral("reportNewFolder"));
        titleRow->addWidget(m_newFolder);
    }
    // At the root there is no folder to put a definition in, so the button needs a current folder
    // besides the right.
    if (current && m_folders.canCreateDefinitionIn(current)) {
        m_newDefinition = new AppPrimaryButton(QStringLiteral("Yeni Rapor"), AppIcons::kAdd,
                                               [this] { openDefinitionForm(); });
        m_newDefinition->setObjectName(QStringLiteral("reportNewDefinition"));
        titleRow->addWidget(m_newDefinition);
    }
    layout->addLayout(titleRow);

    m_list = new QVBoxLayout;
    m_list->setSpacing(2);
    layout->addLayout(m_list);
    // Takes up the height left over, so a short list stays at the top and its cards are not spread
    // out.
    layout->addStretch(1);
    const std::vector<ReportFolder> subfolders = m_folders.currentSubfolders();
    const bool nothing = subfolders.empty() && m_definitions.definitions.isEmpty();
    // The same condition as BrowserView::loading; the two have to agree, or the change from loader
    // to hint would pass for the view already shown.
    if (nothing && (m_folders.isLoading() || m_definitions.isLoading())) {
        m_loader = reportLoader();
        m_list->addWidget(m_loader);
    } else if (nothing) {
        m_empty = reportEmptyHint(
            current ? QStringLiteral("Bu klasör boş. Alt klasör veya rapor tanımı ekleyin.")
                    : QStringLiteral("Erişebildiğiniz bir klasör bulunmuyor."));
        m_list->addWidget(m_empty);
    } else {
        // The cards come a slice a turn, folders first.
        auto folders = std::make_shared<std::vector<ReportFolder>>(subfolders);
        auto definitions =
            std::make_shared<std::vector<ReportDefinition>>(m_definitions.definitions.items());
        const int count = int(folders->size() + definitions->size());
        m_cardBuild->addSlices(count, kCardsPerTurn, [this, folders, definitions](int begin,
                                                                                 int end) {
            if (!m_list) {
                return;
            }
            QList<QWidget*> slice;
            // begin to end is half open and counts through folders and definitions as one row.
            // With 3 folders, index 2 is the last folder and index 5 is definitions[5 - 3], the
            // third definition.
            for (int index = begin; index < end; ++index) {
                const auto i = size_t(index);
                ReportLibraryCard* card = i < folders->size()
                                              ? folderCard((*folders)[i])
                                              : definitionCard((*definitions)[i - folders->size()]);
                // Takes the position in the whole list, not the one within the slice.
                StaggeredListItem::apply(card, index);
                slice.append(card);
            }
            addReportCardSlice(m_list, slice);
        });
    }
    return column;
}

// The handlers capture the folder by value, because the vector it comes from may be released once
// the last slice is built while the card stays on screen.
ReportLibraryCard* ReportFolderBrowser::folderCard(const ReportFolder& folder) {
    QList<QWidget*> actions;
    if (ReportAuthz::canAdminFolder(folder.id)) {
        auto* edit = new AppIconAction(
            AppIcons::kEdit, [] { return AppTokens::textSecondary(); },
            [this, folder] { openFolderForm(folder); }, QStringLiteral("Düzenle"));
        edit->setObjectName(QStringLiteral("reportCardEdit"));
        // The task that deleteFolder() returns is dropped here. QCoro starts a task when it is
        // called and lets it run on without its handle, so the dialog and the deletion still go
        // through.
        auto* remove = new AppIconAction(
            AppIcons::kDelete, &reportDangerIcon, [this, folder] { deleteFolder(folder); },
            QStringLiteral("Sil"));
        remove->setObjectName(QStringLiteral("reportCardDelete"));
        actions << edit << remove;
    }
    const QString name = folder.name.value_or(QString());
    auto* card = new ReportLibraryCard(
        reportCardBody(AppIcons::glyph(u"folder").value_or(0),
                       [] { return AppTokens::readable(QColor(AppColors::kWarning),
                                                       AppTokens::kGraphicContrast); },
                       name, folder.description, 2, actions),
        name);
    card->setProperty("kind", QStringLiteral("folder"));
    card->open = [this, folder] { m_folders.enterFolder(folder); };
    return card;
}

// Rights come from the folder that holds the definition, so all definitions of one folder offer
// the same actions. Editing is not among them; a tap opens the detail instead.
ReportLibraryCard* ReportFolderBrowser::definitionCard(const ReportDefinition& definition) {
    QList<QWidget*> actions;
    if (ReportAuthz::canEditFolder(definition.folderId)) {
        auto* remove = new AppIconAction(
            AppIcons::kDelete, &reportDangerIcon,
            [this, definition] { deleteDefinition(definition); }, QStringLiteral("Sil"));
        remove->setObjectName(QStringLiteral("reportCardDelete"));
        actions << remove;
    }
    const QString title = definition.title.value_or(QString());
    auto* card = new ReportLibraryCard(
        reportCardBody(AppIcons::glyph(u"description").value_or(0), [] { return AppTokens::accentReadable(); },
                       title, definition.description, 1, actions),
        title);
    card->setProperty("kind", QStringLiteral("definition"));
    card->open = [this, definition] { m_definitions.openDetail(definition); };
    return card;
}

// Reads its texts from the controllers and its wording from the page mode, both set by
// openFolderForm() beforehand. Cancelling just sets the page mode back to List, and the
// subscription then brings the browser face back.
QWidget* ReportFolderBrowser::buildFolderForm() {
    m_form = new AppForm;
    m_form->setObjectName(QStringLiteral("reportFolderForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new ElidedLabel(m_folders.pageMode() == PageMode::Update
                                          ? QStringLiteral("Klasörü Düzenle")
                                          : QStringLiteral("Yeni Klasör"),
                                      AppTextStyles::cardTitle(), 1));
    column->addWidget(new AppDivider(16));
    AppFormFieldOptions required;
    required.required = true;
    m_folderNameField = new AppFormField(m_folderName, QStringLiteral("Klasör Adı *"), required);
    m_folderNameField->setObjectName(QStringLiteral("reportFolderName"));
    column->addWidget(m_folderNameField);
    AppFormFieldOptions twoLines;
    twoLines.maxLines = 2;
    column->addWidget(new AppFormField(m_folderDescription, QStringLiteral("Açıklama"), twoLines));
    auto* note =
        new AppFormField(m_folderNote, QStringLiteral("Bilgilendirme Notu (opsiyonel)"));
    FocusHint::attach(note->lineEdit(), QStringLiteral("Örn: Finans ekibi için"));
    column->addWidget(note);
    column->addLayout(reportFormButtons(
        [this] { m_folders.pageMode.set(PageMode::List); },
        m_folders.pageMode() == PageMode::Update ? QStringLiteral("Güncelle")
                                                 : QStringLiteral("Kaydet"),
        [this]() -> QCoro::Task<> { return saveFolder(); }));
    return reportFormCard(m_form);
}

// Built over the same five text controllers that saveDefinition() reads, with the current folder
// named above the fields as the place the definition will go.
QWidget* ReportFolderBrowser::buildDefinitionForm() {
    m_form = new AppForm;
    m_form->setObjectName(QStringLiteral("reportDefinitionForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(
        new ElidedLabel(QStringLiteral("Yeni Rapor Tanımı"), AppTextStyles::cardTitle(), 1));
    const std::optional<ReportFolder>& current = m_folders.currentFolder();
    column->addWidget(new ElidedLabel(
        u"Klasör: "_qs + (current ? current->name.value_or(QString()) : QString()),
        AppTextStyle::toned(AppTextStyles::bodySm().font, AppTextTone::Secondary), 1));
    column->addWidget(new AppDivider(16));
    definitionTexts().addFields(column);
    column->addLayout(reportFormButtons([this] { m_definitions.pageMode.set(PageMode::List); },
                                        QStringLiteral("Kaydet"),
                                        [this]() -> QCoro::Task<> { return saveDefinition(); }));
    return reportFormCard(m_form);
}

// The one place that ties the controllers to the fields of a definition: the form adds its fields
// through it and saveDefinition() reads them back through it, so both sides keep the same order.
ReportDefinitionTexts ReportFolderBrowser::definitionTexts() const {
    return {m_defTitle, m_defDescription, m_defJrxml, m_defDataSource, m_defLocale};
}

// Without a folder this opens an empty form in Create mode, with one a filled form in Update mode.
// The kept copy in m_editing is what saveFolder() starts from.
void ReportFolderBrowser::openFolderForm(std::optional<ReportFolder> folder) {
    m_editing = folder;
    m_folderName->setText(folder ? folder->name.value_or(QString()) : QString());
    m_folderDescription->setText(folder ? folder->description.value_or(QString()) : QString());
    // The note field of the form is stored in requiredRole; saveFolder() writes it back to the
    // same member.
    m_folderNote->setText(folder ? folder->requiredRole.value_or(QString()) : QString());
    // Set last, because this change leads to rebuild() and so to the form, which should find its
    // texts in place.
    m_folders.pageMode.set(folder ? PageMode::Update : PageMode::Create);
}

// The controllers outlive the form and would still hold what was typed the last time, so each is
// emptied; the locale starts as "tr" instead of blank.
void ReportFolderBrowser::openDefinitionForm() {
    m_defTitle->clear();
    m_defDescription->clear();
    m_defJrxml->clear();
    m_defDataSource->clear();
    m_defLocale->setText(QStringLiteral("tr"));
    m_definitions.pageMode.set(PageMode::Create);
}

QCoro::Task<> ReportFolderBrowser::saveFolder() {
    // m_form is null while the browser face is shown, so a call without an open form does nothing,
    // and neither does one whose fields fail validation.
    if (!m_form || !m_form->validate()) {
        co_return;
    }
    const bool editing = m_folders.pageMode() == PageMode::Update;
    // An update begins with the whole record that was opened, so its id and the members the form
    // does not show are kept; a new folder begins blank. Name, description and note are then
    // overwritten from the form.
    ReportFolder folder = editing ? m_editing.value_or(ReportFolder{}) : ReportFolder{};
    folder.name = m_folderName->text().trimmed();
    folder.description = reportTextOrNone(m_folderDescription);
    folder.requiredRole = reportTextOrNone(m_folderNote);
    // Turns null by itself if the browser is destroyed while the controller is still waiting.
    // Nothing of this object is used after the await.
    QPointer<QWidget> context(this);
    if (editing) {
        co_await m_folders.updateRecord(context, std::move(folder));
    } else {
        co_await m_folders.saveRecord(context, std::move(folder));
    }
}

QCoro::Task<> ReportFolderBrowser::saveDefinition() {
    // A current folder is required too, as its id is read below without a further check.
    if (!m_form || !m_form->validate() || !m_folders.currentFolder()) {
        co_return;
    }
    ReportDefinition definition;
    definitionTexts().applyTo(definition);
    // The folder comes from the controller at the moment of saving, not from the form, which has
    // no field for it. The id of the definition itself is left as a new record has it.
    definition.folderId = m_folders.currentFolder()->id;
    QPointer<QWidget> context(this);
    co_await m_definitions.saveRecord(context, std::move(definition));
}

// Takes the folder by value: the coroutine then holds its own copy while the dialog is open, even
// if a rebuild deletes the card whose button started it.
QCoro::Task<> ReportFolderBrowser::deleteFolder(ReportFolder folder) {
    MountGuard guard(this);
    const bool yes = co_await reportConfirmDelete(
        this, QStringLiteral("Klasörü Sil"),
        u'"' + folder.name.value_or(QString()) +
            u"\" klasörünü silmek istediğinize emin misiniz?"_qs);
    // The browser may be gone by the time the dialog is answered, so the guard is tested before
    // this or m_folders is used again.
    if (!yes || !guard) {
        co_return;
    }
    QPointer<QWidget> context(this);
    co_await m_folders.deleteRecord(context, folder.id.value_or(QString()));
}

// Works as deleteFolder() does, with its own copy of the definition and the guard tested after the
// dialog.
QCoro::Task<> ReportFolderBrowser::deleteDefinition(ReportDefinition definition) {
    MountGuard guard(this);
    const bool yes = co_await reportConfirmDelete(
        this, QStringLiteral("Rapor Tanımını Sil"),
        u'"' + definition.title.value_or(QString()) +
            u"\" tanımını silmek istediğinize emin misiniz?"_qs);
    if (!yes || !guard) {
        co_return;
    }
    QPointer<QWidget> context(this);
    co_await m_definitions.deleteRecord(context, definition.id.value_or(QString()));
}

// Gives the cards built so far, which can be fewer than the records while slices are still due.
// The cast leaves out widgets of other kinds, and a form face gives an empty list.
QList<ReportLibraryCard*> ReportFolderBrowser::cards() const {
    QList<ReportLibraryCard*> shown;
    if (!m_list) {
        return shown;
    }
    for (QWidget* widget : reportSliceCards(m_list)) {
        if (auto* card = qobject_cast<ReportLibraryCard*>(widget)) {
            shown.append(card);
        }
    }
    return shown;
}

// Matches by object name, which leaves out the chevrons between the crumbs. The root comes first,
// so a path of two folders gives three texts.
QStringList ReportFolderBrowser::crumbs() const {
    QStringList texts;
    if (m_crumbs) {
        for (ElidedLabel* label : m_crumbs->findChildren<ElidedLabel*>(u"reportCrumb"_qs)) {
            texts << label->text();
        }
    }
    return texts;
}

// Empty while a form is shown, as the title belongs to the browser face.
QString ReportFolderBrowser::titleText() const {
    return m_title ? m_title->text() : QString();
}

QString ReportFolderBrowser::emptyText() const {
    // qobject_cast passes a null pointer through, so one check covers both a face without the hint
    // and a hint that is not a label.
    auto* label = qobject_cast<ElidedLabel*>(m_empty);
    return label ? label->text() : QString();
}
