// The month behind the daily digest's revenue figure ("Aylık durum detayı"):
// a loader while the request runs, its failure, or the sums with the counting
// rule and one row per day that opens to the day's ledger records.
#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>

#include "models/report/daily_digest.h"
#include "widgets/admin/admin_dialog.h"

class ElidedLabel;
class GlyphView;
class QStackedWidget;

class RevenueDetailsDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 480;
    static constexpr int kLoadingHeight = 120;

    // Follows `request`, already started; closing never waits for it.
    explicit RevenueDetailsDialog(QCoro::Task<RevenueDetails> request, QWidget* parent = nullptr);

    enum class View { Loading, Failed, Done };
    View view() const { return m_view; }

    // "7 Mar, Per"; "-" for none.
    static QString dayText(const std::optional<DateTime>& day);
    // "₺1.200,00", "-₺1.200,00".
    static QString money(double amount);

    // Called when the request ends.
    void showDetails(const RevenueDetails& details);
    void showFailure(const std::exception_ptr& error);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildDetails(const RevenueDetails& details) const;

    QStackedWidget* m_pages;
    View m_view = View::Loading;
};

// One day of the details: its date, income and expense, and its net; a click
// opens the day's records below it.
class RevenueDayTile : public QWidget {
    Q_OBJECT

public:
    explicit RevenueDayTile(const RevenueDay& day, QWidget* parent = nullptr);

    QString title() const;
    bool isExpanded() const;
    void setExpanded(bool expanded);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ElidedLabel* m_title;
    QWidget* m_entries;
    GlyphView* m_arrow;
};
