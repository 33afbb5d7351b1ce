// Every message bar a window was asked to show, in order, whether it came up
// at once or still waits behind another.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

class SnackBarRecorder : public QObject {
    Q_OBJECT

public:
    struct Entry {
        QString message;
        bool isError = false;
        QString title{};
    };

    explicit SnackBarRecorder(QWidget* window);

    // Shown so far, then those still waiting.
    QList<Entry> entries() const;
    QStringList messages() const;
    // The entry with this message; none when it was never asked for.
    std::optional<Entry> find(const QString& message) const;
    bool contains(const QString& message) const { return find(message).has_value(); }

private:
    QPointer<QWidget> m_window;
    QList<Entry> m_shown;
};
