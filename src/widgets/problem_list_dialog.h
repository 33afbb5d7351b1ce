// Long lists of problems (why rows of an import were skipped) in a dialog:
// one problem a row in a list view. The model hands the view a first batch
// and the next ones as the user scrolls to the end, and the rows are all of
// one height, so opening costs the same for ten problems or a hundred
// thousand.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

class AlertDialog;

class ProblemListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // Rows handed to the view at once and at each scroll to the end.
    static constexpr int kBatch = 200;

    explicit ProblemListModel(QStringList problems, QObject* parent = nullptr);

    // The rows handed to the view so far.
    int rowCount(const QModelIndex& parent = {}) const override;
    // The problem's text, as display and tooltip (a long one is cut in the row).
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    qsizetype problemCount() const { return m_problems.size(); }

private:
    QStringList m_problems;
    int m_shown = 0;
};

// An alert titled `title` listing `problems`, closed with `closeText`. The
// list view is "problemList", the button "problemListClose".
AlertDialog* makeProblemListDialog(const QString& title, QStringList problems,
                                   const QString& closeText);
