#pragma once

#include <QList>
#include <QWidget>

#include "models/report/report_execution_log.h"

class AppIconAction;
class AppTagBadge;
class ElidedLabel;
class ReportExecutionLogController;
class StagedBuild;
class ThemedGlyph;
class QVBoxLayout;

// One run of a schedule: status icon and chip, time, duration, the error of
// a failed run, and for a global administrator a delete button that acts at
// once.
class ReportLogCard : public QWidget {
    Q_OBJECT

public:
    ReportLogCard(const ReportExecutionLog& log, ReportExecutionLogController& logs,
                  QWidget* parent = nullptr);

    const ReportExecutionLog& log() const { return m_log; }
    ThemedGlyph* statusIcon() const { return m_icon; }
    AppTagBadge* statusChip() const { return m_chip; }
    QString timeText() const;
    // The error line, none when it is not shown.
    ElidedLabel* errorLabel() const { return m_error; }
    AppIconAction* deleteButton() const { return m_delete; }

    static bool succeeded(const ReportExecutionLog& log);

private:
    ReportExecutionLog m_log;
    ThemedGlyph* m_icon = nullptr;
    AppTagBadge* m_chip = nullptr;
    ElidedLabel* m_time = nullptr;
    ElidedLabel* m_error = nullptr;
    AppIconAction* m_delete = nullptr;
};

// "Loglar": the latest runs of every schedule, read-only, rebuilt whenever
// the list or its loading flag changes.
class ReportLogTab : public QWidget {
    Q_OBJECT

public:
    // The cards built per turn of the event loop (the first ones at once).
    static constexpr int kCardsPerTurn = 8;

    explicit ReportLogTab(ReportExecutionLogController& logs, QWidget* parent = nullptr);

    QList<ReportLogCard*> cards() const;
    bool showsLoader() const { return m_loader != nullptr; }
    AppIconAction* refreshButton() const { return m_refresh; }
    // Out of view for good: the list is not built again. Returns its slices
    // of cards, which this tab never touches again.
    QList<QWidget*> retire();

private:
    void rebuild();

    ReportExecutionLogController& m_logs;
    StagedBuild* m_cardBuild;
    QVBoxLayout* m_list;
    QWidget* m_loader = nullptr;
    AppIconAction* m_refresh = nullptr;
    bool m_retired = false;
};
