// The dashboard card "Günlük Özet": one page per business that the daily
// digest controller fetched, with a bar to page between businesses and, per
// page, only the sections the user's rights in that business allow. It loads
// each time it is made; only its refresh and retry buttons load again. The
// page in view is built first, the other pages on the turns after.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "util/date_time.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/page_dots.h"
#include "widgets/swipe_page_view.h"

class DailyDigestController;
class QVBoxLayout;
class RevenueDetailsDialog;
class StagedBuild;
struct AttendanceIssue;
struct Business;
struct DailyDigestResponse;

class DailyDigestPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageViewHeight = 560;
    static constexpr int kTurnMs = 320;
    static constexpr int kLoadingHeight = 160;
    static constexpr QRgb kGood = 0xFF69FF47;
    static constexpr QRgb kBad = 0xFFFF5370;

    explicit DailyDigestPanel(QWidget* parent = nullptr);
    explicit DailyDigestPanel(DailyDigestController& controller, QWidget* parent = nullptr);

    enum class View { Loading, Failed, Nothing, Digests };
    View view() const { return m_view; }

    // "7 Mart 2024, Perşembe".
    static QString dateHeadline(const DateTime& date);
    // The detail line of one attendance issue ("LATE · 12 dk geç"); empty
    // when there is nothing to report.
    static QString issueDetail(const AttendanceIssue& issue);

    SwipePageView* pageView() const { return m_pages; }
    // Pages other than the one in view are still being built.
    bool isBuilding() const;
    // Animates the page view to that page.
    void goToPage(int index);
    // Fetches the month behind the revenue figure and shows it in a dialog.
    RevenueDetailsDialog* showRevenueDetails(const QString& businessId,
                                             const std::optional<DateTime>& date);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* buildLoading() const;
    QWidget* buildFailure();
    QWidget* buildDigestCard();
    QWidget* buildEditionBar();
    void showEdition();
    QWidget* buildPage(int index);
    QWidget* buildFailedPage(const Business& business) const;
    QWidget* buildRevenueLead(const DailyDigestResponse& digest, const Business& business);
    QWidget* buildCommentary(const DailyDigestResponse& digest, int index);
    QWidget* buildAudits(const DailyDigestResponse& digest, const QString& businessId);
    void requeue(int index);

    DailyDigestController& m_controller;
    QVBoxLayout* m_column;
    StagedBuild* m_pageBuild;
    View m_view = View::Nothing;
    bool m_shown = false;  // a view was built
    QPointer<SwipePageView> m_pages;
    QPointer<GlyphButton> m_previous;
    QPointer<GlyphButton> m_next;
    QPointer<ElidedLabel> m_editionName;
    QPointer<ElidedLabel> m_pageLine;
    QPointer<PageDots> m_dots;
};
