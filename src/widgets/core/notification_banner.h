#pragma once

#include <QString>
#include <QWidget>

class ElidedLabel;

// A notification from the server as a bar at the top of the window: the
// heading in bold above the message (either may be empty).
class NotificationBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 420;
    static constexpr int kMargin = 12;

    NotificationBanner(const QString& title, const QString& body, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString body() const { return m_body; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_body;
    ElidedLabel* m_titleLabel;
    ElidedLabel* m_bodyLabel;
};
