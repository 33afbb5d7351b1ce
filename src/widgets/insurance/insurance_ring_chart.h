// A ring of sections, one per value in its colour and in order from the top
// clockwise: 36 wide around a hole of radius 40, 2 apart, without labels.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class InsuranceRingChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 180;
    static constexpr double kHoleRadius = 40;
    static constexpr double kRingWidth = 36;
    static constexpr double kGap = 2;

    struct Section {
        double value = 0;
        QColor color;
    };

    explicit InsuranceRingChart(QList<Section> sections, QWidget* parent = nullptr);

    const QList<Section>& sections() const { return m_sections; }
    // Each section's share of the circle in degrees (0 for a value of 0 or
    // below), in section order.
    QList<double> sweeps() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Section> m_sections;
};
