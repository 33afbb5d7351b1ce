#pragma once

#include <QObject>
#include <QString>

// The text of one form input, owned by the form: the field shows and edits
// it, the form reads it when it saves. Several views may share one.
class TextController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit TextController(const QString& text = {}, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void clear() { setText({}); }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString m_text;
};
