// What the project pages share: the project filter of the record tabs, the
// subtitle and status tag of a project, Markdown sized to its text, and the
// credentials dialog that reveals a stored password on demand.
#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "util/grid/filter_param.h"
#include "widgets/alert_dialog.h"
#include "widgets/markdown_view.h"

class AppTagBadge;
class QLabel;
class QHBoxLayout;

// The records of one project: "projectId" equal to its id.
std::vector<FilterParam> projectFilter(const QString& projectId);

// The first description line with text once its leading run of "#", ">",
// "*", "-" and blanks is cut; none when there is no such line.
std::optional<QString> projectSubtitle(const std::optional<QString>& description);

// "Arşiv" in orange for an archived project, "Aktif" in teal otherwise.
AppTagBadge* projectStatusTag(const std::optional<QString>& status);

// Markdown as high as its text at the width it is given (no scrolling of its own).
class ProjectMarkdownBlock : public MarkdownView {
    Q_OBJECT

public:
    explicit ProjectMarkdownBlock(const QString& markdown, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

struct ProjectCredentialRow {
    QString label;
    std::optional<QString> value;
};

// Gives the stored password; raises what the request raises.
using ProjectReveal = std::function<QCoro::Task<QString>()>;

// The access data of an environment or a dependency: the rows that have a
// value, each with "Kopyala"; with a stored password, its line masked until
// "Göster" (offered only with a reveal) brings it. The revealed password
// lives in this dialog only.
class ProjectCredentialsDialog : public AlertDialog {
    Q_OBJECT

public:
    static inline const QString kMask = QStringLiteral("••••••••");
    static inline const QString kEmptyPassword = QStringLiteral("(boş)");
    static constexpr int kWidth = 440;
    static constexpr int kLabelWidth = 90;

    ProjectCredentialsDialog(const QString& title, const QList<ProjectCredentialRow>& rows,
                             bool hasPassword, ProjectReveal reveal, QWidget* parent = nullptr);

    QCoro::Task<> reveal();
    void copy(const QString& value);

    std::optional<QString> revealedPassword() const { return m_revealed; }

protected:
    void changeEvent(QEvent* event) override;

private:
    ProjectCredentialsDialog(QWidget* content, const QString& title,
                             const QList<ProjectCredentialRow>& rows, bool hasPassword,
                             ProjectReveal reveal, QWidget* parent);
    void showPassword();

    ProjectReveal m_reveal;
    QWidget* m_passwordLine = nullptr;
    QHBoxLayout* m_passwordRow = nullptr;
    std::optional<QString> m_revealed;
    bool m_loading = false;
};

// Opens the dialog over `context`'s window; ends when it closes.
QCoro::Task<> showProjectCredentialsDialog(QWidget* context, QList<ProjectCredentialRow> rows,
                                           bool hasPassword, ProjectReveal reveal, QString title);
