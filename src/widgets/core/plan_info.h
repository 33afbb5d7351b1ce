#pragma once

#include <QList>
#include <QString>

// One line of a service plan: what it offers, and whether it is included.
struct PlanFeature {
    QString text;
    bool included = true;
};

// A service plan as the registration screen describes it.
struct PlanInfo {
    QString name;
    QString tagLine;
    char32_t symbol = 0;
    // The plan every new account starts on.
    bool starter = false;
    QList<PlanFeature> features;
};
