#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One use figure of a service: its label in a 56-pixel column, a bar filled
// to the value (0 to 100, clamped) in the figure's colour, and the figure's
// text right-aligned in a 120-pixel column.
class UsageBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 56;
    static constexpr int kTextWidth = 120;
    static constexpr int kHeight = 20;

    UsageBar(const QString& label, double value, const QString& text, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    double value() const { return m_value; }
    QString text() const { return m_text; }
    // The filled share, 0 to 1.
    double fill() const;
    QColor color() const;

    QSize sizeHint() const override { return QSize(kLabelWidth + kTextWidth + 120, kHeight); }
    QSize minimumSizeHint() const override { return QSize(kLabelWidth + kTextWidth + 40, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    double m_value;
    QString m_text;
};
