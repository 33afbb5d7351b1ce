#pragma once

#include "widgets/core/plan_info.h"

#include <QWidget>

class AppTagBadge;
class QHBoxLayout;
class SurfaceBox;

// One plan: its symbol and name (and, for the starter plan, the tag
// "Başlangıç planınız"), the tag line and its features, on a full-width box
// that the starter plan fills with a tint of the accent.
class PlanPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kRadius = 8;
    static constexpr int kPadding = 16;

    explicit PlanPanel(PlanInfo plan, QWidget* parent = nullptr);

    const PlanInfo& plan() const { return m_plan; }
    SurfaceBox* surface() const { return m_surface; }

protected:
    void changeEvent(QEvent* event) override;

private:
    PlanInfo m_plan;
    SurfaceBox* m_surface;
    QHBoxLayout* m_heading = nullptr;
    AppTagBadge* m_starterBadge = nullptr;
};
