#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "models/projects/project_records.h"

class AppScreenScaffold;
class QTabBar;
class QVBoxLayout;
class SoftwareProjectController;
class SwipePageView;
class TextController;

// "Genel": the project's name, status and Markdown description, edited in
// place by users who may edit projects (with a preview of the description).
class ProjectOverviewTab : public QWidget {
    Q_OBJECT

public:
    // `project` is the detail page's: a saved change is copied into it.
    explicit ProjectOverviewTab(std::shared_ptr<SoftwareProject> project,
                                QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }
    bool isPreviewing() const { return m_preview; }
    bool isSaving() const { return m_saving; }
    TextController* nameEditor() const { return m_name; }
    TextController* descriptionEditor() const { return m_description; }

    void startEdit();
    void cancelEdit();
    void setPreview(bool preview);
    void setStatus(const QString& status);
    QCoro::Task<> save();

private:
    void rebuild();
    void buildView();
    void buildEditor();

    std::shared_ptr<SoftwareProject> m_project;
    SoftwareProjectController& m_controller;
    TextController* m_name;
    TextController* m_description;
    QVBoxLayout* m_content;
    QString m_status;
    bool m_editing = false;
    bool m_preview = false;
    bool m_saving = false;
};

// Shows what `build` makes while the user may see access data, asked again
// each time the tab is shown; otherwise the "no permission" state, and
// nothing is loaded.
class ProjectSensitiveTab : public QWidget {
    Q_OBJECT

public:
    explicit ProjectSensitiveTab(std::function<QWidget*()> build, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::function<QWidget*()> m_build;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_locked;
};

// One project in tabs: "Genel", "Ortamlar" and "Bağlılıklar" (for users who
// may edit projects, decided when the page is built), "Tarihçe" and "SSS".
class ProjectDetailPage : public QWidget {
    Q_OBJECT

public:
    explicit ProjectDetailPage(const SoftwareProject& project, QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    SwipePageView* pages() const { return m_pages; }
    QStringList tabTitles() const;
    // Turns to the tab titled so; false when there is none.
    bool showTab(const QString& title);
    const SoftwareProject& project() const { return *m_project; }

private:
    std::shared_ptr<SoftwareProject> m_project;
    QTabBar* m_tabs;
    SwipePageView* m_pages;
};
