// The dashboard's card of the server's insights ("Sunucu İçgörüleri"): the
// first four, or all of them once expanded; warnings in amber, the rest in the
// accent. Takes no space without insights. Loads when made; titles and
// messages are the server's and shown as plain text.
#pragma once

#include <QColor>
#include <QWidget>

class InsightController;
class QVBoxLayout;
struct BusinessInsight;

class InsightsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFoldedCount = 4;

    explicit InsightsPanel(QWidget* parent = nullptr);
    explicit InsightsPanel(InsightController& controller, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // "Başlık: mesaj" (": " and the message without a title).
    static QString insightText(const BusinessInsight& insight);
    static QColor severityColor(const BusinessInsight& insight, bool dark);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    InsightController& m_controller;
    QVBoxLayout* m_column;
    bool m_expanded = false;
};
