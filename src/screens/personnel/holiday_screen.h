#pragma once

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>
#include <vector>

#include "controllers/core/list_loads.h"
#include "services/personnel/holiday_service.h"
#include "util/json.h"

class AppLoader;
class ElidedLabel;
class QVBoxLayout;
class StagedBuild;

// "Resmî Tatiller": the business's public holidays of one year as cards, with
// the year's navigation, seeding of the fixed-date holidays, and the edit and
// delete dialogs. The screen checks no role: the server decides.
class HolidayScreen : public QWidget {
    Q_OBJECT

public:
    // A year's cards come this many a turn: hundreds of them in one turn
    // held the window.
    static constexpr int kCardsPerTurn = 8;

    // The span of the edit dialog's date picker.
    static QDate firstHolidayDay() { return QDate(2020, 1, 1); }
    static QDate lastHolidayDay() { return QDate(2100, 1, 1); }

    explicit HolidayScreen(QWidget* parent = nullptr);

    int year() const { return m_year; }
    const std::vector<Json>& holidays() const { return m_holidays; }

    QCoro::Task<> load();
    void moveYear(int by);
    // Opens the edit dialog for a holiday, or for a new one without.
    QCoro::Task<> edit(std::optional<Json> holiday);
    QCoro::Task<> remove(Json holiday);
    QCoro::Task<> seed();

    // Stops the screen for good once it is left (no answer, dialog or build
    // step reaches it again) and hands over its cards in list order.
    QList<QWidget*> retire();
    bool isRetired() const { return m_retired; }

private:
    void rebuild();
    QWidget* cardFor(const Json& holiday);

    HolidayService m_service;
    int m_year;
    std::vector<Json> m_holidays;
    ListLoads m_loads;
    ElidedLabel* m_yearLabel;
    AppLoader* m_loader;
    ElidedLabel* m_empty;
    QVBoxLayout* m_cards;
    StagedBuild* m_cardBuild;
    bool m_retired = false;
};
