/*
 * Puts a list of texts behind a model that releases its rows in batches, and shows it in a list
 * view inside an alert dialog with one close button. When the view nears its end it asks
 * canFetchMore and then fetchMore, which raises m_shown. Row count and row data are answered from
 * m_shown, not from the full list.
 */
#include "widgets/problem_list_dialog.h"

#include <QListView>
#include <QPushButton>

#include <algorithm>

#include "config/app_text_theme.h"
#include "widgets/alert_dialog.h"
#include "widgets/apply_text_style.h"

namespace {

constexpr int kProblemListWidth = 480;
// Rows the view shows before it scrolls.
constexpr int kProblemRowsInView = 12;

}  // namespace

// The count comes from m_problems, as the parameter is already moved from, so m_problems must stay
// declared before m_shown.
ProblemListModel::ProblemListModel(QStringList problems, QObject* parent)
    : QAbstractListModel(parent)
    , m_problems(std::move(problems))
    , m_shown(int(std::min<qsizetype>(m_problems.size(), kBatch))) {}

int ProblemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shown;
}

QVariant ProblemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_shown ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    return m_problems.at(index.row());
}

bool ProblemListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_shown < m_problems.size();
}

void ProblemListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    const int more = int(std::min<qsizetype>(m_problems.size() - m_shown, kBatch));
    // The last row is inclusive: with 450 problems the second batch announces rows 200 to 399 and
    // the third 400 to 449. m_shown changes only between the begin and end calls.
    beginInsertRows({}, m_shown, m_shown + more - 1);
    m_shown += more;
    endInsertRows();
}

AlertDialog* makeProblemListDialog(const QString& title, QStringList problems,
                                   const QString& closeText) {
    auto* view = new QListView;
    view->setObjectName(QStringLiteral("problemList"));
    // One height for all: the view never measures the rows it does not show.
    view->setUniformItemSizes(true);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyTextStyle(view, AppTextTheme::dialogContent());
    // Counted before the list is moved into the model.
    const auto count = int(std::min<qsizetype>(problems.size(), kProblemRowsInView));
    view->setModel(new ProblemListModel(std::move(problems), view));
    view->ensurePolished();
    const int rowHeight = count > 0 ? view->sizeHintForRow(0) : 0;
    // Three problems at 20 pixels a row with a 1 pixel frame give a height of 62; an empty list
    // keeps one pixel plus the frame.
    view->setFixedSize(kProblemListWidth,
                       std::max(count, 1) * std::max(rowHeight, 1) + 2 * view->frameWidth());

    auto* dialog = new AlertDialog(title, view);
    QPushButton* close = AlertDialog::textButton(closeText);
    close->setObjectName(QStringLiteral("problemListClose"));
    dialog->addAction(close);
    return dialog;
}
