#pragma once

#include <QCoroTask>
#include <QDate>

#include <optional>
#include <vector>

#include "util/json.h"
#include "util/poller.h"
#include "widgets/admin/admin_dialog.h"

class AppButton;
class ElidedLabel;
class QVBoxLayout;
class QWidget;
class TextController;
class WorkScheduleController;

// "AI ile Haftayı Hazırla": has the server draft a week's shifts, polls the
// job every 2 seconds (90 times at most), shows the draft grouped by employee,
// lets rows be dropped and applies the rest. Closes with true after an apply,
// with false through "Kapat"; a tap beside it does not close it.
class AiWeekDraftDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kPollChecks = 90;
    static constexpr std::chrono::milliseconds kPollInterval{2000};
    static constexpr int kPickDays = 120;

    explicit AiWeekDraftDialog(WorkScheduleController& controller, QWidget* parent = nullptr);

    // The Monday after today (a week on when today is a Monday).
    static QDate nextMonday(const QDate& today);
    // The day a picker opens on: the week's Monday, or today when that has passed.
    static QDate pickerStart(const QDate& weekStart, const QDate& today);

    QDate weekStart() const { return m_weekStart; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<Json>& result() const { return m_result; }
    const std::vector<Json>& items() const { return m_items; }
    void removeItem(size_t index);

    QCoro::Task<> pickWeek();
    QCoro::Task<> prepare();
    QCoro::Task<> save();

    AppButton* prepareButton() const { return m_prepare; }
    AppButton* reprepareButton() const { return m_reprepare; }
    AppButton* saveButton() const { return m_save; }
    AppButton* closeButton() const { return m_close; }

private:
    static QCoro::Task<Json> fetchDraft(WorkScheduleController* controller, QString jobId);
    void refresh();
    void rebuildRows();

    WorkScheduleController& m_controller;
    Poller m_poller;
    QDate m_weekStart;
    bool m_loading = false;
    bool m_saving = false;
    bool m_disposed = false;
    std::optional<Json> m_result;
    std::vector<Json> m_items;
    TextController* m_weekText;
    QWidget* m_weekField;
    QWidget* m_progress;
    QWidget* m_rowsArea;
    QVBoxLayout* m_rows;
    AppButton* m_close;
    AppButton* m_prepare;
    AppButton* m_reprepare;
    AppButton* m_save;
};
