#pragma once

#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "util/date_time.h"
#include "util/json.h"
#include "widgets/admin/admin_dialog.h"

class GlyphButton;
class ElidedLabel;
class Poller;
class QLineEdit;
class QVBoxLayout;

// The server's proposal of next month's daily targets: the user picks the
// month, asks for the draft, corrects the amounts and applies them. The AI
// comment on the draft comes later, polled. Closes with true after an apply.
class TargetDraftDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{3000};
    static constexpr int kPollChecks = 60;

    explicit TargetDraftDialog(QWidget* parent = nullptr);
    ~TargetDraftDialog() override;

    DateTime month() const { return m_month; }
    QString aiStatus() const { return m_aiStatus; }
    bool hasDraft() const { return m_draft.has_value(); }
    // The amount field of the day (the item's "date" as sent).
    QLineEdit* amountField(const QString& date) const;
    QString summaryText() const;
    // How many comment answers the polls took (a test waits for the next one).
    int commentAnswers() const { return m_commentAnswers; }

    QCoro::Task<> prepare();
    QCoro::Task<> save();
    void shiftMonth(int delta);

    // "1.234,5": "." between thousands, at most three decimals.
    static QString numberText(double value);

private:
    QCoro::Task<> pollAiComment(QString jobId);
    void rebuild();
    void refreshSummary();
    QWidget* buildDraft();
    QWidget* buildItem(const Json& item);

    DateTime m_month;
    bool m_loading = false;
    bool m_saving = false;
    std::optional<Json> m_draft;
    std::vector<Json> m_items;
    std::map<QString, QPointer<QLineEdit>> m_amounts;
    std::map<QString, QString> m_amountTexts;
    QString m_aiStatus = QStringLiteral("NONE");
    std::optional<QString> m_aiComment;
    uint64_t m_pollGeneration = 0;
    int m_commentAnswers = 0;
    std::unique_ptr<Poller> m_poller;

    QVBoxLayout* m_body = nullptr;
    ElidedLabel* m_monthLabel = nullptr;
    ElidedLabel* m_summary = nullptr;
    GlyphButton* m_previous = nullptr;
    GlyphButton* m_next = nullptr;
};
