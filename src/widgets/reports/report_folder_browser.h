#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

#include <optional>
#include <vector>

#include "models/report/report_definition.h"
#include "models/report/report_folder.h"
#include "widgets/reports/report_parts.h"

class AppButton;
class AppForm;
class AppFormField;
class AppIconAction;
class ElidedLabel;
class QVBoxLayout;
class ReportDefinitionController;
class ReportFolderController;
class StagedBuild;
class TextController;

// A folder or definition card of the browser, with the actions the rights
// allow.
class ReportLibraryCard : public QWidget {
    Q_OBJECT

public:
    ReportLibraryCard(QWidget* body, QString title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    AppIconAction* editButton() const;
    AppIconAction* deleteButton() const;
    // Opens the folder or the definition, as a tap on the card does.
    std::function<void()> open;

private:
    QString m_title;
};

// The folder workspace's browser: the breadcrumb, the title with the buttons
// the rights allow, the cards of the sub-folders and definitions, and in
// place of it all the folder form or the form of a new definition.
class ReportFolderBrowser : public QWidget {
    Q_OBJECT

public:
    enum class Face { Browser, FolderForm, DefinitionForm };
    // The cards built per turn of the event loop (the first ones at once).
    static constexpr int kCardsPerTurn = 8;

    ReportFolderBrowser(ReportFolderController& folders, ReportDefinitionController& definitions,
                        QWidget* parent = nullptr);

    Face face() const { return m_face; }
    QList<ReportLibraryCard*> cards() const;
    QStringList crumbs() const;
    QString titleText() const;
    bool showsLoader() const { return m_loader != nullptr; }
    QString emptyText() const;
    AppButton* newFolderButton() const { return m_newFolder; }
    AppButton* newDefinitionButton() const { return m_newDefinition; }

    void openFolderForm(std::optional<ReportFolder> folder);
    void openDefinitionForm();
    QCoro::Task<> saveFolder();
    QCoro::Task<> saveDefinition();
    QCoro::Task<> deleteFolder(ReportFolder folder);
    QCoro::Task<> deleteDefinition(ReportDefinition definition);
    // Out of view for good: no change of the lists builds a face again.
    // Returns the shown list's slices of cards, which this browser never
    // touches again.
    QList<QWidget*> retire();

    AppFormField* folderNameField() const { return m_folderNameField; }
    TextController* folderName() const { return m_folderName; }
    TextController* folderDescription() const { return m_folderDescription; }
    TextController* folderNote() const { return m_folderNote; }
    TextController* definitionTitle() const { return m_defTitle; }
    TextController* definitionLocale() const { return m_defLocale; }
    TextController* definitionJrxml() const { return m_defJrxml; }

private:
    // What the browser face shows: the same again keeps the cards it has.
    struct BrowserView {
        std::optional<ReportFolder> current;
        std::vector<ReportFolder> path;
        std::vector<ReportFolder> subfolders;
        std::vector<ReportDefinition> definitions;
        std::vector<bool> rights;  // per card, and the title's buttons
        bool loading = false;
        bool operator==(const BrowserView& other) const = default;
    };
    BrowserView browserView() const;

    void rebuild();
    QWidget* buildBrowser();
    QWidget* buildBreadcrumb();
    QWidget* buildFolderForm();
    QWidget* buildDefinitionForm();
    ReportLibraryCard* folderCard(const ReportFolder& folder);
    ReportLibraryCard* definitionCard(const ReportDefinition& definition);
    ReportDefinitionTexts definitionTexts() const;

    ReportFolderController& m_folders;
    ReportDefinitionController& m_definitions;
    std::optional<ReportFolder> m_editing;
    TextController* m_folderName;
    TextController* m_folderDescription;
    TextController* m_folderNote;
    TextController* m_defTitle;
    TextController* m_defDescription;
    TextController* m_defJrxml;
    TextController* m_defDataSource;
    TextController* m_defLocale;
    Face m_face = Face::Browser;
    std::optional<BrowserView> m_shownView;  // set while the browser face is shown
    QVBoxLayout* m_root;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_list = nullptr;
    StagedBuild* m_cardBuild = nullptr;  // made with the browser
    bool m_retired = false;
    QWidget* m_crumbs = nullptr;
    ElidedLabel* m_title = nullptr;
    QWidget* m_loader = nullptr;
    QWidget* m_empty = nullptr;
    AppButton* m_newFolder = nullptr;
    AppButton* m_newDefinition = nullptr;
    AppForm* m_form = nullptr;
    AppFormField* m_folderNameField = nullptr;
};
