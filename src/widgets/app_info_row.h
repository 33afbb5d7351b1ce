#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// One "label: value" line of a card: the label and ": " in the key style,
// the value in the value style (in its own colour when given), "—" for a
// missing or empty value. Plain text, cut with an ellipsis when too long.
class AppInfoRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpacing = 2;

    AppInfoRow(const QString& label, const std::optional<QString>& value,
               std::optional<QColor> valueColor = std::nullopt, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    // The value as shown ("—" when missing).
    QString shownValue() const;
    // The whole line as shown at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Runs {
        QString key;
        QString value;
    };
    Runs runsFor(qreal width) const;
    qreal lineHeight() const;

    QString m_label;
    std::optional<QString> m_value;
    std::optional<QColor> m_valueColor;
};
