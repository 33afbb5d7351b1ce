#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The figures the home widget shows for one business, or for several summed.
struct WidgetSnapshot {
    QString businessName;
    std::optional<double> monthlyIncome;
    std::optional<double> monthlyExpense;
    std::optional<int> attendanceProblemCount;
    std::optional<int> businessDebtCount;
    std::optional<int> activeAssetFaultCount;
    std::optional<int> activeMaterialRequestCount;
    std::optional<QString> deviceName;
    std::optional<bool> deviceOnline;
    int pendingSyncCount = 0;
    QDateTime generatedAt;

    // The widget's keys and texts, in the order they are saved.
    QList<QPair<QString, QString>> toWidgetData() const;
};
